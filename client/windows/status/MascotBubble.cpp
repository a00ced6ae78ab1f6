/*
 * Says texts one after another in a bubble made of two nine-piece frames, of which one shows at a
 * time, its tail to the left or to the right. A text enters through AddText and is either shown at
 * once by ShowText or left waiting in the queue. Draw reads the stopwatch and moves on: to the
 * next waiting text, or to hiding when none is left. A non-empty current text is what marks the
 * bubble as talking, so hiding must clear it together with the queue.
 */
#include "client/windows/status/MascotBubble.h"

#include <algorithm>

#include "client/ui/ComponentManager.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/WideText.h"

namespace client {
namespace {

constexpr std::uint32_t kFrameColour = 0xFFFFFFFFu;
constexpr std::uint32_t kTextColour = 0xFF000000u;
constexpr std::int32_t kTextTop = 4;
// The text's left edge beside the tail on the left, and without it.
constexpr std::int32_t kTextLeftAfterTail = 32;
constexpr std::int32_t kTextLeft = 8;
// What the frames and the text leave around the text.
constexpr std::int32_t kTextSpareWidth = 40;
constexpr std::int32_t kTextSpareHeight = 8;
constexpr std::int32_t kRightPointingGap = 4;
constexpr std::int32_t kHangBelowAnchor = 8;

// Ten characters stay 1.8 + 10 * 0.08 = 2.6 seconds; from 53 characters on (6.04) the limit of 6
// applies.
constexpr double kMaxDisplaySeconds = 6.0;
constexpr double kBaseDisplaySeconds = 1.8;
constexpr double kSecondsPerCharacter = 0.08;
constexpr double kRepeatSeconds = 2.0;

// Pieces of the parts texture, the tail on the left, then on the right.
constexpr PieceRects kLeftPointing = {{
    {64, 0, 93, 5},
    {105, 0, 110, 5},
    {64, 15, 93, 31},
    {105, 15, 110, 31},
    {94, 0, 104, 5},
    {64, 6, 93, 14},
    {94, 15, 104, 31},
    {105, 6, 110, 14},
    {94, 6, 104, 14},
}};
constexpr PieceRects kRightPointing = {{
    {88, 0, 93, 5},
    {105, 0, 134, 5},
    {141, 15, 146, 31},
    {111, 15, 140, 31},
    {94, 0, 104, 5},
    {88, 6, 93, 14},
    {94, 15, 104, 31},
    {105, 6, 134, 14},
    {94, 6, 104, 14},
}};

std::unique_ptr<NinePieceFrame> MakeFrame(ResourceHandle parts, const PieceRects& pieces) {
    auto frame = std::make_unique<NinePieceFrame>();
    if (!parts.IsNone()) {
        SetPieces(*frame, parts, pieces, kFrameColour);
    }
    frame->SetVisible(false);
    return frame;
}

// One char16_t of 256 or above makes the whole text wide, and ShowText then picks font 4 instead
// of 0.
bool IsNarrow(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 256; });
}

}  // namespace

MascotBubble::MascotBubble(ResourceHandle parts)
    : leftFrame_(MakeFrame(parts, kLeftPointing)),
      rightFrame_(MakeFrame(parts, kRightPointing)),
      text_(std::make_unique<WideText>()) {
    text_->SetColour(kTextColour);
    text_->SetLayoutMode(0);
    text_->SetVisible(false);
    text_->SetOffset(kTextLeftAfterTail, kTextTop);
    AddChild(leftFrame_.get());
    AddChild(rightFrame_.get());
    AddChild(text_.get());
    SetSize(kWidth, kHeight);
}

MascotBubble::~MascotBubble() = default;

void MascotBubble::AddText(std::u16string_view text) {
    if (text.empty()) {
        return;
    }
    if (!IsSaying()) {
        ShowText(std::u16string(text));
        return;
    }
    // Compared with the current text alone: a repeat of a waiting text is queued again. Each
    // repeat adds its two seconds past the six-second limit too, so 2.6 becomes 4.6, then 6.6.
    if (text == current_) {
        displayTime_ += kRepeatSeconds;
        return;
    }
    if (queue_.size() >= kQueueLimit) {
        queue_.pop_front();
    }
    queue_.emplace_back(text);
}

void MascotBubble::ShowText(std::u16string text) {
    current_ = std::move(text);
    displayTime_ =
        std::min(kMaxDisplaySeconds,
                 kBaseDisplaySeconds + kSecondsPerCharacter * static_cast<double>(current_.size()));
    stopwatch_.Restart();
    text_->SetFont(IsNarrow(current_) ? 0 : 4);
    text_->SetText(current_);
    // The height is known only once font and text are set, and SetAnchor needs the new height to
    // place the bubble. SetAnchor also turns on one of the frames, which SetShown(true) leaves
    // alone.
    SetSize(GetWidth(), text_->GetTextHeight() + kTextSpareHeight);
    SetAnchor(anchorX_, anchorY_);
    SetShown(true);
}

void MascotBubble::SetShown(bool shown) {
    if (!shown) {
        queue_.clear();
        current_.clear();
        leftFrame_->SetVisible(false);
        rightFrame_->SetVisible(false);
    }
    text_->SetVisible(shown);
    SetVisible(shown);
}

void MascotBubble::SetAnchor(std::int32_t x, std::int32_t y) {
    anchorX_ = x;
    anchorY_ = y;
    const ComponentManager* manager = GetComponentManager();
    const std::int32_t screenWidth = manager != nullptr ? manager->GetWidth() : 0;
    // At x 900 on a screen 1024 wide, 900 + 240 passes the edge, so the tail goes right and the
    // left edge to 900 - 244 = 656. Without a manager the width counts as 0.
    const bool pointRight = x + GetWidth() > screenWidth;
    rightFrame_->SetVisible(pointRight);
    leftFrame_->SetVisible(!pointRight);
    text_->SetOffset(pointRight ? kTextLeft : kTextLeftAfterTail, kTextTop);
    const std::int32_t left = pointRight ? x - (GetWidth() + kRightPointingGap) : x;
    SetOffset(left, std::max(0, y - GetHeight() + kHangBelowAnchor));
}

bool MascotBubble::PointsRight() const {
    return rightFrame_->IsVisible();
}

void MascotBubble::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    leftFrame_->SetSize(width, height);
    rightFrame_->SetSize(width, height);
    text_->SetSize(width - kTextSpareWidth, height - kTextSpareHeight);
}

void MascotBubble::SetOpacity(float opacity) {
    leftFrame_->SetOpacity(opacity);
    rightFrame_->SetOpacity(opacity);
    text_->SetOpacity(opacity);
}

void MascotBubble::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    // Drawn before the time is checked, so a change of text appears with the next draw. A hidden
    // bubble returns earlier and never moves on.
    WidgetContainer::Draw(clip);
    if (!IsSaying() || stopwatch_.Seconds() <= displayTime_) {
        return;
    }
    if (!queue_.empty()) {
        std::u16string next = std::move(queue_.front());
        queue_.pop_front();
        ShowText(std::move(next));
        return;
    }
    SetShown(false);
}

}  // namespace client
