#pragma once

#include "platform/gfx/MathTypes.h"

namespace platform {
class Direct3DDevice9;
}

namespace client {

// The scene camera of the 3D view: a damped velocity in its own axes, an
// orbit around a target driven by drags, and rotations (damped turn rates,
// one-shot heading and pitch steps, smooth turns). Its up direction in the
// world is (0, 0, -1). The display updates it once per fixed step.
class Camera {
public:
    Camera();

    // Back to the start pose; the target and the bounds keep their values.
    void Reset();
    // The per-step motion.
    void Update();
    // Applies pending steps and rebuilds the camera and view matrices.
    void BuildView();
    void ApplyView(platform::Direct3DDevice9& device) const;

    // Taken over by the next Update.
    void LookAt(const platform::D3DXVECTOR3& position, const platform::D3DXVECTOR3& direction);
    void SetPosition(const platform::D3DXVECTOR3& position);
    void SetTarget(const platform::D3DXVECTOR3& point);
    // An object's quaternion (a, b, c, d) becomes (c, -a, b, d).
    void SetOrientation(float a, float b, float c, float d);
    void FaceTowards(const platform::D3DXVECTOR3& point, const platform::D3DXVECTOR3& up, bool immediate,
                     bool useX, bool useY, bool useZ);

    void SetHeadingStep(float angle);
    void SetPitchStep(float angle);
    void AddTurnRateZ(float amount);
    void AddTurnRateX(float amount);
    void AddTurnRateY(float amount);
    void AddVelocityX(float amount) { velocity_.x += amount * 0.1f; }
    void AddVelocityY(float amount) { velocity_.y += amount * 0.1f; }
    void AddVelocityZ(float amount) { velocity_.z += amount * 0.1f; }
    void MoveForwardLevel(float amount);
    void MoveSidewaysLevel(float amount);
    void DragYaw(float angle);
    void DragPitch(float angle);
    void SetAutoAdvance(bool on, float speed);
    void SetMinDistance(float distance) { minDistance_ = distance; }
    void SetMinDistanceEnabled(bool on) { minDistanceEnabled_ = on; }
    void SetBounds(const platform::D3DXVECTOR3& minimum, const platform::D3DXVECTOR3& maximum);

    platform::D3DXVECTOR3 GetDirection() const;
    platform::D3DXVECTOR3 GetUp() const;
    platform::D3DXVECTOR3 GetRight() const;
    // 0..2 pi; 0 looking along +y, pi/2 along +x.
    float GetHeading() const;
    // Angle between the viewing direction and the up direction (0, 0, -1).
    float GetTilt() const;

    const platform::D3DXVECTOR3& Eye() const { return eye_; }
    const platform::D3DXVECTOR3& Target() const { return target_; }
    const platform::D3DXVECTOR3& Velocity() const { return velocity_; }
    const platform::D3DXVECTOR3& Offset() const { return offset_; }
    const platform::D3DXMATRIX& View() const { return view_; }
    const platform::D3DXMATRIX& CameraMatrix() const { return cameraMatrix_; }
    const platform::D3DXQUATERNION& Orientation() const { return orientation_; }
    const platform::D3DXQUATERNION& TurnGoal() const { return turnGoal_; }
    bool SmoothTurn() const { return smoothTurn_; }
    float TurnFactor() const { return turnFactor_; }
    float TurnRateX() const { return turnRateX_; }
    float TurnRateY() const { return turnRateY_; }
    float TurnRateZ() const { return turnRateZ_; }
    float HeadingStep() const { return headingStep_; }
    float PitchStep() const { return pitchStep_; }
    bool StepsPending() const { return stepsPending_; }
    bool LookRequested() const { return lookRequested_; }

    static constexpr platform::D3DXVECTOR3 kWorldUp{0.0f, 0.0f, -1.0f};

private:
    void RebuildMatrices();
    // The offset from the target the camera may take instead of newOffset.
    platform::D3DXVECTOR3 ApplyDistanceRule(const platform::D3DXVECTOR3& oldOffset,
                                            const platform::D3DXVECTOR3& newOffset) const;
    // The orientation of a camera at eye looking at `at`; false (nothing
    // written) when there is no direction or it runs along `up`.
    static bool OrientationLookingAt(const platform::D3DXVECTOR3& eye, const platform::D3DXVECTOR3& at,
                                     const platform::D3DXVECTOR3& up, platform::D3DXQUATERNION& orientation);
    void StartSmoothTurn(const platform::D3DXQUATERNION& goal);

    bool autoAdvance_ = false;
    float autoAdvanceSpeed_ = 0.0f;
    platform::D3DXMATRIX view_;
    platform::D3DXVECTOR3 eye_;
    platform::D3DXVECTOR3 velocity_;
    platform::D3DXVECTOR3 target_;
    float minDistance_ = 0.0f;
    bool minDistanceEnabled_ = false;
    bool offsetDragged_ = false;
    platform::D3DXVECTOR3 offset_;
    platform::D3DXMATRIX cameraMatrix_;
    platform::D3DXQUATERNION orientation_;
    platform::D3DXQUATERNION turnGoal_;
    bool smoothTurn_ = false;
    float turnFactor_ = 0.0f;
    bool lookRequested_ = false;
    platform::D3DXQUATERNION requestedOrientation_;
    platform::D3DXVECTOR3 requestedEye_;
    float turnRateZ_ = 0.0f;
    float turnRateX_ = 0.0f;
    float turnRateY_ = 0.0f;
    float headingStep_ = 0.0f;
    float pitchStep_ = 0.0f;
    bool stepsPending_ = false;
    // Until a view sets them, free flight is not restricted.
    platform::D3DXVECTOR3 boundsMin_;
    platform::D3DXVECTOR3 boundsMax_;
};

}  // namespace client
