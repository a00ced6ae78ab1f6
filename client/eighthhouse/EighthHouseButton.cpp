/*
 * Combines a nine-piece frame with a centred caption into one plate. Size goes to the frame and
 * opacity to both parts, while the caption's size follows its own text.
 */
#include "client/eighthhouse/EighthHouseButton.h"

#include "client/ui/AnsiText.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"

namespace client {

EighthHouseButton::EighthHouseButton(std::uint32_t frameColour)
    : frame_(OvlUIFactory::MakeEighthHouseFrame(frameColour)), caption_(std::make_unique<AnsiText>()) {
    caption_->SetVisible(false);
    caption_->SetHorizontalAnchor(kAnchorCentre);
    caption_->SetVerticalAnchor(kAnchorCentre);
    AddChild(frame_.get());
    AddChild(caption_.get());
}

EighthHouseButton::~EighthHouseButton() {
    // Both children are detached while they still exist; the unique_ptr members free them only
    // after this body.
    RemoveChild(caption_.get());
    RemoveChild(frame_.get());
}

void EighthHouseButton::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
}

void EighthHouseButton::SetOpacity(float opacity) {
    WidgetContainer::SetOpacity(opacity);
    frame_->SetOpacity(opacity);
    caption_->SetOpacity(opacity);
}

void EighthHouseButton::SetCaption(std::string_view text, std::uint32_t colour) {
    if (text.empty()) {
        // Only hides the caption; its old text and colour stay in the widget.
        caption_->SetVisible(false);
        return;
    }
    caption_->SetText(text);
    // The box must fit the new text, or centring the box would not centre the words.
    caption_->SetSize(caption_->GetTextWidth(), 12);
    caption_->SetColour(colour);
    caption_->SetOffset(0, 0);
    caption_->SetVisible(true);
}

void EighthHouseButton::SetFrameColour(std::uint32_t colour) {
    frame_->SetColour(colour);
}

}  // namespace client
