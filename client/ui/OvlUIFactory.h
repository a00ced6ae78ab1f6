#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/UiTypes.h"

namespace client {

class Button;
class CheckBox;
class DragBar;
class NinePieceFrame;
class ScrollBar;
class TextField;

// Caption colours of a button's three looks.
struct ButtonCaptionColours {
    std::uint32_t normal = 0xFFFFFFFFu;
    std::uint32_t pressed = 0xFFFFFFFFu;
    std::uint32_t hover = 0xFF094A87u;
};

// The looks of the title skin's 64 x 13 push button.
struct PushButtonStyle {
    ButtonCaptionColours captions;
    std::uint32_t tint = 0xFFFFFFFFu;  // of all three looks
    // Not 0: the normal look is the skin's light button in this tint instead of the dark one.
    std::uint32_t lightTint = 0;
    // The caption is centred across the button; this places it up and down.
    std::int32_t captionVertical = kAnchorNear;
};

// Ready-skinned controls and frames cut from fixed regions of the skin
// textures, so that the same kind of control looks the same in every window.
// The builders keep no state; every result belongs to the caller.
class OvlUIFactory {
public:
    static std::unique_ptr<TextField> MakeChatTextField();
    static std::unique_ptr<ScrollBar> MakeChatScrollBar();
    static std::unique_ptr<CheckBox> MakeChatCheckBox();
    static std::unique_ptr<Button> MakePushButton(const PushButtonStyle& style);
    // Null when the skin texture cannot be loaded.
    static std::unique_ptr<Button> MakeOnlineStatusButton();
    static std::unique_ptr<Button> MakeChatWindowButton();
    static std::unique_ptr<Button> MakeSmallButton();
    static std::unique_ptr<Button> MakeWideSmallButton();
    // Without pieces when the skin texture cannot be loaded.
    static std::unique_ptr<NinePieceFrame> MakeEighthHouseFrame(std::uint32_t colour);
    // The chat-window frame the log-on form and the showcase share.
    static std::unique_ptr<NinePieceFrame> MakeChatWindowFrame();
    static std::unique_ptr<DragBar> MakeTitleBar();
};

// The factory's lifetime follows the display's. Create is false when it exists.
bool CreateOvlUIFactory();
void DestroyOvlUIFactory();
OvlUIFactory* GetOvlUIFactory();

}  // namespace client
