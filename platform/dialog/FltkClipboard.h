#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window/Clipboard.h"

namespace platform {

class XClipboardLink;

// The desktop's clipboard, one board with FLTK's text fields: a copy goes
// through FLTK, which then owns CLIPBOARD, and FLTK's loops (every loop of
// our programs, a menu's and a message box's too) answer other programs'
// requests; a paste of another program's text goes through a connection of
// its own with a bounded wait. Needs FLTK's display open. Main thread only.
class FltkClipboard final : public Clipboard {
public:
    // Nothing when the clipboard's own connection does not open.
    static std::unique_ptr<FltkClipboard> Create();
    ~FltkClipboard() override;
    FltkClipboard(const FltkClipboard&) = delete;
    FltkClipboard& operator=(const FltkClipboard&) = delete;

    std::optional<std::string> GetText() override;
    std::optional<std::u16string> GetTextW() override;
    bool SetText(std::string_view text) override;
    bool SetTextW(std::u16string_view text) override;
    void ServeRequests() override;

    // At the program's end: while we own the clipboard, our text goes to the
    // desktop's clipboard manager, when one runs, so it outlives the program.
    void HandOff();

private:
    explicit FltkClipboard(std::unique_ptr<XClipboardLink> link);
    std::optional<std::u16string> Read();
    bool SetUtf8(const std::string& utf8);

    std::unique_ptr<XClipboardLink> link_;
};

}  // namespace platform
