#pragma once

#include <cstdint>

namespace platform {
class CursorWindow;
}

namespace client {

// The client's per-frame record of the pointer: its place in client pixels,
// movement and wheel notches since the last ResetMotion, the button states the
// main window's message handling keeps, and which edge of the active window
// the pointer rests on or just beyond (for edge scrolling).
class MouseState {
public:
    enum EdgeFlag : std::int32_t { kEdgeTop = 1, kEdgeLeft = 2, kEdgeRight = 4, kEdgeBottom = 8 };
    enum class Button { Left, Right, Middle, Fourth };
    // Beyond the client area, edges count this far out (exclusive).
    static constexpr std::int32_t kEdgeReach = 20;
    static constexpr std::int32_t kWheelDelta = 120;

    MouseState();

    // The main window; set by the client right after creating it.
    void SetWindow(platform::CursorWindow* window) { window_ = window; }
    platform::CursorWindow* GetWindow() const { return window_; }
    // The size of the picture the window shows (the back buffer); positions
    // are reported in it even when the window was stretched to another size.
    // 0 and 0: the window's own size.
    void SetLogicalSize(std::int32_t width, std::int32_t height) {
        logicalWidth_ = width;
        logicalHeight_ = height;
    }
    // A logical position into the window's own pixels (for warping the pointer).
    void ToWindow(std::int32_t& x, std::int32_t& y) const;
    // Once per frame before the input update.
    void Update();
    void ResetMotion();
    void SetButton(Button button, bool down);
    // One wheel message: its delta in notches, truncated toward zero.
    void AddWheelDelta(std::int32_t delta) { wheelNotches_ += delta / kWheelDelta; }
    void ClearButtons();
    // Puts the pointer at a client-area point (current and last position);
    // the window moves the system pointer itself.
    void WarpTo(std::int32_t x, std::int32_t y) {
        x_ = lastX_ = x;
        y_ = lastY_ = y;
    }

    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    std::int32_t GetMovementX() const { return movementX_; }
    std::int32_t GetMovementY() const { return movementY_; }
    std::int32_t GetLastX() const { return lastX_; }
    std::int32_t GetLastY() const { return lastY_; }
    std::int32_t GetWheelNotches() const { return wheelNotches_; }
    // Down now, or pressed since the last ResetMotion: a click whose press and
    // release both arrive between two input steps still reaches one step.
    bool IsLeftDown() const { return left_ || Latched(Button::Left); }
    bool IsRightDown() const { return right_ || Latched(Button::Right); }
    bool IsMiddleDown() const { return middle_ || Latched(Button::Middle); }
    bool IsFourthDown() const { return fourth_ || Latched(Button::Fourth); }
    std::int32_t GetEdgeFlags() const { return edgeFlags_; }
    bool IsWindowActive() const { return windowActive_; }

private:
    platform::CursorWindow* window_ = nullptr;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t movementX_ = 0;
    std::int32_t movementY_ = 0;
    std::int32_t lastX_ = 0;
    std::int32_t lastY_ = 0;
    std::int32_t wheelNotches_ = 0;
    static std::int32_t ToLogical(std::int32_t windowCoordinate, std::int32_t windowSize,
                                  std::int32_t logicalSize);
    bool Latched(Button button) const { return (pressed_ & (1u << static_cast<unsigned>(button))) != 0; }

    unsigned pressed_ = 0;  // one bit per button
    std::int32_t logicalWidth_ = 0;
    std::int32_t logicalHeight_ = 0;
    bool left_ = false;
    bool right_ = false;
    bool middle_ = false;
    bool fourth_ = false;
    std::int32_t edgeFlags_ = 0;
    bool windowActive_ = false;
};

// The one mouse record, made by the client's start-up before the main window.
bool CreateMouseState();
void DestroyMouseState();
MouseState* TheMouseState();

}  // namespace client
