/*
 * Sizes a framed text line to its measured text in SetText and later draws the frame first and the
 * text over it, both steps using the font that SetText chose.
 */
#include "client/ui/ToolTip.h"

#include "client/ui/NinePieceFrame.h"
#include "client/ui/UiRenderer.h"
#include "core/TextConvert.h"

namespace client {

ToolTip::ToolTip() : frame_(std::make_unique<NinePieceFrame>()) {
    const ResourceHandle texture = TheUiRenderer().DefaultTexture();
    constexpr std::uint32_t kBorder = 0xFF00182Fu;
    for (std::int32_t corner = 0; corner < 4; ++corner) {
        frame_->SetPiece(corner, texture, 10, 80, 11, 81, kBorder);
    }
    frame_->SetPiece(4, texture, 10, 80, 110, 81, kBorder);
    frame_->SetPiece(6, texture, 10, 80, 110, 81, kBorder);
    // The border pieces share kTextColour's value, so a change to one colour needs the other
    // changed to keep them matching.
    frame_->SetPiece(5, texture, 10, 80, 11, 100, kBorder);
    frame_->SetPiece(7, texture, 10, 80, 11, 100, kBorder);
    frame_->SetPiece(8, texture, 10, 80, 110, 100, 0xC0FFFFFFu);
    AddChild(frame_.get());
}

// Defined here because the header only forward-declares NinePieceFrame, and unique_ptr needs the
// complete type to delete it.
ToolTip::~ToolTip() = default;

void ToolTip::SetText(std::u16string_view text) {
    text_ = text;
    font_ = core::IsAnsiOnlyW(text_) ? 0 : 4;
    UiRenderer& renderer = TheUiRenderer();
    // Text 100 wide gives a tip 108 wide; Draw starts it at 4, leaving 4 on each side.
    SetSize(renderer.TextWidthW(text_, font_, 0) + 8, renderer.FontHeight(font_) + 2);
    frame_->SetSize(GetWidth(), GetHeight());
}

void ToolTip::Draw(ClipRect clip) {
    DrawChildren(clip);
    if (!IsVisible()) {
        return;
    }
    UiRenderer& renderer = TheUiRenderer();
    renderer.SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    renderer.SetUnicodeTextClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    renderer.TextW(text_, font_, GetAbsoluteX() + 4, GetAbsoluteY(), GetWidth(), kTextColour, 0, true);
}

}  // namespace client
