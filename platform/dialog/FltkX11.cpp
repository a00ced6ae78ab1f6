#include "platform/dialog/FltkX11.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <vector>

#include "platform/window/XErrorLog.h"

// libfltk's switch that keeps it from naming one of its own windows as a new
// window's owner; exported, though no header of FLTK 1.3 declares it.
extern int fl_disable_transient_for;

namespace platform {

bool OpenFltkDisplay() {
    if (fl_display != nullptr) {
        return true;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    // FLTK puts in its own I/O error handler, which ends the process at
    // once; the handler the program set stays.
    const XIOErrorHandler kept = XSetIOErrorHandler(nullptr);
    fl_open_display(display);
    XSetIOErrorHandler(kept);
    // Opened this way FLTK leaves Xlib's error handler, which ends the
    // process, in place: another program's paste must not end ours.
    LogXErrorsAndGoOn();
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

namespace {

// A window list property of the root (the window manager's client list).
std::vector<Window> RootWindowList(Display* display, Window root, const char* name) {
    std::vector<Window> windows;
    const Atom property = XInternAtom(display, name, True);
    if (property == None) {
        return windows;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, property, 0, 4096, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && type == XA_WINDOW && format == 32) {
        const auto* list = reinterpret_cast<const Window*>(data);
        windows.assign(list, list + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return windows;
}

bool OwnedBy(Display* display, Window window, Atom pidAtom, int processId) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool owned = false;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && type == XA_CARDINAL && format == 32 && count == 1) {
        owned = *reinterpret_cast<const unsigned long*>(data) == static_cast<unsigned long>(processId);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return owned;
}

}  // namespace

unsigned long MainWindowOfProcess(int processId) {
    Display* display = fl_display;
    // Our own windows are never above each other this way: no cycles.
    if (display == nullptr || processId <= 0 || processId == static_cast<int>(::getpid())) {
        return 0;
    }
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) {
        return 0;
    }
    const Window root = RootWindow(display, fl_screen);
    std::vector<Window> windows = RootWindowList(display, root, "_NET_CLIENT_LIST");
    if (windows.empty()) {
        // No window manager: the top-level windows are the root's children.
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) != 0 && children != nullptr) {
            windows.assign(children, children + count);
            XFree(children);
        }
    }
    for (const Window window : windows) {
        XWindowAttributes attributes{};
        if (OwnedBy(display, window, pidAtom, processId) &&
            XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable) {
            return window;
        }
    }
    return 0;
}

void SetTransientFor(Fl_Window& window, unsigned long owner) {
    Display* display = fl_display;
    if (owner != 0) {
        XSetTransientForHint(display, fl_xid(&window), owner);
    } else {
        XDeleteProperty(display, fl_xid(&window), XA_WM_TRANSIENT_FOR);
    }
    XFlush(display);
}

namespace {

// The hint ShowTransientFor writes while FLTK makes the window.
struct PendingOwner {
    Fl_Window* window = nullptr;
    Window owner = 0;
    Atom state = 0;  // _NET_WM_STATE and _NET_WM_STATE_MODAL, which FLTK sets along with its guess
    Atom modal = 0;
    bool written = false;
    int (*previous)(Display*) = nullptr;
};
PendingOwner* pendingOwner = nullptr;

// Runs after every Xlib call FLTK makes: the first one after the window's
// creation writes the hint, well before FLTK asks for the map.
int WriteOwnerOnceCreated(Display* display) {
    PendingOwner& pending = *pendingOwner;
    if (pending.previous != nullptr) {
        pending.previous(display);
    }
    if (!pending.written && pending.window->shown()) {
        pending.written = true;  // first: the writes below call back here
        XSetTransientForHint(display, fl_xid(pending.window), pending.owner);
        if (pending.window->modal()) {
            XChangeProperty(display, fl_xid(pending.window), pending.state, XA_ATOM, 32, PropModeAppend,
                            reinterpret_cast<unsigned char*>(&pending.modal), 1);
        }
    }
    return 0;
}

}  // namespace

void ShowTransientFor(Fl_Window& window, unsigned long owner) {
    if (owner == 0 || fl_display == nullptr || window.shown() || window.parent() != nullptr) {
        window.show();
        if (owner != 0 && window.parent() == nullptr) {
            SetTransientFor(window, owner);
        }
        return;
    }
    // FLTK 1.3 creates and maps the X window in one call, and a window manager
    // reads WM_TRANSIENT_FOR when it handles the map request. So the hint is
    // written from Xlib's after-function as soon as the window exists: in our
    // request stream it comes before the map, which the server keeps in order.
    // FLTK's own guess of an owner (another of its windows) is held off.
    PendingOwner pending{&window,
                         owner,
                         XInternAtom(fl_display, "_NET_WM_STATE", False),
                         XInternAtom(fl_display, "_NET_WM_STATE_MODAL", False),
                         false,
                         nullptr};
    pendingOwner = &pending;
    const int keptGuess = fl_disable_transient_for;
    fl_disable_transient_for = 1;
    pending.previous = XSetAfterFunction(fl_display, &WriteOwnerOnceCreated);
    window.show();
    XSetAfterFunction(fl_display, pending.previous);
    fl_disable_transient_for = keptGuess;
    pendingOwner = nullptr;
    if (!pending.written && window.shown()) {
        SetTransientFor(window, owner);
    }
    XFlush(fl_display);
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

bool GrabInput(Fl_Window& window) {
    Display* display = fl_display;
    if (display == nullptr || !window.shown()) {
        return false;
    }
    const Window id = fl_xid(&window);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, id, &attributes) == 0 || attributes.map_state != IsViewable) {
        return false;
    }
    // The events FLTK asks for when it grabs for a menu.
    constexpr unsigned int kPointerEvents =
        ButtonPressMask | ButtonReleaseMask | ButtonMotionMask | PointerMotionMask;
    if (XGrabPointer(display, id, True, kPointerEvents, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime) != GrabSuccess) {
        return false;
    }
    if (XGrabKeyboard(display, id, True, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
        XUngrabPointer(display, CurrentTime);
        XFlush(display);
        return false;
    }
    return true;
}

void ReleaseInput() {
    if (fl_display != nullptr) {
        XUngrabKeyboard(fl_display, CurrentTime);
        XUngrabPointer(fl_display, CurrentTime);
        XFlush(fl_display);
    }
}

void SyncDisplay() {
    if (fl_display != nullptr) {
        XSync(fl_display, False);
    }
}

}  // namespace platform
