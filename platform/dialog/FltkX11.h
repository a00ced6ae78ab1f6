#pragma once

class Fl_Window;

namespace platform {

// The X11 calls of the FLTK backend, apart because Xlib's macros (None,
// Status, ...) clash with our names.

// Opens the display for FLTK unless it is open, with the program's log of X
// errors in place of Xlib's handler (XErrorLog.h); false when it will not
// open (FLTK would end the process instead).
bool OpenFltkDisplay();
// Asks the window manager to keep a shown window above the others, or not.
void SetKeepAbove(Fl_Window& window, bool above);
// The viewable top-level window of another process (by its _NET_WM_PID); 0
// when it has none.
unsigned long MainWindowOfProcess(int processId);
// Makes a shown window the transient of another (0: of none), which a window
// manager keeps above it.
void SetTransientFor(Fl_Window& window, unsigned long owner);
// Shows a window as the transient of `owner` (0: FLTK's own choice): the hint
// is on the window before the window manager hears that it is mapped.
void ShowTransientFor(Fl_Window& window, unsigned long owner);
// The X window that has the input focus (0 for none), and a shown window's own id.
unsigned long InputFocusWindow();
unsigned long WindowId(const Fl_Window& window);
// Takes the pointer and the keyboard for a shown window of ours, as a menu
// needs them to see Escape and a click anywhere; false when the window is not
// viewable or another program holds either.
bool GrabInput(Fl_Window& window);
// Gives back what GrabInput took.
void ReleaseInput();
// Sends every request waiting in Xlib's buffer and waits until the server has
// done them: a window hidden before a blocking wait is really gone meanwhile.
void SyncDisplay();

}  // namespace platform
