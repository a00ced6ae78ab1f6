/*
 * Puts a nine-piece frame behind a container and keeps it at the container's size, with an
 * optional centred caption. The frame is used without a check, so it must not be null.
 */
#include "client/ui/FramedContainer.h"

#include "client/ui/AnsiText.h"
#include "client/ui/NinePieceFrame.h"

namespace client {

FramedContainer::FramedContainer(std::unique_ptr<NinePieceFrame> frame, Caption caption)
    : frame_(std::move(frame)), caption_(std::make_unique<AnsiText>()) {
    caption_->SetVisible(false);
    caption_->SetHorizontalAnchor(kAnchorCentre);
    caption_->SetVerticalAnchor(kAnchorCentre);
    AddChild(frame_.get());
    // The caption object exists either way, so the setters need no check; without Centred it is
    // just not a child.
    if (caption == Caption::Centred) {
        AddChild(caption_.get());
    }
}

FramedContainer::~FramedContainer() = default;

void FramedContainer::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
}

void FramedContainer::SetOpacity(float opacity) {
    frame_->SetOpacity(opacity);
    caption_->SetOpacity(opacity);
}

void FramedContainer::SetCaption(std::string_view text, std::uint32_t colour) {
    if (text.empty()) {
        caption_->SetVisible(false);
        return;
    }
    caption_->SetText(text);
    // The width is measured from the text just set, so SetText has to come first.
    caption_->SetSize(caption_->GetTextWidth(), 12);
    caption_->SetColour(colour);
    caption_->SetVisible(true);
}

void FramedContainer::SetFrameColour(std::uint32_t colour) {
    frame_->SetColour(colour);
}

}  // namespace client
