#pragma once

// Resizing and mip chains. Work is done on A8R8G8B8 values; results are in
// the source's format.

#include <cstdint>
#include <vector>

#include "platform/gfx/Image.h"

namespace platform {

enum class ImageFilter {
    Point,     // nearest source pixel
    Box,       // average of the source area each target pixel covers
    Bilinear,  // blend of the four source pixels around each target centre
};

[[nodiscard]] ImageStatus ResizeImage(const Image& source, std::uint32_t width, std::uint32_t height,
                                      ImageFilter filter, Image& out);

// levels[0] is a copy of top, each further level half the one before (at
// least 1x1), made by `filter` from the level above. levelCount 0 means the
// full chain down to 1x1; more than the full chain is refused.
[[nodiscard]] ImageStatus GenerateMipChain(const Image& top, std::uint32_t levelCount, ImageFilter filter,
                                           std::vector<Image>& levels);

}  // namespace platform
