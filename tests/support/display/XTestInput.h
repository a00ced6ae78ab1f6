// Real input through the X server, for display tests that play the player: a
// connection of the test's own, XTest's keys and clicks, and the screen's
// top-level windows. Include it last: Xlib's macros (None, True, Bool) would
// reach the headers after it.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/WaitUntil.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>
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
inline void PressChord(Display* display, const std::vector<KeySym>& symbols) {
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

// A mapped top-level window as the search saw it.
struct TopLevel {
    ::Window window = 0;
    int x = 0;  // on the root window
    int y = 0;
    int width = 0;
    int height = 0;
    bool overrideRedirect = false;
    std::string title;  // WM_NAME; empty without one
};

namespace xcbreply {

struct Free {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

// The answer to one request; null when the server answered with an error,
// which goes no further.
template <typename T, typename Cookie>
Reply<T> Take(xcb_connection_t* c, Cookie cookie,
              T* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
    xcb_generic_error_t* error = nullptr;
    Reply<T> answer(reply(c, cookie, &error));
    std::free(error);
    return answer;
}

}  // namespace xcbreply

// The first mapped top-level window that `match` accepts, bottom of the stack
// first. The search has an XCB connection of its own, on which a window that
// goes while it looks is an error answer to that one look: Xlib's error
// handler, which the whole process shares, is never touched, so a test's
// thread may look while the program under test uses Xlib on another.
inline std::optional<TopLevel> FindTopLevel(Display* display,
                                            const std::function<bool(const TopLevel&)>& match) {
    using xcbreply::Take;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(DisplayString(display), nullptr), &xcb_disconnect);
    xcb_connection_t* const c = connection.get();
    if (xcb_connection_has_error(c) != 0) {
        return std::nullopt;
    }
    const auto root = static_cast<xcb_window_t>(DefaultRootWindow(display));
    const auto tree = Take(c, xcb_query_tree(c, root), &xcb_query_tree_reply);
    if (tree == nullptr) {
        return std::nullopt;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const auto count = static_cast<std::size_t>(xcb_query_tree_children_length(tree.get()));
    // Every question first, then the answers: one round trip for them all.
    struct Asked {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_get_property_cookie_t name;
    };
    constexpr std::uint32_t kNameLongs = 1024;
    std::vector<Asked> asked;
    asked.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        asked.push_back({xcb_get_window_attributes(c, children[i]), xcb_get_geometry(c, children[i]),
                         xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                          kNameLongs)});
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto attributes = Take(c, asked[i].attributes, &xcb_get_window_attributes_reply);
        const auto geometry = Take(c, asked[i].geometry, &xcb_get_geometry_reply);
        const auto name = Take(c, asked[i].name, &xcb_get_property_reply);
        if (attributes == nullptr || geometry == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            continue;
        }
        TopLevel window;
        window.window = children[i];
        window.x = geometry->x;
        window.y = geometry->y;
        window.width = geometry->width;
        window.height = geometry->height;
        window.overrideRedirect = attributes->override_redirect != 0;
        if (name != nullptr && name->format == 8) {
            window.title.assign(static_cast<const char*>(xcb_get_property_value(name.get())),
                                static_cast<std::size_t>(xcb_get_property_value_length(name.get())));
        }
        if (match(window)) {
            return window;
        }
    }
    return std::nullopt;
}

// The pop-up menu wherever it opened: the mapped borderless top-level window
// more than a pixel wide and high (the window it opens from is one pixel).
inline std::optional<TopLevel> ShownMenu(Display* display) {
    return FindTopLevel(display, [](const TopLevel& window) {
        return window.overrideRedirect && window.width > 1 && window.height > 1;
    });
}

// How a framed window's title names it.
enum class Titled { Exactly, Beginning };

// A mapped framed top-level window titled `title`.
inline std::optional<TopLevel> FramedWindow(Display* display, const std::string& title,
                                            Titled titled = Titled::Exactly) {
    return FindTopLevel(display, [&](const TopLevel& window) {
        return !window.overrideRedirect &&
               (titled == Titled::Exactly ? window.title == title : window.title.rfind(title, 0) == 0);
    });
}

// The same, once one shows within `guard`.
inline std::optional<TopLevel> AwaitFramedWindow(Display* display, const std::string& title,
                                                 std::chrono::milliseconds guard,
                                                 Titled titled = Titled::Exactly) {
    std::optional<TopLevel> shown;
    (void)WaitUntil([&] { return (shown = FramedWindow(display, title, titled)).has_value(); }, guard);
    return shown;
}

// A mapped framed top-level window whose title begins with `title`.
inline bool WindowShown(Display* display, const std::string& title) {
    return FramedWindow(display, title, Titled::Beginning).has_value();
}

// The game's window (the client's only framed top-level window at least 640
// wide) takes the focus, the pointer inside it; false while there is none.
inline bool FocusTheGame(Display* display) {
    const std::optional<TopLevel> game = FindTopLevel(
        display, [](const TopLevel& window) { return !window.overrideRedirect && window.width >= 640; });
    if (!game) {
        return false;
    }
    XTestFakeMotionEvent(display, -1, game->x + 300, game->y + 200, CurrentTime);
    XSetInputFocus(display, game->window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    return true;
}

}  // namespace testsupport
