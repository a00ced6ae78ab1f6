/*
 * Holds the whole motion state of one object, advanced by Step and adjusted between steps by
 * goals, targets and request bits. Speed and velocity are in units per step, not per second.
 */
#pragma once

#include <cstdint>

#include "client/world/WorldTypes.h"
#include "core/StepRate.h"

namespace client {

// Steers an object the server moves by orders: fixed speed ramps, a smooth
// turn toward a target orientation, and an optional goal it reports reaching.
class MotionController {
public:
    // Compared with 1 - dot of two orientations: 0.0002 is an angle of about 0.04 radians, or 2.3
    // degrees.
    static constexpr float kTurnDone = 0.0002f;

    MotionController();

    // One 20 ms step; the position moves in place.
    void Step(float position[3], std::int32_t squareX, std::int32_t squareY, bool& arrived);
    void SetGoal(const TheatrePosition& goal, std::int32_t value, float arrivalRadius);
    bool ClearGoal();
    std::uint32_t UpdateState(std::uint32_t requestBits);
    bool SetTarget(const Vector3& direction, bool immediate);
    bool StartMoving();
    bool StopMoving();
    bool GetStateFlag(std::int32_t index) const;
    void SetParameter(std::int32_t type, float value);
    bool GetParameter(std::int32_t type, float& value) const;
    float GetDistance(bool reset, bool which);
    float GetHeading() const;
    void GetForward(Vector3& out) const;
    // At 50 steps of 20 ms a second, a speed of 0.2 gives 0.2 * 50 * 10 = 100.
    float GetSpeedFigure() const { return speed * core::kStepsPerSecondF * 10.0f; }
    void UpdateVelocity();
    static bool OrientationFromDirection(Quaternion* out, const Vector3* direction);

    bool IsMoving() const { return moving; }

    float maxSpeed = 0.2f;
    bool boost = false;
    float decay = 0.8f;
    float ramp = 0.05f;
    float blendStart = 0.01f;
    // This and the two boost values below are derived; they stay zero until SetParameter writes
    // their source value.
    float decaySquared = 0.0f;
    float rampBoost = 0.0f;
    float blendStartBoost = 0.0f;
    float distanceA = 0.0f;
    float distanceB = 0.0f;
    bool accelerating = false;
    bool decelerating = false;
    bool moving = false;
    bool turning = false;
    // Share of the remaining angle closed per step while turning.
    float blend = 0.0f;
    std::int32_t goalMode = 0;
    std::int32_t goalValue = 0;
    float arrivalRadius = 0.0f;
    bool newGoal = false;
    // The goal mode as it was at the last arrival; goalMode itself is cleared then.
    std::int32_t arrivedMode = 0;
    float speed = 0.0f;
    // Cached from speed, boost and orientation by UpdateVelocity.
    Vector3 velocity{0.0f, 0.0f, 0.0f};
    Quaternion orientation;
    Quaternion targetOrientation = kIdentityQuaternion;
    TheatrePosition startPosition;
    TheatrePosition goalPosition;
    Vector3 targetDirection{0.0f, 0.0f, 0.0f};
    bool targetMode = false;

private:
    bool Steer(const float position[3], std::int32_t squareX, std::int32_t squareY);
    float StartBlend() const { return boost ? blendStartBoost : blendStart; }
};

}  // namespace client
