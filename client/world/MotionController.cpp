/*
 * Moves an object in fixed steps along the direction its orientation faces. Step is the driver: it
 * lets Steer aim at the goal and detect arrival, then ramps the speed, adds the velocity to the
 * position and turns last, so a move uses the direction from before that step's turn. The setters
 * mostly leave flags and targets for the next Step. Velocity is a cached product of speed and
 * forward direction, so code that changes either has to call UpdateVelocity. The square size is
 * shared by all controllers and must be set before a goal is pursued, since Steer measures with
 * it.
 */
#include "client/world/MotionController.h"

#include <algorithm>
#include <cmath>

#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

float g_squareSize = -1.0f;

// 1 - dot after bringing `candidate` to the same hemisphere as `reference`.
float Disagreement(const Quaternion& reference, Quaternion& candidate) {
    // A quaternion and its negative are the same rotation, so the caller's candidate is flipped in
    // place when needed; the later blend then takes the short way round. For unit quaternions the
    // result runs from 0 for equal orientations to 1 for a half turn.
    float dot = platform::D3DXQuaternionDot(&reference, &candidate);
    if (dot < 0.0f) {
        candidate = -candidate;
        dot = -dot;
    }
    return 1.0f - dot;
}

}  // namespace

float GlobalSquareSize() {
    return g_squareSize;
}

void SetGlobalSquareSize(float size) {
    g_squareSize = size;
}

Vector3 TheatreVector(const TheatrePosition& a, const TheatrePosition& b, float s) {
    // The squares' y index grows against the y axis, hence the minus below. With s 100, going from
    // x 90 in square 1 to x 10 in square 2 gives 100 + (10 - 90) = 20.
    return Vector3(static_cast<float>(b.squareX - a.squareX) * s + (b.x - a.x),
                   (b.y - a.y) - static_cast<float>(b.squareY - a.squareY) * s, b.z - a.z);
}

MotionController::MotionController() {
    const Vector3 xAxis(1.0f, 0.0f, 0.0f);
    // A quarter turn back about x points forward along +y, which GetHeading reports as 0.
    platform::D3DXQuaternionRotationAxis(&orientation, &xAxis, static_cast<float>(-M_PI / 2.0));
    if (GlobalSquareSize() == -1.0f) {
        core::ClientMessageLog::Log(core::TheLog(), kLogMotionNoSquareSize, 0, "square size not set");
    }
}

bool MotionController::OrientationFromDirection(Quaternion* out, const Vector3* direction) {
    if (out == nullptr || direction == nullptr) {
        return false;
    }
    Vector3 forward;
    platform::D3DXVec3Normalize(&forward, direction);
    // Close to vertical, the usual up vector would be almost parallel to forward and the cross
    // product would lose its direction, so the y axis takes over.
    const Vector3 upReference =
        std::fabs(forward.z) > 0.99f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(0.0f, 0.0f, -1.0f);
    Vector3 xAxis;
    platform::D3DXVec3Cross(&xAxis, &upReference, &forward);
    platform::D3DXVec3Normalize(&xAxis, &xAxis);
    Vector3 yAxis;
    platform::D3DXVec3Cross(&yAxis, &forward, &xAxis);
    platform::D3DXMATRIX m;
    platform::D3DXMatrixIdentity(&m);
    // Forward goes in the third row, where GetForward reads it back.
    const Vector3 rows[3] = {xAxis, yAxis, forward};
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = rows[r].x;
        m.m[r][1] = rows[r].y;
        m.m[r][2] = rows[r].z;
    }
    platform::D3DXQuaternionRotationMatrix(out, &m);
    platform::D3DXQuaternionNormalize(out, out);
    return true;
}

void MotionController::GetForward(Vector3& out) const {
    platform::D3DXMATRIX m;
    platform::D3DXMatrixRotationQuaternion(&m, &orientation);
    out = Vector3(m.m[2][0], m.m[2][1], m.m[2][2]);
}

float MotionController::GetHeading() const {
    Vector3 forward;
    GetForward(forward);
    // Zero is along +y and the angle grows toward +x; forward (-1, 0) gives -pi/2, reported as
    // 3pi/2.
    float heading = std::atan2(forward.x, forward.y);
    if (heading < 0.0f) {
        heading += static_cast<float>(2.0 * M_PI);
    }
    return heading;
}

void MotionController::UpdateVelocity() {
    Vector3 forward;
    GetForward(forward);
    velocity = forward * (speed * (boost ? 2.0f : 1.0f));
}

void MotionController::Step(float p[3], std::int32_t squareX, std::int32_t squareY, bool& arrived) {
    // Cleared first, so the steering and ramps of this step use the plain speed and blendStart.
    boost = false;
    arrived = false;
    if (goalMode == 1) {
        arrived = Steer(p, squareX, squareY);
    } else if (goalMode != 0) {
        core::ClientMessageLog::Log(core::TheLog(), kLogMotionGoalMode, 0, "goal mode %ld",
                                    static_cast<long>(goalMode));
        goalMode = 0;
    }
    if (accelerating) {
        speed += ramp;
        if (speed >= maxSpeed) {
            speed = maxSpeed;
            accelerating = false;
        }
        UpdateVelocity();
    } else if (decelerating) {
        speed *= decay;
        // Multiplying alone would approach zero very slowly, so the cutoff ends the stop and
        // clears moving. From 0.2 with decay 0.8 that takes 14 steps.
        if (speed <= 0.01f) {
            speed = 0.0f;
            decelerating = false;
            moving = false;
        }
        UpdateVelocity();
    }
    if (moving) {
        distanceA += speed;
        distanceB += speed;
        p[0] += velocity.x;
        p[1] += velocity.y;
        p[2] += velocity.z;
    }
    if (turning) {
        // Each step closes the fraction blend of the remaining angle, and the fraction grows by
        // one percent a step up to 1.
        blend = std::min(blend * 1.01f, 1.0f);
        if (Disagreement(orientation, targetOrientation) < kTurnDone) {
            orientation = targetOrientation;
            turning = false;
        } else {
            platform::D3DXQuaternionSlerp(&orientation, &orientation, &targetOrientation, blend);
        }
        UpdateVelocity();
    }
}

bool MotionController::Steer(const float p[3], std::int32_t squareX, std::int32_t squareY) {
    // An object still slowing down counts as moving, so it comes to rest before a goal starts it
    // again.
    if (!moving) {
        moving = true;
        accelerating = true;
        decelerating = false;
    }
    const TheatrePosition here{p[0], p[1], p[2], squareX, squareY};
    const bool first = newGoal;
    if (newGoal) {
        startPosition = here;
        newGoal = false;
    }
    const Vector3 toGoal = TheatreVector(here, goalPosition, GlobalSquareSize());
    Quaternion facing;
    if (platform::D3DXVec3Length(&toGoal) > 0.0f && OrientationFromDirection(&facing, &toGoal)) {
        if (turning) {
            if (Disagreement(targetOrientation, facing) > kTurnDone) {
                // While a turn runs, the target follows the goal's bearing but the blend keeps its
                // growth; only a new goal restarts it.
                targetOrientation = facing;
                if (first) {
                    blend = StartBlend();
                }
            }
        } else if (Disagreement(orientation, facing) > kTurnDone) {
            targetOrientation = facing;
            turning = true;
            blend = StartBlend();
        }
    }
    // The distance includes z and has to be strictly below the radius. Clearing goalMode ends the
    // steering, while a turn in progress goes on.
    if (platform::D3DXVec3Length(&toGoal) < arrivalRadius) {
        arrivedMode = goalMode;
        goalMode = 0;
        if (!(decelerating && moving)) {
            accelerating = false;
            decelerating = true;
        }
        return true;
    }
    return false;
}

void MotionController::SetGoal(const TheatrePosition& goal, std::int32_t value, float radius) {
    goalPosition = goal;
    goalValue = value;
    arrivalRadius = radius;
    goalMode = 1;
    newGoal = true;
}

bool MotionController::ClearGoal() {
    if (goalMode == 0) {
        return false;
    }
    goalMode = 0;
    return true;
}

bool MotionController::StartMoving() {
    // Also refuses while slowing down, because moving stays set until the stop is complete.
    if (moving) {
        return false;
    }
    moving = true;
    accelerating = true;
    decelerating = false;
    return true;
}

bool MotionController::StopMoving() {
    if (decelerating || !moving) {
        return false;
    }
    accelerating = false;
    decelerating = true;
    return true;
}

std::uint32_t MotionController::UpdateState(std::uint32_t bits) {
    // The first branch whose bit and condition both hold wins. Bits 0x03 start an object at rest,
    // but stop one that is accelerating, as the first condition then fails.
    if ((bits & 0x01) != 0 && !accelerating) {
        StartMoving();
    } else if ((bits & 0x02) != 0 && !decelerating) {
        StopMoving();
    } else if ((bits & 0x08) != 0 && speed != maxSpeed) {
        StartMoving();
    } else if ((bits & 0x04) != 0 && speed != 0.0f && !decelerating && moving) {
        StopMoving();
    }
    if ((bits & 0x10) == 0) {
        goalMode = 0;
    }
    return bits;
}

bool MotionController::SetTarget(const Vector3& direction, bool immediate) {
    platform::D3DXVec3Normalize(&targetDirection, &direction);
    if (immediate) {
        Quaternion facing;
        if (OrientationFromDirection(&facing, &direction)) {
            orientation = facing;
        }
        UpdateVelocity();
    } else {
        // A zero direction cancels the turn in progress.
        turning = platform::D3DXVec3Length(&direction) > 0.0f &&
                  OrientationFromDirection(&targetOrientation, &direction);
        if (!turning) {
            return false;
        }
        blend = StartBlend();
        // Already facing that way within the tolerance: no turn is started and the caller gets
        // false.
        if (Disagreement(orientation, targetOrientation) < kTurnDone) {
            turning = false;
            return false;
        }
    }
    targetMode = immediate;
    return true;
}

bool MotionController::GetStateFlag(std::int32_t index) const {
    switch (index) {
        case 0:
            return moving;
        case 1:
            return decelerating;
        case 2:
            return accelerating;
        default:
            return core::ClientMessageLog::Log(core::TheLog(), kLogMotionStateFlag, 0, "flag %ld",
                                               static_cast<long>(index));
    }
}

void MotionController::SetParameter(std::int32_t type, float value) {
    switch (type) {
        case 0:
            // The cap keeps a stop finite: at 0.95, going from 0.2 to 0.01 takes 59 steps.
            decay = std::min(value, 0.95f);
            decaySquared = decay * decay;
            break;
        case 1:
            ramp = value;
            rampBoost = 2.0f * value;
            break;
        case 2:
            maxSpeed = value;
            break;
        case 3:
            blendStart = value;
            blendStartBoost = 2.0f * value;
            break;
        default:
            core::ClientMessageLog::Log(core::TheLog(), kLogMotionParameter, 0, "parameter %ld",
                                        static_cast<long>(type));
            break;
    }
}

bool MotionController::GetParameter(std::int32_t type, float& value) const {
    switch (type) {
        case 0:
            value = decay;
            return true;
        case 1:
            value = ramp;
            return true;
        case 2:
            value = maxSpeed;
            return true;
        case 3:
            value = blendStart;
            return true;
        default:
            return core::ClientMessageLog::Log(core::TheLog(), kLogMotionParameter, 0, "parameter %ld",
                                               static_cast<long>(type));
    }
}

float MotionController::GetDistance(bool reset, bool which) {
    // The counters grow together but reset separately, so two readers can each measure their own
    // stretch.
    float& counter = which ? distanceB : distanceA;
    const float value = counter;
    if (reset) {
        counter = 0.0f;
    }
    return value;
}

}  // namespace client
