/*
 * Waits for an X event by turns of checking Xlib's queue and polling the connection's socket until
 * the deadline.
 */
#include "platform/window/XEventWait.h"

#include <poll.h>

namespace platform {

bool NextXEventBy(Display* display, XEvent& event, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Tested before the queue, so a deadline already past gives false even with events
        // waiting.
        if (left.count() <= 0) {
            return false;
        }
        if (XPending(display) > 0) {
            XNextEvent(display, &event);
            return true;
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        (void)::poll(&wait, 1, static_cast<int>(left.count()) + 1);
    }
}

}  // namespace platform
