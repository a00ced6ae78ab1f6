#include "core/Crc32.h"

#include "platform/base/PathResolver.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::uint32_t Crc32Update(std::uint32_t start, const void* data, std::size_t length) {
    if (data == nullptr) {
        return 0;
    }
    // zlib's crc32 continues from a finished CRC, as this function does.
    return static_cast<std::uint32_t>(crc32_z(start, static_cast<const Bytef*>(data), length));
}

bool FileCrc32(const std::string& fileName, std::uint32_t& crc) {
    FileHandle file(::open(platform::PathResolver::Resolve(fileName).c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        return false;
    }
    // Streamed in blocks, but exactly the size the directory reported, as a
    // one-piece read of that size would take; a short file fails.
    const auto expected = static_cast<std::uint64_t>(info.st_size);
    // Not zeroed: every byte the CRC reads was just read from the file.
    constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[kBlockBytes]);
    if (!block) {
        return false;
    }
    std::uint64_t total = 0;
    std::uint32_t value = kFileCrcSeed;
    while (total < expected) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockBytes, expected - total));
        ssize_t got = ::read(file.get(), block.get(), want);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        total += static_cast<std::uint64_t>(got);
        value = Crc32Update(value, block.get(), static_cast<std::size_t>(got));
    }
    crc = value;
    return true;
}

std::uint32_t ByteSumChecksum(const char* text) {
    std::uint32_t sum = 0;
    if (text != nullptr) {
        for (const char* p = text; *p != '\0'; ++p) {
            sum += static_cast<unsigned char>(*p);
        }
    }
    return ~sum;
}

}  // namespace core
