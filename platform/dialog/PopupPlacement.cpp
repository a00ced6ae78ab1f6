#include "platform/dialog/PopupPlacement.h"

#include <algorithm>

namespace platform {
namespace {

// The start of a span of `size` along one axis of the screen [low, high):
// after the point when `reach` (at least `size`) fits there, else before
// it, kept on the screen.
std::int64_t PlaceSpan(std::int64_t low, std::int64_t high, std::int64_t at, std::int64_t size,
                       std::int64_t reach) {
    std::int64_t start = at + reach <= high ? at : at - size;
    start = std::min(start, high - reach);
    return std::max(start, low);
}

}  // namespace

Rect PlacePopupMenu(const Rect& screen, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, std::int32_t reach) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    reach = std::max(reach, height);
    // 64 bits: a screen far out and a large menu must not wrap.
    const std::int64_t left = screen.x;
    const std::int64_t top = screen.y;
    const std::int64_t right = left + std::max(screen.width, 0);
    const std::int64_t bottom = top + std::max(screen.height, 0);
    return {static_cast<std::int32_t>(PlaceSpan(left, right, x, width, width)),
            static_cast<std::int32_t>(PlaceSpan(top, bottom, y, height, reach)), width, height};
}

}  // namespace platform
