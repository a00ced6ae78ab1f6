/*
 * Shows a modal message box with an icon, wrapped text and a row of buttons, and returns the
 * chosen answer. The constructor measures the text, sizes the window from it and creates the
 * widgets; Run then shows the window and pumps events until result_ is no longer 0, which stands
 * for "no answer yet". Enter and closing the window set result_ through OnEnter and OnClose, while
 * a click passes its button's result to Answer. Where no answer was given or a quit signal came,
 * Run falls back on SafeAnswerOf.
 */
#include "platform/dialog/FltkMessageBox.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>

// Xlib, pulled in by FLTK, defines None as a macro.
#ifdef None
#undef None
#endif

#include <algorithm>
#include <string>

#include "platform/base/QuitSignal.h"
#include "platform/base/TextEncoding.h"
#include "platform/dialog/FltkLabels.h"

namespace platform {

// FLTK sends FL_SHORTCUT once the focused widget has left a key unused, so Enter, on the main keys
// or the keypad, is caught here for the whole box.
class MessageBoxWindow final : public Fl_Double_Window {
public:
    MessageBoxWindow(int w, int h, FltkMessageBox& box) : Fl_Double_Window(w, h), box_(box) {}

    int handle(int event) override {
        if (event == FL_SHORTCUT && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
            box_.OnEnter();
            return 1;
        }
        return Fl_Double_Window::handle(event);
    }

private:
    FltkMessageBox& box_;
};

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMaxTextWidth = 480;
constexpr int kLabelInset = 3;

class IconBox final : public Fl_Box {
public:
    IconBox(int x, int y, MessageBoxIcon icon) : Fl_Box(x, y, kIconSize, kIconSize), icon_(icon) {}

    void draw() override {
        Fl_Color fill = fl_rgb_color(0, 90, 200);
        Fl_Color ink = FL_WHITE;
        const char* mark = "i";
        switch (icon_) {
            case MessageBoxIcon::Warning:
                fill = fl_rgb_color(250, 200, 30);
                ink = FL_BLACK;
                mark = "!";
                break;
            case MessageBoxIcon::Error:
                fill = fl_rgb_color(210, 30, 30);
                mark = "X";
                break;
            case MessageBoxIcon::Question:
                mark = "?";
                break;
            // The remaining icons keep the blue disc with "i" set above; Question changes only the
            // mark.
            default:
                break;
        }
        fl_color(fill);
        if (icon_ == MessageBoxIcon::Warning) {
            fl_polygon(x() + w() / 2, y(), x() + w() - 1, y() + h() - 1, x(), y() + h() - 1);
        } else {
            fl_pie(x(), y(), w(), h(), 0, 360);
        }
        fl_color(ink);
        fl_font(FL_HELVETICA_BOLD, 20);
        // Starting 4 pixels lower in a box 4 pixels shorter moves the mark's centre down by 2
        // pixels. The last argument turns symbol reading off.
        fl_draw(mark, x(), y() + 4, w(), h() - 4, FL_ALIGN_CENTER, nullptr, 0);
    }

private:
    MessageBoxIcon icon_;
};

const char* ButtonLabel(std::int32_t result) {
    switch (result) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case IDABORT:
            return "&Abort";
        case IDRETRY:
            return "&Retry";
        case IDIGNORE:
            return "&Ignore";
        case IDYES:
            return "&Yes";
        case IDNO:
            return "&No";
        default:
            return "?";
    }
}

}  // namespace

FltkMessageBox::FltkMessageBox(std::string_view text, std::string_view caption, MessageBoxButtons buttons,
                               MessageBoxIcon icon)
    : buttons_(buttons) {
    // A box text is shown as it is: no mnemonics, no symbols.
    const std::string label = LabelText(text.substr(0, std::min(text.size(), kMaxTextLength)));
    // fl_measure uses the current font, so it must be the one the body label is drawn with. A
    // starting width of 0 measures without wrapping.
    fl_font(FL_HELVETICA, kFltkFontSize);
    int textW = 0;
    int textH = 0;
    fl_measure(label.c_str(), textW, textH, 1);
    if (textW > kMaxTextWidth) {
        textW = kMaxTextWidth;
        fl_measure(label.c_str(), textW, textH, 1);  // wrapped: as many lines as drawn
    }
    const ButtonSet set = ButtonsOf(buttons);
    const int textX = icon == MessageBoxIcon::None ? kMargin : kMargin + kIconSize + kMargin;
    // Three buttons take 3 * 75 + 2 * 6 = 237 pixels, so with margins the window is at least 261
    // wide.
    const int rowW = set.count * kButtonWidth + (set.count - 1) * kButtonGap;
    const int width = std::max({textX + textW + kMargin, rowW + 2 * kMargin, 200});
    const int bodyH = std::max(textH, icon == MessageBoxIcon::None ? 0 : kIconSize);
    // With an icon and a single line of text this is 12 + 32 + 12 + 23 + 12 = 91.
    const int height = kMargin + bodyH + kMargin + kButtonHeight + kMargin;

    // A new FLTK window makes itself the current group, which is how the widgets below become its
    // children and are owned by it. The caller may be in the middle of building a window of its
    // own, so its group is put back at the end.
    Fl_Group* const previous = Fl_Group::current();
    window_ = std::make_unique<MessageBoxWindow>(width, height, *this);
    // Cut before the conversion, while each character is one byte, so no UTF-8 sequence is split.
    // A title has no symbols, so '@' is not doubled.
    window_->copy_label(Cp1252ToUtf8(caption.substr(0, std::min(caption.size(), kMaxTextLength))).c_str());
    // Replaces FLTK's default callback, which would hide the window; a box that needs an answer
    // therefore stays open.
    window_->callback([](Fl_Widget*, void* data) { static_cast<FltkMessageBox*>(data)->OnClose(); }, this);
    if (icon != MessageBoxIcon::None) {
        new IconBox(kMargin, kMargin, icon);
    }
    // The box is wider by the inset FLTK keeps either side of a left-aligned
    // label, so the text wraps at exactly the measured width.
    auto* body = new Fl_Box(textX - kLabelInset, kMargin, textW + 2 * kLabelInset, bodyH);
    body->box(FL_NO_BOX);
    body->labelsize(kFltkFontSize);
    body->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP);
    body->copy_label(label.c_str());
    int x = (width - rowW) / 2;
    for (std::uint8_t i = 0; i < set.count; ++i) {
        auto* button = new Fl_Button(x, height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
        // label() keeps only the pointer, which is enough for string literals; the body text is a
        // local string and needs copy_label.
        button->label(ButtonLabel(set.ids[i]));
        button->labelsize(kFltkFontSize);
        // Allocated one by one, so the pointer given to the callback stays valid as the vector
        // grows. Bindings and buttonWidgets_ share their indexes, which OnEnter relies on.
        bindings_.push_back(std::make_unique<ButtonBinding>(ButtonBinding{this, set.ids[i]}));
        button->callback(
            [](Fl_Widget*, void* data) {
                const auto* binding = static_cast<ButtonBinding*>(data);
                binding->box->Answer(binding->result);
            },
            bindings_.back().get());
        buttonWidgets_.push_back(button);
        x += kButtonWidth + kButtonGap;
    }
    window_->end();
    Fl_Group::current(previous);
}

FltkMessageBox::~FltkMessageBox() {
    window_->hide();
}

void FltkMessageBox::OnClose() {
    // Yes/No and Abort/Retry/Ignore boxes cannot be closed without an answer.
    if (const std::int32_t escape = EscapeAnswerOf(buttons_); escape != 0) {
        result_ = escape;
    }
}

// Enter picks the button with the focus, else the first one.
void FltkMessageBox::OnEnter() {
    for (std::size_t i = 0; i < buttonWidgets_.size(); ++i) {
        if (Fl::focus() == buttonWidgets_[i]) {
            result_ = bindings_[i]->result;
            return;
        }
    }
    result_ = bindings_.front()->result;
}

std::int32_t FltkMessageBox::Run(Fl_Window* owner, const std::function<void()>& idle) {
    int sx = 0;
    int sy = 0;
    int sw = 0;
    int sh = 0;
    // Over the owner's top-level window: a page's own place is inside its sheet.
    Fl_Window* const top = owner != nullptr ? owner->top_window() : nullptr;
    // Without a visible owner the box is centred on screen 0.
    if (top != nullptr && top->shown()) {
        sx = top->x();
        sy = top->y();
        sw = top->w();
        sh = top->h();
    } else {
        Fl::screen_xywh(sx, sy, sw, sh, 0);
    }
    // For an owner at x 100 and 400 wide, a box 200 wide goes to x 200. A box larger than its
    // owner sticks out evenly on both sides.
    window_->position(sx + (sw - window_->w()) / 2, sy + (sh - window_->h()) / 2);
    // Must come before show(), since FLTK applies modality when the window is shown.
    window_->set_modal();
    window_->show();
    buttonWidgets_.front()->take_focus();
    // A quit signal ends the wait with the answer that lets nothing go further.
    while (result_ == 0 && window_->shown() && !QuitSignalled()) {
        // Posted messages keep flowing while the box waits, as under Windows.
        if (idle) {
            idle();
        }
        // Returns after 50 ms at the latest, so idle and the quit signal are looked at even when
        // no event arrives.
        Fl::wait(0.05);
    }
    window_->hide();
    // Sent at once: a caller whose loop does not pump FLTK (the game's)
    // would otherwise leave the answered box on the screen.
    Fl::flush();
    // A quit signal overrides even an answer already given; a window hidden without one also ends
    // up with the fallback.
    return result_ != 0 && !QuitSignalled() ? result_ : SafeAnswerOf(buttons_);
}

}  // namespace platform
