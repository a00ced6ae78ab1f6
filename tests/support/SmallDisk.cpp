/*
 * Mounts a size-limited tmpfs over a folder and fills it on demand. The constructor makes the
 * folder, takes a private mount namespace and mounts, stopping at the first failure with the
 * reason in error_. Fill() and the destructor act only once mounted_ is set.
 */
#include "tests/support/SmallDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace testsupport {
namespace {

constexpr const char* kFiller = ".small-disk-filler";

// Call it straight after the failed call, before another can overwrite errno.
std::string Failed(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// This thread's own mount namespace, whose mounts reach no other; empty when it has one.
std::string PrivateMounts() {
    // Per thread, as unshare() moves only the calling thread; a second disk on it reuses the
    // namespace.
    thread_local bool own = false;
    if (own) {
        return {};
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        return Failed("unshare(CLONE_NEWNS)");
    }
    // A shared root would pass our mounts on to the machine's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return Failed("making the mounts private");
    }
    // Set only once both steps succeeded, so a failure is tried again by the next disk.
    own = true;
    return {};
}

}  // namespace

SmallDisk::SmallDisk(std::filesystem::path folder, std::size_t bytes) : folder_(std::move(folder)) {
    std::error_code made;
    std::filesystem::create_directories(folder_, made);
    if (made) {
        error_ = "making " + folder_.string() + ": " + made.message();
        return;
    }
    error_ = PrivateMounts();
    if (!error_.empty()) {
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("hm-small-disk", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        error_ = Failed("mounting a tmpfs");
        return;
    }
    mounted_ = true;
}

// Must run where the mount is visible, such as on the constructing thread: umount2() looks in the
// caller's namespace.
SmallDisk::~SmallDisk() {
    if (mounted_) {
        ::umount2(folder_.c_str(), MNT_DETACH);
    }
}

bool SmallDisk::Fill() {
    if (!mounted_) {
        return false;
    }
    // Appending lets a repeated Fill() keep the earlier filler and take what was freed since.
    const int fd = ::open((folder_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const std::vector<char> block(std::size_t{64} << 10, 'f');
    bool full = false;
    for (;;) {
        // A short write near the end is no failure; the loop goes on until nothing fits. An empty
        // 1 MiB disk takes at most 16 whole blocks.
        const ssize_t written = ::write(fd, block.data(), block.size());
        if (written <= 0) {
            full = written < 0 && errno == ENOSPC;
            break;
        }
    }
    ::close(fd);
    return full;
}

void SmallDisk::Free() {
    std::error_code ignored;
    std::filesystem::remove(folder_ / kFiller, ignored);
}

}  // namespace testsupport
