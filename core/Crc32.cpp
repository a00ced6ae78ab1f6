#include "core/Crc32.h"

#include "platform/base/PathResolver.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

using Crc32Tables = std::array<std::array<std::uint32_t, 256>, 8>;

// tables[k][b] is the CRC of byte b followed by k zero bytes, so eight input
// bytes can be folded in one round.
constexpr Crc32Tables MakeTables() {
    Crc32Tables tables{};
    for (std::uint32_t b = 0; b < 256; ++b) {
        std::uint32_t c = b;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        }
        tables[0][b] = c;
    }
    for (std::size_t k = 1; k < 8; ++k) {
        for (std::uint32_t b = 0; b < 256; ++b) {
            std::uint32_t prev = tables[k - 1][b];
            tables[k][b] = (prev >> 8) ^ tables[0][prev & 0xFF];
        }
    }
    return tables;
}

constexpr Crc32Tables kTables = MakeTables();

std::uint32_t LoadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The raw register update, without the inversions around it.
std::uint32_t Crc32Raw(std::uint32_t crc, const std::uint8_t* p, std::size_t length) {
    while (length >= 8) {
        std::uint32_t low = LoadLe32(p) ^ crc;
        std::uint32_t high = LoadLe32(p + 4);
        crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
              kTables[4][low >> 24] ^ kTables[3][high & 0xFF] ^ kTables[2][(high >> 8) & 0xFF] ^
              kTables[1][(high >> 16) & 0xFF] ^ kTables[0][high >> 24];
        p += 8;
        length -= 8;
    }
    while (length-- > 0) {
        crc = (crc >> 8) ^ kTables[0][(crc ^ *p++) & 0xFF];
    }
    return crc;
}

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
    return ~Crc32Raw(~start, static_cast<const std::uint8_t*>(data), length);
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
    std::vector<std::uint8_t> block(1 << 20);
    std::uint64_t total = 0;
    std::uint32_t reg = ~kFileCrcSeed;
    while (total < expected) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), expected - total));
        ssize_t got = ::read(file.get(), block.data(), want);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        total += static_cast<std::uint64_t>(got);
        reg = Crc32Raw(reg, block.data(), static_cast<std::size_t>(got));
    }
    crc = ~reg;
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
