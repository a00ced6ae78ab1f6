#include "platform/registry/KeyLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

KeyLock::~KeyLock() {
    Release();
}

KeyLock& KeyLock::operator=(KeyLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

int KeyLock::Acquire(const std::filesystem::path& folder) {
    Release();
    const std::filesystem::path path = folder / kFileName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return errno;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            int error = errno;
            ::close(fd);
            return error;
        }
    }
    // A delete renames the folder away under this same lock; a writer that
    // waited for it must not write into the removed tree.
    struct stat held {};
    struct stat current {};
    if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &current) != 0 || held.st_ino != current.st_ino ||
        held.st_dev != current.st_dev) {
        ::close(fd);
        return ENOENT;
    }
    fd_ = fd;
    return 0;
}

void KeyLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace platform
