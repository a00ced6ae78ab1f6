/*
 * Keeps an eye point and an orientation quaternion, and derives the camera matrix and its inverse,
 * the view matrix, from them. Input methods mostly record velocity, turn rates, a rotated offset
 * or a pending step, and Update turns these into a new pose once per step. The direction getters
 * read the view matrix, so they show the pose of the last rebuild, not an orientation set since.
 * Velocity is held in camera axes, while the eye, target and offset are in world axes. Free flight
 * and orbit drags take separate paths in Update but share the minimum distance rule.
 */
#include "client/display/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/StepRate.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {

constexpr float kDamping = 0.9f;
constexpr float kTurnRateCutOff = 0.003f;
constexpr float kMotionScale = 0.1f;
constexpr float kAutoAdvanceGain = 1.1f;
constexpr float kSmoothTurnStart = 0.15f;
constexpr float kSmoothTurnGrowth = 1.02f;
constexpr float kSmoothTurnDone = 0.000001f;
constexpr float kStepPoleMargin = 0.05f;
constexpr float kDragPoleMargin = 0.2f;

float SafeAcos(float value) {
    // Rounding can carry a unit component just past 1.
    return std::acos(std::clamp(value, -1.0f, 1.0f));
}

D3DXVECTOR3 Normalized(const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

D3DXVECTOR3 Rotated(const D3DXVECTOR3& v, const D3DXVECTOR3& axis, float angle) {
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &q);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &rotation);
    return out;
}

}  // namespace

Camera::Camera()
    : boundsMin_(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                 -std::numeric_limits<float>::max()),
      boundsMax_(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::max()) {
    Reset();
}

void Camera::Reset() {
    eye_ = D3DXVECTOR3(0.0f, 0.0f, -25.0f);
    velocity_ = D3DXVECTOR3();
    turnRateX_ = turnRateY_ = turnRateZ_ = 0.0f;
    offset_ = D3DXVECTOR3();
    minDistance_ = 0.0f;
    headingStep_ = pitchStep_ = 0.0f;
    autoAdvanceSpeed_ = 0.0f;
    D3DXMatrixTranslation(&view_, 0.0f, 0.0f, 10.0f);
    D3DXMatrixIdentity(&cameraMatrix_);
    D3DXQuaternionIdentity(&orientation_);
    D3DXQuaternionIdentity(&turnGoal_);
    turnFactor_ = 0.0f;
    autoAdvance_ = false;
    minDistanceEnabled_ = false;
    offsetDragged_ = false;
    smoothTurn_ = false;
    lookRequested_ = false;
    stepsPending_ = false;
}

// The view matrix is the inverse of the camera's, so its columns hold the camera axes in world
// space; the third is forward, the second up and the first right.
D3DXVECTOR3 Camera::GetDirection() const {
    return {view_.m[0][2], view_.m[1][2], view_.m[2][2]};
}

D3DXVECTOR3 Camera::GetUp() const {
    return {view_.m[0][1], view_.m[1][1], view_.m[2][1]};
}

D3DXVECTOR3 Camera::GetRight() const {
    return {view_.m[0][0], view_.m[1][0], view_.m[2][0]};
}

float Camera::GetHeading() const {
    const D3DXVECTOR3 forward = GetDirection();
    // Looking along -x gives atan2(-1, 0) = -pi/2, which is moved up to 3 pi/2.
    float heading = std::atan2(forward.x, forward.y);
    if (heading < 0.0f) {
        heading += 2.0f * D3DX_PI;
    }
    return heading;
}

float Camera::GetTilt() const {
    // Looking along (0, 0, -1) gives pi - acos(-1) = 0, level gives pi/2, and looking along +z
    // gives pi.
    return D3DX_PI - SafeAcos(GetDirection().z);
}

void Camera::RebuildMatrices() {
    D3DXMatrixRotationQuaternion(&cameraMatrix_, &orientation_);
    cameraMatrix_.m[3][0] = eye_.x;
    cameraMatrix_.m[3][1] = eye_.y;
    cameraMatrix_.m[3][2] = eye_.z;
    // A rotation and a translation always invert; the old view stays otherwise.
    D3DXMATRIX inverse;
    if (D3DXMatrixInverse(&inverse, nullptr, &cameraMatrix_) != nullptr) {
        view_ = inverse;
    }
}

void Camera::BuildView() {
    if (stepsPending_) {
        const D3DXVECTOR3 forward = GetDirection();
        // This is the level axis to the camera's right: a forward of (0, 1, 0) gives (1, 0, 0). A
        // positive pitch about it increases the tilt.
        D3DXVECTOR3 pitchAxis(forward.y, -forward.x, 0.0f);
        // Looking straight up or down there is no horizontal axis to pitch about.
        if (D3DXVec3Length(&pitchAxis) < 0.01f) {
            pitchAxis = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        } else {
            pitchAxis = Normalized(pitchAxis);
        }
        D3DXQUATERNION heading;
        D3DXQUATERNION pitch;
        D3DXQuaternionRotationAxis(&heading, &kWorldUp, headingStep_);
        D3DXQuaternionRotationAxis(&pitch, &pitchAxis, pitchStep_);
        // The steps are multiplied on the right, so they turn about world axes after the current
        // orientation. Normalising afterwards keeps rounding from building up in the quaternion.
        D3DXQuaternionMultiply(&orientation_, &orientation_, &heading);
        D3DXQuaternionMultiply(&orientation_, &orientation_, &pitch);
        D3DXQuaternionNormalize(&orientation_, &orientation_);
        stepsPending_ = false;
    }
    RebuildMatrices();
}

void Camera::ApplyView(Direct3DDevice9& device) const {
    device.SetTransform(D3DTS_VIEW, view_);
}

bool Camera::OrientationLookingAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up,
                                  D3DXQUATERNION& orientation) {
    const D3DXVECTOR3 direction = at - eye;
    D3DXVECTOR3 side;
    D3DXVec3Cross(&side, &up, &direction);
    // No look direction, or one along the up vector: no orientation to take.
    if (D3DXVec3Length(&direction) < 1e-6f || D3DXVec3Length(&side) < 1e-6f) {
        return false;
    }
    D3DXMATRIX lookAt;
    D3DXMatrixLookAtLH(&lookAt, &eye, &at, &up);
    // The rotation of the inverse of an orthonormal look-at is its transpose.
    D3DXMATRIX rotation;
    D3DXMatrixTranspose(&rotation, &lookAt);
    D3DXQuaternionRotationMatrix(&orientation, &rotation);
    return true;
}

// Restarts the easing as well as the goal. The factor grows by 2% per Update, so the first step
// covers 0.15 * 1.02 = 0.153 of the remaining angle and later steps a larger share.
void Camera::StartSmoothTurn(const D3DXQUATERNION& goal) {
    turnGoal_ = goal;
    smoothTurn_ = true;
    turnFactor_ = kSmoothTurnStart;
}

// Limits only movement towards or through the target; moving outwards is allowed even inside the
// minimum distance. With a minimum of 10, going from 12 to 8 puts the camera at 10 on its old
// side. The negative dot product catches a step that jumps across the target and lands far enough
// away on the other side.
D3DXVECTOR3 Camera::ApplyDistanceRule(const D3DXVECTOR3& oldOffset, const D3DXVECTOR3& newOffset) const {
    if (!minDistanceEnabled_) {
        return newOffset;
    }
    const float oldLength = D3DXVec3Length(&oldOffset);
    const float newLength = D3DXVec3Length(&newOffset);
    const bool tooClose = newLength < oldLength && newLength < minDistance_;
    const bool passedThrough = D3DXVec3Dot(&oldOffset, &newOffset) < 0.0f;
    if (tooClose || passedThrough) {
        return Normalized(oldOffset) * minDistance_;
    }
    return newOffset;
}

void Camera::Update() {
    // A requested pose takes up the whole step: damping, motion and pending rotations wait for the
    // next Update.
    if (lookRequested_) {
        eye_ = requestedEye_;
        orientation_ = requestedOrientation_;
        lookRequested_ = false;
        RebuildMatrices();
        return;
    }

    velocity_ *= kDamping;
    for (float* rate : {&turnRateX_, &turnRateY_, &turnRateZ_}) {
        *rate *= kDamping;
        // Damping alone would only approach zero, so a small rate is cut off: 0.0033 becomes
        // 0.00297 and then 0.
        if (std::fabs(*rate) < kTurnRateCutOff) {
            *rate = 0.0f;
        }
    }
    if (autoAdvance_) {
        // Added after the damping, so a steady advance settles where 0.9 v + 1.1 s = v, at v = 11
        // s for a stored speed s.
        velocity_.z += autoAdvanceSpeed_ * kAutoAdvanceGain;
    }
    const D3DXVECTOR3 local = velocity_ * kMotionScale;
    D3DXVECTOR3 motion;
    D3DXVec3TransformNormal(&motion, &local, &cameraMatrix_);

    // Orbit path: the eye is placed from the rotated offset and the camera is aimed at the target
    // again. The bounds are not tested here. BuildView consumes pending steps, so the turn rates
    // branch below runs in this case.
    if (offsetDragged_) {
        offset_ = ApplyDistanceRule(offset_, offset_ + motion);
        eye_ = target_ + offset_;
        offsetDragged_ = false;
        OrientationLookingAt(eye_, target_, kWorldUp, orientation_);
        smoothTurn_ = false;
        BuildView();
    } else {
        const float eyeAxes[3] = {eye_.x, eye_.y, eye_.z};
        const float minimum[3] = {boundsMin_.x, boundsMin_.y, boundsMin_.z};
        const float maximum[3] = {boundsMax_.x, boundsMax_.y, boundsMax_.z};
        float step[3] = {motion.x, motion.y, motion.z};
        for (int axis = 0; axis < 3; ++axis) {
            const float next = eyeAxes[axis] + step[axis];
            // Each axis is tested alone, so the camera slides along a limit instead of stopping.
            // The step is dropped, not shortened: with a maximum of 100, an eye at 98 and a step
            // of 5, it stays at 98. Only outward steps are stopped, so a camera outside the bounds
            // can come back.
            if ((step[axis] < 0.0f && next < minimum[axis]) || (step[axis] > 0.0f && next > maximum[axis])) {
                step[axis] = 0.0f;
            }
        }
        const D3DXVECTOR3 newEye = eye_ + D3DXVECTOR3(step[0], step[1], step[2]);
        eye_ = target_ + ApplyDistanceRule(eye_ - target_, newEye - target_);
        // Keeps the offset in line with the eye, since the next drag rotates it from here.
        offset_ = eye_ - target_;
    }

    if (stepsPending_) {
        // The steps are applied first; the smooth turn then rights the camera
        // along its new direction.
        BuildView();
        D3DXQUATERNION upright;
        if (OrientationLookingAt(eye_, eye_ + GetDirection(), kWorldUp, upright)) {
            StartSmoothTurn(upright);
        }
    } else {
        D3DXQUATERNION turn;
        D3DXQuaternionRotationYawPitchRoll(&turn, turnRateY_ * kMotionScale, turnRateX_ * kMotionScale,
                                           turnRateZ_ * kMotionScale);
        // The turn is the left factor, so it is applied before the orientation and acts about the
        // camera's own axes.
        D3DXQuaternionMultiply(&orientation_, &turn, &orientation_);
        D3DXQuaternionNormalize(&orientation_, &orientation_);
    }

    if (smoothTurn_) {
        turnFactor_ = std::min(turnFactor_ * kSmoothTurnGrowth, 1.0f);
        // A quaternion and its negative are the same rotation. Without matching signs the dot
        // product could near -1 at the goal, and the finish test below would not be met.
        if (D3DXQuaternionDot(&orientation_, &turnGoal_) < 0.0f) {
            turnGoal_ = -turnGoal_;
        }
        // One minus the cosine of half the angle: 0.000001 corresponds to about 0.003 radians left
        // to turn.
        if (1.0f - D3DXQuaternionDot(&orientation_, &turnGoal_) < kSmoothTurnDone) {
            orientation_ = turnGoal_;
            smoothTurn_ = false;
        } else {
            D3DXQuaternionSlerp(&orientation_, &orientation_, &turnGoal_, turnFactor_);
        }
    }
    // The display steps the camera once per fixed step, possibly several
    // times between frames, so each step leaves the matrices current.
    RebuildMatrices();
}

// Only stores the pose. For a direction of (0, 1, 0) the angles are pi/2, pi and pi, which take
// the camera's forward (0, 0, 1) to (0, -1, 0) and then to (0, 1, 0), with its up ending at (0, 0,
// -1).
void Camera::LookAt(const D3DXVECTOR3& position, const D3DXVECTOR3& direction) {
    const D3DXVECTOR3 d = Normalized(direction);
    D3DXMATRIX pitch;
    D3DXMATRIX flip;
    D3DXMATRIX heading;
    D3DXMatrixRotationX(&pitch, SafeAcos(-d.z));
    D3DXMatrixRotationY(&flip, D3DX_PI);
    D3DXMatrixRotationZ(&heading, D3DX_PI - std::atan2(d.x, d.y));
    const D3DXMATRIX rotation = pitch * flip * heading;
    D3DXQuaternionRotationMatrix(&requestedOrientation_, &rotation);
    requestedEye_ = position;
    smoothTurn_ = false;
    lookRequested_ = true;
}

void Camera::SetPosition(const D3DXVECTOR3& position) {
    eye_ = position;
    offset_ = eye_ - target_;
    RebuildMatrices();
}

void Camera::SetTarget(const D3DXVECTOR3& point) {
    target_ = point;
    offset_ = eye_ - target_;
}

void Camera::SetOrientation(float a, float b, float c, float d) {
    orientation_ = D3DXQUATERNION(c, -a, b, d);
}

void Camera::FaceTowards(const D3DXVECTOR3& point, const D3DXVECTOR3& up, bool immediate, bool useX,
                         bool useY, bool useZ) {
    const D3DXVECTOR3 ahead = eye_ + GetDirection();
    // An axis that is switched off takes its coordinate from a point one unit ahead, so the
    // present direction supplies that part of the aim.
    const D3DXVECTOR3 aim(useX ? point.x : ahead.x, useY ? point.y : ahead.y, useZ ? point.z : ahead.z);
    D3DXQUATERNION orientation;
    if (OrientationLookingAt(eye_, aim, up, orientation)) {
        if (immediate) {
            orientation_ = orientation;
            smoothTurn_ = false;
        } else {
            StartSmoothTurn(orientation);
        }
    }
    // Runs even if no orientation was found, and also applies steps that are still pending.
    BuildView();
}

void Camera::SetHeadingStep(float angle) {
    headingStep_ = angle;
    stepsPending_ = true;
}

void Camera::SetPitchStep(float angle) {
    const float tilt = GetTilt() + angle;
    const bool pastTop = angle < 0.0f && tilt < kStepPoleMargin;
    const bool pastBottom = angle > 0.0f && tilt > D3DX_PI - kStepPoleMargin;
    // Only a step towards the near pole is dropped: at a tilt of 0.1, an angle of -0.06 would
    // leave 0.04, below the 0.05 margin, so it becomes 0. The step stays pending, so Update still
    // rights the camera.
    pitchStep_ = pastTop || pastBottom ? 0.0f : angle;
    stepsPending_ = true;
}

void Camera::AddTurnRateZ(float amount) {
    turnRateZ_ += amount;
    // A manual turn ends a running smooth turn, which would otherwise keep pulling the camera back
    // to its goal.
    smoothTurn_ = false;
}

void Camera::AddTurnRateX(float amount) {
    turnRateX_ += amount;
    smoothTurn_ = false;
}

void Camera::AddTurnRateY(float amount) {
    turnRateY_ += amount;
    smoothTurn_ = false;
}

void Camera::MoveForwardLevel(float amount) {
    const D3DXVECTOR3 forward = GetDirection();
    D3DXVECTOR3 level(forward.x, forward.y, 0.0f);
    // Looking straight down, the top of the picture is "forward".
    if (D3DXVec3Length(&level) < 0.05f) {
        const D3DXVECTOR3 up = GetUp();
        level = D3DXVECTOR3(up.x, up.y, 0.0f);
    }
    const D3DXVECTOR3 world = Normalized(level) * (amount * kMotionScale);
    D3DXVECTOR3 local;
    // Velocity is kept in camera axes, so the world direction goes through the view matrix here
    // and back through the camera matrix in Update.
    D3DXVec3TransformNormal(&local, &world, &view_);
    velocity_ += local;
}

void Camera::MoveSidewaysLevel(float amount) {
    const D3DXVECTOR3 right = GetRight();
    const D3DXVECTOR3 world = Normalized(D3DXVECTOR3(right.x, right.y, 0.0f)) * (amount * kMotionScale);
    D3DXVECTOR3 local;
    D3DXVec3TransformNormal(&local, &world, &view_);
    velocity_ += local;
}

void Camera::DragYaw(float angle) {
    // During a smooth turn a drag is ignored, because the orbit path would cancel the turn.
    // Otherwise only the offset turns, and the eye follows in the next Update.
    if (smoothTurn_) {
        return;
    }
    offset_ = Rotated(offset_, kWorldUp, angle);
    offsetDragged_ = true;
}

void Camera::DragPitch(float angle) {
    if (smoothTurn_) {
        return;
    }
    const float tilt = GetTilt() + angle;
    // A drag past the margin is ignored as a whole, not shortened: at a tilt of 0.25, an angle of
    // -0.1 leaves the offset unchanged.
    if ((angle < 0.0f && tilt < kDragPoleMargin) || (angle > 0.0f && tilt > D3DX_PI - kDragPoleMargin)) {
        return;
    }
    offset_ = Rotated(offset_, GetRight(), angle);
    offsetDragged_ = true;
}

void Camera::SetAutoAdvance(bool on, float speed) {
    autoAdvance_ = on;
    autoAdvanceSpeed_ = speed * 0.1f * static_cast<float>(core::kStepSeconds);
}

void Camera::SetBounds(const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) {
    boundsMin_ = minimum;
    boundsMax_ = maximum;
}

}  // namespace client
