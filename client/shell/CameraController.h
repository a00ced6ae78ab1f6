#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "client/world/WorldTypes.h"
#include "core/Stopwatch.h"
#include "platform/base/RandomGenerator.h"

namespace client {

class ClientTheatre;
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

    // Follow modes.
    static constexpr std::int32_t kNoFollow = 0;
    static constexpr std::int32_t kFixedOffset = 1;
    static constexpr std::int32_t kHover = 2;
    static constexpr std::int32_t kWatch = 3;
    static constexpr std::int32_t kFlyBy = 4;
    // Look flags: look at the object, look the way it heads; this value keeps the old ones.
    static constexpr std::int32_t kLookAt = 1;
    static constexpr std::int32_t kLookAhead = 2;
    static constexpr std::int32_t kKeepLookFlags = 0xffff;
    // Beyond this the focus target is set but the camera does not turn to it.
    static constexpr float kFocusReach = 800.0f;
    // Seconds without a camera command before the follow turns the camera.
    static constexpr double kIdleSeconds = 5.0;

    // Where the focus target is, in the world of its own square, and how
    // close the camera may come.
    struct TargetInfo {
        TheatrePosition position;
        std::int32_t square = -1;
        float radius = 0.0f;
    };

    CameraController();

    // Radians per pixel of a drag: one over a fifth of the screen width; a
    // screen too narrow for a fifth turns nothing.
    static float DragScale(std::int32_t screenWidth);

    // Clears the follow and focus targets and restarts the idle clock.
    void ResetTarget();
    // Ends following: no follow mode and no focus target; the idle clock stays.
    void ClearFollow();
    bool Following() const { return mode_ != kNoFollow || focusIsland_ != -1 || !focusAgent_.IsNone(); }

    // Follows an object in a mode; false (and no follow) when it does not exist.
    bool TrackAgent(const ClientTheatre& theatre, std::int32_t mode, AgentId agent, std::int32_t lookFlags);
    // Make the object or island what the camera orbits, and focus on it.
    bool FollowAgent(const ClientTheatre& theatre, AgentId agent);
    bool FollowIsland(const ClientTheatre& theatre, std::int32_t island);
    bool FocusOnTarget(const ClientTheatre& theatre);
    std::optional<TargetInfo> Target(const ClientTheatre& theatre) const;
    // The follow step of every fixed step; asks for the detail view of the
    // square the followed object went to.
    void Update(const ClientTheatre& theatre, const std::function<void(std::int32_t square)>& askForSquare);
    // What the camera does, for the status display.
    const char* GetModeCaption(const ClientTheatre& theatre);
    // The fly-by's offsets come from here; tests seed it.
    platform::RandomGenerator& Random() { return random_; }
    AgentId FollowedAgent() const { return followedAgent_; }
    std::int32_t LookFlags() const { return lookFlags_; }
    bool CameraPlaced() const { return cameraPlaced_; }
    std::int32_t FocusIsland() const { return focusIsland_; }
    AgentId FocusAgent() const { return focusAgent_; }
    // True when the command was a camera command.
    bool HandleKeyCommand(std::int32_t command, bool control, bool shift, bool firstPress, bool detailView);
    // Views 2, 3 and 7; buttons bit 0 left, bit 1 right, bit 2 middle.
    // The detail view orbits only around a focus target in its square, so it needs the world.
    bool HandleMouseDrag(std::int32_t view, std::int32_t dx, std::int32_t dy, std::int32_t wheel,
                         std::int32_t buttons, const ClientTheatre* theatre = nullptr);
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

    void EndFollow();
    void FlyByStep(const ClientTheatre& theatre, DisplaySystem& display, const Vector3& agentPoint,
                   const Vector3& heading, std::int32_t squareX, std::int32_t squareY, bool idle);

    std::int32_t mode_ = 0;
    AgentId followedAgent_;
    std::int32_t lookFlags_ = 0;
    Vector3 lastAgentPosition_{0.0f, 0.0f, 0.0f};
    std::int32_t lastSquareX_ = 0;
    std::int32_t lastSquareY_ = 0;
    std::int32_t currentSquare_ = -1;
    bool cameraPlaced_ = false;
    bool dragging_ = false;
    bool groundDragged_ = false;
    std::int32_t dragX_ = 0;
    std::int32_t dragY_ = 0;
    bool orbitDragged_ = false;
    bool offMap_ = false;
    std::int32_t focusIsland_ = -1;
    AgentId focusAgent_;
    core::Stopwatch idleClock_;
    char caption_[128] = {};
    platform::RandomGenerator random_;
};

}  // namespace client
