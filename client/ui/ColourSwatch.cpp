/*
 * Builds a colour button from three frames with the same centre colour and different border
 * colours, so a change of look shows only in the border.
 */
#include "client/ui/ColourSwatch.h"

#include "client/ui/NinePieceFrame.h"
#include "client/ui/UiRenderer.h"

namespace client {

std::unique_ptr<NinePieceFrame> MakeSolidFrame(std::uint32_t centreColour, std::uint32_t borderColour) {
    auto frame = std::make_unique<NinePieceFrame>();
    const ResourceHandle texture = TheUiRenderer().DefaultTexture();
    for (std::int32_t corner = 0; corner < 4; ++corner) {
        frame->SetPiece(corner, texture, 0, 0, 1, 1, borderColour);
    }
    // Pieces 4 and 6 are the 10 by 1 strips, 5 and 7 the 1 by 10 strips, and 8 is the centre.
    frame->SetPiece(4, texture, 0, 0, 10, 1, borderColour);
    frame->SetPiece(6, texture, 0, 0, 10, 1, borderColour);
    frame->SetPiece(5, texture, 0, 0, 1, 10, borderColour);
    frame->SetPiece(7, texture, 0, 0, 1, 10, borderColour);
    frame->SetPiece(8, texture, 0, 0, 10, 10, centreColour);
    return frame;
}

ColourSwatch::ColourSwatch(std::uint32_t colour) : colour_(colour) {
    auto normal = MakeSolidFrame(colour, 0xFF094A87u);
    auto pressed = MakeSolidFrame(colour, 0xFF00C6FFu);
    auto hover = MakeSolidFrame(colour, 0xFFFFFFFFu);
    // Plain pointers are kept because the moves below give the frames to Button. SetSize relies on
    // them, so the three pictures must stay in place for the swatch's whole life.
    normal_ = normal.get();
    pressed_ = pressed.get();
    hover_ = hover.get();
    SetNormalImage(std::move(normal));
    SetPressedImage(std::move(pressed));
    SetHoverImage(std::move(hover));
}

void ColourSwatch::SetSize(std::int32_t width, std::int32_t height) {
    Button::SetSize(width, height);
    normal_->SetSize(width, height);
    pressed_->SetSize(width, height);
    hover_->SetSize(width, height);
}

}  // namespace client
