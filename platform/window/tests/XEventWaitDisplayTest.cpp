// A bounded wait for the next X event ends at its deadline even while
// events are waiting, as they are when another program keeps them coming.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// Xlib last: its macros would break the headers above.
// clang-format off
#include <X11/Xatom.h>
#include "platform/window/XEventWait.h"
// clang-format on

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(XEventWaitDisplayTest, TheDeadlineHoldsThoughEventsAreWaiting) {
    const std::unique_ptr<Display, int (*)(Display*)> x(XOpenDisplay(nullptr), &XCloseDisplay);
    ASSERT_NE(x, nullptr) << "no display";
    Display* d = x.get();
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, window, PropertyChangeMask);
    XChangeProperty(d, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("x"), 1);
    XSync(d, False);
    ASSERT_GT(XPending(d), 0);

    XEvent event;
    EXPECT_FALSE(NextXEventBy(d, event, Clock::now() - 1ms)) << "an event was taken after the deadline";
    ASSERT_TRUE(NextXEventBy(d, event, Clock::now() + 10s));
    EXPECT_EQ(event.type, PropertyNotify);
    EXPECT_FALSE(NextXEventBy(d, event, Clock::now() + 50ms)) << "an event came from nowhere";
}

}  // namespace
}  // namespace platform
