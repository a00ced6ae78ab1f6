#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// A named instance lock, our form of the named mutexes that keep one copy of a
// program running ("mirel_running", "LAUNCHER_RUNNING_MUTEX", ...). It is an
// flock() on "<name>.lock" in the user's runtime folder, so the system frees
// it when the holder ends in any way, a crash or kill included. Within one
// process a second Create() of the same name also finds it held.
class InstanceLock {
public:
    // What the original reported for a mutex that existed already.
    static constexpr std::uint32_t kErrorAlreadyExists = 183;

    enum class Status { Released, Created, AlreadyExists, Failed };
    enum class Holder { Nobody, Someone, Unknown };

    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock for this object (Created), or reports it held elsewhere
    // (AlreadyExists; nothing is kept), or Failed with error().
    [[nodiscard]] static InstanceLock Create(std::string_view name);
    // Takes the lock through a descriptor its holder handed us (our parent's
    // open file, inherited: the lock it holds is then ours too). Created only
    // when fd is open on this lock's own file and holds the lock or finds it
    // free; otherwise Failed (or AlreadyExists: held through another open
    // file), and fd is left as it is.
    [[nodiscard]] static InstanceLock Adopt(std::string_view name, int fd);
    // Tests whether anyone holds the lock, without keeping it.
    static Holder IsHeld(std::string_view name);

    Status status() const { return status_; }
    bool held() const { return status_ == Status::Created; }
    // 0 when created, kErrorAlreadyExists when held elsewhere, else an errno value.
    std::uint32_t lastError() const;
    std::error_code error() const { return error_; }
    // The lock file's descriptor while held (to hand the lock to a program we
    // start); -1 otherwise.
    int fd() const { return held() ? fd_ : -1; }

    // Frees the lock early; the destructor does it otherwise.
    void Release();

private:
    InstanceLock(Status status, int fd, std::error_code error) : status_(status), fd_(fd), error_(error) {}

    Status status_ = Status::Released;
    int fd_ = -1;
    std::error_code error_;
};

}  // namespace platform
