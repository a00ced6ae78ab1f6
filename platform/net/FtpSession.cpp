/*
 * Fetches and sends single files over FTP with one libcurl handle and gives outcomes as inet error
 * numbers. Open makes the handle and Connect logs in; the folder and file calls refuse to run
 * until that has worked. Each request sets the handle up anew in PrepareRequest, adds its own
 * options and runs in Perform, so host, login and folder live in members and not in the handle.
 * Server replies come in through OnResponseLine while Perform runs.
 */
#include "platform/net/FtpSession.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/base/AtomicFile.h"

namespace platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// AppendEscaped leaves these same characters unescaped, so a change here alters addresses as well
// as the host check.
bool IsHostCharacter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// The host goes into the address unescaped. Outside brackets this keeps out '/', '@' and ':',
// which would move the border between login, host, port and path.
bool IsValidHost(std::string_view host) {
    if (host.empty() || host.size() > FtpSession::kMaxHostLength) {
        return false;
    }
    // The bracketed form is for IPv6 addresses: "[::1]" passes, "[]" is too short.
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') {
            return false;
        }
        return std::all_of(host.begin() + 1, host.end() - 1, [](unsigned char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
                   c == '.';
        });
    }
    return std::all_of(host.begin(), host.end(), [](unsigned char c) { return IsHostCharacter(c); });
}

// CR or LF would end an FTP command early and start another one.
bool HasCommandBreak(std::string_view text) {
    // The length 3 takes the zero byte into the view; without it the view would end before the
    // zero. A zero would cut the text short where it is handed on as a C string.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsPlainRemoteName(std::string_view name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && !HasCommandBreak(name);
}

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (IsHostCharacter(c) || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // c is unsigned, so bytes from 0x80 up cannot give a negative index: 0xE9 becomes %E9
            // and a space %20.
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

// An errno with no number of its own becomes otherwise, so each caller names the fault of its own
// direction, reading or writing.
std::uint32_t ErrorFromErrno(int error, std::uint32_t otherwise) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return inet::kFileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return inet::kAccessDenied;
        case ENOMEM:
            return inet::kNotEnoughMemory;
        default:
            return otherwise;
    }
}

std::size_t OnResponse(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<FtpSession*>(user)->OnResponseLine(std::string_view(data, size * count));
    return size * count;
}

struct Download {
    AtomicFileWriter* writer;
};

std::size_t OnDownload(char* data, std::size_t size, std::size_t count, void* user) {
    auto* download = static_cast<Download*>(user);
    // Taking fewer bytes than offered makes libcurl stop with a write error, which GetFile then
    // traces back to the writer's own error.
    return download->writer->Write(std::string_view(data, size * count)) ? size * count : 0;
}

std::size_t OnUpload(char* data, std::size_t size, std::size_t count, void* user) {
    auto* file = static_cast<std::FILE*>(user);
    const std::size_t read = std::fread(data, 1, size * count, file);
    // A short read is normal at the end of the file. Only ferror tells a failed read from that
    // end, and without the abort the failure would pass for it.
    return read < size * count && std::ferror(file) ? CURL_READFUNC_ABORT : read;
}

// Each piece of a '/'-separated folder escaped; a leading '/' stays absolute.
std::string EscapedFolder(std::string_view folder) {
    // Empty pieces are skipped, so "/pub//new/" becomes "%2Fpub/new" and "/" alone becomes "%2F".
    // The escaped slash is needed because libcurl takes a plain path as relative to the login
    // folder.
    std::string path;
    if (folder.starts_with('/')) {
        path = "%2F";
    }
    std::size_t start = 0;
    while (start <= folder.size()) {
        std::size_t end = folder.find('/', start);
        if (end == std::string_view::npos) {
            end = folder.size();
        }
        if (end > start) {
            if (!path.empty() && path != "%2F") {
                path += '/';
            }
            AppendEscaped(path, folder.substr(start, end - start));
        }
        start = end + 1;
    }
    return path;
}

}  // namespace

FtpSession::FtpSession(FtpOptions options) : options_(std::move(options)) {}

FtpSession::~FtpSession() {
    Close();
}

// Starts over: an earlier login and folder are gone even when no new handle can be made.
std::uint32_t FtpSession::Open() {
    Close();
    handle_ = MakeCurlHandle();
    return handle_ ? inet::kNoError : inet::kOutOfHandles;
}

void FtpSession::Close() {
    handle_.reset();
    connected_ = false;
    // clear() only resets the length, so the characters are overwritten first.
    std::fill(password_.begin(), password_.end(), '\0');
    password_.clear();
    folder_.clear();
}

void FtpSession::OnResponseLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    // The line before this one ended its reply, so a new one begins and response_ holds only the
    // latest. "230-Welcome" and "230 Done" are kept together as two lines; whatever follows
    // replaces them.
    if (responseComplete_) {
        response_.clear();
    } else if (!response_.empty() && response_.size() < kMaxResponse) {
        response_ += '\n';
    }
    // Text beyond kMaxResponse is dropped, but the end of the reply is judged from the line
    // itself, so a full buffer does not upset the next reply.
    for (unsigned char c : line) {
        if (response_.size() >= kMaxResponse) {
            break;
        }
        // The text ends up on the screen: no control characters from the server.
        response_ += static_cast<char>(c < 0x20 || c == 0x7F ? ' ' : c);
    }
    // "123 text" ends a reply; "123-text" and other lines continue it.
    responseComplete_ =
        line.size() >= 4 &&
        std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }) &&
        line[3] == ' ';
}

std::string FtpSession::AddressOf(std::string_view folder, std::string_view file) const {
    std::string address = "ftp://" + host_;
    if (options_.port != 0) {
        address += ':' + std::to_string(options_.port);
    }
    address += '/';
    const std::string path = EscapedFolder(folder);
    if (!path.empty()) {
        address += path;
        address += '/';
    }
    AppendEscaped(address, file);
    return address;
}

void FtpSession::PrepareRequest(const std::string& address) {
    CURL* h = handle_.get();
    // Drops what the last request set, such as NOBODY or UPLOAD, and its pointers to locals of
    // GetFile or PutFile that no longer exist. Open connections survive a reset, so the login can
    // be used again.
    curl_easy_reset(h);
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password_.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Changes to the whole folder with one CWD command, not with one for each piece of the path.
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    // "-" asks for active mode with this machine's own address; null leaves libcurl in passive
    // mode.
    curl_easy_setopt(h, CURLOPT_FTPPORT, options_.dataMode == FtpDataMode::Active ? "-" : nullptr);
    curl_easy_setopt(h, CURLOPT_USE_SSL,
                     static_cast<long>(options_.tls == FtpTls::Try ? CURLUSESSL_TRY : CURLUSESSL_NONE));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // One limit serves for late replies, for the server's data connection in active mode and for
    // transfers that stand still. The options in whole seconds get at least 1, as 0 would switch
    // the low-speed check off: 500 ms gives 1, 2500 ms gives 2.
    const long stallMs = static_cast<long>(options_.stallTimeout.count());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, stallMs / 1000));
    curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, stallMs);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, std::max(1L, stallMs / 1000));
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnResponse);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    const std::string noProxy = NoProxyList();
    curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy.c_str());  // libcurl keeps its own copy
}

std::uint32_t FtpSession::Perform() {
    // Makes the first line of this request start a new reply, even when the last request broke off
    // in the middle of one.
    responseComplete_ = true;
    return InternetErrorFromCurl(curl_easy_perform(handle_.get()));
}

std::uint32_t FtpSession::Connect(std::string_view server, std::string_view user, std::string_view password) {
    if (!handle_) {
        return inet::kInvalidOperation;
    }
    if (!IsValidHost(server)) {
        return inet::kInvalidUrl;
    }
    if (HasCommandBreak(user)) {
        return inet::kIncorrectUserName;
    }
    if (HasCommandBreak(password)) {
        return inet::kIncorrectPassword;
    }
    // The checks above leave an earlier connection as it was; from here on the new login replaces
    // it, whether it succeeds or not.
    host_ = server;
    user_ = user;
    password_ = password;
    folder_.clear();
    PrepareRequest(AddressOf({}, {}));
    // Logs in and stays in the login folder; nothing is transferred.
    curl_easy_setopt(handle_.get(), CURLOPT_NOBODY, 1L);
    const std::uint32_t error = Perform();
    connected_ = error == inet::kNoError;
    return error;
}

std::uint32_t FtpSession::SetCurrentDirectory(std::string_view folder) {
    if (!connected_) {
        return inet::kInvalidOperation;
    }
    if (HasCommandBreak(folder)) {
        return inet::kInvalidName;
    }
    // The address starts from the login folder and not from folder_, so a relative folder does not
    // build on the one set before.
    PrepareRequest(AddressOf(folder, {}));
    curl_easy_setopt(handle_.get(), CURLOPT_NOBODY, 1L);
    const std::uint32_t error = Perform();
    if (error == inet::kNoError) {
        // Set only on success, so a refused folder leaves the old one in use for GetFile and
        // PutFile.
        folder_ = folder;
    }
    return error;
}

std::uint32_t FtpSession::GetFile(std::string_view remoteName, const std::string& localPath,
                                  bool privateFile) {
    if (!connected_) {
        return inet::kInvalidOperation;
    }
    if (!IsPlainRemoteName(remoteName)) {
        return inet::kInvalidName;
    }
    // Made before the request, so a local path that cannot be written fails before the server is
    // asked for anything.
    AtomicFileWriter writer(
        localPath, privateFile ? 0600 : AtomicFileWriter::kDefaultMode,
        privateFile ? AtomicFileWriter::Mode::Force : AtomicFileWriter::Mode::KeepExisting);
    if (!writer.ok()) {
        return ErrorFromErrno(writer.error().value(), inet::kWriteFault);
    }
    Download download{&writer};
    PrepareRequest(AddressOf(folder_, remoteName));
    curl_easy_setopt(handle_.get(), CURLOPT_WRITEFUNCTION, &OnDownload);
    curl_easy_setopt(handle_.get(), CURLOPT_WRITEDATA, &download);
    const std::uint32_t error = Perform();
    if (error != inet::kNoError) {
        writer.Discard();
        // Only a write fault has its cause in the writer; other errors are passed on as they are.
        return error == inet::kWriteFault ? ErrorFromErrno(writer.error().value(), error) : error;
    }
    // Commit can still fail after a complete transfer, and the download then counts as failed.
    if (const std::error_code committed = writer.Commit()) {
        return ErrorFromErrno(committed.value(), inet::kWriteFault);
    }
    return inet::kNoError;
}

std::uint32_t FtpSession::PutFile(const std::string& localPath, std::string_view remoteName) {
    if (!connected_) {
        return inet::kInvalidOperation;
    }
    if (!IsPlainRemoteName(remoteName)) {
        return inet::kInvalidName;
    }
    File file(std::fopen(localPath.c_str(), "rb"));
    if (!file) {
        return ErrorFromErrno(errno, inet::kReadFault);
    }
    struct stat info {};
    // fopen can open a folder for reading on Linux, so the type is checked. Asking the open file
    // and not the path makes sure that it is the file sent below.
    if (::fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        return inet::kFileNotFound;
    }
    PrepareRequest(AddressOf(folder_, remoteName));
    curl_easy_setopt(handle_.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle_.get(), CURLOPT_READFUNCTION, &OnUpload);
    curl_easy_setopt(handle_.get(), CURLOPT_READDATA, file.get());
    curl_easy_setopt(handle_.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
    return Perform();
}

}  // namespace platform
