#include "platform/dialog/FltkClipboard.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <chrono>
#include <climits>
#include <string>
#include <utility>

#include "platform/base/TextEncoding.h"
#include "platform/window/XClipboardLink.h"
#include "platform/window/XSelectionOwner.h"

// libfltk's record of the selections it owns (index 1: CLIPBOARD) and the
// hidden window it owns them with, exported though FLTK 1.3 declares them
// only for its own sources; Fl::copy fills them.
extern Window fl_message_window;
extern char fl_i_own_selection[2];
extern char* fl_selection_buffer[2];
extern int fl_selection_length[2];
extern const char* fl_selection_type[2];

namespace platform {
namespace {

// FLTK's index of a selection: 0 PRIMARY (a field's selected text), 1 CLIPBOARD.
constexpr int kPrimaryIndex = 0;
constexpr int kClipboardIndex = 1;
// How long a paste waits for another program's text: an owner that never
// answers costs no more than this.
constexpr std::chrono::milliseconds kReadBound{300};
// How long the program's end waits for the clipboard manager.
constexpr std::chrono::milliseconds kHandOffBound{2000};

Atom ClipboardAtom() {
    return XInternAtom(fl_display, "CLIPBOARD", False);
}

// FLTK's index of `selection`; -1 for one it never owns with a text.
int SelectionIndex(Atom selection) {
    if (selection == XA_PRIMARY) {
        return kPrimaryIndex;
    }
    return selection == ClipboardAtom() ? kClipboardIndex : -1;
}

// Our text while FLTK owns the selection with one (a copy of ours, a field's copy or selection).
std::optional<std::string_view> OwnText(int index = kClipboardIndex) {
    if (fl_i_own_selection[index] == 0 || fl_selection_type[index] != Fl::clipboard_plain_text) {
        return std::nullopt;
    }
    const char* buffer = fl_selection_buffer[index];
    return buffer != nullptr ? std::string_view(buffer, static_cast<std::size_t>(fl_selection_length[index]))
                             : std::string_view();
}

bool IsRequestToFltk(const XEvent& x) {
    return x.type == SelectionRequest && x.xselectionrequest.owner == fl_message_window;
}

// Sees every X event before FLTK does: FLTK answers a text's STRING with
// UTF-8 bytes, knows no MULTIPLE, which a clipboard manager asks for, and
// writes to the asking window untrapped, though it may have gone already.
int AnswerForFltk(void* event, void*) {
    const auto& x = *static_cast<const XEvent*>(event);
    if (!IsRequestToFltk(x)) {
        return 0;
    }
    const int index = SelectionIndex(x.xselectionrequest.selection);
    const std::optional<std::string_view> text = index >= 0 ? OwnText(index) : std::nullopt;
    if (!text) {
        return 0;
    }
    AnswerSelectionRequest(fl_display, x.xselectionrequest, *text);
    return 1;
}

Bool IsRequestToFltk(Display*, XEvent* event, XPointer) {
    return IsRequestToFltk(*event) ? True : False;
}

// The desktop's line ends: a Windows-style text's CR LF pairs become LF.
template <typename Char>
std::basic_string<Char> WithLfLineEnds(std::basic_string_view<Char> text) {
    std::basic_string<Char> lf;
    lf.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == Char('\r') && i + 1 < text.size() && text[i + 1] == Char('\n'))) {
            lf += text[i];
        }
    }
    return lf;
}

}  // namespace

std::unique_ptr<FltkClipboard> FltkClipboard::Create() {
    if (fl_display == nullptr) {
        return nullptr;
    }
    std::unique_ptr<XClipboardLink> link = XClipboardLink::Open(DisplayString(fl_display));
    if (!link) {
        return nullptr;
    }
    return std::unique_ptr<FltkClipboard>(new FltkClipboard(std::move(link)));
}

FltkClipboard::FltkClipboard(std::unique_ptr<XClipboardLink> link) : link_(std::move(link)) {
    Fl::add_system_handler(&AnswerForFltk, nullptr);
}

FltkClipboard::~FltkClipboard() {
    Fl::remove_system_handler(&AnswerForFltk);
}

std::optional<std::u16string> FltkClipboard::Read() {
    const Window owner = XGetSelectionOwner(fl_display, ClipboardAtom());
    if (owner == None) {
        return std::nullopt;
    }
    if (owner == fl_message_window) {
        const std::optional<std::string_view> text = OwnText();
        if (!text) {
            return std::nullopt;
        }
        return Utf8ToUtf16(text->substr(0, text->find('\0')));
    }
    return link_->Read(kReadBound);
}

bool FltkClipboard::SetUtf8(const std::string& utf8) {
    if (utf8.size() > INT_MAX / 2) {
        return false;
    }
    Fl::copy(utf8.data(), static_cast<int>(utf8.size()), kClipboardIndex);
    // NOTE: FLTK stamps the ownership with the time of the last event it
    // handled; the player's key may have reached us through SDL since, after
    // another program took the clipboard, and the server ignores an older stamp.
    const Atom clipboard = ClipboardAtom();
    XSetSelectionOwner(fl_display, clipboard, fl_message_window, CurrentTime);
    if (XGetSelectionOwner(fl_display, clipboard) != fl_message_window) {
        fl_i_own_selection[kClipboardIndex] = 0;
        return false;
    }
    return true;
}

std::optional<std::string> FltkClipboard::GetText() {
    std::optional<std::u16string> text = Read();
    if (!text) {
        return std::nullopt;
    }
    return Utf16ToCp1252(*text);
}

std::optional<std::u16string> FltkClipboard::GetTextW() {
    return Read();
}

bool FltkClipboard::SetText(std::string_view text) {
    return SetUtf8(Cp1252ToUtf8(WithLfLineEnds(text.substr(0, text.find('\0')))));
}

bool FltkClipboard::SetTextW(std::u16string_view text) {
    return SetUtf8(Utf16ToUtf8(WithLfLineEnds(text.substr(0, text.find(u'\0')))));
}

void FltkClipboard::ServeRequests() {
    // Takes the requests alone out of FLTK's queue, the rest waits for its
    // loop; each is answered or refused in its turn, so none holds back another.
    XEvent event;
    while (XCheckIfEvent(fl_display, &event, &IsRequestToFltk, nullptr) == True) {
        if (AnswerForFltk(&event, nullptr) == 0) {
            RefuseSelectionRequest(fl_display, event.xselectionrequest);
        }
    }
    XFlush(fl_display);
}

void FltkClipboard::HandOff() {
    if (XGetSelectionOwner(fl_display, ClipboardAtom()) != fl_message_window) {
        return;
    }
    if (const std::optional<std::string_view> text = OwnText()) {
        (void)link_->HandOff(*text, kHandOffBound);
    }
}

}  // namespace platform
