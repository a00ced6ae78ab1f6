#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/SkinTexture.h"
#include "client/ui/WidgetContainer.h"

namespace client {

class NinePieceFrame;

// The chat-window frame the toolbar and the welcome's panels are cut from.
inline constexpr const char* kChatPanelTexture = "assets\\textures\\ChatWindow3.png";
inline constexpr PieceRects kChatPanelPieces = {{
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

// A container over a chat-window frame that always fills it.
class FramedPanel final : public WidgetContainer {
public:
    FramedPanel();
    ~FramedPanel() override;

    NinePieceFrame& Frame() const { return *frame_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;

private:
    std::unique_ptr<NinePieceFrame> frame_;
};

}  // namespace client
