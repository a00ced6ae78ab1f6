#pragma once

#include <cstdint>

#include "core/Stopwatch.h"

namespace client {

class DisplaySystem;

// Turns the player's keys, drags, wheel steps and screen-edge pushes in the
// run state's 3D views into camera motion through the display's camera.
// One per game session.
class CameraController {
public:
    // Mouse buttons of a drag.
    static constexpr std::int32_t kLeft = 1;
    static constexpr std::int32_t kRight = 2;
    static constexpr std::int32_t kMiddle = 4;
    // Edge flags of the mouse state.
    static constexpr std::int32_t kEdgeTop = 1;
    static constexpr std::int32_t kEdgeLeft = 2;
    static constexpr std::int32_t kEdgeRight = 4;
    static constexpr std::int32_t kEdgeBottom = 8;
    // A drag starts once the moved pixels add up to this on both axes.
    static constexpr std::int32_t kDeadZone = 2;

    CameraController();

    // Radians per pixel of a drag: one over a fifth of the screen width; a
    // screen too narrow for a fifth turns nothing.
    static float DragScale(std::int32_t screenWidth);

    // Clears the follow and focus targets and restarts the idle clock.
    void ResetTarget();
    // Ends following an object; the focus and the idle clock stay.
    void ClearFollow();
    // True when the command was a camera command.
    bool HandleKeyCommand(std::int32_t command, bool control, bool shift, bool firstPress, bool detailView);
    // Views 2, 3 and 7; buttons bit 0 left, bit 1 right, bit 2 middle.
    bool HandleMouseDrag(std::int32_t view, std::int32_t dx, std::int32_t dy, std::int32_t wheel,
                         std::int32_t buttons);
    bool ApplyEdgeFlags(std::int32_t edges, float amount);
    bool PointerCaptured() const { return false; }
    // Seconds since the player last steered the camera.
    double ElapsedSeconds() const { return idleClock_.Seconds(); }

    std::int32_t Mode() const { return mode_; }
    std::int32_t CurrentSquare() const { return currentSquare_; }
    void SetCurrentSquare(std::int32_t square) { currentSquare_ = square; }
    bool OrbitDragged() const { return orbitDragged_; }
    void ClearOrbitDragged() { orbitDragged_ = false; }
    bool TakeGroundDragged() {
        const bool was = groundDragged_;
        groundDragged_ = false;
        return was;
    }
    // The world view's pick fell outside the status map: right drags there do not orbit.
    void SetOffMap(bool offMap) { offMap_ = offMap; }

private:
    // The orbit around the focus; the view 3 one needs a focus in the current square.
    bool Orbit(DisplaySystem& display, float yaw, float pitch);

    std::int32_t mode_ = 0;
    std::int32_t lookFlags_ = 0;
    std::int32_t currentSquare_ = -1;
    bool cameraPlaced_ = false;
    bool dragging_ = false;
    bool groundDragged_ = false;
    std::int32_t dragX_ = 0;
    std::int32_t dragY_ = 0;
    bool orbitDragged_ = false;
    bool offMap_ = false;
    std::int32_t focusIsland_ = -1;
    core::Stopwatch idleClock_;
};

}  // namespace client
