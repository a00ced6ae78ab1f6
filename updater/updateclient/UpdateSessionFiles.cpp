// The file steps of the update session: compare, fetch, install.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/PathResolver.h"
#include "updater/updateclient/FileLayer.h"
#include "updater/updateclient/SessionSink.h"
#include "updater/updateclient/StatusFile.h"
#include "updater/updateclient/TreeFileCrc32.h"
#include "updater/updateclient/UpdateSession.h"

namespace updater {

namespace {

// File data is taken from the stream in pieces of at most this many bytes.
constexpr std::size_t kReceivePiece = 200;
// Fetched bytes are written out in blocks of this size.
constexpr std::size_t kWriteBlock = 64 * 1024;
// With pieces of at most 200 bytes, a post for each piece would mean over 5,000 posts per
// megabyte, so within a file they come at least this far apart.
constexpr std::uint32_t kProgressIntervalMs = 100;
constexpr const char* kInUseSuffix = ".inuse";

// Owns one descriptor and closes it once. It cannot be copied, because two owners would close the
// same number twice and could hit a descriptor opened in between. A negative number is accepted,
// so the result of open() can be passed in unchecked and tested through get().
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Reports whether the close worked, which the destructor cannot do. The number is dropped even
    // after a failed close, so that the destructor does not close it a second time.
    bool Close() {
        if (fd_ < 0) {
            return true;
        }
        bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

// write() may take only part of the data, so the loop moves on by what was taken. A call
// interrupted by a signal is repeated; a return of 0 counts as failure, since repeating it could
// go on for ever.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Splits at both kinds of slash: "Assets\Maps\z.map" gives "Assets", "Maps" and "z.map". The
// result holds at least one part, even for an empty path, so callers may use back(). The parts
// point into the text of `path`, which must outlive them.
std::vector<std::string_view> PathComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = path.find_first_of("\\/", start);
        parts.push_back(path.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Gives the text and, if `bar` is not null, the same share in thousandths. Both are cut off, not
// rounded: 2 of 3 gives "2 of 3 bytes (66%)" and a bar of 666.
std::string Fraction(std::uint64_t done, std::uint64_t total, const char* unit, std::int32_t* bar) {
    // Nothing to do counts as all done.
    double fraction = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    auto percent = static_cast<std::int32_t>(fraction * 100.0);
    if (bar != nullptr) {
        *bar = static_cast<std::int32_t>(fraction * 1000.0);
    }
    return std::to_string(done) + " of " + std::to_string(total) + " " + unit + " (" +
           std::to_string(percent) + "%)";
}

// A listed path that names one of the suite's programs ("Launcher\KeskLauncher.exe").
bool IsSuiteProgram(std::string_view listed) {
    const std::string path = platform::PathResolver::StripProgramExe(listed);
    const std::size_t slash = path.find_last_of("\\/");
    return platform::PathResolver::IsProgramName(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

// Goes through the list once and leaves each entry either marked up to date or fetched into the
// temporary folder with its CRC checked. The installation is only read here;
// InstallDownloadedFiles changes it later, so a failure or cancel at this stage leaves the
// installed files as they were.
bool UpdateSession::DownloadChangedFiles() {
    phase_ = kComparing;
    Post(control::kByteCount, "0 of " + std::to_string(listedBytes_) + " bytes (0%)");
    bytesDone_ = 0;
    for (std::size_t index = 0; index < files_.size(); ++index) {
        ServerFileEntry& entry = files_[index];
        // A pause takes effect between files only, and an interruption ends it. The cancel flag is
        // read after the wait, so a cancel set during the pause stops the run before this file is
        // touched.
        while (pause_ && !interrupted_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (cancel_) {
            status_ = updater::status::kCancelled;
            return Fail(kUserCancellation);
        }
        Post(control::kCurrentFile, entry.path);
        Post(control::kFileCount,
             std::to_string(index + 1) + " of " + std::to_string(listedFiles_) + " files");
        if (!CheckInstalledFile(entry)) {
            return false;
        }
        // Bytes of an unchanged file are counted here, while ReceiveFileData counts those of a
        // fetched one as they arrive. Adding the size in both branches would count fetched files
        // twice.
        if (entry.upToDate) {
            bytesDone_ += entry.size;
        } else {
            if (!SendCommand("fetch " + entry.path) || !ReceiveFileData(entry)) {
                return false;
            }
            downloadedBytes_ += entry.size;
            ++downloadedFiles_;
        }
        // Needed after every file, because the posts during a transfer are spaced out in time and
        // a short file may end without one.
        ShowDownloadProgress();
    }
    // The mappings are shared by the checks of all files, so they are released once the loop is
    // through.
    checkMappings_.Clear();
    Log("Downloaded Files: " + std::to_string(downloadedFiles_));
    Log("Downloaded Bytes: " + std::to_string(downloadedBytes_));
    phase_ = kRunning;
    return true;
}

// The return value says whether the session can go on, not whether the file matches; that is left
// in entry.upToDate. A missing, unreadable or differently sized file returns true with the mark
// untouched. Only a CRC that cannot be calculated ends the session.
bool UpdateSession::CheckInstalledFile(ServerFileEntry& entry) {
    std::string installed = platform::PathResolver::ResolveProgram(entry.path, commandLine_.installDirectory);
    FileDescriptor file(::open(installed.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return true;  // missing or unreadable: fetched
    }
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    struct stat info {};
    // The size is compared first because a file of another length need not be read at all. A
    // directory can be opened read-only too, hence the test for a regular file.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != entry.size) {
        return true;
    }
    std::uint32_t crc = 0;
    if (!TreeFileCrc32(checkMappings_, file.get(), entry.size, crc)) {
        return Fail("FAILURE: Unable to calculate CRC");
    }
    entry.upToDate = crc == entry.crc;
    return true;
}

// Expects the "fetch" command to have been sent. The listed size alone decides where the data
// ends, so exactly that many bytes are taken from the stream. An empty file skips the loop but is
// still created and has its CRC compared.
bool UpdateSession::ReceiveFileData(const ServerFileEntry& entry) {
    std::string target;
    if (!CreateFoldersForFile(temporaryFolder_, entry.path, target)) {
        return false;
    }
    Log("Opening '" + target + "' for writing");
    FileDescriptor file(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        return Fail("FAILURE: Unable to open '" + target + "'");
    }
    // The mode a new installed file gets (a replaced one keeps its own); the
    // temporary folder stays private meanwhile.
    ::fchmod(file.get(), IsSuiteProgram(entry.path) ? 0755 : 0644);
    TreeCrc32 crc;
    std::vector<char> block;
    block.reserve(kWriteBlock);
    std::uint32_t remaining = entry.size;
    std::uint32_t lastShown = platform::clock().MilliTime();
    while (remaining > 0) {
        // A stream that never waits would otherwise carry the file to its end.
        if (interrupted_) {
            return Fail(kUserCancellation);
        }
        char piece[kReceivePiece];
        // Asking for no more than what remains keeps anything the server sends after this file in
        // the stream for the next reader.
        platform::ReceiveResult got =
            socket_.ReceiveSome(piece, std::min<std::size_t>(remaining, sizeof piece));
        if (got.status == platform::ReceiveStatus::Closed) {
            return Fail("FAILURE: Unable to receive file data (server has broken the connection)");
        }
        if (!got.ok()) {
            return SocketFailure("FAILURE: Unable to receive file data", "recv", got.error);
        }
        bytesDone_ += got.count;
        crc.Update(piece, got.count);
        block.insert(block.end(), piece, piece + got.count);
        remaining -= static_cast<std::uint32_t>(got.count);
        // The last block is written whatever its size, or the tail of the file would be lost. A
        // block can slightly exceed kWriteBlock: 328 full pieces make 65,600 bytes.
        if ((block.size() >= kWriteBlock || remaining == 0) && !block.empty()) {
            if (!WriteAll(file.get(), block.data(), block.size())) {
                return Fail("FAILURE: Data write failed");
            }
            block.clear();
        }
        std::uint32_t now = platform::clock().MilliTime();
        // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0
        // to 0x30 it is 64.
        if (now - lastShown >= kProgressIntervalMs) {
            ShowDownloadProgress();
            lastShown = now;
        }
    }
    // Closed by hand because a write error may surface only at this point, and the destructor
    // would drop it.
    if (!file.Close()) {
        return Fail("FAILURE: Data write failed");
    }
    // Nothing fetched may replace an installed file unless it is what the list promised.
    if (crc.value() != entry.crc) {
        return Fail("FAILURE: Received file data does not match its CRC");
    }
    return true;
}

void UpdateSession::ShowDownloadProgress() {
    std::int32_t bar = 0;
    Post(control::kByteCount, Fraction(bytesDone_, listedBytes_, "bytes", &bar));
    sink_.PostDialogProgress(bar);
}

// Relies on DownloadChangedFiles having succeeded: an entry not marked up to date is taken to lie
// in the temporary folder. Counts start again from zero and cover the fetched files only. The
// first failure stops the loop, and files already installed stay in place.
bool UpdateSession::InstallDownloadedFiles() {
    installing_ = true;
    Log("Moving files...");
    Log("From: " + temporaryFolder_);
    Log("To: " + commandLine_.installDirectory);
    Post(control::kCurrentFile, "Moving...");
    Post(control::kFileCount, "0 of " + std::to_string(downloadedFiles_) + " files");
    Post(control::kByteCount, "0 of " + std::to_string(downloadedBytes_) + " bytes (0%)");
    std::uint32_t movedFiles = 0;
    std::uint64_t movedBytes = 0;
    for (ServerFileEntry& entry : files_) {
        if (entry.upToDate) {
            continue;
        }
        Post(control::kCurrentFile, entry.path);
        Post(control::kFileCount,
             std::to_string(movedFiles + 1) + " of " + std::to_string(downloadedFiles_) + " files");
        if (!InstallOne(entry)) {
            return false;
        }
        ++movedFiles;
        movedBytes += entry.size;
        std::int32_t bar = 0;
        // With 1 of 3 bytes moved, the line says 33%, the bar comes back as 333 and 330 is posted.
        std::string line = Fraction(movedBytes, downloadedBytes_, "bytes", &bar);
        Post(control::kByteCount, line);
        // The bar follows the truncated percentage, in steps of ten.
        sink_.PostDialogProgress(bar / 10 * 10);
    }
    return true;
}

// Tries to replace the installed file and, if that fails, puts the new one beside it under the
// ".inuse" name. That second outcome also returns true; only entry.inUse and inUseFiles_ tell it
// from a full install.
bool UpdateSession::InstallOne(ServerFileEntry& entry) {
    std::string source = platform::PathResolver::ResolveProgram(entry.path, temporaryFolder_);
    std::string target;
    if (!CreateFoldersForFile(commandLine_.installDirectory, entry.path, target)) {
        return false;
    }
    const bool move = options_.windowsNtFamily;
    const char* call = move ? "MoveFileEx" : "CopyFile";
    auto put = [&](const std::string& to) {
        return move ? fileLayer_.MoveReplace(source, to) : fileLayer_.CopyReplace(source, to);
    };
    Log(std::string(move ? "Moving '" : "Copying '") + source + "' to '" + target + "'");
    std::uint32_t error = put(target);
    if (error == 0) {
        return true;
    }
    Log(std::string(move ? "Unable to move temporary file to install folder - "
                         : "Unable to copy temporary file to install folder - ") +
        call + "() failed with error " + std::to_string(error));
    std::string inUse = target + kInUseSuffix;
    Log(std::string(move ? "Moving temporary file to '" : "Copying temporary file to '") + inUse + "'");
    // Only this second error reaches SystemFailure; the first one is just logged.
    if (std::uint32_t second = put(inUse); second != 0) {
        return SystemFailure(move ? "Unable to move temporary file to install folder as a .inuse file"
                                  : "Unable to copy temporary file to install folder as a .inuse file",
                             call, second);
    }
    entry.inUse = true;
    ++inUseFiles_;
    return true;
}

// Makes a single level, so the parent must exist. If something other than a folder has the name,
// mkdir() fails and so does the session step.
bool UpdateSession::CreateFolder(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return true;
    }
    Log("Creating directory '" + path + "'");
    if (::mkdir(path.c_str(), 0755) != 0) {
        // Saved at once, because building the message strings may change errno.
        int error = errno;
        return SystemFailure("FAILURE: Unable to create directory '" + path + "'", "CreateDirectory",
                             SystemErrorFromErrno(error));
    }
    return true;
}

bool UpdateSession::CreateFoldersForFile(const std::string& base, const std::string& relative,
                                         std::string& full) {
    // Folder by folder, so an existing folder is found whatever its case and a
    // new one keeps the case of the list.
    std::vector<std::string_view> parts = PathComponents(relative);
    std::string folder = base;
    // The last part is the file name and gets no folder. A file directly in `base` therefore skips
    // the loop, and `base` itself is not created here.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        folder = platform::PathResolver::Resolve(parts[i], folder);
        if (!CreateFolder(folder)) {
            return false;
        }
    }
    // The same name lookup as in CheckInstalledFile, so the file compared and the file replaced
    // are the same one. `full` is set only on success.
    full = platform::PathResolver::ResolveProgram(parts.back(), folder);
    return true;
}

void UpdateSession::RemoveTemporaryFolder() {
    runFolder_.Remove();
    temporaryFolder_.clear();
}

}  // namespace updater
