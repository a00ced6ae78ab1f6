/*
 * Replaces files on a POSIX system and reports failures as Windows error numbers, with 0 for
 * success. Moving and copying both check the target first, then either rename the source or write
 * its bytes through a temporary file. Callers can tell a busy target, which is worth retrying,
 * from other failures by the sharing violation. Busy means that someone else holds an flock on the
 * file, or that the system itself answers EBUSY or ETXTBSY.
 */
#include "updater/updateclient/FileLayer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>

#include "platform/base/AtomicFile.h"

namespace updater {

namespace {

struct ErrnoMapping {
    int errnoValue;
    std::uint32_t windowsValue;
};

// Several errno values may share one result. EBUSY and ETXTBSY map to the sharing violation, so
// callers treat them like a locked target.
constexpr std::array kErrnoTable{
    ErrnoMapping{ENOENT, winerror::kFileNotFound},
    ErrnoMapping{ENOTDIR, winerror::kPathNotFound},
    ErrnoMapping{EMFILE, winerror::kTooManyOpenFiles},
    ErrnoMapping{ENFILE, winerror::kTooManyOpenFiles},
    ErrnoMapping{EACCES, winerror::kAccessDenied},
    ErrnoMapping{EPERM, winerror::kAccessDenied},
    ErrnoMapping{EISDIR, winerror::kAccessDenied},
    ErrnoMapping{ENOMEM, winerror::kNotEnoughMemory},
    ErrnoMapping{EROFS, winerror::kWriteProtect},
    ErrnoMapping{EBUSY, winerror::kSharingViolation},
    ErrnoMapping{ETXTBSY, winerror::kSharingViolation},
    ErrnoMapping{ENOSPC, winerror::kDiskFull},
    ErrnoMapping{EDQUOT, winerror::kDiskFull},
    ErrnoMapping{EEXIST, winerror::kAlreadyExists},
    ErrnoMapping{ENAMETOOLONG, winerror::kFilenameTooLong},
};

// Owns one descriptor and closes it on every way out. A negative value from a failed open is
// allowed and left alone; copying is disabled because two owners would close the same number
// twice.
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

private:
    int fd_;
};

// "/x/a" gives "/x", "/a" gives "/" and "a" gives ".".
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename changes the folder's entry, so the folder itself has to be synced for the change to
// survive a power loss. Failures are ignored, as the rename has already happened.
void SyncFolder(const std::string& path) {
    FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) {
        ::fsync(folder.get());
    }
}

// Copies source over target through a temporary file beside the target.
std::uint32_t CopyThroughTemporary(const std::string& source, const std::string& target) {
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        return SystemErrorFromErrno(errno);
    }
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) {
        return SystemErrorFromErrno(errno);
    }
    // A folder can be opened for reading too, so the type is checked here and not left to the
    // open.
    if (!S_ISREG(info.st_mode)) {
        return winerror::kAccessDenied;
    }
    // A replaced file keeps its mode, as a moved one does.
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    // The mask keeps the permission bits and drops the file type: 0100755 becomes 0755.
    platform::AtomicFileWriter writer(target, (replacing ? existing.st_mode : info.st_mode) & 07777);
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        // A signal interrupted the read before any data arrived; nothing is lost by asking again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return SystemErrorFromErrno(errno);
        }
        if (n == 0) {
            break;
        }
        // Leaves only the loop; the writer keeps its error, which the check below turns into the
        // result before anything is committed.
        if (!writer.Write(std::string_view(buffer, static_cast<std::size_t>(n)))) {
            break;
        }
    }
    if (!writer.ok()) {
        return SystemErrorFromErrno(writer.error().value());
    }
    std::error_code committed = writer.Commit();
    return committed ? SystemErrorFromErrno(committed.value()) : 0;
}

// Refuses targets that are folders; busy targets fail as a sharing violation.
std::uint32_t CheckTarget(const std::string& target) {
    struct stat info {};
    // lstat looks at the link itself, so a link to a folder is not refused at this point.
    if (::lstat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return winerror::kAccessDenied;
    }
    return SystemFileLayer::IsBusy(target) ? winerror::kSharingViolation : 0;
}

}  // namespace

std::uint32_t SystemErrorFromErrno(int errnoValue) {
    for (const auto& entry : kErrnoTable) {
        if (entry.errnoValue == errnoValue) {
            return entry.windowsValue;
        }
    }
    // An errno outside the table still gives an error, never a success.
    return winerror::kGenFailure;
}

// Tries an exclusive lock without waiting; any lock held through another open, even a shared one,
// makes it fail. A missing or unreadable file and a symbolic link (O_NOFOLLOW) count as not busy,
// which leaves the real error to the operation that follows. O_NONBLOCK keeps the open from
// hanging on a pipe.
bool SystemFileLayer::IsBusy(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (file.get() < 0) {
        return false;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK;
    }
    ::flock(file.get(), LOCK_UN);
    return false;
}

std::uint32_t SystemFileLayer::MoveReplace(const std::string& source, const std::string& target) {
    if (std::uint32_t refused = CheckTarget(target); refused != 0) {
        return refused;
    }
    struct stat sourceInfo {};
    if (::lstat(source.c_str(), &sourceInfo) != 0) {
        return SystemErrorFromErrno(errno);
    }
    if (!S_ISREG(sourceInfo.st_mode)) {
        return winerror::kAccessDenied;
    }
    struct stat targetInfo {};
    if (::stat(target.c_str(), &targetInfo) == 0) {
        // The new file takes the place of the old one with its permissions (a program stays runnable).
        ::chmod(source.c_str(), targetInfo.st_mode & 07777);
    }
    // rename swaps the target in one step, so readers see either the old file or the new one.
    if (::rename(source.c_str(), target.c_str()) == 0) {
        SyncFolder(target);
        return 0;
    }
    // EXDEV means that the two paths lie on different file systems, where only a copy works. The
    // source is removed after that copy has succeeded, so a failure keeps it.
    if (errno != EXDEV) {
        return SystemErrorFromErrno(errno);
    }
    if (std::uint32_t copied = CopyThroughTemporary(source, target); copied != 0) {
        return copied;
    }
    ::unlink(source.c_str());
    return 0;
}

// Unlike MoveReplace this leaves the source in place, which is why the demon's ".inuse" files
// remain.
std::uint32_t SystemFileLayer::CopyReplace(const std::string& source, const std::string& target) {
    if (std::uint32_t refused = CheckTarget(target); refused != 0) {
        return refused;
    }
    return CopyThroughTemporary(source, target);
}

FileLayer& TheFileLayer() {
    // Built on the first call and shared from then on; callers get a reference and do not own it.
    static SystemFileLayer layer;
    return layer;
}

}  // namespace updater
