#pragma once

#include <string_view>

namespace client {

// What a chat line asks of the menu's code capture: whether its text holds a
// position code, and handing its text to the letter dial or the gate code
// dialog while one waits for it.
class ChatCodeCapture {
public:
    virtual ~ChatCodeCapture() = default;
    virtual bool TextHasCode(std::string_view text) const = 0;
    virtual bool IsAwaitingCode() const = 0;
    virtual void CaptureCode(std::string_view text) = 0;
    virtual bool IsGateCodeDialogShown() const = 0;
    virtual void PasteGateCode(std::string_view text) = 0;
};

}  // namespace client
