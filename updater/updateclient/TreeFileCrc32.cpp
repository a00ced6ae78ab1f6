#include "updater/updateclient/TreeFileCrc32.h"

#include <sys/mman.h>

#include <array>
#include <bit>
#include <cstring>

namespace updater {

namespace {

// Slicing-by-8 tables: table[k][b] is the CRC of byte b followed by k zero bytes.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables MakeTables() {
    CrcTables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1u) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        }
        tables[0][i] = value;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        for (std::size_t k = 1; k < 8; ++k) {
            std::uint32_t previous = tables[k - 1][i];
            tables[k][i] = (previous >> 8) ^ tables[0][previous & 0xFFu];
        }
    }
    return tables;
}

constexpr CrcTables kTables = MakeTables();

std::uint32_t UpdateCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    while (size >= 8) {
        std::uint32_t low;
        std::uint32_t high;
        std::memcpy(&low, data, 4);
        std::memcpy(&high, data + 4, 4);
        if constexpr (std::endian::native == std::endian::big) {
            low = __builtin_bswap32(low);
            high = __builtin_bswap32(high);
        }
        low ^= crc;
        crc = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^ kTables[5][(low >> 16) & 0xFFu] ^
              kTables[4][low >> 24] ^ kTables[3][high & 0xFFu] ^ kTables[2][(high >> 8) & 0xFFu] ^
              kTables[1][(high >> 16) & 0xFFu] ^ kTables[0][high >> 24];
        data += 8;
        size -= 8;
    }
    while (size-- > 0) {
        crc = (crc >> 8) ^ kTables[0][(crc ^ *data++) & 0xFFu];
    }
    return crc;
}

}  // namespace

void TreeCrc32::Update(const void* data, std::size_t size) {
    if (size != 0) {
        crc_ = UpdateCrc(crc_, static_cast<const std::uint8_t*>(data), size);
    }
}

std::uint32_t TreeCrc32::Of(const void* data, std::size_t size) {
    TreeCrc32 crc;
    crc.Update(data, size);
    return crc.value();
}

bool TreeFileCrc32(int fd, std::uint64_t length, std::uint32_t& crc) {
    if (length == 0) {
        crc = TreeCrc32::kStart;
        return true;
    }
    if (fd < 0 || length > SIZE_MAX) {
        return false;
    }
    void* view =
        ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (view == MAP_FAILED) {
        return false;
    }
    ::madvise(view, static_cast<std::size_t>(length), MADV_SEQUENTIAL);
    crc = TreeCrc32::Of(view, static_cast<std::size_t>(length));
    ::munmap(view, static_cast<std::size_t>(length));
    return true;
}

}  // namespace updater
