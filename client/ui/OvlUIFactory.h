#pragma once

#include <cstdint>
#include <memory>

namespace client {

class Button;
class CheckBox;
class DragBar;
class NinePieceFrame;
class ScrollBar;
class TextField;

// Ready-skinned controls and frames cut from fixed regions of the skin
// textures, so that the same kind of control looks the same in every window.
// The builders keep no state; every result belongs to the caller.
class OvlUIFactory {
public:
    static std::unique_ptr<TextField> MakeChatTextField();
    static std::unique_ptr<ScrollBar> MakeChatScrollBar();
    static std::unique_ptr<CheckBox> MakeChatCheckBox();
    // Null when the skin texture cannot be loaded.
    static std::unique_ptr<Button> MakeOnlineStatusButton();
    static std::unique_ptr<Button> MakeChatWindowButton();
    static std::unique_ptr<Button> MakeSmallButton();
    static std::unique_ptr<Button> MakeWideSmallButton();
    // Without pieces when the skin texture cannot be loaded.
    static std::unique_ptr<NinePieceFrame> MakeEighthHouseFrame(std::uint32_t colour);
    static std::unique_ptr<DragBar> MakeTitleBar();
};

// The factory's lifetime follows the display's. Create is false when it exists.
bool CreateOvlUIFactory();
void DestroyOvlUIFactory();
OvlUIFactory* GetOvlUIFactory();

}  // namespace client
