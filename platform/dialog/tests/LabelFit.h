#pragma once

// The texts of a dialog's controls measured in the face the FLTK backend
// draws them with, against the room its widget of that kind leaves them: a
// display test names every text a player would see cut. Needs an open FLTK
// display (FltkDialogSystem::Open) for the font's measures.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/FltkDialogView.h"
#include "platform/dialog/FltkLabels.h"

// Last: FLTK brings in Xlib, whose macros would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#ifdef None
#undef None
#endif
// clang-format on

namespace platform::testing {

// FLTK draws "&x" as an underlined x and "&&" as "&" in the labels of
// buttons, statics and group boxes.
inline std::string WithoutMnemonics(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        out.push_back(text[i]);
    }
    return out;
}

// What a text needs on the screen: its widest line and the height of its lines.
struct TextExtent {
    int width = 0;
    int height = 0;
};

// Wrapped at `wrapWidth` when it is not 0, as FLTK wraps a label.
inline TextExtent Measure(const std::string& label, int wrapWidth) {
    TextExtent extent{wrapWidth, 0};
    fl_measure(label.c_str(), extent.width, extent.height, 1);
    return extent;
}

// The room FLTK leaves a control's text, and whether it wraps there.
struct LabelRoom {
    int width = 0;
    int height = 0;
    bool wraps = false;
};

inline LabelRoom RoomOf(const ControlState& control, int fontSize) {
    const Rect& r = control.description.rect;
    // Left or right aligned texts keep 3 pixels from the edges (Fl_Widget::draw_label).
    const int inset = r.width > 11 && !control.Has(ControlStyle::Centre) ? 3 : 0;
    switch (control.kind()) {
        case ControlKind::Button:
        case ControlKind::DefaultButton:
            return {r.width - Fl::box_dw(FL_UP_BOX), r.height - Fl::box_dh(FL_UP_BOX), false};
        case ControlKind::CheckBox:
        case ControlKind::Radio:
            // The indicator is as wide as the font is high, with 2 pixels either side (Fl_Light_Button).
            return {r.width - fontSize - 4, r.height, false};
        case ControlKind::GroupBox:
            // The caption starts 8 pixels in; as much frame shows after it.
            return {r.width - 16, r.height, false};
        case ControlKind::StaticText:
            // Links stay on one line; other statics wrap at their width.
            return {r.width - 2 * inset, r.height, !control.Has(ControlStyle::Link)};
        default:
            return {};
    }
}

inline bool HasLabel(const ControlState& control) {
    switch (control.kind()) {
        case ControlKind::Button:
        case ControlKind::DefaultButton:
        case ControlKind::CheckBox:
        case ControlKind::Radio:
        case ControlKind::GroupBox:
        case ControlKind::StaticText:
            return !control.text.empty();
        default:
            return false;
    }
}

// Every shown control of the dialog whose text its widget cannot show whole,
// and every shown control that reaches past the dialog's client area, each
// named with what it needs and what it has.
inline std::vector<std::string> CutLabels(const Dialog& dialog) {
    std::vector<std::string> cuts;
    const int fontSize = FltkFontSize(dialog);
    fl_font(FL_HELVETICA, fontSize);
    const Rect bounds = dialog.Bounds();
    for (const ControlState& control : dialog.Controls()) {
        if (!control.visible) {
            continue;
        }
        const Rect& r = control.description.rect;
        const std::string name = "dialog " + std::to_string(dialog.TemplateId()) + ", control " +
                                 std::to_string(control.id()) + " (" +
                                 std::string(ControlKindName(control.kind())) + ")";
        if (r.x < 0 || r.y < 0 || r.x + r.width > bounds.width || r.y + r.height > bounds.height) {
            cuts.push_back(name + " reaches past the dialog's " + std::to_string(bounds.width) + " x " +
                           std::to_string(bounds.height));
        }
        if (!HasLabel(control)) {
            continue;
        }
        const bool link = control.kind() == ControlKind::StaticText && control.Has(ControlStyle::Link);
        const std::string label = LabelText(link ? control.text : WithoutMnemonics(control.text));
        const LabelRoom room = RoomOf(control, fontSize);
        const TextExtent need = Measure(label, room.wraps ? std::max(room.width, 1) : 0);
        // A picture button shows its text below the picture: only its width counts.
        const bool heightCounts = control.picture == nullptr;
        if (need.width > room.width || (heightCounts && need.height > room.height)) {
            cuts.push_back(name + " \"" + label + "\" needs " + std::to_string(need.width) + " x " +
                           std::to_string(need.height) + (room.wraps ? " wrapped" : "") + ", has " +
                           std::to_string(room.width) + " x " + std::to_string(room.height));
        }
    }
    return cuts;
}

}  // namespace platform::testing
