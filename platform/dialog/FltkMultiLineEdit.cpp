#include "platform/dialog/FltkMultiLineEdit.h"

#include <cstdlib>

namespace platform {

namespace {

std::string ShownEditText(std::string_view programText) {
    std::string shown;
    shown.reserve(programText.size());
    for (std::size_t i = 0; i < programText.size(); ++i) {
        // FLTK would draw the CR of a line end as a character of its own.
        if (programText[i] == '\r' && i + 1 < programText.size() && programText[i + 1] == '\n') {
            continue;
        }
        shown += programText[i];
    }
    return shown;
}

std::string ProgramEditText(std::string_view shownText) {
    std::string text;
    text.reserve(shownText.size() + shownText.size() / 16);
    for (std::size_t i = 0; i < shownText.size(); ++i) {
        if (shownText[i] == '\n' && (i == 0 || shownText[i - 1] != '\r')) {
            text += '\r';
        }
        text += shownText[i];
    }
    return text;
}

}  // namespace

FltkMultiLineEdit::FltkMultiLineEdit(int x, int y, int w, int h, bool readOnly, bool verticalBar,
                                     bool horizontalBar)
    : Fl_Text_Editor(x, y, w, h), readOnly_(readOnly) {
    Fl_Text_Editor::buffer(held.get());
    box(FL_DOWN_BOX);
    // Tab moves on to the next control, as in a Windows dialog, instead of typing a tab.
    add_key_binding(FL_Tab, FL_TEXT_EDITOR_ANY_STATE, kf_ignore);
    if (!verticalBar && !horizontalBar) {
        scrollbar_width(0);
    } else {
        scrollbar_align(verticalBar && horizontalBar ? FL_ALIGN_BOTTOM_RIGHT
                                                     : (verticalBar ? FL_ALIGN_RIGHT : FL_ALIGN_BOTTOM));
    }
    if (!horizontalBar) {
        wrap_mode(WRAP_AT_BOUNDS, 0);
    }
}

void FltkMultiLineEdit::SetText(std::string_view programText) {
    const std::string shown = ShownEditText(programText);
    char* current = held->text();
    const bool same = shown == current;
    std::free(current);
    // Setting the same text would move the cursor under the typist.
    if (!same) {
        held->text(shown.c_str());
    }
}

std::string FltkMultiLineEdit::Text() const {
    char* shown = held->text();
    std::string text = ProgramEditText(shown);
    std::free(shown);
    return text;
}

int FltkMultiLineEdit::handle(int event) {
    // Read-only: the display's own handling, which scrolls, selects and copies but never edits.
    return readOnly_ ? Fl_Text_Display::handle(event) : Fl_Text_Editor::handle(event);
}

}  // namespace platform
