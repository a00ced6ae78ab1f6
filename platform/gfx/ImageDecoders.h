#pragma once

// PNG (libpng) and JPG (libjpeg-turbo) decoding from memory, for ImageFile.
// Both check the image's size against kMaxImageSide and kMaxImagePixels
// before any pixel memory is reserved, and turn every library error into a
// status; nothing is printed.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/Image.h"

namespace platform {

// A decoded picture: rows of R, G, B, A bytes, top row first.
struct RgbaPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool alpha = false;  // the file carries alpha (a channel or a palette with transparency)
    std::vector<std::uint8_t> rgba;
};

// Ok, BadHeader for a zero side, or TooLarge.
ImageStatus CheckImageSize(std::uint64_t width, std::uint64_t height);

// With headerOnly set, only width, height and alpha are filled in.
[[nodiscard]] ImageStatus DecodePng(std::span<const std::uint8_t> file, bool headerOnly, RgbaPicture& out);
[[nodiscard]] ImageStatus DecodeJpeg(std::span<const std::uint8_t> file, bool headerOnly, RgbaPicture& out);

}  // namespace platform
