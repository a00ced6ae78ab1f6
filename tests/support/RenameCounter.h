#pragma once

// Counts the files renamed into a folder. A file replaced atomically ends
// with a rename onto its name, so a test sees how many times it was rewritten.
// The kernel queues the event before rename() returns: nothing to wait for.
// NOTE: inotify merges an event into an identical one still unread at the
// end of the queue, so the renames' other halves (moved from the temporary
// name) are watched too: they keep two renames onto one name apart.

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class RenameCounter {
public:
    explicit RenameCounter(const std::filesystem::path& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) {
            watch_ = ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
        }
    }
    ~RenameCounter() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    RenameCounter(const RenameCounter&) = delete;
    RenameCounter& operator=(const RenameCounter&) = delete;

    // False when the folder could not be watched.
    bool ok() const { return fd_ >= 0 && watch_ >= 0; }

    // Renames onto `name` since the last call.
    int Take(std::string_view name) {
        int count = 0;
        alignas(inotify_event) std::array<char, 16 * 1024> buffer;
        for (;;) {
            const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
            if (n <= 0) {
                return count;
            }
            for (std::size_t at = 0; at < static_cast<std::size_t>(n);) {
                inotify_event event;
                std::memcpy(&event, buffer.data() + at, sizeof event);
                const char* eventName = buffer.data() + at + sizeof event;
                if ((event.mask & IN_MOVED_TO) != 0 && event.len > 0 &&
                    name == std::string_view(eventName, ::strnlen(eventName, event.len))) {
                    ++count;
                }
                at += sizeof event + event.len;
            }
        }
    }

private:
    int fd_ = -1;
    int watch_ = -1;
};

}  // namespace testsupport
