#pragma once

#include <optional>
#include <string>

#include "platform/window/Clipboard.h"

namespace platform {

// An in-memory clipboard for tests and for running without a display.
class HeadlessClipboard final : public Clipboard {
public:
    std::optional<std::string> GetText() override;
    std::optional<std::u16string> GetTextW() override;
    bool SetText(std::string_view text) override;
    bool SetTextW(std::u16string_view text) override;

    // Tests: empties it, or makes every call fail as a locked clipboard would.
    void Clear() { content_.reset(); }
    void SetUnavailable(bool unavailable) { unavailable_ = unavailable; }

private:
    std::optional<std::u16string> content_;
    bool unavailable_ = false;
};

}  // namespace platform
