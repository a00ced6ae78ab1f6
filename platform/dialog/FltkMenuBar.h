#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Before FLTK's headers in every user: Xlib's macros (InputFocus, None) clash with ours.
#include "platform/dialog/Dialog.h"

class Fl_Menu_Bar;
class Fl_Widget;
struct Fl_Menu_Item;

namespace platform {

class FltkDialogView;

// A dialog's menu bar as an FLTK menu bar across the top of its window.
// Internal to the FLTK backend; includes no FLTK header itself.
class FltkMenuBar {
public:
    // Height of the bar; the client area starts below it.
    static constexpr int kHeight = 25;

    // Made in the window being built, which owns the widget.
    FltkMenuBar(FltkDialogView& view, const Dialog& dialog, int width);
    ~FltkMenuBar();
    FltkMenuBar(const FltkMenuBar&) = delete;
    FltkMenuBar& operator=(const FltkMenuBar&) = delete;

    // The items' check marks and enabled states as the dialog has them.
    void Sync(const Dialog& dialog);
    void SetWidth(int width);

private:
    struct Binding {
        FltkDialogView* view;
        std::int32_t id;
    };
    static void Chosen(Fl_Widget* widget, void* data);

    Fl_Menu_Bar* bar_;  // owned by the window
    std::vector<std::string> texts_;
    std::vector<Fl_Menu_Item> items_;
    std::vector<std::unique_ptr<Binding>> bindings_;
    std::vector<std::size_t> itemAt_;  // per dialog item in order: its entry in items_
};

}  // namespace platform
