#pragma once

// Colour conversions between 0xAARRGGBB (A8R8G8B8) and the other image
// formats. Narrowing rounds to the nearest level; widening replicates the
// high bits into the low ones, so a narrow value survives a trip through
// A8R8G8B8 unchanged. Formats without alpha read as opaque and write their
// unused bits as ones.
//
// L6V5U5 (bump maps) keeps red as the signed U, green as the signed V (0 is
// -1, 255 is +1, both scaled to -15..15) and blue as the unsigned luminance.

#include <cstdint>
#include <span>

#include "platform/gfx/Image.h"

namespace platform {

// Bytes per pixel of an uncompressed image format (4, 3 or 2); 0 for DXT1
// and non-image formats.
std::uint32_t ImageBytesPerPixel(D3DFORMAT format);

// One pixel of an uncompressed image format, as the little-endian value of
// its bytes, to and from 0xAARRGGBB.
std::uint32_t PackArgb(D3DFORMAT format, std::uint32_t argb);
std::uint32_t UnpackToArgb(D3DFORMAT format, std::uint32_t packed);

// Reads and writes one pixel of an uncompressed format at `pixel`, which
// must hold ImageBytesPerPixel(format) bytes.
std::uint32_t ReadPixelArgb(D3DFORMAT format, std::span<const std::uint8_t> pixel);
void WritePixelArgb(D3DFORMAT format, std::uint32_t argb, std::span<std::uint8_t> pixel);

// The image in another image format (a copy when the formats agree). DXT1
// targets are block-encoded; pixels with alpha below 128 become transparent.
[[nodiscard]] ImageStatus ConvertImage(const Image& source, D3DFORMAT format, Image& out);

}  // namespace platform
