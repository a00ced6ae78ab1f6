/*
 * Copies the listed files into the installation folder on a worker thread and lets the wizard
 * decide what happens after a failure. Run walks the list, CopyOne makes one attempt at a file and
 * CopyReplacing moves the bytes. After a failure the worker sleeps in AskAfterFailure until Answer
 * or Stop wakes it. mutex_ guards the answer, while the stop flag and the two counters are
 * atomics. A finished copy must still be joined through Stop before Start works again.
 */
#include "setup/installer/FileCopier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "core/SystemHelpers.h"
#include "platform/base/TextEncoding.h"
#include "platform/dialog/DialogTypes.h"
#include "setup/SetupNames.h"

namespace setup {
namespace {

// Reads errno, so call it right after the failing call, before a close or unlink can overwrite the
// value.
std::error_code LastError() {
    return {errno, std::generic_category()};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports whether the close itself failed.
    bool Close() {
        // Cleared before the close so that the destructor cannot close the same number again.
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// write may take fewer bytes than asked: 65536 bytes with 40000 written leaves 25536 for the next
// round. On false, errno still holds the write's error.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies into a fresh file beside the destination and renames it over, so a
// failed copy never leaves half a file where a whole one was, and a running
// program's file is replaced rather than written into.
std::error_code CopyReplacing(const std::string& source, const std::string& destination) {
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        return LastError();
    }
    // Taken from the open descriptor, so the mode belongs to the very file being read. A source of
    // mode 0555 gives a copy of mode 0755.
    struct stat sourceInfo {};
    if (::fstat(in.get(), &sourceInfo) != 0) {
        return LastError();
    }
    // Staying in the destination's folder keeps both names on one file system, which rename needs.
    std::string temporary = destination + ".setup-XXXXXX";
    FileDescriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0) {
        return LastError();
    }
    std::error_code error;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 || (got > 0 && !WriteAll(out.get(), buffer, static_cast<std::size_t>(got)))) {
            error = LastError();
            break;
        }
        if (got == 0) {
            break;
        }
    }
    // The copy keeps the source's permissions (programs stay runnable) and is writable by us.
    if (!error && ::fchmod(out.get(), (sourceInfo.st_mode & 07777) | S_IWUSR) != 0) {
        error = LastError();
    }
    // Close stands first in the condition so that it runs even after an earlier error. A write
    // error may surface only here, and it must be known before the rename.
    if (!out.Close() && !error) {
        error = LastError();
    }
    if (!error && ::rename(temporary.c_str(), destination.c_str()) != 0) {
        error = LastError();
    }
    if (error) {
        ::unlink(temporary.c_str());
    }
    return error;
}

// Compares device and inode, so two spellings of a path or two hard links count as the same file.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

// "/opt/game/data/a.bin" creates folders up to "/opt/game/data". A path with no folder part, or
// directly under the root, needs nothing and succeeds.
std::error_code CreateFolderIfMissing(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(path.substr(0, slash), error);
    return error;
}

FileCopier::FileCopier(std::vector<InstallFile> files, std::int32_t total, std::string installFolder,
                       std::string logPath, platform::DialogPoster poster)
    : files_(std::move(files)),
      total_(total),
      installFolder_(std::move(installFolder)),
      logPath_(std::move(logPath)),
      poster_(std::move(poster)) {}

FileCopier::~FileCopier() {
    Stop();
}

bool FileCopier::Start() {
    if (thread_.joinable()) {
        return false;
    }
    stop_ = false;
    errors_ = 0;
    copied_ = 0;
    thread_ = std::thread([this] {
        core::SetCurrentThreadName("setup-copy");
        Run();
    });
    return thread_.joinable();
}

// The flag changes under the mutex so that a worker about to fall asleep cannot miss the wakeup. A
// file being copied is not cut short: join waits until it is done. The copy thread must not call
// this, as it cannot join itself.
void FileCopier::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    answered_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void FileCopier::Answer(std::int32_t answer) {
    {
        std::lock_guard lock(mutex_);
        answer_ = answer;
    }
    answered_.notify_all();
}

// The mutex is held from the reset to the wait, so a stale answer is dropped and the reply to this
// question cannot arrive before the reset and get lost.
std::int32_t FileCopier::AskAfterFailure(const std::string& text) {
    std::unique_lock lock(mutex_);
    answer_.reset();
    if (stop_ || !poster_.PostText(message::kCopyFailed, 0, text)) {
        return platform::IDABORT;
    }
    answered_.wait(lock, [this] { return answer_.has_value() || stop_.load(); });
    return answer_.value_or(platform::IDABORT);
}

void FileCopier::Log(const std::string& line) {
    if (log_.IsOpen()) {
        log_.Write(line + "\n");
        log_.Flush();
    }
}

FileCopier::Attempt FileCopier::CopyOne(const std::string& source, const std::string& destination) {
    if (destination.size() > kMaxDestinationLength) {
        return {false, false, std::make_error_code(std::errc::filename_too_long).message()};
    }
    if (const std::error_code error = CreateFolderIfMissing(destination)) {
        return {false, false, error.message()};
    }
    // lstat does not follow a symbolic link, so a link at the destination skips this block and the
    // rename later replaces the link, not its target.
    struct stat existing {};
    if (::lstat(destination.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::chmod(destination.c_str(), (existing.st_mode & 07777) | S_IWUSR);
        // Writing a file over itself would empty it.
        if (SameFile(source, destination)) {
            return {false, true, "The source and the destination are the same file."};
        }
    }
    if (const std::error_code error = CopyReplacing(source, destination)) {
        return {false, true, error.message()};
    }
    return {true, true, {}};
}

void FileCopier::Run() {
    if (!logPath_.empty()) {
        (void)log_.Open(logPath_, platform::CrlfWriter::OpenMode::Truncate);
    }
    bool aborted = false;
    for (const InstallFile& file : files_) {
        if (stop_ || aborted) {
            break;
        }
        // Only finished copies count: 3 of 8 gives 37, and an ignored file does not move the bar.
        const std::int32_t percent = total_ > 0 ? copied_.load() * 100 / total_ : 0;
        poster_.Post(message::kProgress, static_cast<std::uint64_t>(percent));
        poster_.PostText(message::kStatusText, 0, platform::Utf8ToCp1252(file.listed));
        const std::string destination = JoinInstallPath(installFolder_, file.listed);
        std::int32_t failedAttempts = 0;
        for (;;) {
            const Attempt attempt = CopyOne(file.source, destination);
            if (attempt.ok) {
                copied_ += 1;
                // Takes back this file's failures: two failed tries and then a success leave the
                // error count where it was. An ignored file keeps its failures in the count.
                errors_ -= failedAttempts;
                Log(destination + "-OK");
                break;
            }
            if (attempt.logged) {
                Log(destination + "-FAIL");
            }
            errors_ += 1;
            ++failedAttempts;
            const std::string text = "Error copying '" + platform::Utf8ToCp1252(file.listed) +
                                     "' to the destination:\n\n'" + platform::Utf8ToCp1252(destination) +
                                     "'\n\nThe system reported the error was:\n\n" +
                                     (attempt.message.empty() ? std::string("Unknown") : attempt.message);
            const std::int32_t answer = AskAfterFailure(text);
            if (answer == platform::IDRETRY && !stop_) {
                continue;
            }
            // A Retry that arrives once the stop flag is set ends the copy here too.
            if (answer != platform::IDIGNORE) {
                aborted = true;
            }
            break;
        }
    }
    log_.Close();
    // An aborted copy posts this as well, so the wizard moves on; a stopped one stays silent.
    if (!stop_) {
        poster_.Post(message::kNext);
    }
}

}  // namespace setup
