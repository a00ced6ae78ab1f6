#include "platform/window/XErrorLog.h"

#include <X11/Xlib.h>
#include <errno.h>

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

// A program that makes the same error in a loop would fill the log.
constexpr int kMostLogged = 50;

std::atomic<int> gErrors{0};

// Runs inside Xlib: no request on the display from here.
extern "C" int LogXError(Display* display, XErrorEvent* error) {
    const int number = gErrors.fetch_add(1, std::memory_order_relaxed) + 1;
    if (number > kMostLogged) {
        return 0;
    }
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X error %s (request %u.%u, resource 0x%lx); going on\n",
                 program_invocation_short_name, text, static_cast<unsigned>(error->request_code),
                 static_cast<unsigned>(error->minor_code), error->resourceid);
    if (number == kMostLogged) {
        std::fprintf(stderr, "%s: further X errors are not logged\n", program_invocation_short_name);
    }
    return 0;
}

}  // namespace

void LogXErrorsAndGoOn() {
    XSetErrorHandler(&LogXError);
}

}  // namespace platform
