#pragma once

// Image files in memory: PNG and JPG (decoded by libpng and libjpeg-turbo to 32-bit ARGB) and
// DDS (our own codec, DdsFile.h). The file type is told by its first bytes,
// never by a name. Dimensions are checked against the limits before any
// pixel is decoded.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"
#include "platform/gfx/ImageResize.h"

namespace platform {

// Width, height, levels, format and kind from the header alone. PNG and JPG
// files report A8R8G8B8 when they carry alpha and X8R8G8B8 when they do not.
[[nodiscard]] ImageStatus ReadImageInfo(std::span<const std::uint8_t> file, ImageInfo& info);

// The whole file: PNG and JPG as one level in the format ReadImageInfo
// reports (A8R8G8B8 also for a PNG whose colour key makes pixels
// transparent), DDS as stored.
[[nodiscard]] ImageStatus ReadTextureFile(std::span<const std::uint8_t> file, TextureImage& out);

// What a texture made from a file should be. Zero or unknown fields take
// the file's own value; levels 0 means the full chain.
struct TextureLoadOptions {
    TextureKind kind = TextureKind::Texture2D;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t levels = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    ImageFilter filter = ImageFilter::Box;     // when the size changes
    ImageFilter mipFilter = ImageFilter::Box;  // for levels the file does not hold
};

// A texture of the requested size, format and levels made from a file. The
// file's own levels are kept when nothing about them changes; otherwise its
// largest level is resized and the chain rebuilt. A cube map needs a DDS
// cube file and a square size; a 2D texture from a cube file takes its
// first face.
[[nodiscard]] ImageStatus LoadTextureImage(std::span<const std::uint8_t> file,
                                           const TextureLoadOptions& options, TextureImage& out);

// PNG bytes of any image (with alpha when its format has alpha).
[[nodiscard]] ImageStatus EncodePng(const Image& image, std::vector<std::uint8_t>& out);
// Writes the PNG atomically; a failed write leaves an older file in place.
[[nodiscard]] ImageStatus WritePngFile(const std::string& path, const Image& image);

}  // namespace platform
