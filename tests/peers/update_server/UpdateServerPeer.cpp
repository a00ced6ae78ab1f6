/*
 * Serves a folder over a loopback TCP socket in a line protocol, and can spoil one part of the
 * session on purpose. Start lists the folder, binds and launches a thread; Serve on that thread
 * takes one connection at a time, and HandleConnection greets it, then passes each line from
 * ReadLine to HandleCommand until one of them returns false. The file list is taken once per
 * connection, so listing and fetches agree. Waiting loops poll in short slices to notice stop_.
 * Received lines are shared with callers under mutex_, while served_ has no lock because Start
 * uses it before the thread exists.
 */
#include "tests/peers/update_server/UpdateServerPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <system_error>

namespace peers {

namespace {

// Bounds of one connection: lines longer than the protocol's 300 bytes end it,
// and so do long silences and runaway command counts.
constexpr std::size_t kMaxLineBytes = 300;
constexpr int kPollSliceMs = 50;
// Counted in empty poll slices, so 30000 / 50 = 600 of them in a row end a connection; received
// bytes start the count afresh.
constexpr int kIdleLimitMs = 30000;
constexpr int kMaxCommands = 200000;
// A stalled file trickles one byte this often: the client neither finishes it nor times out.
constexpr int kTrickleMs = 1000;

// Each entry is one byte value pushed through eight shift steps, lowest bit first, so PeerFileCrc
// can take a byte at a time. For 128, seven plain shifts leave 1, and the eighth step gives
// 0xEDB88320 itself.
std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        }
        table[i] = value;
    }
    return table;
}

std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The count is text so that a fault can send one that is no number, such as "1x".
std::string CodedHeader(int code, const std::string& count) {
    return std::to_string(code) + "|" + count + "|\r\n";
}

}  // namespace

// Names must match exactly; for an unknown one fault keeps the value it had.
bool ParseUpdateFault(const std::string& name, UpdateFault& fault) {
    struct Entry {
        const char* name;
        UpdateFault fault;
    };
    static constexpr Entry kNames[] = {
        {"none", UpdateFault::None},
        {"silence", UpdateFault::Silence},
        {"code404", UpdateFault::Code404},
        {"header-count-letter", UpdateFault::HeaderCountLetter},
        {"long-line", UpdateFault::LongLine},
        {"size-letter", UpdateFault::SizeLetter},
        {"wrong-goodbye", UpdateFault::WrongGoodbye},
        {"close-mid-file", UpdateFault::CloseMidFile},
        {"wrong-crc", UpdateFault::WrongCrc},
        {"stall-mid-file", UpdateFault::StallMidFile},
    };
    for (const Entry& entry : kNames) {
        if (name == entry.name) {
            fault = entry.fault;
            return true;
        }
    }
    return false;
}

// Empty input gives 0xFFFFFFFF. The text "123456789" gives 0x340BC6D9, the complement of the usual
// CRC-32 check value 0xCBF43926.
std::uint32_t PeerFileCrc(const std::string& bytes) {
    static const auto table = MakeCrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc = (crc >> 8) ^ table[(crc ^ byte) & 0xFF];
    }
    return crc;
}

std::vector<ListedFile> ListServedFolder(const std::filesystem::path& root) {
    return ServedFolderList(root).Current();
}

// Builds a fresh map on each call, carrying over entries whose size and time still match, and then
// replaces known_ with it, so deleted files drop out. An error while walking the folder ends the
// walk with the files found so far.
std::vector<ListedFile> ServedFolderList::Current() {
    std::vector<ListedFile> files;
    std::map<std::string, Known> seen;
    std::error_code ec;
    if (root_.empty() || !std::filesystem::is_directory(root_, ec)) {
        known_.clear();
        return files;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) {
            continue;
        }
        std::string relative = std::filesystem::relative(it->path(), root_, fileError).generic_string();
        // Fetch requests are compared with this form, so "sub/a.dat" on disk is listed and asked
        // for as "sub\a.dat".
        std::replace(relative.begin(), relative.end(), '/', '\\');
        const auto size = it->file_size(fileError);
        const auto changed = it->last_write_time(fileError);
        const auto before = known_.find(relative);
        if (before != known_.end() && before->second.listed.size == size &&
            before->second.changed == changed) {
            seen.emplace(relative, before->second);
        } else {
            const std::string bytes = ReadWhole(it->path());
            ++checksums_;
            // Size and CRC come from the same bytes, so they agree even if the file is being
            // written. The time was taken before the read, so a later write shows as a change at
            // the next listing.
            seen.emplace(relative, Known{{relative, it->path(), static_cast<std::uint32_t>(bytes.size()),
                                          PeerFileCrc(bytes)},
                                         changed});
        }
    }
    known_ = std::move(seen);
    files.reserve(known_.size());
    for (const auto& [path, known] : known_) {
        files.push_back(known.listed);
    }
    // Faults rely on this order: SizeLetter marks the first file and StallMidFile picks the last.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return files;
}

UpdateServerPeer::UpdateServerPeer(UpdateServerConfig config)
    : config_(std::move(config)), served_(config_.root) {}

UpdateServerPeer::~UpdateServerPeer() {
    Stop();
}

// After a successful Start, Stop must come before another Start: assigning over a thread that is
// still joinable ends the program.
bool UpdateServerPeer::Start(std::uint16_t port) {
    // Listed before anyone can connect, so no log-on waits for the checksums.
    (void)served_.Current();
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0) {
        return false;
    }
    int yes = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_, 4) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listen_);
        listen_ = -1;
        return false;
    }
    // For port 0 the system picked one, and getsockname has written it into address.
    port_ = ntohs(address.sin_port);
    // Cleared before the thread starts, or a Serve launched after an earlier Stop would return at
    // once.
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

// The socket is closed only after the join, because Serve still polls it until then. Repeated
// calls do no harm, but onFetch must not call this: it runs on the server thread, which cannot
// join itself.
void UpdateServerPeer::Stop() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listen_ >= 0) {
        ::close(listen_);
        listen_ = -1;
    }
}

std::vector<std::string> UpdateServerPeer::ReceivedLines() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void UpdateServerPeer::Serve() {
    while (!stop_) {
        pollfd entry{listen_, POLLIN, 0};
        if (::poll(&entry, 1, kPollSliceMs) <= 0) {
            continue;
        }
        int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        ++connections_;
        HandleConnection(fd);
        ::close(fd);
    }
}

bool UpdateServerPeer::SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
        // client into an error return instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Bytes after the line stay in pending for the next call, so several commands arriving in one
// chunk are handled in turn.
bool UpdateServerPeer::ReadLine(int fd, std::string& pending, std::string& line) {
    int idleMs = 0;
    for (;;) {
        std::size_t end = pending.find("\r\n");
        // The limit includes the line end: 298 characters plus CRLF make 300 and pass, while 299
        // make 301 and fail the size check below.
        if (end != std::string::npos && end + 2 <= kMaxLineBytes) {
            line = pending.substr(0, end);
            pending.erase(0, end + 2);
            std::lock_guard lock(mutex_);
            received_.push_back(line);
            return true;
        }
        if (pending.size() > kMaxLineBytes || stop_ || idleMs >= kIdleLimitMs) {
            return false;
        }
        pollfd entry{fd, POLLIN, 0};
        int rc = ::poll(&entry, 1, kPollSliceMs);
        if (rc == 0) {
            idleMs += kPollSliceMs;
            continue;
        }
        char chunk[512];
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        idleMs = 0;
        pending.append(chunk, static_cast<std::size_t>(n));
    }
}

// Of a 10-byte file 5 go out at once and 4 more singly. Files under 3 bytes never enter the loop,
// so the connection closes straight away.
void UpdateServerPeer::Trickle(int fd, const std::string& bytes) {
    std::size_t sent = bytes.size() / 2;
    if (!SendAll(fd, bytes.substr(0, sent))) {
        return;
    }
    // Ends when the client closes (or sends anything), or the peer stops;
    // the file's last byte is never sent.
    while (!stop_ && sent + 1 < bytes.size()) {
        pollfd entry{fd, POLLIN, 0};
        // The poll doubles as the one-second timer; only a timeout leads to the next byte.
        int rc = ::poll(&entry, 1, kTrickleMs);
        if (rc < 0 && errno == EINTR) {
            continue;
        }
        if (rc != 0) {
            return;
        }
        if (!SendAll(fd, bytes.substr(sent, 1))) {
            return;
        }
        ++sent;
    }
}

void UpdateServerPeer::HandleConnection(int fd) {
    std::string pending;
    std::string line;
    if (config_.fault == UpdateFault::Silence) {
        // Hold the connection open without a word until the client gives up.
        while (ReadLine(fd, pending, line)) {
        }
        return;
    }
    std::string greeting;
    switch (config_.fault) {
        case UpdateFault::Code404:
            greeting = CodedHeader(404, "1") + "Not here\r\n";
            break;
        case UpdateFault::HeaderCountLetter:
            greeting = CodedHeader(200, "1x") + "Welcome\r\n";
            break;
        case UpdateFault::LongLine:
            // 299 characters and CRLF make 301 bytes, one more than kMaxLineBytes.
            greeting = CodedHeader(200, "1") + std::string(299, 'L') + "\r\n";
            break;
        default:
            greeting = CodedHeader(config_.greeting.code, std::to_string(config_.greeting.lines.size()));
            for (const auto& text : config_.greeting.lines) {
                greeting += text + "\r\n";
            }
            break;
    }
    if (!SendAll(fd, greeting)) {
        return;
    }
    std::vector<ListedFile> files = served_.Current();
    for (int commands = 0; commands < kMaxCommands && ReadLine(fd, pending, line); ++commands) {
        if (!HandleCommand(fd, line, files)) {
            return;
        }
    }
}

// Returns true to keep the connection and false to have it closed; an unknown command closes it
// without a reply.
bool UpdateServerPeer::HandleCommand(int fd, const std::string& line, const std::vector<ListedFile>& files) {
    if (line.rfind("logon |", 0) == 0) {
        std::string reply = CodedHeader(config_.logon.code, std::to_string(config_.logon.lines.size()));
        for (const auto& text : config_.logon.lines) {
            reply += text + "\r\n";
        }
        return SendAll(fd, reply);
    }
    if (line == "dbase") {
        std::ostringstream list;
        // Two files and one extra line give "3|", so the count holds even for malformed extra
        // lines.
        list << files.size() + config_.extraListLines.size() << "|\r\n";
        bool first = true;
        for (const auto& file : files) {
            std::uint32_t crc = config_.fault == UpdateFault::WrongCrc ? file.crc + 1 : file.crc;
            std::string size = std::to_string(file.size);
            if (first && config_.fault == UpdateFault::SizeLetter) {
                size += "k";
            }
            first = false;
            list << file.path << "|" << size << "|" << crc << "|\r\n";
        }
        for (const auto& extra : config_.extraListLines) {
            list << extra << "\r\n";
        }
        return SendAll(fd, list.str());
    }
    if (line.rfind("fetch ", 0) == 0) {
        // Only listed files are ever served; anything else ends the connection.
        std::string wanted = line.substr(6);
        auto it = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.path == wanted; });
        if (it == files.end()) {
            return false;
        }
        if (config_.onFetch) {
            config_.onFetch(wanted);
        }
        // Read after onFetch, so a callback can change the file first. The resize then cuts a
        // longer file or pads a shorter one with zero bytes.
        std::string bytes = ReadWhole(it->file);
        bytes.resize(it->size);  // exactly the listed count, even if the file changed since
        if (config_.fault == UpdateFault::CloseMidFile) {
            SendAll(fd, bytes.substr(0, bytes.size() / 2));
            return false;
        }
        if (config_.fault == UpdateFault::StallMidFile && it + 1 == files.end()) {
            Trickle(fd, bytes);
            return false;
        }
        // The data has no header or end mark; the client must count bytes by the listed size.
        return SendAll(fd, bytes);
    }
    if (line == "leave") {
        SendAll(fd, config_.fault == UpdateFault::WrongGoodbye ? "200 Goodbye\r\n" : "201 Goodbye\r\n");
        return false;
    }
    return false;
}

}  // namespace peers
