#include "client/world/Agent.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/WorldRequests.h"
#include "core/BoundedString.h"
#include "core/ClientMessageLog.h"
#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"
#include "platform/gfx/Math.h"

namespace client {

AppearanceProfile AppearanceProfile::Defaults() {
    AppearanceProfile profile;
    platform::ByteWriter out(profile.bytes);
    out.i32(0);
    out.i32(0);
    out.i32(0);
    out.f32(2.0f);
    out.f32(220.0f);
    out.f32(0.76f);
    out.f32(0.8f);
    out.f32(0.81f);
    out.u8(200);
    out.u8(150);
    out.u8(10);
    out.u8(0);
    out.f32(0.8f);
    out.f32(1.0f);
    return profile;
}

std::int32_t AppearanceProfile::Gender() const {
    platform::ByteReader in(bytes.data(), bytes.size());
    return in.i32();
}

std::int32_t AppearanceProfile::Race() const {
    platform::ByteReader in(bytes.data(), bytes.size());
    in.skip(4);
    return in.i32();
}

Agent::Agent(ClientTheatre& theatre, std::int32_t classId, std::uint32_t flags, AgentId id,
             std::int32_t owner, std::int32_t squareX, std::int32_t squareY)
    : theatre_(theatre),
      classId_(classId),
      id_(id),
      flags_(flags),
      owner_(owner),
      squareX_(squareX),
      squareY_(squareY) {
    std::snprintf(name_.data(), name_.size(), "%ld:%ld", static_cast<long>(classId),
                  static_cast<long>(id.id));
    if ((flags & kFlagMobile) != 0) {
        if ((flags & kFlagPhysics) != 0) {
            body_ = std::make_unique<DynamicsBody>(1.0f);
            mass_ = 1.0f;
            material_ = std::make_unique<PhysicalMaterial>();
        } else {
            motion_ = std::make_unique<MotionController>();
        }
    }
    if ((flags & kFlagAppearance) != 0) {
        appearance_ = std::make_unique<AppearanceProfile>(AppearanceProfile::Defaults());
        EnsureAppearanceProfile();
    }
    platform::D3DXMatrixIdentity(&worldMatrix_);
    theatre_.StartPulse();
}

Agent::~Agent() {
    WorldPresentation* presentation = theatre_.Presentation();
    if (presentation != nullptr && meshId_ < -1) {
        presentation->RemoveAnimatedInstance(meshId_, id_.id);
    }
    StopEffects();
    StopSounds();
}

void Agent::SetPosition(float x, float y, float z) {
    position_[0] = x;
    position_[1] = y;
    position_[2] = z;
    if (body_ != nullptr) {
        body_->SetPosition({x, y, z});
    }
    Invalidate();
}

void Agent::FollowPlacement() {
    if (body_ != nullptr) {
        body_->SetPosition({position_[0], position_[1], position_[2]});
    }
    if (motion_ != nullptr) {
        motion_->orientation = orientation_;
        motion_->UpdateVelocity();
    }
    if (body_ != nullptr) {
        body_->SetOrientation(orientation_);
    }
}

void Agent::SetPlacement(const double offsets[3], const Quaternion& q) {
    position_[0] = static_cast<float>(offsets[0]);
    position_[1] = static_cast<float>(offsets[1]);
    position_[2] = static_cast<float>(offsets[2]);
    if (body_ != nullptr) {
        body_->SetPosition({offsets[0], offsets[1], offsets[2]});
        body_->Wake();
    }
    SetOrientation(q);
}

void Agent::FollowBody() {
    if (body_ == nullptr) {
        return;
    }
    position_[0] = static_cast<float>(body_->position.x);
    position_[1] = static_cast<float>(body_->position.y);
    position_[2] = static_cast<float>(body_->position.z);
    orientation_ = body_->orientation;
    Invalidate();
}

bool Agent::GetTheatrePosition(TheatrePosition* out) const {
    if (out == nullptr) {
        return false;
    }
    *out = TheatrePosition{position_[0], position_[1], position_[2], squareX_, squareY_};
    return true;
}

Quaternion Agent::GetOrientation() const {
    if (motion_ != nullptr) {
        return motion_->orientation;
    }
    if (body_ != nullptr) {
        return body_->orientation;
    }
    return orientation_;
}

void Agent::SetOrientation(const Quaternion& q) {
    orientation_ = q;
    if (motion_ != nullptr) {
        motion_->orientation = q;
        motion_->UpdateVelocity();
    }
    if (body_ != nullptr) {
        body_->SetOrientation(q);
    }
    Invalidate();
}

float Agent::GetHeading() const {
    if (motion_ != nullptr) {
        return motion_->GetHeading();
    }
    return body_ != nullptr ? body_->GetHeading() : 0.0f;
}

Vector3 Agent::GetVelocity() const {
    if (motion_ != nullptr) {
        return motion_->velocity;
    }
    if (body_ != nullptr) {
        return Vector3(static_cast<float>(body_->velocity.x), static_cast<float>(body_->velocity.y),
                       static_cast<float>(body_->velocity.z));
    }
    return Vector3(0.0f, 0.0f, 0.0f);
}

const char* Agent::GetName() {
    if (nameState_ == 2) {
        return name_.data();
    }
    if (nameState_ == 0 && RequestName()) {
        nameState_ = 1;
    }
    // The stored name stays as it is; the pending mark goes on a copy.
    core::zcpy(shownName_.data(), name_.data(), static_cast<std::int32_t>(kNameSize));
    core::zcat(shownName_.data(), " (Pending)", static_cast<std::int32_t>(kNameSize));
    return shownName_.data();
}

void Agent::SetName(const char* name) {
    core::zcpy(name_.data(), name != nullptr ? name : "", static_cast<std::int32_t>(kNameSize));
    nameState_ = 2;
}

bool Agent::RequestName() {
    return theatre_.SendMessage(WorldRequests::WithAgent(WorldRequests::kAgentNameRequest, id_));
}

bool Agent::EnsureAppearanceProfile() {
    if (appearanceState_ == 1 || appearanceState_ == 2) {
        return true;
    }
    if (appearanceState_ == 3) {
        return false;
    }
    if (theatre_.SendMessage(WorldRequests::WithAgent(WorldRequests::kAppearanceRequest, id_))) {
        appearanceState_ = 1;
        return true;
    }
    appearanceState_ = 3;
    return false;
}

bool Agent::SetAppearanceProfile(std::span<const std::uint8_t> bytes) {
    if (appearance_ == nullptr || (flags_ & kFlagAppearance) == 0 ||
        bytes.size() < AppearanceProfile::kSize) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogAgentAppearance, 0,
                                           "appearance with no APA or enable!");
    }
    std::copy_n(bytes.begin(), AppearanceProfile::kSize, appearance_->bytes.begin());
    appearanceState_ = 2;
    core::ClientMessageLog::Log(
        core::TheLog(), 0, 0, "FYI: Appearance profile arrived; gender %-ld, race %-ld",
        static_cast<long>(appearance_->Gender()), static_cast<long>(appearance_->Race()));
    return true;
}

bool Agent::RefuseSvar(std::int32_t index, float value) {
    return core::ClientMessageLog::Log(core::TheLog(), kLogAgentVariable, 0,
                                       "(SVAR-WR): svar %ld not in 0-%ld rng (dat=%f)",
                                       static_cast<long>(index), 3L, static_cast<double>(value));
}

bool Agent::GetSVAR(std::int32_t index, float& value) const {
    if (index < 0 || index > 3) {
        value = 0.0f;
        return core::ClientMessageLog::Log(core::TheLog(), kLogAgentVariable, 0,
                                           "(SVAR-RD): svar %ld not in 0-%ld rng", static_cast<long>(index),
                                           3L);
    }
    value = svar_[index];
    return (knownValues_ & kKnownSvar) != 0;
}

bool Agent::SetGSVAR(std::int32_t index, float value) {
    if (index < 0 || index > 1) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogAgentVariable, 0,
                                           "(GSVAR-WR): gsvar %ld not in 0-%ld rng (dat=%f)",
                                           static_cast<long>(index), 1L, static_cast<double>(value));
    }
    gsvar_[index] = value;
    return true;
}

bool Agent::GetGSVAR(std::int32_t index, float& value) const {
    if (index < 0 || index > 1) {
        value = 0.0f;
        return core::ClientMessageLog::Log(core::TheLog(), kLogAgentVariable, 0,
                                           "(GSVAR-RD): gsvar %ld not in 0-%ld rng", static_cast<long>(index),
                                           1L);
    }
    value = gsvar_[index];
    return true;
}

std::int32_t Agent::GetStatusBits() const {
    // Floats from outside are checked before they become integers.
    const float v = svar_[0];
    if (!std::isfinite(v) || v >= 2147483648.0f || v < -2147483648.0f) {
        return 0;
    }
    return (static_cast<std::int32_t>(v) >> 18) & 0x3f;
}

// -1 while the server's variables have not arrived: unreadable, not idle.
std::int32_t Agent::CountStatusBits() const {
    float value = 0.0f;
    if (!GetSVAR(0, value)) {
        return -1;
    }
    return std::popcount(static_cast<std::uint32_t>(GetStatusBits()));
}

bool Agent::GetCondition(float& current, float& maximum) const {
    if ((knownValues_ & kKnownCondition) == 0) {
        return false;
    }
    current = condition_;
    maximum = maxCondition_;
    return true;
}

void Agent::SetResourceCapacity(std::int32_t index, float capacity) {
    if (index >= 0 && index < kResources) {
        capacities_[index] = capacity;
    }
}

bool Agent::GetResource(std::int32_t index, float& amount, float& capacity) const {
    if (index < 0 || index >= kResources || (knownValues_ & kKnownResources) == 0) {
        amount = 0.0f;
        capacity = -1.0f;
        return false;
    }
    amount = resources_[index];
    capacity = capacities_[index];
    return true;
}

bool Agent::IsResourceFull(std::int32_t index) const {
    return index >= 0 && index < kResources && (knownValues_ & kKnownResources) != 0 &&
           capacities_[index] != 0.0f && resources_[index] == capacities_[index];
}

std::int32_t Agent::LinkCount() const {
    if ((flags_ & kFlagLinks) == 0) {
        return 0;
    }
    std::int32_t count = 0;
    for (const AgentId& link : links_) {
        count += link.IsNone() ? 0 : 1;
    }
    return count;
}

bool Agent::GetTravelRange(float& speedFigure, float& range, float& endurance) const {
    if (!(speedFigure_ > 0.0f) || !(range_ > 0.0f) || !(endurance_ > 0.0f)) {
        return false;
    }
    speedFigure = speedFigure_;
    range = range_;
    endurance = endurance_;
    return true;
}

bool Agent::GetOwnRange(float& range) const {
    float speed = 0.0f;
    float endurance = 0.0f;
    return (flags_ & kFlagMobile) != 0 && GetTravelRange(speed, range, endurance);
}

bool Agent::SetMesh(std::int32_t meshId) {
    WorldPresentation* presentation = theatre_.Presentation();
    if (presentation == nullptr || !presentation->IsMeshLoaded(meshId)) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogAgentMesh, 0, "mesh chg to %-ld illegal",
                                           static_cast<long>(meshId));
    }
    if (meshId_ < -1) {
        presentation->RemoveAnimatedInstance(meshId_, id_.id);
    }
    meshId_ = meshId;
    meshCentreValid_ = false;
    return true;
}

void Agent::SetScale(float scale) {
    if (scale >= 0.0f) {
        scale_ = scale;
    }
}

bool Agent::SetSurfaceMaterial(const PhysicalMaterial& material) {
    if (material_ == nullptr || materialPending_ != 0) {
        return false;
    }
    *material_ = material;
    materialPending_ = 1;
    return true;
}

void Agent::StopEffects() {
    WorldPresentation* presentation = theatre_.Presentation();
    for (EffectSlot& slot : effects_) {
        if (slot.systemId != 0xffff && presentation != nullptr) {
            presentation->DestroyParticleSystem(slot.systemId);
        }
        slot.systemId = 0xffff;
    }
}

void Agent::StopSounds() {
    WorldPresentation* presentation = theatre_.Presentation();
    for (std::int32_t& voice : voices_) {
        if (voice != 0 && presentation != nullptr) {
            presentation->StopVoice(voice);
        }
        voice = 0;
    }
}

}  // namespace client
