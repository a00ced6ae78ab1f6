/*
 * Shows two nine-piece frames as one, sharing out the width anew at each draw. The constructor
 * cuts both halves from one skin and adds them as children; Draw sizes them, lays them out and
 * only then draws them.
 */
#include "client/ui/SplitFrame.h"

#include "client/ui/NinePieceFrame.h"

namespace client {

SplitFrame::SplitFrame(const PieceRects& leftPieces, const PieceRects& rightPieces, std::uint32_t colour)
    : left_(std::make_unique<NinePieceFrame>()), right_(std::make_unique<NinePieceFrame>()) {
    const SkinTexture skin(kTitleUiTexture);
    SetPieces(*left_, skin.Handle(), leftPieces, colour);
    SetPieces(*right_, skin.Handle(), rightPieces, colour);
    right_->SetHorizontalAnchor(kAnchorFar);
    AddChild(left_.get());
    AddChild(right_.get());
}

SplitFrame::~SplitFrame() = default;

void SplitFrame::Draw(ClipRect clip) {
    // Any negative split means the middle. A width of 101 gives 50 to the left and the remaining
    // 51 to the right.
    const std::int32_t leftWidth = splitX_ < 0 ? GetWidth() / 2 : splitX_;
    left_->SetSize(leftWidth, GetHeight());
    right_->SetSize(GetWidth() - leftWidth, GetHeight());
    // Placed again at once: the halves' sizes change here, after this frame's layout.
    left_->Layout(GetAbsoluteX(), GetAbsoluteY(), GetWidth(), GetHeight());
    right_->Layout(GetAbsoluteX(), GetAbsoluteY(), GetWidth(), GetHeight());
    DrawChildren(clip);
}

}  // namespace client
