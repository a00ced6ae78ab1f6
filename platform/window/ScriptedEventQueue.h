#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/window/CursorWindow.h"
#include "platform/window/WindowMessages.h"

namespace platform {

// The headless window: a queue of the messages a test scripts, and the
// pointer, client area and activity those messages imply. Pointer positions
// are given in client pixels; the queue keeps the screen position the real
// window would report.
class ScriptedEventQueue final : public CursorWindow {
public:
    enum class MouseButton { Left, Right, Middle, Fourth };

    // The client area starts at (0, 0) of the screen, 1024 x 768, active.
    ScriptedEventQueue();

    void Post(const WindowMessage& message) { queue_.push_back(message); }
    // The oldest message; false when none is waiting.
    bool Pop(WindowMessage& message);
    bool Empty() const { return queue_.empty(); }
    std::size_t Size() const { return queue_.size(); }

    // Moves the pointer and posts WM_MOUSEMOVE.
    void MovePointer(std::int32_t clientX, std::int32_t clientY);
    void PressButton(MouseButton button);
    void ReleaseButton(MouseButton button);
    // Posts one WM_MOUSEWHEEL of notches x WHEEL_DELTA (or a raw delta).
    void TurnWheel(std::int32_t notches) { TurnWheelBy(notches * WHEEL_DELTA); }
    void TurnWheelBy(std::int32_t delta);
    // WM_KEYDOWN / WM_KEYUP of a virtual key; modifiers are tracked from them.
    void KeyDown(std::int32_t virtualKey);
    void KeyUp(std::int32_t virtualKey);
    // WM_CHAR for each code unit.
    void Type(char16_t character);
    void Type(std::u16string_view text);
    // The main window's accelerators (Ctrl+V, Ctrl+C, Ctrl+X).
    void Paste() { Type(kCharPasteCommand); }
    void Copy() { Type(kCharCopyCommand); }
    void Cut() { Type(kCharCutCommand); }
    // Posts WM_ACTIVATE and sets the activity flag.
    void Activate(bool active);

    void SetClientArea(const ClientArea& area) { area_ = area; }
    // The pointer anywhere on the screen (no message), for edge tests.
    void SetCursorScreenPos(std::int32_t x, std::int32_t y);
    // Makes the pointer unreadable, as when the desktop is locked.
    void SetCursorUnavailable(bool unavailable) { cursorUnavailable_ = unavailable; }

    bool GetCursorScreenPos(std::int32_t& x, std::int32_t& y) override;
    bool GetClientArea(ClientArea& area) override;
    bool IsActive() override { return active_; }

private:
    std::uint32_t HeldButtons() const;
    LPARAM PointerLParam() const;

    std::deque<WindowMessage> queue_;
    ClientArea area_{0, 0, 1024, 768};
    std::int32_t cursorX_ = 0;
    std::int32_t cursorY_ = 0;
    bool cursorUnavailable_ = false;
    bool active_ = true;
    std::array<bool, 4> buttons_{};
    bool shift_ = false;
    bool control_ = false;
};

}  // namespace platform
