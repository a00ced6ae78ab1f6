// Include it last: Xlib's macros (None, Status, Bool) would reach the headers after it.
#pragma once

#include <chrono>

#include <X11/Xlib.h>

namespace platform {

// The next event of `display` by `deadline`; false when none came by then.
// The deadline holds whatever arrives: another program may keep events
// coming without end.
bool NextXEventBy(Display* display, XEvent& event, std::chrono::steady_clock::time_point deadline);

}  // namespace platform
