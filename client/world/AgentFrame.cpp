/*
 * Runs an agent's share of a frame: it keeps voices and particle effects in step with the agent's
 * state, draws its mesh, selection marker and links, and answers picking and mesh size queries.
 * UpdateFrame updates sounds and effects first and then draws. Voices and particle systems belong
 * to the display and are held here only as handles, which the display may drop; a failed update
 * therefore leads to a new one being made. The display itself can be absent, so the methods that
 * need it test the pointer first.
 */
#include <cmath>
#include <numbers>

#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "core/StepRate.h"
#include "platform/gfx/Math.h"

namespace client {

namespace {

// Marks an effect slot that has no particle system.
constexpr std::int32_t kNoSystem = 0xffff;
constexpr std::int32_t kMovingVoice = 0;
constexpr std::int32_t kIdleVoice = 1;
constexpr std::int32_t kAmbientSound = 2;
// Measured from the camera to the far end of a link, not along the link.
constexpr float kLinkReach = 150.0f;
constexpr std::int32_t kLinkWidth = 3;
constexpr std::uint32_t kLinkColour = 0x60806300u;

// A server value's bits; a value that is no integer has none.
std::int32_t Bits(float value) {
    // The upper bound is excluded and the lower one allowed because -2^31 fits in 32 bits and 2^31
    // does not; casting a value outside the range is undefined. The cast drops the fraction, so
    // 5.9 gives 5.
    if (!std::isfinite(value) || value >= 2147483648.0f || value < -2147483648.0f) {
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

float Length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

void Agent::UpdateFrame(bool highlight, std::uint32_t drawValue) {
    // An agent that is hidden or has no mesh is still heard and shows effects, unless kFlagSilent
    // is set. That flag matters only on this path.
    if (hidden_ || (flags_ & kFlagNoMesh) != 0) {
        if ((flags_ & kFlagSilent) == 0) {
            UpdateSounds();
            UpdateEffects();
        }
        return;
    }
    orientation_ = GetOrientation();
    const bool highlighted = highlight && (flags_ & kFlagListed) != 0 && (flags_ & kFlagNoHighlight) == 0;
    // Must precede the drawing: the sound rule for class 52 can change the mesh, and this frame
    // then draws the new one.
    UpdateSounds();
    UpdateEffects();
    WorldPresentation* presentation = theatre_.Presentation();
    if (presentation == nullptr) {
        return;
    }
    // Ids from 0 up are static meshes, -1 draws nothing, and ids below -1 are animated meshes,
    // which also take the velocity and the agent's id.
    if (meshId_ >= 0) {
        // Highlighting requires the listed flag, so 25 takes the place of 8 and never of 40.
        const std::uint32_t mode = highlighted ? 25u : (flags_ & kFlagListed) != 0 ? 8u : 40u;
        presentation->RenderMesh(meshId_, GetWorldMatrix(), mode, scale_, drawValue);
    } else if (meshId_ < -1) {
        presentation->RenderAnimatedMesh(meshId_, GetWorldMatrix(), GetVelocity(), scale_, id_.id);
    }
    if (selected_ != 0) {
        DrawSelectionMarker(*presentation);
    }
}

void Agent::DrawSelectionMarker(WorldPresentation& presentation) {
    Quaternion q = GetOrientation();
    // D3DX multiplication applies its first operand first, so the quarter turn about x happens in
    // the agent's own frame, before its orientation.
    if (kind_ == 2 || classId_ == 80) {
        Quaternion upright;
        const Vector3 xAxis(1.0f, 0.0f, 0.0f);
        platform::D3DXQuaternionRotationAxis(&upright, &xAxis, -std::numbers::pi_v<float> * 0.5f);
        platform::D3DXQuaternionMultiply(&q, &upright, &q);
    }
    Vector3 axis(0.0f, 0.0f, 1.0f);
    float angle = 0.0f;
    platform::D3DXQuaternionToAxisAngle(&q, &axis, &angle);
    // A quaternion without rotation has a zero vector part and so yields no usable axis; any unit
    // axis with angle 0 stands for the same thing.
    if (Length(axis) < 1e-6f) {
        axis = Vector3(0.0f, 0.0f, 1.0f);
        angle = 0.0f;
    }
    const float s = static_cast<float>(std::sin(theatre_.PulseSeconds()));
    // Squaring the sine keeps the pulse positive, so the factor swings between 0.4 and 0.6. With
    // scale 2 and mesh radius 10 the marker grows from 8 to 12 and back.
    const float size = (s * s * 0.2f + 0.4f) * scale_ * GetMeshRadius();
    presentation.RenderMarker(GetMeshCentre(), axis, angle, size);
}

// Decides from the agent's current state whether the slot's effect should exist in this frame;
// RunEffect asks again each time.
bool Agent::EffectRuns(const EffectSlot& slot) const {
    switch (slot.mode) {
        case 1:
        case 2:
            return motion_ != nullptr && motion_->IsMoving();
        case 3:
            return svar_[0] != 0.0f;
        case 4: {
            float amount = 0.0f;
            float capacity = 0.0f;
            // A failed resource lookup counts as not running.
            return GetResource(3, amount, capacity) && amount >= 1000.0f;
        }
        case 5:
            // Modes 5, 6 and 7 each read their own two-bit field of the same value and run only
            // when that field equals 1. For 21, binary 010101, all three run; for 3 the lowest
            // field is 3, so mode 5 does not.
            return (Bits(svar_[1]) & 3) == 1;
        case 6:
            return (Bits(svar_[1]) & 0x0C) == 4;
        case 7:
            return (Bits(svar_[1]) & 0x30) == 0x10;
        case 8:
            return GetStatusBits() != 0;
        case 12:
            return (Bits(gsvar_[1]) & 1) != 0;
        default:
            return true;
    }
}

void Agent::RunEffect(EffectSlot& slot, WorldPresentation& presentation) {
    Vector3 place(position_[0] + slot.offset.x, position_[1] + slot.offset.y, position_[2] + slot.offset.z);
    // Here the offset turns with the agent; in the other modes it keeps its world direction.
    if (slot.mode == 2) {
        platform::D3DXVec3TransformCoord(&place, &slot.offset, &GetWorldMatrix());
    }
    // The template stays in the slot when the system is released, so the effect can start again
    // once its condition holds.
    if (!EffectRuns(slot)) {
        if (slot.systemId != kNoSystem) {
            presentation.ReleaseParticleSystem(slot.systemId);
            slot.systemId = kNoSystem;
        }
        return;
    }
    Vector3 direction(0.0f, 0.0f, 0.0f);
    // Stays null for an effect without a direction; otherwise it points at the local vector above,
    // which is valid only during this call.
    const Vector3* turn = nullptr;
    if (slot.mode == 1 || slot.mode == 2) {
        direction = GetVelocity();
        turn = &direction;
    }
    // Comes after the velocity case and overrides it when both apply.
    if (slot.orient != 0) {
        const Vector3 back(0.0f, 0.0f, -1.0f);
        platform::D3DXMATRIX rotation;
        const Quaternion q = GetOrientation();
        platform::D3DXMatrixRotationQuaternion(&rotation, &q);
        platform::D3DXVec3TransformNormal(&direction, &back, &rotation);
        turn = &direction;
    }
    if (slot.systemId != kNoSystem && presentation.PlaceParticleSystem(slot.systemId, place, turn)) {
        return;
    }
    // The display dropped the system (or there was none): make a new one.
    std::int32_t system = kNoSystem;
    if (!presentation.CreateParticleSystem(slot.templateId, system)) {
        // Clearing the template makes UpdateEffects skip the slot, so a failed creation is not
        // retried every frame.
        slot.templateId = 0;
        slot.systemId = kNoSystem;
        return;
    }
    slot.systemId = system;
    presentation.PlaceParticleSystem(system, place, turn);
}

void Agent::UpdateEffects() {
    WorldPresentation* presentation = theatre_.Presentation();
    if (presentation == nullptr) {
        return;
    }
    for (EffectSlot& slot : effects_) {
        if (slot.templateId != 0) {
            RunEffect(slot, *presentation);
        }
    }
}

// Handle 0 means no voice. It is cleared even when there is no display left to stop it.
void Agent::StopVoice(std::int32_t which) {
    std::int32_t& voice = voices_[static_cast<std::size_t>(which)];
    if (voice != 0) {
        if (WorldPresentation* presentation = theatre_.Presentation()) {
            presentation->StopVoice(voice);
        }
        voice = 0;
    }
}

// Refreshes a running voice, or starts one if mayStart allows it. A refused update means the
// handle is no longer good, so it is forgotten before a new start.
void Agent::KeepVoice(std::int32_t which, std::int32_t soundId, bool mayStart,
                      WorldPresentation& presentation) {
    const std::size_t i = static_cast<std::size_t>(which);
    VoiceSource source;
    source.squareX = squareX_;
    source.squareY = squareY_;
    source.position = GetPosition();
    if (which == kMovingVoice) {
        // Voices hear velocities per second; the controller's are per step.
        source.velocity = GetVelocity() * core::kStepsPerSecondF;
    }
    source.minDistance = minDistances_[i];
    // A maximum that does not exceed the minimum is replaced: minimum 5 with maximum 0 gives 500.
    source.maxDistance = maxDistances_[i] > minDistances_[i] ? maxDistances_[i] : 100.0f * minDistances_[i];
    if (voices_[i] != 0 && presentation.UpdateVoice(voices_[i], source)) {
        return;
    }
    voices_[i] = 0;
    if (mayStart) {
        voices_[i] = presentation.StartVoice(soundId);
        if (voices_[i] != 0) {
            // A new voice gets its place and distances at once rather than a frame later.
            presentation.UpdateVoice(voices_[i], source);
        }
    }
}

// Returns true when a class rule has settled the idle voice, which tells UpdateSounds not to start
// it. Class 80 and classes without a rule return false and leave it to the general handling.
bool Agent::ApplySoundRules(WorldPresentation& presentation) {
    bool runs = false;
    switch (classId_) {
        case 50:
        case 64:
        case 66:
            runs = svar_[0] != 0.0f;
            break;
        case 51:
        case 63:
        case 65:
            runs = GetStatusBits() != 0;
            break;
        case 52:
            runs = svar_[0] != 0.0f;
            // Compared first, so SetMesh is called only when the state flips and not on every
            // frame.
            if (meshId_ != (runs ? 84 : 4)) {
                SetMesh(runs ? 84 : 4);
            }
            break;
        case 80:
            return false;
        default:
            StopVoice(kMovingVoice);
            return false;
    }
    const std::int32_t idle = soundIds_[kIdleVoice];
    if (runs && idle >= 0 && presentation.IsThreeDSoundLoaded(idle)) {
        KeepVoice(kIdleVoice, idle, true, presentation);
    } else if (!runs) {
        StopVoice(kIdleVoice);
    }
    return true;
}

void Agent::UpdateSounds() {
    WorldPresentation* presentation = theatre_.Presentation();
    if (presentation == nullptr) {
        return;
    }
    if (!presentation->ThreeDSoundRunning()) {
        StopSounds();
        return;
    }
    const std::int32_t moving = soundIds_[kMovingVoice];
    bool decided = false;
    if (motion_ != nullptr && motion_->IsMoving() && moving >= 0 &&
        presentation->IsThreeDSoundLoaded(moving)) {
        KeepVoice(kMovingVoice, moving, true, *presentation);
    } else {
        decided = ApplySoundRules(*presentation);
    }
    const std::int32_t idle = soundIds_[kIdleVoice];
    // After a class rule this only refreshes a voice that is already running; a voice the rule has
    // just stopped has handle 0 and stays off.
    if (idle >= 0 && presentation->IsThreeDSoundLoaded(idle) && (!decided || voices_[kIdleVoice] != 0)) {
        KeepVoice(kIdleVoice, idle, !decided, *presentation);
    }
    // However many impacts were counted since the last update, one sound is played for them.
    if (impacts_ > 0) {
        impacts_ = 0;
        PlaySounds();
    }
}

void Agent::PlaySounds() {
    WorldPresentation* presentation = theatre_.Presentation();
    const std::int32_t ambient = soundIds_[kAmbientSound];
    Vector3 camera;
    // The order of the tests matters: the camera position must be fetched before the distance is
    // computed from it.
    if (presentation == nullptr || ambient < 0 || !presentation->ThreeDSoundRunning() ||
        !presentation->IsThreeDSoundLoaded(ambient) || !presentation->GetCameraPosition(camera) ||
        Length(camera - GetPosition()) > audibleDistance_) {
        return;
    }
    VoiceSource source;
    source.squareX = squareX_;
    source.squareY = squareY_;
    source.position = GetPosition();
    source.minDistance = minDistances_[kIdleVoice];
    source.maxDistance =
        audibleDistance_ > source.minDistance ? audibleDistance_ : 100.0f * source.minDistance;
    presentation->PlayOnce(ambient, source);
}

void Agent::DrawLinks(const ClientTheatre& theatre) {
    WorldPresentation* presentation = theatre_.Presentation();
    Vector3 camera;
    float x0 = 0.0f;
    float y0 = 0.0f;
    if (presentation == nullptr || !presentation->GetCameraPosition(camera) ||
        !presentation->ScreenPoint(GetPosition(), x0, y0)) {
        return;
    }
    for (const AgentId& id : links_) {
        const Agent* other = id.IsNone() ? nullptr : theatre.FindAgent(id);
        // Skips a link that is unset, unresolved, points back to this agent or leads into another
        // square.
        if (other == nullptr || other == this || other->squareX_ != squareX_ || other->squareY_ != squareY_) {
            continue;
        }
        const Vector3 end = other->GetPosition();
        float x1 = 0.0f;
        float y1 = 0.0f;
        if (Length(end - camera) > kLinkReach || !presentation->ScreenPoint(end, x1, y1)) {
            continue;
        }
        presentation->ThickLine(static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0),
                                static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1), kLinkWidth,
                                kLinkColour);
    }
}

bool Agent::Intersect(float screenX, float screenY, float& distance) {
    WorldPresentation* presentation = theatre_.Presentation();
    return presentation != nullptr && meshId_ >= 0 &&
           presentation->IntersectMesh(screenX, screenY, meshId_, GetWorldMatrix(), scale_, distance);
}

const Vector3& Agent::GetMeshCentre() {
    const platform::D3DXMATRIX& world = GetWorldMatrix();
    // The centre is cached until meshCentreValid_ is cleared, so code that moves the agent or
    // changes its mesh has to clear it. Without a static mesh the origin is transformed instead,
    // giving the agent's own place.
    if (!meshCentreValid_) {
        WorldPresentation* presentation = theatre_.Presentation();
        const Vector3 own = presentation != nullptr && meshId_ >= 0 ? presentation->MeshCentre(meshId_)
                                                                    : Vector3(0.0f, 0.0f, 0.0f);
        platform::D3DXVec3TransformCoord(&meshCentre_, &own, &world);
        meshCentreValid_ = true;
    }
    return meshCentre_;
}

float Agent::GetMeshRadius() const {
    WorldPresentation* presentation = theatre_.Presentation();
    return presentation != nullptr && meshId_ >= 0 ? presentation->MeshRadius(meshId_) : 0.0f;
}

void Agent::SetEffectSlot(std::int32_t slot, const EffectSlot& effect) {
    if (slot < 0 || slot >= static_cast<std::int32_t>(effects_.size())) {
        return;
    }
    EffectSlot& target = effects_[static_cast<std::size_t>(slot)];
    WorldPresentation* presentation = theatre_.Presentation();
    if (target.systemId != kNoSystem && presentation != nullptr) {
        presentation->DestroyParticleSystem(target.systemId);
    }
    target = effect;
    // The copied id may belong to another slot's system, so it is discarded and RunEffect creates
    // a fresh one for this slot.
    target.systemId = kNoSystem;
}

// Deselecting drops the mark as well, so -1 is what remains for an unselected agent.
void Agent::SetSelected(bool selected, std::int32_t mark) {
    selected_ = selected ? 1 : 0;
    selectionMark_ = selected ? mark : -1;
}

bool Agent::ObjectSelectionMark(std::int32_t& mark) const {
    mark = selected_ != 0 ? selectionMark_ : -1;
    return selected_ != 0;
}

}  // namespace client
