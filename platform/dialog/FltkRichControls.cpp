/*
 * Builds the FLTK widgets for list views, combo boxes, list boxes, tab strips and link texts, and
 * keeps them in step with the dialog's state. MakeRichWidget picks a class from the control's kind
 * and style, and the SyncRich functions cast back by the same kind and style, so a widget must
 * always be paired with its own control index. State flows one way, from Dialog into the widget;
 * the user's picks and typing go out through FltkDialogView with that index. Texts are
 * Windows-1252 in the dialog and UTF-8 in FLTK, so they are converted at this border.
 */
#include "platform/dialog/FltkRichControls.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Table_Row.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

// Xlib, pulled in by FLTK, defines None as a macro.
#ifdef None
#undef None
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/TextEncoding.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/FltkDialogView.h"
#include "platform/dialog/FltkLabels.h"

namespace platform {
namespace {

// The square that draw_cell sets aside for an icon and centres it by; pictures are drawn at their
// own size, not scaled to this.
constexpr int kIconSize = 16;
// A list's rows: FLTK's 25 pixels, or what a dialog's own font needs.
int RowHeight(const Dialog& dialog) {
    // A dialog font of 13 gives rows of 19 pixels; a size of 0 means the dialog names none and
    // keeps 25.
    return dialog.FontSize() > 0 ? dialog.FontSize() + 6 : 25;
}
// The header: 20 pixels at the usual 12.
int HeaderHeight(int fontSize) {
    return fontSize + 8;
}

Fl_Color ToFl(const Colour& colour) {
    return fl_rgb_color(colour.red, colour.green, colour.blue);
}

// Menu entries built by hand: FLTK's add() would read '/' as a submenu and
// '&' and '_' as marks.
class MenuEntries {
public:
    // Works in two passes because the entries point into texts_: a push_back after taking c_str()
    // could move the strings and leave those pointers dangling. A widget holding the earlier
    // data() must be given the new one after this call.
    void Set(const std::vector<std::string>& items, int fontSize) {
        texts_.clear();
        for (const std::string& item : items) {
            texts_.push_back(Cp1252ToUtf8(item));
        }
        // One entry more than there are items, for the terminator: three items make four entries,
        // and an empty list still yields a valid menu of one.
        entries_.assign(texts_.size() + 1, Fl_Menu_Item{});
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            // All zero means a plain, enabled entry with no shortcut, submenu or callback of its
            // own.
            std::memset(&entries_[i], 0, sizeof(Fl_Menu_Item));
            entries_[i].text = texts_[i].c_str();
            entries_[i].labelsize_ = fontSize;
        }
        // FLTK finds the end of a menu by an entry whose text is null.
        std::memset(&entries_.back(), 0, sizeof(Fl_Menu_Item));
    }
    // Borrowed: good until the next Set or the end of this object.
    const Fl_Menu_Item* data() const { return entries_.data(); }
    // Counts the items without the terminator, so it is the bound for a selection index.
    std::size_t size() const { return texts_.size(); }

private:
    std::vector<std::string> texts_;
    std::vector<Fl_Menu_Item> entries_;
};

// A table that keeps no copy of the cell texts: draw_cell reads them from the dialog at each
// drawing. Only the row and column counts, widths, selection and icons live in the widget, and the
// two Sync methods refresh those.
class ListViewWidget final : public Fl_Table_Row {
public:
    ListViewWidget(int x, int y, int w, int h, FltkDialogView& view, const Dialog& dialog, std::size_t index)
        : Fl_Table_Row(x, y, w, h), view_(view), dialog_(dialog), index_(index) {
        type(SELECT_SINGLE);
        col_header(1);
        col_header_height(HeaderHeight(view.FontSize()));
        col_resize(0);
        color(FL_WHITE);
        selection_color(FL_SELECTION_COLOR);
        callback(&ListViewWidget::Callback, this);
        when(FL_WHEN_CHANGED | FL_WHEN_RELEASE);
        // A table is an FLTK group and opens itself for children; closing it keeps widgets created
        // next from landing inside it.
        end();
    }

    const ListViewState& State() const {
        // Looked up afresh on each call, so no reference into the dialog's controls is kept.
        // std::get throws if the control is not a list view.
        return std::get<ListViewState>(dialog_.Controls()[index_].kindState);
    }

    void SyncItems() {
        const ListViewState& state = State();
        // Compares the pointer, not the pictures: icons are remade only when the list gets another
        // picture set.
        if (icons_source_ != state.images) {
            icons_source_ = state.images;
            icons_.clear();
            if (icons_source_) {
                for (const Picture& picture : *icons_source_) {
                    // Fl_RGB_Image does not copy the pixels, so they must stay alive in
                    // icons_source_ as long as the image does. The 3 is bytes per pixel: red,
                    // green, blue, no alpha.
                    icons_.push_back(
                        std::make_unique<Fl_RGB_Image>(picture.rgb.data(), picture.width, picture.height, 3));
                }
            }
        }
        cols(static_cast<int>(state.columns.size()));
        int taken = 0;
        for (std::size_t c = 0; c < state.columns.size(); ++c) {
            // First pass: columns that fill the rest get a token pixel, and the others add up in
            // taken. A column of width 50 whose contents need 72 becomes 72.
            const int fitted = state.columns[c].fitContents ? ContentWidth(state, c, view_.FontSize()) : 0;
            const int width = state.columns[c].fillRest ? 1 : std::max({1, state.columns[c].width, fitted});
            col_width(static_cast<int>(c), width);
            taken += state.columns[c].fillRest ? 0 : width;
        }
        // The inner width is known once the rows have decided the vertical scroll bar.
        rows(static_cast<int>(state.items.size()));
        row_height_all(RowHeight(dialog_));
        for (std::size_t c = 0; c < state.columns.size(); ++c) {
            if (state.columns[c].fillRest) {
                // Second pass: with an inner width of 300 and 200 taken, the filling column gets
                // 100. If it also fits its contents and they need 130, it gets 130 and the table
                // scrolls sideways.
                const int least = state.columns[c].fitContents ? ContentWidth(state, c, view_.FontSize()) : 1;
                col_width(static_cast<int>(c), std::max(least, tiw - taken));
            }
        }
        // Comes after rows(), because the selection is checked against the new row count.
        SyncSelection();
        redraw();
    }

    void SyncSelection() {
        const ListViewState& state = State();
        // Clearing first covers the case of no selection: with -1 or an index past the last row
        // nothing is selected afterwards.
        select_all_rows(0);
        if (state.selected >= 0 && state.selected < rows()) {
            select_row(state.selected, 1);
            // Scrolled just far enough to show it.
            int top = 0, bottom = 0, left = 0, right = 0;
            visible_cells(top, bottom, left, right);
            // A row already in view leaves the scroll position alone: with rows 5 to 12 showing,
            // selecting 9 moves nothing, while 20 scrolls.
            if (state.selected < top || state.selected > bottom) {
                row_position(state.selected);
            }
        }
        redraw();
    }

protected:
    // The caption's and the widest cell's text with the margins draw_cell leaves.
    static int ContentWidth(const ListViewState& state, std::size_t column, int fontSize) {
        // fl_width measures in the current font, so it has to be the one draw_cell draws with.
        fl_font(FL_HELVETICA, fontSize);
        double widest = fl_width(Cp1252ToUtf8(state.columns[column].caption).c_str());
        for (const ListItem& item : state.items) {
            // A row may have fewer cells than the list has columns.
            if (column < item.cells.size()) {
                // The extra 18 pixels are how much further right draw_cell starts a text beside an
                // icon: 22 from the cell's edge instead of 4.
                const int icon = column == 0 && item.image >= 0 ? kIconSize + 2 : 0;
                widest = std::max(widest, fl_width(Cp1252ToUtf8(item.cells[column]).c_str()) + icon);
            }
        }
        // The 8 equals the header's margins, 4 on each side; cells need only 6, which leaves room
        // for the rounding down. A widest text of 60.7 pixels gives 68.
        return static_cast<int>(widest) + 8;
    }

    void draw_cell(TableContext context, int r, int c, int x, int y, int w, int h) override {
        const ListViewState& state = State();
        switch (context) {
            case CONTEXT_STARTPAGE:
                // Sent once before the cells of a drawing pass; the header and cell cases rely on
                // this font.
                fl_font(FL_HELVETICA, view_.FontSize());
                return;
            case CONTEXT_COL_HEADER: {
                fl_push_clip(x, y, w, h);
                fl_draw_box(FL_THIN_UP_BOX, x, y, w, h, FL_BACKGROUND_COLOR);
                fl_color(FL_BLACK);
                if (static_cast<std::size_t>(c) < state.columns.size()) {
                    const std::string caption =
                        Cp1252ToUtf8(state.columns[static_cast<std::size_t>(c)].caption);
                    fl_draw(caption.c_str(), x + 4, y, w - 8, h, FL_ALIGN_LEFT | FL_ALIGN_CLIP);
                }
                fl_pop_clip();
                return;
            }
            case CONTEXT_CELL: {
                // The row number comes from the count set at the last SyncItems, and the dialog's
                // list may have become shorter since.
                if (r < 0 || static_cast<std::size_t>(r) >= state.items.size()) {
                    return;
                }
                const ListItem& item = state.items[static_cast<std::size_t>(r)];
                const bool selected = row_selected(r) != 0;
                Fl_Color back = item.background ? ToFl(*item.background) : FL_WHITE;
                Fl_Color fore = item.text ? ToFl(*item.text) : FL_BLACK;
                // Selection overrides the item's own colours; fl_contrast swaps black for a
                // lighter colour when it would be hard to read on the background.
                if (selected) {
                    back = selection_color();
                    fore = fl_contrast(FL_BLACK, back);
                }
                fl_push_clip(x, y, w, h);
                fl_color(back);
                fl_rectf(x, y, w, h);
                int textX = x + 4;
                // An image index of -1 or one past the picture set draws no icon, and the text
                // keeps its normal margin.
                if (c == 0 && item.image >= 0 && static_cast<std::size_t>(item.image) < icons_.size()) {
                    // In a row of 25 pixels the icon starts 4 below the top.
                    icons_[static_cast<std::size_t>(item.image)]->draw(x + 2, y + (h - kIconSize) / 2);
                    textX = x + kIconSize + 6;
                }
                fl_color(fore);
                if (static_cast<std::size_t>(c) < item.cells.size()) {
                    const std::string text = Cp1252ToUtf8(item.cells[static_cast<std::size_t>(c)]);
                    // The width left runs from the text's start to 2 pixels short of the cell's
                    // right edge, so an icon shortens it.
                    fl_draw(text.c_str(), textX, y, x + w - textX - 2, h, FL_ALIGN_LEFT | FL_ALIGN_CLIP);
                }
                fl_pop_clip();
                return;
            }
            default:
                return;
        }
    }

private:
    static void Callback(Fl_Widget*, void* data) {
        auto* self = static_cast<ListViewWidget*>(data);
        // FLTK calls back for other events on the table too; only the mouse press counts, so one
        // click is reported once.
        if (Fl::event() != FL_PUSH) {
            return;
        }
        const TableContext context = self->callback_context();
        if (context == CONTEXT_CELL) {
            // Table rows count from 0 like the state's items, so the number passes through
            // unchanged.
            self->view_.OnSelect(self->index_, self->callback_row());
        } else if (context == CONTEXT_COL_HEADER) {
            self->view_.OnColumnClick(self->index_, self->callback_col());
        }
    }

    FltkDialogView& view_;
    const Dialog& dialog_;
    std::size_t index_;
    // Shares ownership of the pixels the icons point at. Declared before icons_, so the images are
    // destroyed first.
    std::shared_ptr<const std::vector<Picture>> icons_source_;
    std::vector<std::unique_ptr<Fl_RGB_Image>> icons_;
};

// A combo box without an edit field: the user can only pick from the list.
class DropDownWidget final : public Fl_Choice {
public:
    DropDownWidget(int x, int y, int w, int h, FltkDialogView& view, std::size_t index)
        : Fl_Choice(x, y, w, h), view_(view), index_(index) {
        textsize(view.FontSize());
        callback(
            [](Fl_Widget* widget, void*) {
                auto* self = static_cast<DropDownWidget*>(widget);
                // The entries hold no submenus, so the menu index equals the item's index in the
                // dialog.
                self->view_.OnSelect(self->index_, self->value());
            },
            nullptr);
    }
    // The backing store of the menu, which FLTK only points at; SyncRichItems fills it and hands
    // it over.
    MenuEntries entries;

private:
    FltkDialogView& view_;
    std::size_t index_;
};

// A combo box with an edit field. One callback serves both halves and has to tell a pick from
// typing.
class EditableComboWidget final : public Fl_Input_Choice {
public:
    EditableComboWidget(int x, int y, int w, int h, FltkDialogView& view, std::size_t index)
        : Fl_Input_Choice(x, y, w, h), view_(view), index_(index) {
        input()->textsize(view.FontSize());
        // Reports at each edit rather than when the field is left, so the dialog's text follows
        // the typing.
        input()->when(FL_WHEN_CHANGED);
        when(FL_WHEN_CHANGED);
        callback(
            [](Fl_Widget* widget, void*) {
                auto* self = static_cast<EditableComboWidget*>(widget);
                // The menu button's changed flag marks a pick. It is cleared at once, or the next
                // typed letter would be taken for another pick.
                if (self->menubutton()->changed()) {
                    self->menubutton()->clear_changed();
                    self->view_.OnSelect(self->index_, self->menubutton()->value());
                } else {
                    self->view_.OnComboText(self->index_, Utf8ToCp1252(self->input()->value()));
                }
            },
            nullptr);
    }
    MenuEntries entries;

private:
    FltkDialogView& view_;
    std::size_t index_;
};

// A list box: one line per entry, drawn as given ('@' means nothing here).
class ListBoxWidget final : public Fl_Hold_Browser {
public:
    ListBoxWidget(int x, int y, int w, int h, FltkDialogView& view, std::size_t index)
        : Fl_Hold_Browser(x, y, w, h), view_(view), index_(index) {
        format_char(0);
        textsize(view.FontSize());
        when(FL_WHEN_CHANGED);
        callback(
            [](Fl_Widget* widget, void*) {
                auto* self = static_cast<ListBoxWidget*>(widget);
                if (self->value() > 0) {
                    self->view_.OnSelect(self->index_, self->value() - 1);
                }
            },
            nullptr);
    }

    void SyncItems(const ControlState& control) {
        const auto& entries = std::get<ComboState>(control.kindState).items;
        // Lines added at the end (a chat log) are appended; any other change rebuilds.
        const auto shown = static_cast<std::size_t>(size());
        // A sorted list can gain an entry in the middle, so it is refilled each time; fewer
        // entries than lines also means starting over.
        if (control.Has(ControlStyle::Sorted) || shown > entries.size()) {
            clear();
        }
        // Starting at the widget's own line count serves both cases: after clear() all entries are
        // added, and with 3 lines shown of 5 entries only indexes 3 and 4 are.
        for (std::size_t i = static_cast<std::size_t>(size()); i < entries.size(); ++i) {
            add(Cp1252ToUtf8(entries[i]).c_str());
        }
    }

    void SyncSelection(const ControlState& control) {
        const std::int32_t selected = std::get<ComboState>(control.kindState).selected;
        if (selected < 0) {
            deselect();
            return;
        }
        select(selected + 1);
        // Scrolls only if the line is out of view, and then makes it the lowest one showing.
        if (!displayed(selected + 1)) {
            bottomline(selected + 1);
        }
    }

private:
    FltkDialogView& view_;
    std::size_t index_;
};

// Draws the tabs itself and stores no positions. draw and handle each walk the labels from the
// left with the same font and the same width sum, so a change to one must be made in the other or
// clicks hit the wrong tab.
class TabStripWidget final : public Fl_Widget {
public:
    TabStripWidget(int x, int y, int w, int h, FltkDialogView& view, const Dialog& dialog, std::size_t index)
        : Fl_Widget(x, y, w, h), view_(view), dialog_(dialog), index_(index) {}

    void draw() override {
        const TabState& state = std::get<TabState>(dialog_.Controls()[index_].kindState);
        fl_push_clip(x(), y(), w(), h());
        fl_color(parent() ? parent()->color() : FL_BACKGROUND_COLOR);
        fl_rectf(x(), y(), w(), h());
        fl_font(FL_HELVETICA, view_.FontSize());
        int left = x();
        for (std::size_t i = 0; i < state.tabs.size(); ++i) {
            const std::string label = Cp1252ToUtf8(state.tabs[i]);
            // Ten pixels on each side of the label: labels 30 and 45 wide give tabs at 0 to 50 and
            // 50 to 115.
            const int width = static_cast<int>(fl_width(label.c_str())) + 20;
            const bool selected = static_cast<std::int32_t>(i) == state.selected;
            // The selected tab stands 3 pixels taller than its neighbours.
            const int top = selected ? y() : y() + 3;
            // The box runs 2 pixels past the strip's bottom, where the clip cuts its lower edge
            // off, so the tab looks open to the page beneath.
            fl_draw_box(selected ? FL_UP_BOX : FL_THIN_UP_BOX, left, top, width, y() + h() - top + 2,
                        selected ? FL_BACKGROUND_COLOR : fl_darker(FL_BACKGROUND_COLOR));
            fl_color(active_r() ? FL_BLACK : fl_inactive(FL_BLACK));
            fl_draw(label.c_str(), left, top, width, y() + h() - top, FL_ALIGN_CENTER);
            left += width;
        }
        fl_pop_clip();
    }

    int handle(int event) override {
        if (event != FL_PUSH) {
            return Fl_Widget::handle(event);
        }
        const TabState& state = std::get<TabState>(dialog_.Controls()[index_].kindState);
        // Outside draw the current font is whatever was used last, so it is set again before
        // measuring.
        fl_font(FL_HELVETICA, view_.FontSize());
        int left = x();
        for (std::size_t i = 0; i < state.tabs.size(); ++i) {
            const int width = static_cast<int>(fl_width(Cp1252ToUtf8(state.tabs[i]).c_str())) + 20;
            if (Fl::event_x() >= left && Fl::event_x() < left + width) {
                // Pressing the tab already selected is reported as well.
                view_.OnSelect(index_, static_cast<std::int32_t>(i));
                return 1;
            }
            left += width;
        }
        // A press right of the last tab is taken but selects nothing.
        return 1;
    }

private:
    FltkDialogView& view_;
    const Dialog& dialog_;
    std::size_t index_;
};

// A static text drawn as a link: blue, underlined, a hand over it; a click is BN_CLICKED.
class LinkText final : public Fl_Box {
public:
    LinkText(int x, int y, int w, int h) : Fl_Box(x, y, w, h) {
        box(FL_NO_BOX);
        labelcolor(fl_rgb_color(0, 0, 255));
    }

    void draw() override {
        Fl_Box::draw();
        // Without a text there is nothing to underline.
        if (label() == nullptr || label()[0] == '\0') {
            return;
        }
        // Starting from 0 asks for the label's natural size, with no wrapping width.
        int lw = 0;
        int lh = 0;
        measure_label(lw, lh);
        fl_color(labelcolor());
        int lx = x();
        // Neither side set means centred: a label 40 wide in a box of 100 starts 30 in.
        if ((align() & FL_ALIGN_LEFT) == 0 && (align() & FL_ALIGN_RIGHT) == 0) {
            lx = x() + (w() - lw) / 2;
        } else if ((align() & FL_ALIGN_RIGHT) != 0) {
            lx = x() + w() - lw;
        }
        // The label sits at the top of the box, so its height gives the line's place; a label
        // taller than the box gets the line on the box's last row.
        const int baseline = y() + std::min(h(), lh) - 1;
        fl_line(lx, baseline, lx + lw, baseline);
    }

    int handle(int event) override {
        switch (event) {
            case FL_ENTER:
                if (window() != nullptr) {
                    window()->cursor(FL_CURSOR_HAND);
                }
                // Accepting the enter event is what makes FLTK send the matching leave, which
                // restores the cursor.
                return 1;
            case FL_LEAVE:
                if (window() != nullptr) {
                    window()->cursor(FL_CURSOR_DEFAULT);
                }
                return 1;
            case FL_PUSH:
                // Taking the press makes FLTK send the release here, even if the mouse has moved
                // away.
                return 1;
            case FL_RELEASE:
                // Letting go outside the link cancels the click, as with a button.
                if (Fl::event_inside(this)) {
                    do_callback();
                }
                return 1;
            default:
                return Fl_Box::handle(event);
        }
    }
};

}  // namespace

// Has to agree with MakeRichWidget and be asked first: that one turns any kind it does not list
// into a link.
bool IsRichControl(const Dialog& dialog, std::size_t index) {
    const ControlState& control = dialog.Controls()[index];
    switch (control.kind()) {
        case ControlKind::ListView:
        case ControlKind::ComboBox:
        case ControlKind::TabStrip:
        case ControlKind::ListBox:
            return true;
        case ControlKind::StaticText:
            return control.Has(ControlStyle::Link);
        default:
            return false;
    }
}

// The Editable style chooses between two unrelated classes, and the SyncRich functions cast by the
// same style, so it must not change while the widget lives.
Fl_Widget* MakeRichWidget(FltkDialogView& view, const Dialog& dialog, std::size_t index, const Rect& r) {
    const ControlState& control = dialog.Controls()[index];
    switch (control.kind()) {
        case ControlKind::ListView:
            return new ListViewWidget(r.x, r.y, r.width, r.height, view, dialog, index);
        case ControlKind::ComboBox:
            if (control.Has(ControlStyle::Editable)) {
                return new EditableComboWidget(r.x, r.y, r.width, r.height, view, index);
            }
            return new DropDownWidget(r.x, r.y, r.width, r.height, view, index);
        case ControlKind::TabStrip:
            return new TabStripWidget(r.x, r.y, r.width, r.height, view, dialog, index);
        case ControlKind::ListBox:
            return new ListBoxWidget(r.x, r.y, r.width, r.height, view, index);
        default: {
            auto* link = new LinkText(r.x, r.y, r.width, r.height);
            // With neither left nor right set FLTK centres the label; LinkText::draw reads the
            // same bits to place its underline.
            link->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP |
                        (control.Has(ControlStyle::Centre)
                             ? 0
                             : (control.Has(ControlStyle::Right) ? FL_ALIGN_RIGHT : FL_ALIGN_LEFT)));
            return link;
        }
    }
}

// The casts are unchecked: widget must be the one MakeRichWidget made for this index.
void SyncRichItems(Fl_Widget* widget, const Dialog& dialog, std::size_t index) {
    const ControlState& control = dialog.Controls()[index];
    if (control.kind() == ControlKind::ListView) {
        // Restores the selection itself, so no separate call follows.
        static_cast<ListViewWidget*>(widget)->SyncItems();
    } else if (control.kind() == ControlKind::ListBox) {
        auto* box = static_cast<ListBoxWidget*>(widget);
        box->SyncItems(control);
        // The lines must exist before one can be selected.
        box->SyncSelection(control);
    } else if (control.kind() == ControlKind::ComboBox) {
        const auto& combo = std::get<ComboState>(control.kindState);
        if (control.Has(ControlStyle::Editable)) {
            auto* box = static_cast<EditableComboWidget*>(widget);
            box->entries.Set(combo.items, FltkFontSize(dialog));
            // Handed over after every Set, since the entries may have moved in memory and the old
            // ones are gone.
            box->menubutton()->menu(box->entries.data());
        } else {
            auto* box = static_cast<DropDownWidget*>(widget);
            box->entries.Set(combo.items, FltkFontSize(dialog));
            box->menu(box->entries.data());
        }
        // A new menu makes FLTK point at its first entry; this puts back the dialog's selection,
        // including none.
        SyncRichSelection(widget, dialog, index);
    } else {
        // Tab strips read their labels while drawing, so a redraw is enough.
        widget->redraw();
    }
}

void SyncRichSelection(Fl_Widget* widget, const Dialog& dialog, std::size_t index) {
    const ControlState& control = dialog.Controls()[index];
    if (control.kind() == ControlKind::ListView) {
        static_cast<ListViewWidget*>(widget)->SyncSelection();
    } else if (control.kind() == ControlKind::ListBox) {
        static_cast<ListBoxWidget*>(widget)->SyncSelection(control);
    } else if (control.kind() == ControlKind::ComboBox) {
        const auto& combo = std::get<ComboState>(control.kindState);
        // Through the item pointer: FLTK has no index for "none".
        auto item = [&combo](const MenuEntries& entries) -> const Fl_Menu_Item* {
            return combo.selected >= 0 && static_cast<std::size_t>(combo.selected) < entries.size()
                       ? entries.data() + combo.selected
                       : nullptr;
        };
        if (control.Has(ControlStyle::Editable)) {
            auto* box = static_cast<EditableComboWidget*>(widget);
            // Moves only the menu's mark; the edit field's text is left to SyncRichText.
            box->menubutton()->value(item(box->entries));
        } else {
            auto* box = static_cast<DropDownWidget*>(widget);
            box->value(item(box->entries));
        }
    } else {
        widget->redraw();
    }
}

void SyncRichText(Fl_Widget* widget, const Dialog& dialog, std::size_t index) {
    const ControlState& control = dialog.Controls()[index];
    if (control.kind() == ControlKind::ComboBox && control.Has(ControlStyle::Editable)) {
        auto* box = static_cast<EditableComboWidget*>(widget);
        const std::string utf8 = Cp1252ToUtf8(control.text);
        // An equal text is not written again, because that would move the cursor while the user
        // types.
        if (utf8 != box->input()->value()) {
            box->input()->value(utf8.c_str());
        }
    } else if (control.kind() == ControlKind::StaticText) {
        // copy_label, since the string is a temporary and label() would keep only its pointer.
        widget->copy_label(LabelText(control.text).c_str());
        widget->redraw_label();
        widget->redraw();
    }
}

}  // namespace platform
