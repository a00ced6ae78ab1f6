// The owner's side of the X selection protocol for the clipboard's text,
// shared by every connection that owns the desktop's CLIPBOARD for us.
// Include it last: Xlib's macros (None, Status, Bool) would reach the headers after it.
#pragma once

#include <string_view>

#include <X11/Xlib.h>

namespace platform {

// Answers another program's request for a selection this connection owns,
// whose text is `utf8`: TARGETS, MULTIPLE, UTF8_STRING, TEXT,
// text/plain;charset=utf-8 and STRING (ISO 8859-1). Any other target, a text
// larger than one request carries, or a requestor that went away is refused.
void AnswerSelectionRequest(Display* display, const XSelectionRequestEvent& request, std::string_view utf8);
// Refuses a request, as the owner of a selection with nothing to give does.
void RefuseSelectionRequest(Display* display, const XSelectionRequestEvent& request);

// Swallows the errors of calls that may fail through another program's
// doing (its window went): they are expected, so they reach neither the
// program's log of X errors nor, where none is installed, Xlib's default
// handler, which ends the process. Synchronises as it ends.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Whether a call since the trap was set failed (synchronises first).
    bool Failed();

private:
    Display* display_;
    int (*kept_)(Display*, XErrorEvent*);
};

}  // namespace platform
