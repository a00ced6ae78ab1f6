/*
 * Turns window messages into mouse, modifier and character input for the toolkit. HandleMessage
 * records button and wheel changes in the shared MouseState as they arrive, while characters and
 * key releases go straight to the component manager. InputStep later reads the gathered mouse
 * state and passes it on in one call, so mouse messages reach the manager only through that step.
 */
#include "client/ui/InputFeeder.h"

#include "client/ui/ComponentManager.h"
#include "client/ui/MouseState.h"

namespace client {

using namespace platform;

InputFeeder::InputFeeder(MouseState& mouse) : mouse_(mouse) {}

// Generic, left and right codes share one flag, so the latest press or release among them decides
// it. Other keys change nothing.
void InputFeeder::TrackModifier(std::int32_t virtualKey, bool down) {
    if (virtualKey == VK_CONTROL || virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL) {
        control_ = down;
    } else if (virtualKey == VK_SHIFT || virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT) {
        shift_ = down;
    }
}

bool InputFeeder::HandleChar(char16_t code) {
    ComponentManager* manager = GetComponentManager();
    if (manager == nullptr) {
        return false;
    }
    // The three clipboard codes count as taken whatever the manager did with them; for other codes
    // the result of KeyChar decides.
    switch (code) {
        case kCharPasteCommand:
            manager->Paste();
            return true;
        case kCharCopyCommand:
            manager->Copy();
            return true;
        case kCharCutCommand:
            manager->Cut();
            return true;
        default:
            // Codes below 7 are never typed text.
            return code >= 7 && manager->KeyChar(code);
    }
}

bool InputFeeder::HandleMessage(const WindowMessage& message) {
    switch (message.message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            mouse_.SetButton(MouseState::Button::Left, message.message == WM_LBUTTONDOWN);
            return false;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            mouse_.SetButton(MouseState::Button::Right, message.message == WM_RBUTTONDOWN);
            return false;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            mouse_.SetButton(MouseState::Button::Middle, message.message == WM_MBUTTONDOWN);
            return false;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
            mouse_.SetButton(MouseState::Button::Fourth, message.message == WM_XBUTTONDOWN);
            return false;
        case WM_MOUSEWHEEL:
            mouse_.AddWheelDelta(GetWheelDeltaWParam(message.wParam));
            return false;
        case WM_ACTIVATE:
            // Releases that happen while another window is active may not arrive here, so held
            // buttons and modifiers are dropped to keep them from sticking.
            if (LoWord(message.wParam) == WA_INACTIVE) {
                mouse_.ClearButtons();
                mouse_.ResetMotion();
                control_ = false;
                shift_ = false;
            }
            return false;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            TrackModifier(static_cast<std::int32_t>(message.wParam), true);
            return false;
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            const auto key = static_cast<std::int32_t>(message.wParam);
            // The flags are updated before KeyUp, so the release of Control itself is reported
            // with control already up.
            TrackModifier(key, false);
            ComponentManager* manager = GetComponentManager();
            return manager != nullptr && manager->KeyUp(key, control_, shift_);
        }
        case WM_CHAR:
            return HandleChar(static_cast<char16_t>(LoWord(message.wParam)));
        default:
            return false;
    }
}

bool InputFeeder::InputStep() {
    mouse_.Update();
    const std::int32_t x = mouse_.GetX();
    const std::int32_t y = mouse_.GetY();
    const bool left = mouse_.IsLeftDown();
    const bool right = mouse_.IsRightDown();
    const bool middle = mouse_.IsMiddleDown();
    const std::int32_t wheel = mouse_.GetWheelNotches();
    // Must follow the reads above, and runs even without a manager so that motion does not pile up
    // until one exists.
    mouse_.ResetMotion();
    ComponentManager* manager = GetComponentManager();
    return manager != nullptr && manager->UpdateInput(x, y, left, right, middle, wheel);
}

}  // namespace client
