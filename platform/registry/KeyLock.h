#pragma once

#include <filesystem>

namespace platform {

// The advisory lock that serialises writers of one key: flock on "@lock" in
// the key's folder, held for the object's lifetime. Separate opens exclude
// each other, so threads of one process are serialised as well as processes.
class KeyLock {
public:
    static constexpr const char* kFileName = "@lock";

    KeyLock() = default;
    ~KeyLock();
    KeyLock(KeyLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    KeyLock& operator=(KeyLock&& other) noexcept;
    KeyLock(const KeyLock&) = delete;
    KeyLock& operator=(const KeyLock&) = delete;

    // Blocks until the lock is held; 0 or an errno. ENOENT also when the key
    // was deleted (its folder renamed away) while we waited.
    [[nodiscard]] int Acquire(const std::filesystem::path& folder);
    bool held() const { return fd_ >= 0; }
    void Release();

private:
    int fd_ = -1;
};

}  // namespace platform
