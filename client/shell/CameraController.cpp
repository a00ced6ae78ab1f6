/*
 * Steers the display's camera from keys, mouse, screen edges and a followed agent. Input either
 * adds to the camera's speed or moves and turns it directly, while Update carries it along with
 * the agent. The followed agent and the focus are separate state: the focus, an agent or an
 * island, is what the camera orbits and keeps its distance from. TrackAgent must start a follow,
 * since it records the position and square that later updates measure from. Positions are relative
 * to the current square, so focusing and following wait until the target is in it.
 */
#include "client/shell/CameraController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/display/DisplaySystem.h"
#include "client/ingame/ScreenSize.h"
#include "client/ingame/ViewType.h"
#include "client/ui/UiTexts.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "core/BoundedString.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

constexpr float kLevelStep = 8.0f;
constexpr float kTurnStep = 0.05f;
constexpr float kForwardStep = 16.0f;
constexpr float kSideStep = 8.0f;
// With the damping described below, a wheel value of 1 in the detail view asks for 150, becomes a
// speed of 15 and glides 13.5 units. In the empire view it asks for 50 and glides 4.5.
constexpr float kWheelDetail = 150.0f;
constexpr float kWheelEmpire = 50.0f;
// The camera keeps this far from what it looks at, in radii of its mesh.
constexpr float kAgentRadiusFactor = 1.5f;
constexpr float kIslandRadiusFactor = 0.9f;
constexpr float kHoverRadii = 2.0f;
// The size of an object or island whose mesh is not loaded (or is animated).
constexpr float kUnknownRadius = 10.0f;
// The wheel's flight ends this far above the ground of the square (z 0; up is -z).
constexpr float kGroundClearance = 4.0f;
// The camera damps its speed by 0.9 a step, then moves a tenth of it: left
// alone, a speed v carries it v x 0.1 x (0.9 + 0.81 + ...) = 0.9 v. Its
// velocity adders take a tenth of their amount.
constexpr float kGlidePerSpeed = 0.9f;
constexpr float kSpeedPerAmount = 0.1f;
// Compared with the dot product of two directions, so it is a cosine: 0.9 is an angle of about 26
// degrees.
constexpr float kTurnThreshold = 0.9f;
// Serves twice: how far ahead of the agent the camera is placed, and how far the agent may get
// past it before it is placed anew.
constexpr float kFlyByAhead = 100.0f;
constexpr float kFlyByFar = 200.0f;
constexpr float kFlyBySide = 5.0f;
const Vector3 kUp(0.0f, 0.0f, -1.0f);

Vector3 Add(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
Vector3 Sub(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
Vector3 Scale(const Vector3& a, float s) {
    return Vector3(a.x * s, a.y * s, a.z * s);
}
float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float Length(const Vector3& v) {
    return std::sqrt(Dot(v, v));
}
// A zero vector stays zero instead of causing a division by zero; FlyByStep depends on this for
// vertical headings.
Vector3 Unit(const Vector3& v) {
    const float length = Length(v);
    return length > 0.0f ? Scale(v, 1.0f / length) : Vector3(0.0f, 0.0f, 0.0f);
}

// NaN, infinity, zero and negative sizes all become kUnknownRadius, so distances built from the
// result stay positive and finite.
float KnownRadius(float radius) {
    return std::isfinite(radius) && radius > 0.0f ? radius : kUnknownRadius;
}

// The object's size as drawn: its mesh's radius at its scale.
float AgentRadius(const Agent& agent) {
    return KnownRadius(agent.GetMeshRadius() * agent.Scale());
}

// The wheel's forward speed, cut so that the glide it starts ends above the ground.
float SpeedAboveGround(const Camera& camera, float speed) {
    // Positive z is down, so this is how far the new speed would sink the camera. Looking straight
    // down with speed 150 gives 150 x 0.1 x 0.9 = 13.5. From z -10 with no earlier motion there is
    // room for 6, so the speed is cut to 150 x 6 / 13.5, about 66.7.
    const float down = camera.GetDirection().z * speed * kSpeedPerAmount * kGlidePerSpeed;
    if (!(down > 0.0f)) {
        return speed;  // level or climbing
    }
    // Where the speed it has already still carries it.
    const platform::D3DXVECTOR3 local = camera.Velocity() * kGlidePerSpeed;
    platform::D3DXVECTOR3 glide;
    // The velocity is in the camera's own axes. Transforming it as a normal applies the rotation
    // but not the camera's position, which would corrupt a displacement.
    platform::D3DXVec3TransformNormal(&glide, &local, &camera.CameraMatrix());
    // A glide that already sinks uses up room, and one that climbs adds to it. Room never goes
    // below 0, so a camera at or under the clearance gets speed 0 and is not pushed back.
    const float room = std::max(0.0f, -kGroundClearance - camera.Eye().z - glide.z);
    return down <= room ? speed : speed * (room / down);
}

// The way the object heads: along its motion, else along its heading angle.
Vector3 HeadingVector(const Agent& agent) {
    const Vector3 velocity = agent.GetVelocity();
    if (Length(velocity) > 0.0f) {
        return Unit(velocity);
    }
    const float heading = agent.GetHeading();
    // Heading 0 points along +y and a quarter turn along +x. The result has length 1, as in the
    // branch above, which FlyByStep needs for its distances.
    return Vector3(std::sin(heading), std::cos(heading), 0.0f);
}

}  // namespace

CameraController::CameraController() {
    ResetTarget();
}

// Dragging a fifth of the screen's width amounts to 1.0 whatever the resolution: at width 1000,
// 200 pixels at 0.005 each. A width below 5 gives 0, so drags then have no effect instead of
// dividing by zero.
float CameraController::DragScale(std::int32_t screenWidth) {
    const std::int32_t fifth = screenWidth / 5;
    return fifth > 0 ? 1.0f / static_cast<float>(fifth) : 0.0f;
}

// A current square of -1 makes FocusOnTarget refuse until a real one is set. Restarting the clock
// makes the idle wait begin anew.
void CameraController::ResetTarget() {
    mode_ = 0;
    followedAgent_ = AgentId{};
    focusAgent_ = AgentId{};
    lookFlags_ = 0;
    currentSquare_ = -1;
    cameraPlaced_ = false;
    dragging_ = false;
    orbitDragged_ = false;
    focusIsland_ = -1;
    idleClock_.Restart();
}

void CameraController::ClearFollow() {
    EndFollow();
    focusIsland_ = -1;
    focusAgent_ = AgentId{};
}

// Leaves the focus in place, so an object can still be orbited after the follow has ended;
// ClearFollow drops both.
void CameraController::EndFollow() {
    mode_ = kNoFollow;
    followedAgent_ = AgentId{};
    cameraPlaced_ = false;
}

// Returns true only for a command that it carried out. Unknown commands leave through the default
// case before the idle clock is restarted, so they do not hold up the automatic turning in Update.
bool CameraController::HandleKeyCommand(std::int32_t command, bool, bool shift, bool, bool) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return false;
    }
    Camera& camera = display->GetCamera();
    switch (command) {
        case 1:
            // Shift turns commands 1 to 4 from level movement into turning.
            shift ? camera.AddTurnRateX(kTurnStep) : camera.MoveForwardLevel(kLevelStep);
            break;
        case 2:
            shift ? camera.AddTurnRateX(-kTurnStep) : camera.MoveForwardLevel(-kLevelStep);
            break;
        case 3:
            shift ? camera.AddTurnRateZ(kTurnStep) : camera.MoveSidewaysLevel(-kLevelStep);
            break;
        case 4:
            shift ? camera.AddTurnRateZ(-kTurnStep) : camera.MoveSidewaysLevel(kLevelStep);
            break;
        case 8:
        case 23:
            camera.AddVelocityZ(-kForwardStep);
            break;
        case 13:
        case 22:
            camera.AddVelocityZ(kForwardStep);
            break;
        case 9:
            camera.AddVelocityX(-kSideStep);
            break;
        case 11:
            camera.AddVelocityX(kSideStep);
            break;
        case 18:
            camera.AddVelocityY(kSideStep);
            break;
        case 19:
            camera.AddVelocityY(-kSideStep);
            break;
        case 10:
            camera.AddTurnRateX(-kTurnStep);
            break;
        case 16:
            camera.AddTurnRateX(kTurnStep);
            break;
        case 12:
            camera.AddTurnRateZ(kTurnStep);
            break;
        case 14:
            camera.AddTurnRateZ(-kTurnStep);
            break;
        case 15:
            camera.AddTurnRateY(-kTurnStep);
            break;
        case 17:
            camera.AddTurnRateY(kTurnStep);
            break;
        default:
            return false;
    }
    idleClock_.Restart();
    return true;
}

// The result tells whether this call steered the camera. The order matters: the dead zone comes
// first, then the middle button, then the wheel, and orbiting last.
bool CameraController::HandleMouseDrag(std::int32_t view, std::int32_t dx, std::int32_t dy,
                                       std::int32_t wheel, std::int32_t buttons,
                                       const ClientTheatre* theatre) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr || (view != kViewEmpire && view != kViewDetail && view != kViewHunting)) {
        return false;
    }
    // Cleared on each call for an accepted view and set again by Orbit, so it describes the latest
    // call alone.
    orbitDragged_ = false;
    const float scale = DragScale(CurrentScreen().width);
    if ((buttons & (kLeft | kRight | kMiddle)) != 0) {
        // The first call with a button down starts new sums. Releasing all buttons clears
        // dragging_, so the next press has to leave the dead zone again.
        if (!dragging_) {
            dragX_ = 0;
            dragY_ = 0;
            dragging_ = true;
        }
        // Sums saturate far below overflow: only the dead zone reads them.
        dragX_ = std::min(dragX_ + std::min(std::abs(dx), 1 << 20), 1 << 24);
        dragY_ = std::min(dragY_ + std::min(std::abs(dy), 1 << 20), 1 << 24);
        // The sums add absolute steps, so moving 2 right and 2 left counts as 4. The drag starts
        // once either axis reaches the limit, and until then the wheel is ignored too.
        if (dragX_ < kDeadZone && dragY_ < kDeadZone) {
            return false;
        }
    } else {
        dragging_ = false;
    }
    // The middle button wins over the others and is the only input here that works in the hunting
    // view.
    if ((buttons & kMiddle) != 0) {
        display->TurnCamera(static_cast<float>(dx) * scale, static_cast<float>(dy) * scale);
        idleClock_.Restart();
        return true;
    }
    if (view == kViewHunting) {
        return false;
    }
    bool result = false;
    if (wheel != 0) {
        const float speed = static_cast<float>(wheel) * (view == kViewDetail ? kWheelDetail : kWheelEmpire);
        display->AddCameraVelocityZ(view == kViewDetail ? SpeedAboveGround(display->GetCamera(), speed)
                                                        : speed);
        result = true;
    }
    // Hover mode does not orbit, as Update puts the camera's x and y back over the agent in that
    // mode. If there is no orbit, the result still reports a wheel move made above.
    if (view == kViewDetail) {
        // Orbiting in the detail view needs a focus target in its square.
        if (mode_ != kHover && (buttons & kRight) != 0 && theatre != nullptr && FocusOnTarget(*theatre)) {
            return Orbit(*display, static_cast<float>(dx) * scale, static_cast<float>(dy) * scale);
        }
        return result;
    }
    if ((buttons & kLeft) != 0) {
        // NOTE: the ground drag needs the picking ray of the world views; until
        // they are in place it moves nothing and says so.
        return false;
    }
    if ((buttons & kRight) != 0 && !offMap_) {
        return Orbit(*display, static_cast<float>(dx) * scale, static_cast<float>(dy) * scale);
    }
    return result;
}

bool CameraController::Orbit(DisplaySystem& display, float yaw, float pitch) {
    display.DragCameraYaw(yaw);
    display.DragCameraPitch(pitch);
    orbitDragged_ = true;
    return true;
}

// The flags are independent, so a corner such as top and left moves the camera both ways in one
// call, while opposite edges cancel out.
bool CameraController::ApplyEdgeFlags(std::int32_t edges, float amount) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return false;
    }
    if ((edges & kEdgeTop) != 0) {
        display->MoveCameraForwardLevel(amount);
    }
    if ((edges & kEdgeBottom) != 0) {
        display->MoveCameraForwardLevel(-amount);
    }
    if ((edges & kEdgeLeft) != 0) {
        display->MoveCameraSidewaysLevel(-amount);
    }
    if ((edges & kEdgeRight) != 0) {
        display->MoveCameraSidewaysLevel(amount);
    }
    return (edges & (kEdgeTop | kEdgeLeft | kEdgeRight | kEdgeBottom)) != 0;
}

// An agent takes precedence. The island is tried when there is no focus agent, or when it can't be
// found or has no position. The radius is the closest distance allowed: an agent of radius 20
// gives 30, an island of radius 20 gives 18.
std::optional<CameraController::TargetInfo> CameraController::Target(const ClientTheatre& theatre) const {
    TargetInfo info;
    if (!focusAgent_.IsNone()) {
        if (Agent* agent = theatre.FindAgent(focusAgent_);
            agent != nullptr && agent->GetTheatrePosition(&info.position)) {
            info.square = theatre.SquareIndex(info.position.squareX, info.position.squareY);
            info.radius = kAgentRadiusFactor * AgentRadius(*agent);
            return info;
        }
    }
    if (focusIsland_ != -1) {
        if (Island* island = theatre.GetIsland(focusIsland_);
            island != nullptr && island->GetTheatrePosition(&info.position)) {
            info.square = theatre.SquareIndex(info.position.squareX, info.position.squareY);
            info.radius = kIslandRadiusFactor * KnownRadius(island->GetRadius());
            return info;
        }
    }
    return std::nullopt;
}

// Makes the focus the camera's orbit target and returns whether it is near enough to use. The
// target has to be in the current square, because its point is computed relative to that square.
bool CameraController::FocusOnTarget(const ClientTheatre& theatre) {
    const std::optional<TargetInfo> target = Target(theatre);
    DisplaySystem* display = TheDisplay();
    if (!target || target->square != currentSquare_ || currentSquare_ == -1 || display == nullptr) {
        return false;
    }
    const Vector3 point = theatre.SquareToWorld(target->position, currentSquare_);
    // Target and minimum distance are set before the reach is tested, so they stay in effect even
    // when the result is false for a target too far off.
    display->SetCameraTarget(point);
    display->SetCameraMinDistance(target->radius);
    platform::D3DXVECTOR3 eye;
    display->GetCameraPosition(eye);
    const Vector3 toTarget = Sub(point, eye);
    if (Length(toTarget) >= kFocusReach) {
        return false;
    }
    // The camera is turned only when the target is well off its line of sight, so repeated calls
    // during a drag do not keep recentring the view.
    if (Dot(Unit(toTarget), display->GetCameraDirection()) < kTurnThreshold) {
        display->FaceCameraTowards(point, true);
    }
    return true;
}

// Changes the focus and not the follow mode: an agent being tracked goes on being followed.
// Setting one kind of focus clears the other, so Target can't find a stale one.
bool CameraController::FollowAgent(const ClientTheatre& theatre, AgentId agent) {
    focusAgent_ = agent;
    focusIsland_ = -1;
    return FocusOnTarget(theatre);
}

bool CameraController::FollowIsland(const ClientTheatre& theatre, std::int32_t island) {
    focusIsland_ = island;
    focusAgent_ = AgentId{};
    return FocusOnTarget(theatre);
}

// Starts following an agent in the given mode. If it is missing or has no position, any earlier
// follow ends as well, while the focus stays as it was.
bool CameraController::TrackAgent(const ClientTheatre& theatre, std::int32_t mode, AgentId id,
                                  std::int32_t lookFlags) {
    Agent* agent = id.IsNone() ? nullptr : theatre.FindAgent(id);
    TheatrePosition position;
    if (agent == nullptr || !agent->GetTheatrePosition(&position)) {
        EndFollow();
        return false;
    }
    cameraPlaced_ = false;
    mode_ = mode;
    followedAgent_ = id;
    if (lookFlags != kKeepLookFlags) {
        lookFlags_ = lookFlags;
    }
    focusAgent_ = id;
    focusIsland_ = -1;
    // The result is ignored on purpose of the follow: an agent in another square is still tracked,
    // and Update then asks for that square.
    FocusOnTarget(theatre);
    const Vector3 point = theatre.SquareToWorld(position, currentSquare_);
    lastSquareX_ = position.squareX;
    lastSquareY_ = position.squareY;
    // These two modes measure from this point; without it the first Update would add the distance
    // from an old position.
    if (mode == kFixedOffset || mode == kHover) {
        lastAgentPosition_ = point;
    }
    if (mode == kHover) {
        if (DisplaySystem* display = TheDisplay()) {
            // Up is -z, so an agent of radius 10 at z 0 puts the camera at z -20.
            display->SetCameraPosition(Add(point, Scale(kUp, kHoverRadii * AgentRadius(*agent))));
        }
        cameraPlaced_ = true;
    }
    return true;
}

// Carries the camera along with the followed agent, and is meant to be called repeatedly. Losing
// the agent or its position ends the follow.
void CameraController::Update(const ClientTheatre& theatre,
                              const std::function<void(std::int32_t square)>& askForSquare) {
    if (mode_ == kNoFollow) {
        return;
    }
    Agent* agent = theatre.FindAgent(followedAgent_);
    TheatrePosition position;
    if (agent == nullptr || !agent->GetTheatrePosition(&position)) {
        EndFollow();
        return;
    }
    const std::int32_t square = theatre.SquareIndex(position.squareX, position.squareY);
    // While the agent is in another square the camera is left alone, and the request is repeated
    // on each call until currentSquare_ matches.
    if (square != currentSquare_) {
        if (askForSquare) {
            askForSquare(square);
        }
        return;
    }
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return;
    }
    // Idle governs only the turning, not the movement. Key commands and middle-button turns
    // restart the clock; the wheel, orbiting and edge moves do not.
    const bool idle = idleClock_.Seconds() > kIdleSeconds;
    // The focus may have been moved to something else since tracking began, and then its orbit
    // target must not be overwritten with the agent's.
    if (focusAgent_ == followedAgent_) {
        if (const std::optional<TargetInfo> target = Target(theatre)) {
            display->SetCameraTarget(theatre.SquareToWorld(target->position, currentSquare_));
            display->SetCameraMinDistance(target->radius);
        }
    }
    const Vector3 point = theatre.SquareToWorld(position, currentSquare_);
    platform::D3DXVECTOR3 eye;
    display->GetCameraPosition(eye);
    switch (mode_) {
        case kFixedOffset:
        case kHover:
            if (mode_ == kHover) {
                // Keeping eye.z lets the height be changed while the camera hovers.
                display->SetCameraPosition(Vector3(point.x, point.y, eye.z));
            } else {
                // Moves the eye by the agent's own step, which keeps the offset: an agent going
                // from x 10 to 12 shifts the camera by 2.
                display->SetCameraPosition(Add(eye, Sub(point, lastAgentPosition_)));
            }
            lastAgentPosition_ = point;
            if (idle) {
                if ((lookFlags_ & kLookAt) != 0) {
                    display->FaceCameraTowards(point, true);
                } else if ((lookFlags_ & kLookAhead) != 0) {
                    // The eye is read again because the camera has just been moved; the old value
                    // would tilt the view. If both look flags are set, looking at the agent wins.
                    display->GetCameraPosition(eye);
                    display->FaceCameraTowards(Add(eye, HeadingVector(*agent)), true);
                }
            }
            break;
        case kFlyBy:
            FlyByStep(theatre, *display, point, HeadingVector(*agent), position.squareX, position.squareY,
                      idle);
            break;
        // The camera stays where it is and only turns after the agent.
        case kWatch:
            if (idle) {
                display->FaceCameraTowards(point, false);
            }
            break;
        default:
            break;
    }
}

// Lets the agent fly past a standing camera, then places the camera ahead of it again. Heading
// must have length 1, since it is scaled by a distance.
void CameraController::FlyByStep(const ClientTheatre& theatre, DisplaySystem& display,
                                 const Vector3& agentPoint, const Vector3& heading, std::int32_t squareX,
                                 std::int32_t squareY, bool idle) {
    platform::D3DXVECTOR3 eye;
    display.GetCameraPosition(eye);
    // A square change keeps the camera where it was in the world.
    const float size = theatre.SquareSize();
    // Coordinates restart with the square. With squares of size 1000, a move from column 3 to 4
    // turns eye.x 900 into -100, the same place seen from the new square. World y runs against the
    // square rows, hence the plus below.
    eye.x -= static_cast<float>(squareX - lastSquareX_) * size;
    eye.y += static_cast<float>(squareY - lastSquareY_) * size;
    lastSquareX_ = squareX;
    lastSquareY_ = squareY;
    const Vector3 toAgent = Sub(agentPoint, eye);
    const float distance = Length(toAgent);
    // A positive dot product means that the agent has passed the camera. After a placement it is
    // about 100 units short of it, so neither test holds and the camera stands still until the
    // agent is over 100 past or 200 away.
    if ((Dot(toAgent, heading) > 0.0f && distance > kFlyByAhead) || distance > kFlyByFar) {
        // Side is level and at right angles to the heading: (0, 1, 0) gives (-1, 0, 0). For a
        // vertical heading both vectors come out as zero, and the camera is placed straight ahead
        // without an offset.
        const Vector3 side = Unit(Cross(heading, kUp));
        const Vector3 lift = Unit(Cross(heading, side));
        const float sideSign = random_.Next() % 2 == 0 ? kFlyBySide : -kFlyBySide;
        const float liftSign = random_.Next() % 4 == 0 ? -kFlyBySide : kFlyBySide;
        eye = Add(Add(Add(agentPoint, Scale(heading, kFlyByAhead)), Scale(side, sideSign)),
                  Scale(lift, liftSign));
    }
    display.SetCameraPosition(eye);
    if (idle) {
        display.FaceCameraTowards(agentPoint, false);
    }
}

// Builds the caption for the current mode, and ends the follow if its agent is gone. The returned
// pointer is to a member buffer, so the next call overwrites the text.
const char* CameraController::GetModeCaption(const ClientTheatre& theatre) {
    Agent* agent = mode_ != kNoFollow ? theatre.FindAgent(followedAgent_) : nullptr;
    if (mode_ != kNoFollow && agent == nullptr) {
        EndFollow();
    }
    std::string text;
    if (mode_ == kNoFollow) {
        text = UiText(360);
    } else if (mode_ >= kFixedOffset && mode_ <= kFlyBy) {
        // The agent can't be null here: a missing one has set the mode to kNoFollow above. The
        // text number follows from the mode, and the name is cut to 47 characters.
        text = UiText(1280 + mode_) + " " + std::string(agent->GetName()).substr(0, 47);
    } else {
        text = UiText(1285);
    }
    core::zcpy(caption_, text.c_str(), static_cast<std::int32_t>(sizeof caption_));
    return caption_;
}

}  // namespace client
