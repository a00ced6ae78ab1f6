#pragma once

#include <cstddef>
#include <cstdint>

namespace updater {

// The update list's file CRC: reflected CRC-32 (polynomial 0xEDB88320), start
// 0xFFFFFFFF and no final complement, so it is the complement of the common
// CRC-32. Kept apart from the core library's seeded CRC on purpose: the
// update server computes this one.
class TreeCrc32 {
public:
    static constexpr std::uint32_t kStart = 0xFFFFFFFFu;

    void Update(const void* data, std::size_t size);
    std::uint32_t value() const { return crc_; }

    static std::uint32_t Of(const void* data, std::size_t size);

private:
    std::uint32_t crc_ = kStart;
};

// The CRC of an open file of the given length, read through a read-only
// mapping. A length of 0 gives 0xFFFFFFFF without mapping; false when the
// mapping cannot be made.
[[nodiscard]] bool TreeFileCrc32(int fd, std::uint64_t length, std::uint32_t& crc);

}  // namespace updater
