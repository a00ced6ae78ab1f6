#include "client/windows/status/FramedPanel.h"

#include "client/ui/NinePieceFrame.h"
#include "client/ui/SkinTexture.h"

namespace client {
namespace {

constexpr const char* kPanelTexture = "assets\\textures\\ChatWindow3.png";
constexpr PieceRects kPanelPieces = {{
    {194, 0, 207, 15},
    {242, 0, 255, 15},
    {194, 50, 207, 65},
    {242, 50, 255, 65},
    {209, 0, 240, 15},
    {194, 17, 207, 48},
    {209, 50, 240, 65},
    {242, 17, 255, 48},
    {209, 17, 240, 48},
}};

}  // namespace

FramedPanel::FramedPanel() : frame_(std::make_unique<NinePieceFrame>()) {
    const SkinTexture skin(kPanelTexture);
    if (skin.Loaded()) {
        SetPieces(*frame_, skin.Handle(), kPanelPieces, 0xFFFFFFFFu);
    }
    AddChild(frame_.get());
}

FramedPanel::~FramedPanel() = default;

void FramedPanel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
}

void FramedPanel::SetOpacity(float opacity) {
    frame_->SetOpacity(opacity);
}

}  // namespace client
