#pragma once

// Images in memory: one surface of pixels in a device format, and a texture's
// worth of surfaces (faces x mip levels). Pixel rows are packed without
// padding; DXT1 rows are rows of 4x4 blocks.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/D3DTypes.h"

namespace platform {

enum class ImageStatus {
    Ok,
    EmptyInput,         // no bytes at all
    UnknownFileType,    // not a PNG, JPG or DDS file
    Truncated,          // the file ends before the data its header promises
    BadHeader,          // a header field out of range or inconsistent
    UnsupportedFormat,  // a pixel format or file feature this module does not handle
    TooLarge,           // beyond kMaxImageSide or kMaxImagePixels
    DecodeFailed,       // the PNG or JPG decoder refused the data
    EncodeFailed,
    InvalidArgument,  // a caller's request that cannot be met (zero size, mismatched surfaces)
    WriteFailed,      // the file could not be written
};

// "truncated", "bad header", ... for logs and test messages.
const char* ImageStatusName(ImageStatus status);

enum class TextureKind { Texture2D, CubeMap };

enum class ImageFileFormat { Png, Jpg, Dds };

// What a file holds, read from its header alone.
struct ImageInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t levels = 1;  // mip levels stored in the file
    D3DFORMAT format = D3DFMT_UNKNOWN;
    TextureKind kind = TextureKind::Texture2D;
    ImageFileFormat fileFormat = ImageFileFormat::Png;
};

// Limits on anything read from a file: the largest side a texture may have
// and the most pixels one surface may hold (256 MB as A8R8G8B8).
constexpr std::uint32_t kMaxImageSide = 16384;
constexpr std::uint64_t kMaxImagePixels = 64ull * 1024 * 1024;

// The formats images can be held, converted and stored in: A8R8G8B8,
// X8R8G8B8, R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, X4R4G4B4, L6V5U5
// and DXT1.
bool IsImageFormat(D3DFORMAT format);
bool ImageFormatHasAlpha(D3DFORMAT format);

// Bytes of one packed row (row of blocks for DXT1) and of a whole surface; 0
// for a format that is not an image format.
std::uint32_t ImageRowBytes(D3DFORMAT format, std::uint32_t width);
std::uint64_t ImageSurfaceBytes(D3DFORMAT format, std::uint32_t width, std::uint32_t height);

// Levels of a full mip chain down to 1x1: 256x64 has 9.
std::uint32_t ImageFullChainLength(std::uint32_t width, std::uint32_t height);

class Image {
public:
    Image() = default;

    // A zero-filled surface. Fails for a non-image format, a zero side or a
    // size beyond the limits.
    [[nodiscard]] static ImageStatus Create(D3DFORMAT format, std::uint32_t width, std::uint32_t height,
                                            Image& out);
    // An A8R8G8B8 surface from 0xAARRGGBB values, row by row.
    [[nodiscard]] static ImageStatus FromArgb(std::uint32_t width, std::uint32_t height,
                                              std::span<const std::uint32_t> pixels, Image& out);

    D3DFORMAT format() const { return format_; }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    bool empty() const { return bytes_.empty(); }
    std::uint32_t rowBytes() const { return ImageRowBytes(format_, width_); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    std::span<std::uint8_t> bytes() { return bytes_; }

    // The pixel at (x, y) decoded to 0xAARRGGBB (formats without alpha read
    // as opaque); 0 outside the surface.
    std::uint32_t ArgbAt(std::uint32_t x, std::uint32_t y) const;
    // The whole surface decoded to 0xAARRGGBB, row by row.
    std::vector<std::uint32_t> ToArgb() const;

private:
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

// All surfaces of a 2D or cube texture: faces (1, or 6 in the order +X, -X,
// +Y, -Y, +Z, -Z) of `levels` mip levels each, level 0 the largest. Every
// surface has the texture's format and level l is max(1, side >> l) on a side.
class TextureImage {
public:
    TextureImage() = default;

    // Zero-filled surfaces. A cube map must be square.
    [[nodiscard]] static ImageStatus Create(TextureKind kind, D3DFORMAT format, std::uint32_t width,
                                            std::uint32_t height, std::uint32_t levels, TextureImage& out);
    // A 2D texture from ready levels; checks that their formats and sizes form a chain.
    [[nodiscard]] static ImageStatus FromLevels(std::vector<Image> levels, TextureImage& out);

    TextureKind kind() const { return kind_; }
    D3DFORMAT format() const { return format_; }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    std::uint32_t faceCount() const { return kind_ == TextureKind::CubeMap ? 6u : 1u; }
    std::uint32_t levelCount() const { return levels_; }
    bool empty() const { return surfaces_.empty(); }

    // Drops every face's levels from `levels` on; false (nothing changed)
    // when `levels` is 0 or more than the texture has.
    bool KeepLevels(std::uint32_t levels);

    // Null outside faceCount() x levelCount().
    const Image* surface(std::uint32_t face, std::uint32_t level) const;
    Image* surface(std::uint32_t face, std::uint32_t level);

private:
    TextureKind kind_ = TextureKind::Texture2D;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t levels_ = 0;
    std::vector<Image> surfaces_;  // face-major
};

}  // namespace platform
