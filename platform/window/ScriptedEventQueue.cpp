/*
 * Turns scripted input into window messages, queued and popped oldest first. The input methods
 * update the pointer, button or modifier state kept here, then build their message from it, so a
 * message holds the state at the time of the call, not of the pop. The pointer is stored in screen
 * pixels.
 */
#include "platform/window/ScriptedEventQueue.h"

namespace platform {

namespace {

struct ButtonMessages {
    std::uint32_t down;
    std::uint32_t up;
    std::uint32_t flag;
};

ButtonMessages MessagesOf(ScriptedEventQueue::MouseButton button) {
    switch (button) {
        case ScriptedEventQueue::MouseButton::Left:
            return {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON};
        case ScriptedEventQueue::MouseButton::Right:
            return {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON};
        case ScriptedEventQueue::MouseButton::Middle:
            return {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON};
        case ScriptedEventQueue::MouseButton::Fourth:
            break;
    }
    // Fourth breaks out of the switch to land here, so every path ends in a return.
    return {WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON1};
}

bool IsShift(std::int32_t key) {
    return key == VK_SHIFT || key == VK_LSHIFT || key == VK_RSHIFT;
}

bool IsControl(std::int32_t key) {
    return key == VK_CONTROL || key == VK_LCONTROL || key == VK_RCONTROL;
}

}  // namespace

ScriptedEventQueue::ScriptedEventQueue() = default;

bool ScriptedEventQueue::Pop(WindowMessage& message) {
    if (queue_.empty()) {
        return false;
    }
    message = queue_.front();
    queue_.pop_front();
    return true;
}

std::uint32_t ScriptedEventQueue::HeldButtons() const {
    // The indices follow the order of the MouseButton enumerators, so the two must change
    // together. Left button and Shift held give MK_LBUTTON | MK_SHIFT, 0x0001 | 0x0004 = 0x0005.
    std::uint32_t held = 0;
    held |= buttons_[0] ? MK_LBUTTON : 0;
    held |= buttons_[1] ? MK_RBUTTON : 0;
    held |= buttons_[2] ? MK_MBUTTON : 0;
    held |= buttons_[3] ? MK_XBUTTON1 : 0;
    held |= shift_ ? MK_SHIFT : 0;
    held |= control_ ? MK_CONTROL : 0;
    return held;
}

LPARAM ScriptedEventQueue::PointerLParam() const {
    // With the client area at (100, 50), a pointer at screen (130, 70) gives (30, 20).
    return MakeLParam(cursorX_ - area_.left, cursorY_ - area_.top);
}

void ScriptedEventQueue::MovePointer(std::int32_t clientX, std::int32_t clientY) {
    cursorX_ = area_.left + clientX;
    cursorY_ = area_.top + clientY;
    Post({WM_MOUSEMOVE, HeldButtons(), PointerLParam()});
}

void ScriptedEventQueue::PressButton(MouseButton button) {
    // Set before posting, so the down message already counts its own button as held;
    // ReleaseButton() clears it first for the same reason.
    buttons_[static_cast<std::size_t>(button)] = true;
    Post({MessagesOf(button).down, HeldButtons(), PointerLParam()});
}

void ScriptedEventQueue::ReleaseButton(MouseButton button) {
    buttons_[static_cast<std::size_t>(button)] = false;
    Post({MessagesOf(button).up, HeldButtons(), PointerLParam()});
}

void ScriptedEventQueue::TurnWheelBy(std::int32_t delta) {
    // A wheel message carries screen coordinates.
    Post({WM_MOUSEWHEEL, MakeWheelWParam(delta, HeldButtons()), MakeLParam(cursorX_, cursorY_)});
}

void ScriptedEventQueue::KeyDown(std::int32_t virtualKey) {
    shift_ = shift_ || IsShift(virtualKey);
    control_ = control_ || IsControl(virtualKey);
    // Only the repeat count is set, so calling this twice for one key looks like two first
    // presses, not a held key.
    Post({WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1});
}

void ScriptedEventQueue::KeyUp(std::int32_t virtualKey) {
    if (IsShift(virtualKey)) {
        shift_ = false;
    }
    if (IsControl(virtualKey)) {
        control_ = false;
    }
    // Repeat count 1, previous state down, transition up.
    Post({WM_KEYUP, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(0xC0000001u)});
}

void ScriptedEventQueue::Type(char16_t character) {
    Post({WM_CHAR, static_cast<WPARAM>(character), 1});
}

void ScriptedEventQueue::Type(std::u16string_view text) {
    // A character outside the basic plane arrives as two WM_CHAR messages, high surrogate first.
    for (const char16_t character : text) {
        Type(character);
    }
}

void ScriptedEventQueue::Activate(bool active) {
    // The flag changes at once, so IsActive() can differ from the last WM_ACTIVATE popped.
    active_ = active;
    Post({WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0});
}

void ScriptedEventQueue::SetCursorScreenPos(std::int32_t x, std::int32_t y) {
    cursorX_ = x;
    cursorY_ = y;
}

bool ScriptedEventQueue::GetCursorScreenPos(std::int32_t& x, std::int32_t& y) {
    // On failure x and y keep the caller's values.
    if (cursorUnavailable_) {
        return false;
    }
    x = cursorX_;
    y = cursorY_;
    return true;
}

bool ScriptedEventQueue::GetClientArea(ClientArea& area) {
    area = area_;
    return true;
}

}  // namespace platform
