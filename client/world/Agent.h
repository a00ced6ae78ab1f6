#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "client/world/DynamicsBody.h"
#include "client/world/IntrusiveList.h"
#include "client/world/MotionController.h"
#include "client/world/PhysicalMaterial.h"
#include "client/world/WorldTypes.h"
#include "platform/gfx/MathTypes.h"

namespace client {

class ClientTheatre;
class LandscapeQuery;
class WorldPresentation;
struct MalClassRecord;

// The appearance profile of a person-like object (44 bytes on the wire).
struct AppearanceProfile {
    static constexpr std::size_t kSize = 44;
    std::array<std::uint8_t, kSize> bytes{};

    static AppearanceProfile Defaults();
    std::int32_t Gender() const;
    std::int32_t Race() const;
};

// An attached particle effect.
struct EffectSlot {
    std::int32_t templateId = 0;
    std::int32_t systemId = 0xffff;
    Vector3 offset{0.0f, 0.0f, 0.0f};
    float values[3] = {};
    std::int32_t mode = 0;
    std::int32_t orient = 0;
};

// One world object.
class Agent {
public:
    static constexpr std::size_t kNameSize = 48;
    static constexpr std::int32_t kKinds = 12;
    static constexpr std::int32_t kResources = 6;

    enum Flag : std::uint32_t {
        kFlagMobile = 1u << 0,
        kFlagListed = 1u << 1,
        kFlagCounted = 1u << 2,
        kFlagPhysics = 1u << 3,
        kFlagClassCapacities = 1u << 7,
        kFlagNoMesh = 1u << 10,
        kFlagStartsAtRest = 1u << 14,
        kFlagTwinEffects = 1u << 20,
        kFlagAppearance = 1u << 22,
        kFlagNoHighlight = 1u << 24,
        kFlagLinks = 1u << 25,
        kFlagSilent = 1u << 30,
    };
    enum Known : std::uint32_t {
        kKnownResources = 1u << 0,
        kKnownCondition = 1u << 1,
        kKnownSvar = 1u << 3,
        kKnownLinks = 1u << 4,
    };

    Agent(ClientTheatre& theatre, std::int32_t classId, std::uint32_t flags, AgentId id, std::int32_t owner,
          std::int32_t squareX, std::int32_t squareY);
    ~Agent();
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    // --- Identity and placement
    std::int32_t ClassId() const { return classId_; }
    std::int32_t Kind() const { return kind_; }
    std::int32_t SubKind() const { return subKind_; }
    AgentId Id() const { return id_; }
    std::uint32_t Flags() const { return flags_; }
    void SetFlags(std::uint32_t flags) { flags_ = flags; }
    std::int32_t Owner() const { return owner_; }
    void SetOwner(std::int32_t owner) { owner_ = owner; }
    bool ConstructionFailed() const { return constructionFailed_; }
    bool RemovalRequested() const { return removalRequested_; }
    bool Hidden() const { return hidden_; }
    std::int32_t SquareX() const { return squareX_; }
    std::int32_t SquareY() const { return squareY_; }
    void SetSquare(std::int32_t x, std::int32_t y) {
        squareX_ = x;
        squareY_ = y;
    }
    Vector3 GetPosition() const { return Vector3(position_[0], position_[1], position_[2]); }
    void SetPosition(float x, float y, float z);
    // Takes the body's position and orientation after a message changed them.
    void FollowBody();
    bool GetTheatrePosition(TheatrePosition* out) const;
    Quaternion GetOrientation() const;
    void SetOrientation(const Quaternion& q);
    // An object update's position and orientation in one step, as
    // SetPosition and SetOrientation one after the other; inline for the
    // object that neither steers nor simulates a body.
    void Place(float x, float y, float z, const Quaternion& q) {
        position_[0] = x;
        position_[1] = y;
        position_[2] = z;
        orientation_ = q;
        if (motion_ != nullptr || body_ != nullptr) {
            FollowPlacement();
        }
        Invalidate();
    }
    // Offsets and orientation together; the offsets go into the dynamics body
    // at full precision and wake it.
    void SetPlacement(const double offsets[3], const Quaternion& q);
    float GetHeading() const;
    Vector3 GetVelocity() const;
    MotionController* Motion() { return motion_.get(); }
    DynamicsBody* Body() { return body_.get(); }
    const PhysicalMaterial* Material() const { return material_.get(); }

    // --- Name and appearance
    // The name, with " (Pending)" until the server's name arrived.
    const char* GetName();
    const char* StoredName() const { return name_.data(); }
    std::int32_t NameState() const { return nameState_; }
    void SetName(const char* name);
    bool RequestName();
    bool EnsureAppearanceProfile();
    std::int32_t AppearanceState() const { return appearanceState_; }
    // The server has no profile: nothing more is asked for.
    void MarkAppearanceMissing() {
        if ((flags_ & kFlagAppearance) != 0) {
            appearanceState_ = 3;
        }
    }
    bool SetAppearanceProfile(std::span<const std::uint8_t> bytes);
    const AppearanceProfile* Appearance() const { return appearance_.get(); }

    // --- Values from the server (the setters are inline: every value
    // update calls them for each word)
    bool SetSVAR(std::int32_t index, float value) {
        if (index < 0 || index > 3) {
            return RefuseSvar(index, value);
        }
        svar_[index] = value;
        knownValues_ |= kKnownSvar;
        return true;
    }
    bool GetSVAR(std::int32_t index, float& value) const;
    bool SetGSVAR(std::int32_t index, float value);
    bool GetGSVAR(std::int32_t index, float& value) const;
    std::int32_t GetStatusBits() const;
    std::int32_t CountStatusBits() const;
    void SetCondition(float value) {
        condition_ = value;
        knownValues_ |= kKnownCondition;
    }
    bool GetCondition(float& current, float& maximum) const;
    void SetResource(std::int32_t index, float amount) {
        if (index >= 0 && index < kResources) {
            resources_[index] = amount;
            knownValues_ |= kKnownResources;
        }
    }
    void SetResourceCapacity(std::int32_t index, float capacity);
    bool GetResource(std::int32_t index, float& amount, float& capacity) const;
    bool IsResourceFull(std::int32_t index) const;
    // A value block's amounts for resources 0 to count - 1, count at most
    // kResources; marked known once.
    void SetResources(const float* amounts, std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i) {
            resources_[i] = amounts[i];
        }
        if (count > 0) {
            knownValues_ |= kKnownResources;
        }
    }
    // SVARs 0 to count - 1, count at most 4; marked known once.
    void SetSVARs(const float* values, std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i) {
            svar_[i] = values[i];
        }
        if (count > 0) {
            knownValues_ |= kKnownSvar;
        }
    }
    // All four links at once, as SetLink for each.
    bool SetLinks(const AgentId (&links)[4]) {
        if ((flags_ & kFlagLinks) == 0) {
            return false;
        }
        for (std::int32_t i = 0; i < 4; ++i) {
            links_[i] = links[i];
        }
        knownValues_ |= kKnownLinks;
        return true;
    }
    bool SetLink(std::int32_t index, AgentId link) {
        if (index < 0 || index > 3 || (flags_ & kFlagLinks) == 0) {
            return false;
        }
        links_[index] = link;
        knownValues_ |= kKnownLinks;
        return true;
    }
    std::int32_t LinkCount() const;
    // Link 0 to 3; none outside.
    AgentId Link(std::int32_t index) const { return index >= 0 && index < 4 ? links_[index] : AgentId{}; }
    bool GetTravelRange(float& speedFigure, float& range, float& endurance) const;
    // The range of a mobile object with travel figures; false for any other (its range cannot be
    // mapped).
    bool GetOwnRange(float& range) const;
    bool SetMesh(std::int32_t meshId);
    std::int32_t MeshId() const { return meshId_; }
    void SetScale(float scale);
    float Scale() const { return scale_; }
    bool SetSurfaceMaterial(const PhysicalMaterial& material);
    std::int32_t MaterialId() const { return materialId_; }
    bool MaterialPending() const { return materialPending_ == 0; }
    std::uint32_t KnownValues() const { return knownValues_; }
    float Mass() const { return mass_; }

    // --- Class data
    bool ApplyClassData(const MalClassRecord& record);
    const EffectSlot& Effect(std::int32_t slot) const { return effects_[static_cast<std::size_t>(slot)]; }
    // Replaces an effect slot (its live system is destroyed first).
    void SetEffectSlot(std::int32_t slot, const EffectSlot& effect);
    std::int32_t SoundId(std::int32_t which) const { return soundIds_[static_cast<std::size_t>(which)]; }
    std::int32_t FuelResource() const { return fuelResource_; }
    float MinimumDistance(std::int32_t voice) const { return minDistances_[static_cast<std::size_t>(voice)]; }
    float MaximumDistance(std::int32_t voice) const { return maxDistances_[static_cast<std::size_t>(voice)]; }
    float AudibleDistance() const { return audibleDistance_; }

    // --- Per step
    void Step(float bound, ClientTheatre& theatre, const LandscapeQuery* landscape);
    void FollowHost(Agent& host);
    void DockTo(AgentId host, const Vector3& offset, std::uint32_t dockingFlags);
    void Undock(Agent* host);
    AgentId Host() const { return host_; }
    Vector3 DockOffset() const { return Vector3(dockOffset_[0], dockOffset_[1], dockOffset_[2]); }
    const platform::D3DXMATRIX& GetWorldMatrix();
    void UpdateWorldMatrix();
    bool WorldMatrixValid() const { return worldMatrixValid_; }
    void StopEffects();
    void StopSounds();

    // --- Per frame
    // Effects, sounds, the mesh and the selection marker; `drawValue` goes to the mesh queue.
    void UpdateFrame(bool highlight, std::uint32_t drawValue);
    void UpdateEffects();
    void UpdateSounds();
    // The ambient sound once, when the camera is within the audible distance.
    void PlaySounds();
    void DrawLinks(const ClientTheatre& theatre);
    // The pick test of the mesh under a screen point; the distance along the ray comes back.
    bool Intersect(float screenX, float screenY, float& distance);
    const Vector3& GetMeshCentre();
    float GetMeshRadius() const;
    void SetSelected(bool selected, std::int32_t mark);
    bool IsSelected() const { return selected_ != 0; }
    // True and the mark when selected; else mark -1.
    bool ObjectSelectionMark(std::int32_t& mark) const;
    bool InView() const { return inView_ != 0; }
    void SetInView(bool inView) { inView_ = inView ? 1 : 0; }
    std::int32_t Voice(std::int32_t which) const { return voices_[static_cast<std::size_t>(which & 1)]; }
    std::int32_t EffectSystem(std::int32_t slot) const {
        return effects_[static_cast<std::size_t>(slot)].systemId;
    }
    // Impacts the body reported (its sound plays with the frame).
    std::int32_t Impacts() const { return impacts_; }

    ListLinks<Agent> theatreLinks;  // kept by the theatre's agent list
    ListLinks<Agent> squareLinks;   // kept by its square's agent list

private:
    // Logs an SVAR index outside 0 to 3; false.
    static bool RefuseSvar(std::int32_t index, float value);

    static void OnBodyEvent(AgentId other, float speed, void* context);
    void ApplyClassProperties(const MalClassRecord& record, std::int32_t& bodyFlag, float& turnAngle,
                              float bodyValues[13], std::int32_t& thirdTemplate, std::int32_t& thirdMode);
    void FillEffects(std::int32_t thirdTemplate, std::int32_t thirdMode, const float thirdValues[3]);
    void Invalidate() { worldMatrixValid_ = false; }
    // The motion and the body take the placement Place stored.
    void FollowPlacement();
    bool EffectRuns(const EffectSlot& slot) const;
    void RunEffect(EffectSlot& slot, WorldPresentation& presentation);
    // Class rules of the idle voice; true when a rule decided about it.
    bool ApplySoundRules(WorldPresentation& presentation);
    void KeepVoice(std::int32_t which, std::int32_t soundId, bool mayStart, WorldPresentation& presentation);
    void StopVoice(std::int32_t which);
    void DrawSelectionMarker(WorldPresentation& presentation);

    ClientTheatre& theatre_;
    std::int32_t classId_;
    std::int32_t kind_ = 0;
    std::int32_t subKind_ = -1;
    AgentId id_;
    bool constructionFailed_ = false;
    bool removalRequested_ = false;
    std::uint32_t flags_;
    AgentId host_{0, AgentId::kNone};
    float dockOffset_[3] = {};
    float dockTarget_[3] = {};
    float easeFraction_ = 0.0f;
    std::uint32_t dockFlags_ = 0;
    float svar_[4] = {};
    float gsvar_[2] = {};
    std::int32_t owner_;
    std::unique_ptr<MotionController> motion_;
    float endurance_ = 0.0f;
    float range_ = 0.0f;
    float speedFigure_ = 0.0f;
    std::unique_ptr<DynamicsBody> body_;
    float mass_ = -1.0f;
    std::int32_t materialId_ = -1;
    std::uint8_t materialPending_ = 1;
    std::unique_ptr<PhysicalMaterial> material_;
    bool hidden_ = false;
    float position_[3] = {};
    Quaternion orientation_ = kIdentityQuaternion;
    std::int32_t linkCount_ = 0;
    AgentId links_[4];
    std::int32_t nameState_ = 0;
    std::array<char, kNameSize> name_{};
    std::array<char, kNameSize> shownName_{};
    std::int32_t appearanceState_ = 0;
    std::unique_ptr<AppearanceProfile> appearance_;
    std::int32_t meshId_ = 1;
    float scale_ = 1.0f;
    std::int32_t squareX_;
    std::int32_t squareY_;
    std::uint32_t knownValues_ = 0;
    float condition_ = 0.0f;
    float maxCondition_ = 0.0f;
    std::int32_t fuelResource_ = -1;
    float resources_[kResources] = {};
    float capacities_[kResources] = {};
    std::array<EffectSlot, 3> effects_{};
    std::int32_t voices_[2] = {};
    std::int32_t soundIds_[3] = {-1, -1, -1};
    float minDistances_[2] = {10.0f, 50.0f};
    float maxDistances_[2] = {-1.0f, -1.0f};
    float audibleDistance_ = 0.0f;
    platform::D3DXMATRIX worldMatrix_;
    bool worldMatrixValid_ = false;
    bool meshCentreValid_ = false;
    Vector3 meshCentre_{0.0f, 0.0f, 0.0f};
    std::uint8_t selected_ = 0;
    std::int32_t selectionMark_ = -1;
    std::uint8_t inView_ = 0;
    std::int32_t impacts_ = 0;
};

}  // namespace client
