/*
 * Turns a dialog's menu entries into the flat array of items that one FLTK menu bar reads. The
 * constructor builds the array once; the bar then points into items_, whose entries point into
 * texts_ and bindings_, so none of these may grow or move while the bar is in use. Sync rewrites
 * only the flags in place, and a chosen item reaches the view's OnMenu through its binding.
 */
#include "platform/dialog/FltkMenuBar.h"

#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>

// Xlib, pulled in by FLTK, defines None as a macro.
#ifdef None
#undef None
#endif

#include <cstring>

#include "platform/dialog/FltkDialogView.h"
#include "platform/dialog/FltkLabels.h"

namespace platform {
namespace {

// An item with a null text is FLTK's end mark, for a submenu and for the whole array.
Fl_Menu_Item EmptyItem() {
    Fl_Menu_Item item;
    std::memset(&item, 0, sizeof item);
    return item;
}

int ItemFlags(const MenuItem& item) {
    int flags = item.enabled ? 0 : FL_MENU_INACTIVE;
    // FLTK draws a check mark only on a toggle item, so a checked item becomes one even if it is
    // not checkable.
    if (item.checkable || item.checked) {
        flags |= FL_MENU_TOGGLE | (item.checked ? FL_MENU_VALUE : 0);
    }
    return flags;
}

}  // namespace

FltkMenuBar::FltkMenuBar(FltkDialogView& view, const Dialog& dialog, int width)
    : bar_(new Fl_Menu_Bar(0, 0, width, kHeight)) {
    bar_->textsize(kFltkFontSize);
    // Built by hand: FLTK's add() would read '/' in the texts. Every text is
    // kept before the items point at them.
    std::size_t count = 0;
    for (const MenuBarEntry& entry : dialog.MenuBar()) {
        texts_.push_back(LabelText(entry.caption));
        for (const MenuItem& item : entry.items) {
            texts_.push_back(LabelText(item.text));
        }
        count += entry.items.size() + 2;  // the menu's title and its end
    }
    // A menu of three items counts 5, plus 1 for the array's end; separators leave some of that
    // unused.
    items_.reserve(count + 1);
    std::size_t text = 0;
    for (const MenuBarEntry& entry : dialog.MenuBar()) {
        Fl_Menu_Item title = EmptyItem();
        title.text = texts_[text++].c_str();
        title.flags = FL_SUBMENU;
        title.labelsize_ = kFltkFontSize;
        items_.push_back(title);
        const std::size_t first = items_.size();
        for (const MenuItem& item : entry.items) {
            // Taken before the separator test, because separators have a text in texts_ too and
            // the index must keep step.
            const std::string& label = texts_[text++];
            if (item.id == 0) {
                // FLTK draws the line under the preceding item, so a separator that opens a menu
                // is dropped.
                if (items_.size() > first) {
                    items_.back().flags |= FL_MENU_DIVIDER;
                }
                continue;
            }
            bindings_.push_back(std::make_unique<Binding>(Binding{&view, item.id}));
            Fl_Menu_Item entryItem = EmptyItem();
            entryItem.text = label.c_str();
            entryItem.callback_ = &FltkMenuBar::Chosen;
            entryItem.user_data_ = bindings_.back().get();
            entryItem.flags = ItemFlags(item);
            entryItem.labelsize_ = kFltkFontSize;
            itemAt_.push_back(items_.size());
            items_.push_back(entryItem);
        }
        items_.push_back(EmptyItem());
    }
    items_.push_back(EmptyItem());
    bar_->menu(items_.data());
}

FltkMenuBar::~FltkMenuBar() = default;

void FltkMenuBar::Sync(const Dialog& dialog) {
    std::size_t next = 0;
    for (const MenuBarEntry& entry : dialog.MenuBar()) {
        for (const MenuItem& item : entry.items) {
            // Items are matched by position, skipping separators as the constructor did; items
            // beyond those built are ignored.
            if (item.id == 0 || next >= itemAt_.size()) {
                continue;
            }
            Fl_Menu_Item& shown = items_[itemAt_[next++]];
            shown.flags = (shown.flags & FL_MENU_DIVIDER) | ItemFlags(item);
        }
    }
    bar_->redraw();
}

void FltkMenuBar::SetWidth(int width) {
    bar_->resize(bar_->x(), bar_->y(), width, kHeight);
}

void FltkMenuBar::Chosen(Fl_Widget*, void* data) {
    const Binding* binding = static_cast<Binding*>(data);
    binding->view->OnMenu(binding->id);
}

}  // namespace platform
