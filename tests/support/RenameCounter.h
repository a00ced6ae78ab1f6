#pragma once

// Counts what happens to the files of a folder. A file replaced atomically
// ends with a rename onto its name, so a test sees how many times it was
// rewritten; every read of a file opens it, so a test sees how often it was read.
// The kernel queues an event before the call that caused it returns: nothing
// to wait for.
// NOTE: inotify merges an event into an identical one still unread at the
// end of the queue, so each counted event's partner is watched too (a rename's
// move from the temporary name, an open's close): they keep two counted
// events on one name apart.

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class FileEventCounter {
public:
    // Counts the `counted` events among the `watched` ones.
    FileEventCounter(const std::filesystem::path& folder, std::uint32_t watched, std::uint32_t counted)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), counted_(counted) {
        if (fd_ >= 0) {
            watch_ = ::inotify_add_watch(fd_, folder.c_str(), watched);
        }
    }
    ~FileEventCounter() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileEventCounter(const FileEventCounter&) = delete;
    FileEventCounter& operator=(const FileEventCounter&) = delete;

    // False when the folder could not be watched.
    bool ok() const { return fd_ >= 0 && watch_ >= 0; }

    // Counted events on `name` since the last call.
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
                if ((event.mask & counted_) != 0 && event.len > 0 &&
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
    std::uint32_t counted_;
};

// Renames onto a name: the file's atomic rewrites.
class RenameCounter : public FileEventCounter {
public:
    explicit RenameCounter(const std::filesystem::path& folder)
        : FileEventCounter(folder, IN_MOVED_FROM | IN_MOVED_TO, IN_MOVED_TO) {}
};

// Opens of a name: the file's reads, and the re-read under the lock of every rewrite.
class OpenCounter : public FileEventCounter {
public:
    explicit OpenCounter(const std::filesystem::path& folder)
        : FileEventCounter(folder, IN_OPEN | IN_CLOSE, IN_OPEN) {}
};

}  // namespace testsupport
