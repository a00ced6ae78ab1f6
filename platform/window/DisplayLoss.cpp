#include "platform/window/DisplayLoss.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <utility>

#include "platform/window/Clipboard.h"

namespace platform {
namespace {

DisplayLostHandler& Handler() {
    static DisplayLostHandler handler;
    return handler;
}

std::atomic<bool> gLost{false};

// Never returns: the display library would end the process with its own code.
extern "C" int OnDisplayIoError(Display*) {
    int code = EXIT_FAILURE;
    // What the handler stores may copy or paste: the in-memory board answers.
    FallBackToMemoryClipboard();
    // A second loss while storing (a thread that still drew) ends at once.
    if (!gLost.exchange(true) && Handler()) {
        code = Handler()();
    }
    std::_Exit(code);
}

}  // namespace

void SetDisplayLostHandler(DisplayLostHandler handler) {
    Handler() = std::move(handler);
    XSetIOErrorHandler(Handler() ? &OnDisplayIoError : nullptr);
}

}  // namespace platform
