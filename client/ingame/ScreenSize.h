#pragma once

#include <cstdint>

namespace client {

struct ScreenSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The screen the client draws on: the display's back buffer, which the
// pointer's coordinates also speak (zero without a display). The one source
// of the screen size for the shell and the in-game windows.
ScreenSize CurrentScreen();

// The height of the chat strip at the foot of the screen: more lines on taller screens.
constexpr std::int32_t ChatStripHeight(std::int32_t screenHeight) {
    const std::int32_t lines = screenHeight >= 1200   ? 16
                               : screenHeight >= 1024 ? 12
                               : screenHeight > 700   ? 10
                                                      : 6;
    return lines * 10 + 59;
}

}  // namespace client
