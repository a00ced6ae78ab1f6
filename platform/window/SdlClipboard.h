#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/window/Clipboard.h"

namespace platform {

// The system clipboard through SDL2. SDL's clipboard needs its video
// subsystem, so this works only with a display; Create gives nothing without one.
class SdlClipboard final : public Clipboard {
public:
    struct PassKey {
    private:
        PassKey() = default;
        friend class SdlClipboard;
    };

    static std::unique_ptr<SdlClipboard> Create();
    explicit SdlClipboard(PassKey) {}
    ~SdlClipboard() override;
    SdlClipboard(const SdlClipboard&) = delete;
    SdlClipboard& operator=(const SdlClipboard&) = delete;

    std::optional<std::string> GetText() override;
    std::optional<std::u16string> GetTextW() override;
    bool SetText(std::string_view text) override;
    bool SetTextW(std::u16string_view text) override;

private:
    std::optional<std::string> GetUtf8();
    bool SetUtf8(const std::string& text);
};

}  // namespace platform
