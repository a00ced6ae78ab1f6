/*
 * Holds the single mouse record and turns the system pointer's screen position into logical
 * picture coordinates. Update reads the window, stores the position, adds the step since the last
 * one to the running movement and works out the edge flags. SetButton and the wheel calls feed the
 * same record between updates, and ResetMotion closes an input step by clearing what has piled up.
 * Without a window, Update does no more than clear the edge flags.
 */
#include "client/ui/MouseState.h"

#include <memory>

#include "platform/window/CursorWindow.h"

namespace client {

namespace {

std::unique_ptr<MouseState> gMouseState;

}  // namespace

bool CreateMouseState() {
    if (gMouseState) {
        return false;
    }
    gMouseState = std::make_unique<MouseState>();
    return true;
}

void DestroyMouseState() {
    gMouseState.reset();
}

MouseState* TheMouseState() {
    return gMouseState.get();
}

MouseState::MouseState() = default;

// Scales by logicalSize / windowSize: coordinate 400 in a 1600 wide window with an 800 wide
// picture gives 200. The product is formed in 64 bits so that it cannot overflow before the
// division, and a size of zero or less returns the coordinate unscaled.
std::int32_t MouseState::ToLogical(std::int32_t windowCoordinate, std::int32_t windowSize,
                                   std::int32_t logicalSize) {
    if (logicalSize <= 0 || windowSize <= 0 || logicalSize == windowSize) {
        return windowCoordinate;
    }
    return static_cast<std::int32_t>(static_cast<std::int64_t>(windowCoordinate) * logicalSize / windowSize);
}

// Uses ToLogical with the two sizes swapped, which makes it the inverse apart from rounding. Both
// values stay as they were when there is no window or its client area cannot be read.
void MouseState::ToWindow(std::int32_t& x, std::int32_t& y) const {
    platform::ClientArea area;
    if (window_ == nullptr || !window_->GetClientArea(area)) {
        return;
    }
    x = ToLogical(x, logicalWidth_, area.width);
    y = ToLogical(y, logicalHeight_, area.height);
}

void MouseState::Update() {
    edgeFlags_ = 0;
    if (window_ == nullptr) {
        return;
    }
    std::int32_t screenX = 0;
    std::int32_t screenY = 0;
    platform::ClientArea area;
    if (!window_->GetCursorScreenPos(screenX, screenY) || !window_->GetClientArea(area)) {
        x_ = 0;
        y_ = 0;
        movementX_ = 0;
        movementY_ = 0;
        wheelNotches_ = 0;
        lastX_ = 0;
        lastY_ = 0;
        return;
    }
    x_ = ToLogical(screenX - area.left, area.width, logicalWidth_);
    y_ = ToLogical(screenY - area.top, area.height, logicalHeight_);
    // Adds rather than assigns, so several updates before one ResetMotion sum up: from 100 to 110
    // and then to 105 gives 10 - 5 = 5.
    movementX_ += x_ - lastX_;
    movementY_ += y_ - lastY_;
    lastX_ = x_;
    lastY_ = y_;
    windowActive_ = window_->IsActive();

    const std::int32_t width = logicalWidth_ > 0 ? logicalWidth_ : area.width;
    const std::int32_t height = logicalHeight_ > 0 ? logicalHeight_ : area.height;
    if (x_ >= 0 && x_ <= width && y_ >= 0 && y_ <= height) {
        if (windowActive_) {
            if (x_ == 0) {
                edgeFlags_ |= kEdgeLeft;
            } else if (x_ == width - 1) {
                edgeFlags_ |= kEdgeRight;
            }
            if (y_ == 0) {
                edgeFlags_ |= kEdgeTop;
            } else if (y_ == height - 1) {
                edgeFlags_ |= kEdgeBottom;
            }
        }
        return;
    }
    // Outside the client area: a button released out there is never reported.
    ClearButtons();
    movementX_ = 0;
    movementY_ = 0;
    wheelNotches_ = 0;
    // The reach is exclusive: with a width of 800, x = 819 still scrolls and 820 does not. Flags
    // combine at corners, so x = -5 and y = -5 give left and top, 2 | 1 = 3.
    if (windowActive_ && x_ > -kEdgeReach && x_ < width + kEdgeReach && y_ > -kEdgeReach &&
        y_ < height + kEdgeReach) {
        if (x_ < 0) {
            edgeFlags_ |= kEdgeLeft;
        } else if (x_ > width) {
            edgeFlags_ |= kEdgeRight;
        }
        if (y_ < 0) {
            edgeFlags_ |= kEdgeTop;
        } else if (y_ > height) {
            edgeFlags_ |= kEdgeBottom;
        }
    }
}

void MouseState::ResetMotion() {
    movementX_ = 0;
    movementY_ = 0;
    wheelNotches_ = 0;
    lastX_ = x_;
    lastY_ = y_;
    // Drops only the latched presses; a button still held stays down through its own flag.
    pressed_ = 0;
}

void MouseState::SetButton(Button button, bool down) {
    if (down) {
        // A release leaves this bit set, so the press survives until ResetMotion or ClearButtons.
        pressed_ |= 1u << static_cast<unsigned>(button);
    }
    switch (button) {
        case Button::Left:
            left_ = down;
            break;
        case Button::Right:
            right_ = down;
            break;
        case Button::Middle:
            middle_ = down;
            break;
        case Button::Fourth:
            fourth_ = down;
            break;
    }
}

void MouseState::ClearButtons() {
    pressed_ = 0;
    left_ = false;
    right_ = false;
    middle_ = false;
    fourth_ = false;
}

}  // namespace client
