#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "client/ui/WidgetContainer.h"

namespace client {

class NinePieceFrame;

// The one tool tip on screen: a framed line of text that never takes the
// pointer from the widgets under it.
class ToolTip final : public WidgetContainer {
public:
    static constexpr std::uint32_t kTextColour = 0xFF00182Fu;

    ToolTip();
    ~ToolTip() override;

    // Font 0 when every character is below 256, else the Unicode font 4;
    // the tip sizes itself to the text.
    void SetText(std::u16string_view text);
    const std::u16string& GetText() const { return text_; }
    std::int32_t GetFont() const { return font_; }

    void Draw(ClipRect clip) override;
    bool HitTest(std::int32_t, std::int32_t) override { return false; }

private:
    std::unique_ptr<NinePieceFrame> frame_;
    std::u16string text_;
    std::int32_t font_ = 0;
};

}  // namespace client
