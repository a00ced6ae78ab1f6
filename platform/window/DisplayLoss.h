#pragma once

#include <functional>

namespace platform {

// What a program does when its connection to the X display is lost (the
// desktop session ended, the server went away). The display library ends the
// process as soon as its handler returns, so the program gets one call: it
// stores what needs no display, must not touch the display, the window or the
// graphics device, and returns the exit code the process then ends with.
// An empty handler gives the display library its default back.
using DisplayLostHandler = std::function<int()>;
void SetDisplayLostHandler(DisplayLostHandler handler);

}  // namespace platform
