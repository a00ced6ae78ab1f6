#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "client/scene/DoubleVector.h"
#include "client/world/LandscapeQuery.h"
#include "client/world/PhysicalMaterial.h"
#include "client/world/WorldTypes.h"

namespace client {

// The state the server keeps a free-moving body in step with (94 packed bytes).
struct MotionState {
    static constexpr std::size_t kSize = 94;

    std::int32_t mode = 1;
    Quaternion orientation = kIdentityQuaternion;
    DoubleVector position;
    DoubleVector velocity;
    DoubleVector pendingForce;
    std::uint8_t restCount = 0;
    std::int32_t contactTriangle = -1;

    // Nothing unless the record is whole, its mode 1 to 3, its numbers finite
    // and its quaternion not zero (it is normalised).
    static std::optional<MotionState> Read(std::span<const std::uint8_t> bytes);
};

// The control flags and targets a full-state message carries before its state.
struct BodyControls {
    static constexpr std::size_t kSize = 10 + 10 * 4 + 4 * 4;

    bool flags[10] = {};
    float values[10] = {};
    Quaternion spinPerStep = kIdentityQuaternion;

    static std::optional<BodyControls> Read(std::span<const std::uint8_t> bytes);
};

// A free-moving object under gravity, drag and its own speed controllers,
// stepped every fixed step (core::kStepMs) against the landscape of its grid square.
class DynamicsBody {
public:
    static constexpr double kGravity = 9.8;
    static constexpr std::int32_t kModeFree = 1;
    static constexpr std::int32_t kModeSurface = 2;
    static constexpr std::int32_t kModeRest = 3;
    static constexpr std::uint8_t kRestContacts = 200;
    static constexpr double kRestDistance = 0.000025;
    static constexpr double kSlideDistance = 0.000004;
    static constexpr std::int32_t kMaxSubSteps = 4;

    // Called at most once a step when the body struck the landscape hard enough.
    using ImpactCallback = void (*)(AgentId other, float speed, void* context);

    explicit DynamicsBody(float mass);

    // One step; the position comes back as three floats.
    void Step(const LandscapeQuery* landscape, ImpactCallback callback, void* context,
              const PhysicalMaterial& own, float outPosition[3]);

    void UpdateAxes();
    void SetForward(const DoubleVector& direction);
    void OrientToSurface(const DoubleVector& normal);
    void ComeToRest();
    float GetHeading() const;

    // Parameters 1 to 12 of the class data, dragFactor to gravity.
    void SetParameter(std::int32_t index, float value);

    void SetMotionState(const MotionState& state);
    bool ApplyMotionMessage(const MotionState& state);
    bool ApplyFullState(const BodyControls& controls, const MotionState& state);
    bool ApplyState(const MotionState& state);
    bool ApplyOrientationOnly(const MotionState& state);

    void SetPosition(const DoubleVector& position);
    void SetOrientation(const Quaternion& orientation);
    void Wake() {
        if (mode == kModeRest) {
            mode = kModeFree;
        }
    }

    // Fields, in the order the server's messages and the class data use.
    float firstWord = 0.0f;
    float dragFactor = 0.0035f;
    float mass;
    float impactReportSpeed = 2.0f;
    bool keepOrientation = true;
    float forwardPushLimit = 0.0f;
    float forwardBrakeLimit = 0.0f;
    float sideLimit = 0.0f;
    float verticalLimit = 0.0f;
    float slideAngle = 0.5f;
    float slideCosine;
    float word = 0.0f;
    bool gravity = true;
    bool contactForwardControl = false;
    bool contactSideControl = false;
    bool freeForwardControl = false;
    bool freeSideControl = false;
    bool verticalControl = false;
    bool yawWithSpeed = false;
    bool yawConstant = false;
    bool spinA = false;
    bool spinB = false;
    float contactForwardTarget = 0.0f;
    float contactSideTarget = 0.0f;
    float freeForwardTarget = 0.0f;
    float freeSideTarget = 0.0f;
    float verticalTarget = 0.0f;
    float carriedValue = 0.0f;
    float yawPerSpeed = 0.0f;
    float yawRate = 0.0f;
    float carriedPair[2] = {};
    Quaternion spinPerStep = kIdentityQuaternion;
    std::int32_t mode = kModeFree;
    Quaternion orientation = kIdentityQuaternion;
    DoubleVector position;
    DoubleVector velocity;
    DoubleVector pendingForce;
    std::uint8_t restCount = 0;
    std::int32_t contactTriangle = -1;
    DoubleVector forward, right, up;
    float contactNormal[3] = {0.0f, 0.0f, -1.0f};
    bool hasContactTriangle = false;
    PhysicalMaterial contactMaterial;
    double minimumMove = 0.001;

private:
    struct SubStep;
    void Turn(double speed);
    void ApplyControllers(DoubleVector& force) const;
    void Slide(SubStep& s, const DoubleVector& normal, const PhysicalMaterial& own);
    // Answers the speed at the hit.
    double Bounce(SubStep& s, const DoubleVector& normal, const PhysicalMaterial& own);
    bool AnyControl() const;
};

}  // namespace client
