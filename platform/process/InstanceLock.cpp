/*
 * Makes a named lock between processes out of flock on a file in the user's runtime folder. The
 * lock belongs to the open file, not to the path, so the holder keeps its descriptor open, and the
 * lock ends when the last descriptor for that open file is closed. Create takes the lock, Adopt
 * takes over a descriptor that was handed in, and IsHeld probes by trying to lock and letting go
 * again.
 */
#include "platform/process/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/base/ConfinedPath.h"
#include "platform/base/UserFolders.h"

namespace platform {
namespace {

constexpr std::string_view kSuffix = ".lock";

std::error_code Errno(int value) {
    return {value, std::generic_category()};
}

struct Opened {
    int fd = -1;
    std::error_code error;
};

std::error_code LockPath(std::string_view name, std::string& path) {
    // Room for the suffix is kept back, so name and ".lock" together stay within the longest
    // allowed file name.
    if (!ConfinedPath::IsPlainFileName(name) || name.size() > ConfinedPath::kMaxNameLength - kSuffix.size()) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    UserFolders::Folder folder = UserFolders::RuntimeFolder();
    if (!folder) {
        return folder.error;
    }
    path = folder.path + "/" + std::string(name) + std::string(kSuffix);
    return {};
}

Opened OpenLockFile(std::string_view name, int flags) {
    std::string path;
    if (std::error_code error = LockPath(name, path)) {
        return {-1, error};
    }
    // Never unlinked: removing a lock file while another process waits on it
    // would let two holders exist.
    int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return {-1, Errno(errno)};
    }
    return {fd, {}};
}

// 0 when locked, EWOULDBLOCK when held elsewhere, else the error.
int TryLock(int fd) {
    // Never blocks, but a signal can still interrupt the call, which is then simply repeated.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace

// The source is left Released with descriptor -1, so exactly one object owns the descriptor and
// releasing the source closes nothing.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : status_(std::exchange(other.status_, Status::Released)),
      fd_(std::exchange(other.fd_, -1)),
      error_(std::exchange(other.error_, {})) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is given up before the new one is taken over; without the
        // self-check above, assigning an object to itself would drop its own lock.
        Release();
        status_ = std::exchange(other.status_, Status::Released);
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::exchange(other.error_, {});
    }
    return *this;
}

InstanceLock InstanceLock::Create(std::string_view name) {
    Opened opened = OpenLockFile(name, O_RDWR | O_CREAT);
    if (opened.error) {
        return InstanceLock(Status::Failed, -1, opened.error);
    }
    // The result is carried as a value because the close below may change errno.
    int result = TryLock(opened.fd);
    if (result == 0) {
        return InstanceLock(Status::Created, opened.fd, {});
    }
    ::close(opened.fd);
    if (result == EWOULDBLOCK) {
        return InstanceLock(Status::AlreadyExists, -1, {});
    }
    return InstanceLock(Status::Failed, -1, Errno(result));
}

// Ownership of fd passes to the returned object only when its status is Created; on the other
// returns the descriptor stays open and remains the caller's.
InstanceLock InstanceLock::Adopt(std::string_view name, int fd) {
    std::string path;
    if (std::error_code error = LockPath(name, path)) {
        return InstanceLock(Status::Failed, -1, error);
    }
    struct stat handed {};
    struct stat own {};
    if (fd < 0 || ::fstat(fd, &handed) != 0) {
        return InstanceLock(Status::Failed, -1, Errno(EBADF));
    }
    // lstat looks at the name itself and does not follow a symbolic link there, in line with
    // O_NOFOLLOW in OpenLockFile.
    if (::lstat(path.c_str(), &own) != 0) {
        return InstanceLock(Status::Failed, -1, Errno(errno));
    }
    // Device and inode together identify a file, so this proves that the descriptor refers to the
    // very file this name locks, not just to some open file.
    if (!S_ISREG(handed.st_mode) || handed.st_dev != own.st_dev || handed.st_ino != own.st_ino) {
        return InstanceLock(Status::Failed, -1, std::make_error_code(std::errc::invalid_argument));
    }
    // Through the holder's own open file this succeeds at once.
    int result = TryLock(fd);
    if (result == EWOULDBLOCK) {
        return InstanceLock(Status::AlreadyExists, -1, {});
    }
    if (result != 0) {
        return InstanceLock(Status::Failed, -1, Errno(result));
    }
    // No program we start inherits it by chance.
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    return InstanceLock(Status::Created, fd, {});
}

InstanceLock::Holder InstanceLock::IsHeld(std::string_view name) {
    // Opened without O_CREAT, so asking about a lock leaves no file behind; flock works on a
    // read-only descriptor too.
    Opened opened = OpenLockFile(name, O_RDONLY);
    if (opened.error) {
        // Nobody ever took a lock whose file does not exist.
        return opened.error == std::errc::no_such_file_or_directory ? Holder::Nobody : Holder::Unknown;
    }
    int result = TryLock(opened.fd);
    ::close(opened.fd);  // also drops the lock we may just have taken
    if (result == 0) {
        return Holder::Nobody;
    }
    return result == EWOULDBLOCK ? Holder::Someone : Holder::Unknown;
}

std::uint32_t InstanceLock::lastError() const {
    switch (status_) {
        case Status::AlreadyExists:
            return kErrorAlreadyExists;
        case Status::Failed:
            return static_cast<std::uint32_t>(error_.value());
        default:
            return 0;
    }
}

void InstanceLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // AlreadyExists and Failed are kept, so lastError still gives the reason after a release. A
    // second call finds descriptor -1 and does nothing.
    if (status_ == Status::Created) {
        status_ = Status::Released;
    }
}

}  // namespace platform
