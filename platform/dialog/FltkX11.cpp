#include "platform/dialog/FltkX11.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace platform {

bool OpenFltkDisplay() {
    if (fl_display != nullptr) {
        return true;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    fl_open_display(display);
    return true;
}

void SetKeepAbove(Fl_Window& window, bool above) {
    Display* display = fl_display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = fl_xid(&window);
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = above ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
    event.xclient.data.l[3] = 1;  // from a normal application
    XSendEvent(display, RootWindow(display, fl_screen), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

unsigned long InputFocusWindow() {
    if (fl_display == nullptr) {
        return 0;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(fl_display, &focus, &revert);
    return focus == PointerRoot ? 0 : focus;
}

unsigned long WindowId(const Fl_Window& window) {
    // FLTK 1.3 asks these of a non-const window only.
    auto& shown = const_cast<Fl_Window&>(window);
    return shown.shown() ? fl_xid(&shown) : 0;
}

void SyncDisplay() {
    if (fl_display != nullptr) {
        XSync(fl_display, False);
    }
}

}  // namespace platform
