/*
 * Moves a rigid body over a landscape one fixed time step at a time, and loads its state and
 * controls from packed bytes. Step is the driver: it turns the body, sums the forces, then
 * advances in sub-steps, querying the landscape for a hit and handing each contact to Slide or
 * Bounce until the time is used up. The mode (rest, surface or free) links one step to the next,
 * since it picks the turning and control rules before the new contacts are known. The orientation
 * quaternion and the forward, right and up axes describe the same pose twice, so changes to one
 * are carried into the other.
 */
#include "client/world/DynamicsBody.h"

#include <algorithm>
#include <cmath>

#include "core/StepRate.h"
#include "platform/base/ByteReader.h"
#include "platform/gfx/Math.h"

namespace client {
namespace {

using platform::D3DXMATRIX;

DoubleVector Row(const D3DXMATRIX& m, int row) {
    return {m.m[row][0], m.m[row][1], m.m[row][2]};
}

// The rows are the images of the body's x, y and z axes, the layout UpdateAxes reads back.
// Starting from the identity leaves the fourth row and column neutral. Normalising at the end
// removes the drift from narrowing doubles to floats.
Quaternion FromRows(const DoubleVector& a, const DoubleVector& b, const DoubleVector& c) {
    D3DXMATRIX m;
    platform::D3DXMatrixIdentity(&m);
    const DoubleVector rows[3] = {a, b, c};
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = static_cast<float>(rows[r].x);
        m.m[r][1] = static_cast<float>(rows[r].y);
        m.m[r][2] = static_cast<float>(rows[r].z);
    }
    Quaternion q;
    platform::D3DXQuaternionRotationMatrix(&q, &m);
    platform::D3DXQuaternionNormalize(&q, &q);
    return q;
}

// v turned by angle radians about a unit axis.
DoubleVector RotateAbout(const DoubleVector& v, const DoubleVector& axis, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0 - c));
}

// If low exceeds high, the result is low.
double Clamp(double value, double low, double high) {
    return std::max(low, std::min(high, value));
}

// Zero gives zero, so a component without motion gets no friction direction.
double Sign(double value) {
    return value < 0.0 ? -1.0 : (value > 0.0 ? 1.0 : 0.0);
}

// Fails on non-finite parts or a length too near zero to divide by; otherwise stores the unit
// quaternion. For example (0, 0, 0, 2) has length 2 and becomes (0, 0, 0, 1).
bool ReadQuaternion(platform::ByteReader& in, Quaternion& q) {
    q.x = in.f32();
    q.y = in.f32();
    q.z = in.f32();
    q.w = in.f32();
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        return false;
    }
    const double length =
        std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
    if (!(length > 1e-6) || !std::isfinite(length)) {
        return false;
    }
    q = Quaternion(static_cast<float>(q.x / length), static_cast<float>(q.y / length),
                   static_cast<float>(q.z / length), static_cast<float>(q.w / length));
    return true;
}

DoubleVector ReadVector(platform::ByteReader& in) {
    DoubleVector v;
    v.x = in.f64();
    v.y = in.f64();
    v.z = in.f64();
    return v;
}

}  // namespace

std::optional<MotionState> MotionState::Read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSize) {
        return std::nullopt;
    }
    // Bytes beyond kSize are ignored. The order of the reads below is the layout of the record, so
    // they can't be rearranged.
    platform::ByteReader in(bytes.first(kSize));
    MotionState state;
    state.mode = in.u8();
    if (state.mode < 1 || state.mode > 3 || !ReadQuaternion(in, state.orientation)) {
        return std::nullopt;
    }
    state.position = ReadVector(in);
    state.velocity = ReadVector(in);
    state.pendingForce = ReadVector(in);
    state.restCount = in.u8();
    state.contactTriangle = in.i32();
    // The reader's status is checked once, after the last field, instead of after each read.
    if (!in.ok() || !state.position.IsFinite() || !state.velocity.IsFinite() ||
        !state.pendingForce.IsFinite()) {
        return std::nullopt;
    }
    return state;
}

std::optional<BodyControls> BodyControls::Read(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSize) {
        return std::nullopt;
    }
    platform::ByteReader in(bytes.first(kSize));
    BodyControls controls;
    // Any non-zero byte counts as true.
    for (bool& flag : controls.flags) {
        flag = in.u8() != 0;
    }
    for (float& value : controls.values) {
        value = in.f32();
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    if (!ReadQuaternion(in, controls.spinPerStep) || !in.ok()) {
        return std::nullopt;
    }
    return controls;
}

// cos(0.5) is about 0.878. The starting pose faces +x, which SetForward completes with right along
// +y and up along -z.
DynamicsBody::DynamicsBody(float bodyMass) : mass(bodyMass), slideCosine(std::cos(0.5f)) {
    SetForward({1.0, 0.0, 0.0});
}

// The third row holds the downward axis, so up is its negative. Call this after each direct change
// to orientation, because the movement code reads the axes and not the quaternion.
void DynamicsBody::UpdateAxes() {
    D3DXMATRIX m;
    platform::D3DXMatrixRotationQuaternion(&m, &orientation);
    forward = Row(m, 0);
    right = Row(m, 1);
    up = -Row(m, 2);
}

void DynamicsBody::SetForward(const DoubleVector& direction) {
    forward = direction.Normalised();
    // Crossing with z breaks down when the direction is nearly parallel to it, so x stands in
    // there: for (0, 0, 1) right becomes (0, -1, 0). The test reads z before normalising and
    // therefore expects a direction of unit length.
    const DoubleVector reference = std::fabs(std::fabs(direction.z) - 1.0) <= 0.01
                                       ? DoubleVector{1.0, 0.0, 0.0}
                                       : DoubleVector{0.0, 0.0, 1.0};
    right = reference.Cross(forward).Normalised();
    const DoubleVector third = forward.Cross(right);
    up = -third;
    orientation = FromRows(forward, right, third);
}

// Expects a unit normal and a forward axis already lying in the surface; Step assigns forward
// first for this reason. Otherwise the three rows wouldn't be perpendicular.
void DynamicsBody::OrientToSurface(const DoubleVector& normal) {
    up = normal;
    right = (-normal).Cross(forward).Normalised();
    orientation = FromRows(forward, right, forward.Cross(right));
    // Reads the axes back from the float quaternion so that both forms of the pose agree to the
    // last bit.
    UpdateAxes();
}

void DynamicsBody::ComeToRest() {
    velocity = {};
    mode = kModeRest;
    restCount = 0;
}

// The angle runs from +y towards +x: facing +y gives 0, +x gives pi/2, and -x gives -pi/2, which
// is shifted to 3*pi/2.
float DynamicsBody::GetHeading() const {
    double heading = std::atan2(forward.x, forward.y);
    if (heading < 0.0) {
        heading += 2.0 * M_PI;
    }
    return static_cast<float>(heading);
}

// Indices without a case are ignored. The two switches, 4 and 12, treat any non-zero value as on.
void DynamicsBody::SetParameter(std::int32_t index, float value) {
    switch (index) {
        case 1:
            dragFactor = value;
            break;
        case 2:
            mass = value;
            break;
        case 3:
            impactReportSpeed = value;
            break;
        case 4:
            keepOrientation = value != 0.0f;
            break;
        case 5:
            forwardPushLimit = value;
            break;
        case 6:
            forwardBrakeLimit = value;
            break;
        case 7:
            sideLimit = value;
            break;
        case 8:
            verticalLimit = value;
            break;
        case 9:
            slideAngle = value;
            break;
        case 10:
            slideCosine = value;
            break;
        case 11:
            word = value;
            break;
        case 12:
            gravity = value != 0.0f;
            break;
        default:
            break;
    }
}

void DynamicsBody::SetPosition(const DoubleVector& p) {
    position = p;
    // A body at rest is skipped by Step's movement code, so moving it by hand has to wake it.
    Wake();
}

void DynamicsBody::SetOrientation(const Quaternion& q) {
    orientation = q;
    UpdateAxes();
}

// Takes the mode from the state as it is, so a resting state leaves the body at rest. The axes
// aren't part of the state and are rebuilt last from the new orientation.
void DynamicsBody::SetMotionState(const MotionState& state) {
    mode = state.mode;
    orientation = state.orientation;
    position = state.position;
    velocity = state.velocity;
    pendingForce = state.pendingForce;
    restCount = state.restCount;
    contactTriangle = state.contactTriangle;
    UpdateAxes();
}

bool DynamicsBody::ApplyMotionMessage(const MotionState& state) {
    SetMotionState(state);
    return true;
}

bool DynamicsBody::ApplyFullState(const BodyControls& controls, const MotionState& state) {
    // Position in these two tables is the index in BodyControls, so entry 0 of the flags is
    // gravity and entry 0 of the values is contactForwardTarget. Reordering a row would silently
    // send incoming data to another field.
    bool* const flags[10] = {&gravity,
                             &contactForwardControl,
                             &contactSideControl,
                             &freeForwardControl,
                             &freeSideControl,
                             &verticalControl,
                             &yawWithSpeed,
                             &yawConstant,
                             &spinA,
                             &spinB};
    float* const values[10] = {&contactForwardTarget, &contactSideTarget, &freeForwardTarget, &freeSideTarget,
                               &verticalTarget,       &carriedValue,      &yawPerSpeed,       &yawRate,
                               &carriedPair[0],       &carriedPair[1]};
    for (int i = 0; i < 10; ++i) {
        *flags[i] = controls.flags[i];
        *values[i] = controls.values[i];
    }
    spinPerStep = controls.spinPerStep;
    SetMotionState(state);
    return true;
}

bool DynamicsBody::ApplyState(const MotionState& state) {
    SetMotionState(state);
    return true;
}

bool DynamicsBody::ApplyOrientationOnly(const MotionState& state) {
    SetMotionState(state);
    return true;
}

// Gravity is left out, since it doesn't count as a control. Step asks this before forcing a body
// to rest when its sub-steps run out.
bool DynamicsBody::AnyControl() const {
    return contactForwardControl || contactSideControl || freeForwardControl || freeSideControl ||
           verticalControl || yawWithSpeed || yawConstant || spinA || spinB;
}

// Runs before the forces are summed, so it acts on the mode and contact normal left by the
// previous step. Both branches rotate the velocity along with the body, which keeps the speed the
// caller has already measured.
void DynamicsBody::Turn(double speed) {
    if (mode == kModeSurface && (yawWithSpeed || yawConstant)) {
        double angle = yawRate * core::kStepSeconds;
        if (yawWithSpeed) {
            // Replaces the constant rate when both flags are set. This angle is per step, not per
            // second, and changes sign when the body moves backwards, as with a steered vehicle in
            // reverse.
            angle = yawPerSpeed * speed * (forward.Dot(velocity) < 0.0 ? -1.0 : 1.0);
        }
        // The body's own z axis points down, so -z is up in its local frame. Placing the turn
        // first in the multiplication applies it in that frame, before the existing orientation.
        const Vector3 localUp(0.0f, 0.0f, -1.0f);
        Quaternion turn;
        platform::D3DXQuaternionRotationAxis(&turn, &localUp, static_cast<float>(angle));
        platform::D3DXQuaternionMultiply(&orientation, &turn, &orientation);
        platform::D3DXQuaternionNormalize(&orientation, &orientation);
        UpdateAxes();
        const DoubleVector axis =
            DoubleVector{contactNormal[0], contactNormal[1], contactNormal[2]}.Normalised();
        velocity = RotateAbout(velocity, axis, angle);
    } else if (mode == kModeFree && (yawConstant || spinA || spinB)) {
        // Takes the velocity apart along the old axes and rebuilds it below along the new ones, so
        // a body flying straight ahead still flies straight ahead after the spin. This has to be
        // read before orientation changes.
        const DoubleVector local{velocity.Dot(forward), velocity.Dot(right), velocity.Dot(-up)};
        platform::D3DXQuaternionMultiply(&orientation, &spinPerStep, &orientation);
        platform::D3DXQuaternionNormalize(&orientation, &orientation);
        UpdateAxes();
        velocity = forward * local.x + right * local.y + (-up) * local.z;
    }
}

// Each control asks for the force that would reach its target speed in one step, less what the
// summed force already supplies along that axis. With target 5, speed 3 and mass 2 that is 4 times
// the steps per second, before the subtraction. The limits are accelerations, hence the factor m.
// Every control sees the force added by those before it.
void DynamicsBody::ApplyControllers(DoubleVector& force) const {
    const double m = mass;
    if (verticalControl) {
        const double f =
            Clamp((verticalTarget - up.Dot(velocity)) * m * core::kStepsPerSecond - up.Dot(force),
                  -verticalLimit * m, verticalLimit * m);
        force += up * f;
    }
    // On a surface, Slide handles forward and side control within the contact plane instead.
    if (mode != kModeFree) {
        return;
    }
    if (freeForwardControl) {
        const double f = Clamp(
            (freeForwardTarget - forward.Dot(velocity)) * m * core::kStepsPerSecond - forward.Dot(force),
            -forwardBrakeLimit * m, forwardPushLimit * m);
        force += forward * f;
    }
    if (freeSideControl) {
        const double f =
            Clamp((freeSideTarget - right.Dot(velocity)) * m * core::kStepsPerSecond - right.Dot(force),
                  -sideLimit * m, sideLimit * m);
        force += right * f;
    }
}

// What one sub-step works with.
struct DynamicsBody::SubStep {
    DoubleVector force;
    DoubleVector acceleration;
    DoubleVector oldVelocity;
    DoubleVector move;   // the whole intended move of the sub-step
    DoubleVector toHit;  // from the old position to the hit
    DoubleVector inPlaneForward, inPlaneSide;
    double time = 0.0;  // remaining time of the step
    double squaredDistance = 0.0;
};

// Turns a contact into motion along the surface: it redirects the velocity, drops the force
// component along the normal, and adds friction and contact controls. Expects a unit normal,
// in-plane axes already set, and s.time already reduced to what is left after the hit.
void DynamicsBody::Slide(SubStep& s, const DoubleVector& n, const PhysicalMaterial& own) {
    mode = kModeSurface;
    const DoubleVector vOld = s.oldVelocity;
    const DoubleVector planePart = vOld - n * vOld.Dot(n);
    // Keeps the full speed and changes just the direction: (3, 0, 4) against normal (0, 0, -1) has
    // plane part (3, 0, 0) and becomes (5, 0, 0). A head-on velocity has no plane part to follow
    // and becomes zero.
    velocity = planePart.Length() > 1e-12 ? planePart.Normalised() * vOld.Length() : DoubleVector{};

    // Negative when the force presses into the surface. That sign makes the friction products
    // below point against the motion.
    const double load = n.Dot(s.force);
    const DoubleVector inPlane = s.force - n * load;
    const DoubleVector& f = s.inPlaneForward;
    const DoubleVector& side = s.inPlaneSide;
    const double m = mass;
    DoubleVector friction;
    const double muAlong = (own.frictionAlong + contactMaterial.frictionAlong) / 2.0;
    const double muAcross = (own.frictionAcross + contactMaterial.frictionAcross) / 2.0;
    const double speedSquared = velocity.LengthSquared();
    if (speedSquared > 0.0) {
        const double vf = velocity.Dot(f);
        const double vs = velocity.Dot(side);
        // Friction is split by each axis's share of the squared speed: in-plane speeds 3 and 4
        // give shares 9/25 and 16/25. The clamp stops at the force that would cancel that
        // component within one full step, so friction can't reverse it.
        const double along =
            Clamp(vf * vf / speedSquared * Sign(vf) * muAlong * load,
                  -std::fabs(vf) * m * core::kStepsPerSecond, std::fabs(vf) * m * core::kStepsPerSecond);
        const double across =
            Clamp(vs * vs / speedSquared * Sign(vs) * muAcross * load,
                  -std::fabs(vs) * m * core::kStepsPerSecond, std::fabs(vs) * m * core::kStepsPerSecond);
        friction = f * along + side * across;
    } else if (inPlane.LengthSquared() > 0.0) {
        // Without motion, friction works against the in-plane force instead. The clamp lets it
        // cancel that force at most, so a standing body isn't pushed backwards by its own
        // friction.
        const double pSquared = inPlane.LengthSquared();
        const double pf = inPlane.Dot(f);
        const double ps = inPlane.Dot(side);
        const double along =
            Clamp(pf * pf / pSquared * Sign(pf) * muAlong * load, -std::fabs(pf), std::fabs(pf));
        const double across =
            Clamp(ps * ps / pSquared * Sign(ps) * muAcross * load, -std::fabs(ps), std::fabs(ps));
        friction = f * along + side * across;
    }
    DoubleVector control;
    // The controls aim to reach their target in the remaining time, and the floor keeps the
    // division finite when almost none is left.
    const double t = std::max(s.time, 1e-6);
    if (contactForwardControl) {
        const double c = Clamp((contactForwardTarget - velocity.Dot(f)) / t * m - inPlane.Dot(f),
                               -forwardBrakeLimit * m, forwardPushLimit * m);
        control += f * c;
    }
    if (contactSideControl) {
        const double c = Clamp((contactSideTarget - velocity.Dot(side)) / t * m - inPlane.Dot(side),
                               -sideLimit * m, sideLimit * m);
        control += side * c;
    }
    s.force = inPlane + friction + control;
    s.acceleration = s.force / m;
}

// Recovers the velocity at the hit, takes the time used off s.time, reflects the velocity and
// returns the speed at impact. The whole speed is returned, not just the part along the normal.
double DynamicsBody::Bounce(SubStep& s, const DoubleVector& n, const PhysicalMaterial& own) {
    mode = kModeFree;
    const double vOld[3] = {s.oldVelocity.x, s.oldVelocity.y, s.oldVelocity.z};
    const double a[3] = {s.acceleration.x, s.acceleration.y, s.acceleration.z};
    const double d[3] = {s.toHit.x, s.toHit.y, s.toHit.z};
    double hit[3];
    for (int i = 0; i < 3; ++i) {
        if (a[i] == 0.0) {
            hit[i] = vOld[i];
        } else {
            // Uses v*v = v0*v0 + 2*a*d on each axis: v0 = 3, a = 8 and d = 1 give 5. The root has
            // lost its sign, so the direction of travel supplies it. The max guards against a
            // negative radicand.
            const double magnitude = std::sqrt(std::max(0.0, vOld[i] * vOld[i] + 2.0 * a[i] * d[i]));
            hit[i] = d[i] < 0.0 ? -magnitude : magnitude;
        }
    }
    // One axis is enough to find the time. An accelerated one gives (5 - 3) / 8 = 0.25 in the
    // example above; if none is found or the time comes out negative, distance over old velocity
    // is used.
    double timeToHit = -1.0;
    for (int i : {2, 1, 0}) {
        if (a[i] != 0.0) {
            timeToHit = (hit[i] - vOld[i]) / a[i];
            break;
        }
    }
    if (timeToHit < 0.0) {
        for (int i : {2, 0, 1}) {
            if (vOld[i] != 0.0) {
                timeToHit = d[i] / vOld[i];
                break;
            }
        }
    }
    // A non-finite time counts as zero, and the clamp keeps the remaining time from growing or
    // going below zero.
    s.time -= Clamp(std::isfinite(timeToHit) ? timeToHit : 0.0, 0.0, s.time);
    const DoubleVector vHit{hit[0], hit[1], hit[2]};
    const double e = (own.restitution + contactMaterial.restitution) / 2.0;
    // With e = 0.5, a velocity of 4 along z against normal (0, 0, -1) leaves at -2: the part into
    // the surface is reversed and halved, while the part along it is untouched. An e of 0 would
    // only remove the part into the surface.
    velocity = vHit - n * ((1.0 + e) * vHit.Dot(n));
    restCount = 0;
    return vHit.Length();
}

void DynamicsBody::Step(const LandscapeQuery* landscape, ImpactCallback callback, void* context,
                        const PhysicalMaterial& own, float outPosition[3]) {
    DoubleVector force = pendingForce;
    // The force lasts for one step and is cleared even when the body is at rest.
    pendingForce = {};
    bool impact = false;
    bool bounced = false;
    double impactSpeed = 0.0;
    if (mode != kModeRest) {
        const double speed = velocity.Length();
        Turn(speed);
        if (gravity) {
            force.z += mass * kGravity;
        }
        if (speed > 0.0) {
            // The drag grows with the square of the speed: dividing by speed once turns velocity
            // into a direction. It follows Turn so that it opposes the turned velocity.
            force -= velocity * (dragFactor * mass * speed * speed / speed);
        }
        // Comes last because the controls subtract the forces gathered so far.
        ApplyControllers(force);
        // Kept apart because Slide overwrites the working force with an in-plane one, and a bounce
        // has to return to the full set.
        const DoubleVector startForce = force;
        const DoubleVector startAcceleration = force / mass;
        SubStep s;
        s.force = startForce;
        s.acceleration = startAcceleration;
        s.time = core::kStepSeconds;
        std::int32_t subSteps = 0;
        bool finished = false;
        while (subSteps < kMaxSubSteps) {
            ++subSteps;
            const DoubleVector pOld = position;
            s.oldVelocity = velocity;
            const DoubleVector vNew = s.oldVelocity + s.acceleration * s.time;
            // The mean of old and new velocity gives the exact move under constant acceleration: 2
            // rising to 3 over 0.1 covers 0.25.
            s.move = (s.oldVelocity + vNew) * (s.time / 2.0);
            position = pOld + s.move;
            velocity = vNew;
            if (s.move.Length() <= minimumMove) {
                // Position is put back but the new velocity stays, so a small acceleration can
                // build up over later steps until the move is large enough. With a non-negative
                // minimumMove this also keeps a zero length out of the divisions below.
                position = pOld;
                finished = true;
                break;
            }
            DoubleVector hit;
            LandscapeContact triangle;
            std::uint32_t index = 0;
            PhysicalMaterial material = PhysicalMaterial::Missing();
            const std::int32_t result = landscape != nullptr
                                            ? landscape->Query(pOld, position, hit, s.toHit,
                                                               s.squaredDistance, triangle, index, material)
                                            : 0;
            // Nothing was hit, or there is no landscape: the whole move stands and the body is in
            // free motion.
            if (result == 0) {
                mode = kModeFree;
                contactTriangle = -1;
                hasContactTriangle = false;
                restCount = 0;
                finished = true;
                break;
            }
            const double fraction = std::sqrt(s.squaredDistance) / s.move.Length();
            position = hit;
            for (int i = 0; i < 3; ++i) {
                contactNormal[i] = triangle.normal[i];
            }
            const DoubleVector n =
                DoubleVector{triangle.normal[0], triangle.normal[1], triangle.normal[2]}.Normalised();
            contactTriangle = static_cast<std::int32_t>(index);
            hasContactTriangle = true;
            contactMaterial = material;
            // When forward is nearly parallel to the normal, this cross product has no usable
            // direction. The body's own axes are used then, and the pose isn't aligned to the
            // surface.
            const DoubleVector side = forward.Cross(n);
            const bool fallBack = side.Length() < 0.001;
            s.inPlaneSide = fallBack ? right : side.Normalised();
            s.inPlaneForward = fallBack ? forward : n.Cross(s.inPlaneSide).Normalised();
            if (!keepOrientation && !fallBack) {
                forward = s.inPlaneForward;
                OrientToSurface(n);
            }
            // Compares a squared distance. The count carries over between steps, so it takes
            // repeated short moves into contact to settle; a longer move, a miss or a bounce
            // starts it again. Active yaw on the surface prevents settling here.
            if (s.squaredDistance < kRestDistance) {
                ++restCount;
                if (restCount >= kRestContacts && !yawWithSpeed && !yawConstant) {
                    ComeToRest();
                    finished = true;
                    break;
                }
            } else {
                restCount = 0;
            }
            // This result ends the step at the hit position, with the updated velocity kept and
            // the remaining time dropped.
            if (result == 2) {
                mode = kModeSurface;
                finished = true;
                break;
            }
            // Cosine of the angle between the move and the inward normal: 1 is head-on and 0 is
            // grazing. At the initial threshold of about 0.878, hits more than 0.5 radians from
            // head-on slide, as do very near ones; the rest bounce.
            const double approach = -(s.move / s.move.Length()).Dot(n);
            if (approach < slideCosine || s.squaredDistance < kSlideDistance) {
                // Treats the motion as uniform: a hit a quarter of the way along leaves three
                // quarters of the time. Slide needs this done first, as its controls divide by the
                // remaining time.
                s.time -= Clamp(fraction, 0.0, 1.0) * s.time;
                Slide(s, n, own);
            } else {
                const double hitSpeed = Bounce(s, n, own);
                // Only the first bounce of a step can be reported, whatever the later ones do.
                if (!bounced) {
                    bounced = true;
                    impact = hitSpeed >= impactReportSpeed;
                    impactSpeed = hitSpeed;
                }
                s.force = startForce;
                s.acceleration = startAcceleration;
            }
            if (s.time <= 0.001) {
                finished = true;
                break;
            }
        }
        // The sub-steps ran out with time still left, as when a body is caught between surfaces.
        // It's put to rest unless a control is still driving it.
        if (!finished && s.time > 0.001 && !AnyControl()) {
            ComeToRest();
        }
    }
    // Called after the movement is finished, so the callback runs with the body in its final state
    // for this step.
    if (impact && callback != nullptr) {
        callback(AgentId{0, -1}, static_cast<float>(impactSpeed), context);
    }
    // Written for resting bodies too, so the caller gets a position from every step.
    outPosition[0] = static_cast<float>(position.x);
    outPosition[1] = static_cast<float>(position.y);
    outPosition[2] = static_cast<float>(position.z);
}

}  // namespace client
