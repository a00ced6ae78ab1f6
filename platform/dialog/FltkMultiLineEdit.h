#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

namespace platform {

namespace detail {
// Holds the edit's buffer. A base ahead of the editor, so the buffer outlives
// the editor's destructor, which still unhooks itself from it.
struct EditBufferHolder {
    std::unique_ptr<Fl_Text_Buffer> held = std::make_unique<Fl_Text_Buffer>();
};
}  // namespace detail

// A multi-line edit as a Windows one shows its text: CR LF breaks a line, long
// lines wrap at the edit's width unless it has a horizontal scroll bar, and
// the scroll bars are those its style names. The program's lines end in CR LF,
// the widget's in LF alone. Texts are UTF-8.
class FltkMultiLineEdit final : private detail::EditBufferHolder, public Fl_Text_Editor {
public:
    FltkMultiLineEdit(int x, int y, int w, int h, bool readOnly, bool verticalBar, bool horizontalBar);

    // The program's text, CR LF line ends and all.
    void SetText(std::string_view programText);
    // What the edit holds, in the program's form (CR LF line ends).
    std::string Text() const;

    int handle(int event) override;

private:
    bool readOnly_;
};

}  // namespace platform
