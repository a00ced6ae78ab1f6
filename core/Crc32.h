#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace core {

// Seed of FileCrc32; the game-file update compares against CRCs made with it.
inline constexpr std::uint32_t kFileCrcSeed = 0x12458923;

// Standard reflected CRC-32 (polynomial 0xEDB88320) continued from `start`;
// Crc32Update(0, ...) is the zlib/PNG CRC. Null data gives 0.
[[nodiscard]] std::uint32_t Crc32Update(std::uint32_t start, const void* data, std::size_t length);

// CRC-32 of the whole file seeded with kFileCrcSeed; a Windows-style name is
// resolved first. False for a missing, empty,
// unreadable or non-regular file, or one shorter than its listed size.
[[nodiscard]] bool FileCrc32(const std::string& fileName, std::uint32_t& crc);

// The inverted 32-bit sum of the text's bytes (as unsigned bytes); null counts as empty.
[[nodiscard]] std::uint32_t ByteSumChecksum(const char* text);

}  // namespace core
