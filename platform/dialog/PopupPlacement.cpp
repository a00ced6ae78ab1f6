#include "platform/dialog/PopupPlacement.h"

#include <algorithm>

namespace platform {
namespace {

// The start of a span of `size` along one axis of the screen [low, high):
// after the point when it fits there, else before it, kept on the screen.
std::int64_t PlaceSpan(std::int64_t low, std::int64_t high, std::int64_t at, std::int64_t size) {
    std::int64_t start = at + size <= high ? at : at - size;
    start = std::min(start, high - size);
    return std::max(start, low);
}

}  // namespace

Rect PlacePopupMenu(const Rect& screen, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // 64 bits: a screen far out and a large menu must not wrap.
    const std::int64_t left = screen.x;
    const std::int64_t top = screen.y;
    const std::int64_t right = left + std::max(screen.width, 0);
    const std::int64_t bottom = top + std::max(screen.height, 0);
    return {static_cast<std::int32_t>(PlaceSpan(left, right, x, width)),
            static_cast<std::int32_t>(PlaceSpan(top, bottom, y, height)), width, height};
}

}  // namespace platform
