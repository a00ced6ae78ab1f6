/*
 * Keeps a nine-piece frame as a child of the container and resizes the two together. If the
 * texture does not load, the frame is still added, only without its pieces.
 */
#include "client/windows/status/FramedPanel.h"

#include "client/ui/NinePieceFrame.h"

namespace client {

FramedPanel::FramedPanel() : frame_(std::make_unique<NinePieceFrame>()) {
    const SkinTexture skin(kChatPanelTexture);
    if (skin.Loaded()) {
        SetPieces(*frame_, skin.Handle(), kChatPanelPieces, 0xFFFFFFFFu);
    }
    AddChild(frame_.get());
}

FramedPanel::~FramedPanel() = default;

void FramedPanel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
}

// Only the frame takes the opacity; the base class is not told.
void FramedPanel::SetOpacity(float opacity) {
    frame_->SetOpacity(opacity);
}

}  // namespace client
