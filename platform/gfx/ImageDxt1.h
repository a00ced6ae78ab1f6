#pragma once

// DXT1 blocks: 4x4 pixels in 8 bytes. Two R5G6B5 end colours (little-endian
// u16 each), then 16 two-bit indices, one byte per row, the first pixel of a
// row in the lowest bits. When colour0 > colour1 the palette is c0, c1,
// (2 c0 + c1) / 3, (c0 + 2 c1) / 3; otherwise c0, c1, (c0 + c1) / 2 and
// transparent black.

#include <array>
#include <cstdint>
#include <span>

namespace platform {

constexpr std::uint32_t kDxt1BlockBytes = 8;

using Dxt1Block = std::array<std::uint8_t, kDxt1BlockBytes>;
using Dxt1Pixels = std::array<std::uint32_t, 16>;  // 0xAARRGGBB, row by row

Dxt1Pixels DecodeDxt1Block(std::span<const std::uint8_t, kDxt1BlockBytes> block);

// Chooses the end colours along the main axis of the block's colours and
// gives each pixel its nearest palette entry. A pixel with alpha below 128
// makes the block use the three-colour palette and becomes transparent.
Dxt1Block EncodeDxt1Block(const Dxt1Pixels& pixels);

}  // namespace platform
