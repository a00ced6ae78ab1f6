// Real input through the X server, for display tests that play the player: a
// connection of the test's own, XTest's keys and clicks, and the screen's
// top-level windows. Include it last: Xlib's macros (None, True, Bool) would
// reach the headers after it.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace testsupport {

using XConnection = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

inline XConnection OpenXConnection() {
    return XConnection(XOpenDisplay(nullptr), &XCloseDisplay);
}

inline bool HasXTest(Display* display) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) != 0;
}

inline void PressKey(Display* display, KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
}

// The keys held down in order, then let go in the reverse order: a chord.
inline void PressChord(Display* display, std::initializer_list<KeySym> symbols) {
    std::vector<KeyCode> codes;
    for (const KeySym symbol : symbols) {
        codes.push_back(XKeysymToKeycode(display, symbol));
        XTestFakeKeyEvent(display, codes.back(), True, CurrentTime);
    }
    for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
    }
    XSync(display, False);
}

inline void ClickAt(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
}

// The first mapped top-level window that `match` accepts.
inline std::optional<XWindowAttributes> FindTopLevel(
    Display* display, const std::function<bool(::Window, const XWindowAttributes&)>& match) {
    ::Window rootReturn = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    std::optional<XWindowAttributes> found;
    // Other programs' windows on the shared display may go between the list
    // and the look at them: Xlib's own handler would end the test's process.
    auto* const kept = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (XQueryTree(display, DefaultRootWindow(display), &rootReturn, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(display, children[i], &a) != 0 && a.map_state == IsViewable &&
                match(children[i], a)) {
                found = a;
            }
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(kept);
    return found;
}

// The pop-up menu wherever it opened: the mapped borderless top-level window
// more than a pixel wide and high (the window it opens from is one pixel).
inline std::optional<XWindowAttributes> ShownMenu(Display* display) {
    return FindTopLevel(display, [](::Window, const XWindowAttributes& a) {
        return a.override_redirect && a.width > 1 && a.height > 1;
    });
}

// A mapped framed top-level window whose title begins with `title`.
inline bool WindowShown(Display* display, const std::string& title) {
    return FindTopLevel(
               display,
               [display, &title](::Window window, const XWindowAttributes& a) {
                   char* name = nullptr;
                   bool match = false;
                   if (!a.override_redirect && XFetchName(display, window, &name) != 0 && name != nullptr) {
                       match = std::string(name).rfind(title, 0) == 0;
                       XFree(name);
                   }
                   return match;
               })
        .has_value();
}

}  // namespace testsupport
