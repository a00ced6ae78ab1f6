#pragma once

#include <cstdint>
#include <string_view>

namespace client {

class DisplaySystem;

// The detail view's camera caption at the top right of a screen `width`
// wide. While the camera follows, the scanner picture's lamp and box round
// it are drawn at `frameAlpha`, and the pointer on the caption lights it:
// true then.
bool DrawFollowCaption(DisplaySystem& display, std::int32_t width, std::string_view caption, bool following,
                       std::uint8_t frameAlpha, std::int32_t pointerX, std::int32_t pointerY);

}  // namespace client
