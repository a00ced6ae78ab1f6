#pragma once

// DDS files: the magic "DDS ", a 124-byte header (with its 32-byte pixel
// format), then for each face (+X, -X, +Y, -Y, +Z, -Z for a cube map, one
// face otherwise) its mip levels from the largest down, packed without
// padding. Every header field is checked against the limits and the file's
// length before any pixel is read; volume textures and the extended header
// are refused.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/Image.h"

namespace platform {

constexpr std::uint32_t kDdsMagic = 0x20534444;  // "DDS "
constexpr std::uint32_t kDdsHeaderBytes = 124;
constexpr std::uint32_t kDdsPixelFormatBytes = 32;

// Header fields and flags, for writers of test fixtures as much as for the codec.
namespace dds {
constexpr std::uint32_t kCaps = 0x1;
constexpr std::uint32_t kHeight = 0x2;
constexpr std::uint32_t kWidth = 0x4;
constexpr std::uint32_t kPitch = 0x8;
constexpr std::uint32_t kPixelFormat = 0x1000;
constexpr std::uint32_t kMipMapCount = 0x20000;
constexpr std::uint32_t kLinearSize = 0x80000;
constexpr std::uint32_t kDepth = 0x800000;

constexpr std::uint32_t kPfAlphaPixels = 0x1;
constexpr std::uint32_t kPfFourCC = 0x4;
constexpr std::uint32_t kPfRgb = 0x40;
constexpr std::uint32_t kPfBumpLuminance = 0x40000;

constexpr std::uint32_t kCapsComplex = 0x8;
constexpr std::uint32_t kCapsTexture = 0x1000;
constexpr std::uint32_t kCapsMipMap = 0x400000;

constexpr std::uint32_t kCaps2CubeMap = 0x200;
constexpr std::uint32_t kCaps2AllFaces = 0xFC00;  // +X, -X, +Y, -Y, +Z, -Z
constexpr std::uint32_t kCaps2Volume = 0x200000;
}  // namespace dds

[[nodiscard]] ImageStatus ReadDdsInfo(std::span<const std::uint8_t> file, ImageInfo& info);
[[nodiscard]] ImageStatus ReadDds(std::span<const std::uint8_t> file, TextureImage& out);
// Any texture this module holds can be written; out is replaced.
[[nodiscard]] ImageStatus WriteDds(const TextureImage& texture, std::vector<std::uint8_t>& out);

}  // namespace platform
