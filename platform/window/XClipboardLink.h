#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A small X connection of the clipboard's own. It reads another program's
// clipboard text with a bounded wait, so that an owner that never answers
// costs a paste a fraction of a second, and at the program's end it hands
// our text to the desktop's clipboard manager. It never runs another
// library's event loop. Main thread only.
class XClipboardLink {
public:
    // Nothing when the display does not open.
    static std::unique_ptr<XClipboardLink> Open(const std::string& displayName);
    ~XClipboardLink();
    XClipboardLink(const XClipboardLink&) = delete;
    XClipboardLink& operator=(const XClipboardLink&) = delete;

    // The CLIPBOARD's text from its owner: as UTF8_STRING, else as STRING.
    // Nothing when no program owns it, the owner gives no text, or it does
    // not answer within `bound`.
    std::optional<std::u16string> Read(std::chrono::milliseconds bound);

    // Takes the CLIPBOARD with `utf8` and asks the clipboard manager (the
    // owner of CLIPBOARD_MANAGER) to keep it, answering its requests; true
    // when it said it kept the text within `bound`. False at once when no
    // manager runs.
    bool HandOff(std::string_view utf8, std::chrono::milliseconds bound);

private:
    struct State;
    explicit XClipboardLink(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
