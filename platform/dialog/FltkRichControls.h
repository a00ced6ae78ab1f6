#pragma once

#include <cstddef>

// Before FLTK's headers in every user: Xlib's macros (InputFocus, None) clash with ours.
#include "platform/dialog/Dialog.h"

class Fl_Widget;

namespace platform {

class Dialog;
class FltkDialogView;

// The FLTK widgets of the rich controls: list views, combo boxes, tab strips
// and link texts. Each reads its control's state from the dialog and reports
// input through the view. Internal to the FLTK backend.

// A new widget for the control at index (its kind decides which); the
// window being built owns it.
// `at` is the control's rectangle in the window (below a menu bar).
Fl_Widget* MakeRichWidget(FltkDialogView& view, const Dialog& dialog, std::size_t index, const Rect& at);
// True for the kinds and styles MakeRichWidget makes.
bool IsRichControl(const Dialog& dialog, std::size_t index);
// Brings the widget up to the control's contents or selection.
void SyncRichItems(Fl_Widget* widget, const Dialog& dialog, std::size_t index);
void SyncRichSelection(Fl_Widget* widget, const Dialog& dialog, std::size_t index);
// Shows a combo box's text (an editable one's edit field).
void SyncRichText(Fl_Widget* widget, const Dialog& dialog, std::size_t index);

}  // namespace platform
