#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "client/display/ResourceHandle.h"
#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class NinePieceFrame;
class WideText;

// The helper character's speech bubble: says one text at a time for a time
// that grows with its length, then the next waiting text, then hides. It
// hangs from an anchor point and points back at it from whichever side
// keeps it on the screen.
class MascotBubble final : public WidgetContainer {
public:
    static constexpr std::int32_t kWidth = 240;
    static constexpr std::int32_t kHeight = 50;
    // Texts waiting beyond this many push the oldest out.
    static constexpr std::size_t kQueueLimit = 10;

    // Frames without pieces when the parts texture is empty.
    explicit MascotBubble(ResourceHandle parts);
    ~MascotBubble() override;

    // Says the text now, or after what it is saying; the same text again is said longer.
    void AddText(std::u16string_view text);
    // Hiding forgets the current and every waiting text.
    void SetShown(bool shown);
    // The screen point the bubble hangs from.
    void SetAnchor(std::int32_t x, std::int32_t y);

    bool IsSaying() const { return !current_.empty(); }
    const std::u16string& CurrentText() const { return current_; }
    double DisplayTime() const { return displayTime_; }
    const std::deque<std::u16string>& Queue() const { return queue_; }
    // True when the tail is on the right (the bubble sits left of its anchor).
    bool PointsRight() const;
    NinePieceFrame& LeftPointingFrame() const { return *leftFrame_; }
    NinePieceFrame& RightPointingFrame() const { return *rightFrame_; }
    WideText& Text() const { return *text_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;

private:
    void ShowText(std::u16string text);

    std::unique_ptr<NinePieceFrame> leftFrame_;
    std::unique_ptr<NinePieceFrame> rightFrame_;
    std::unique_ptr<WideText> text_;
    std::u16string current_;
    double displayTime_ = 0.0;
    core::Stopwatch stopwatch_;
    std::int32_t anchorX_ = 0;
    std::int32_t anchorY_ = 0;
    std::deque<std::u16string> queue_;
};

}  // namespace client
