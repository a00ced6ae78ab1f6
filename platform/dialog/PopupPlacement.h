#pragma once

#include <cstdint>

#include "platform/dialog/DialogTypes.h"

namespace platform {

// Where a pop-up menu of `width` x `height` opens for the point (x, y) on
// `screen`: below and right of the point where it fits, above or left of it
// where it does not, and wholly on the screen whenever the screen can hold it
// (a menu larger than the screen keeps its top-left corner on it). `reach`,
// when larger than `height`, is how far below the menu's top the screen must
// go on for the toolkit to leave the menu where it is put.
Rect PlacePopupMenu(const Rect& screen, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, std::int32_t reach = 0);

}  // namespace platform
