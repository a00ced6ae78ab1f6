/*
 * Declares a skinned figure that serves as its own mesh container, together with the allocator
 * that builds its frames. The allocator works through a borrowed pointer to the instance, and the
 * instance owns the allocator in return. Sequences point back to the instance as well:
 * AnimationSequence reads Elapsed() to time its fades on the shared controller, so the instance
 * has to outlive its sequences and keep that clock current.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/display/ResourceHandle.h"
#include "client/scene/AnimMeshConfig.h"
#include "client/scene/AnimationSequence.h"
#include "platform/gfx/D3DXAnimation.h"
#include "platform/gfx/D3DXFrame.h"
#include "platform/gfx/D3DXSkinInfo.h"

namespace client {

// Needed ahead of the definition because the allocator stores a pointer to the instance, while the
// instance in turn holds the allocator.
class AnimationInstance;

// A frame of an instance's hierarchy. The controller writes the local
// matrix; the combined one (local times the parents' and the world) is kept
// apart, so a frame no set animates does not multiply its parent in again
// every frame.
struct AnimFrame final : platform::D3DXFRAME {
    platform::D3DXMATRIX combined;
};

// Builds an instance's frames; the instance itself is the one mesh container.
class AnimHierarchyAllocator final : public platform::ID3DXAllocateHierarchy {
public:
    // The pointer is borrowed. The instance keeps its allocator in a unique_ptr, so the allocator
    // lives no longer than the object it points to.
    explicit AnimHierarchyAllocator(AnimationInstance* instance) : instance_(instance) {}
    platform::HRESULT CreateFrame(const char* name, platform::D3DXFRAME** newFrame) override;
    platform::HRESULT CreateMeshContainer(const char* name, const platform::D3DXMESHDATA* meshData,
                                const platform::D3DXMATERIAL* materials, const void* effectInstances,
                                std::uint32_t numMaterials, const std::uint32_t* adjacency,
                                std::shared_ptr<platform::D3DXSkinInfo> skinInfo,
                                platform::D3DXMESHCONTAINER** newMeshContainer) override;
    platform::HRESULT DestroyFrame(platform::D3DXFRAME* frame) override;
    // With the instance as its own mesh container, the object passed here is the owner of this
    // allocator. Deleting it would destroy the allocator during its own call.
    platform::HRESULT DestroyMeshContainer(platform::D3DXMESHCONTAINER* meshContainer) override;

private:
    AnimationInstance* instance_;
};

// Where an instance reads the shader version it picks its technique by;
// empty: the device's capabilities.
using ShaderVersionSource = std::function<void(std::int32_t& major, std::int32_t& minor)>;

// One skinned, animated figure: its own frames, controller and sequences,
// moving between "Loiter", "Walk" and "Jog" by its speed.
class AnimationInstance final : public platform::D3DXMESHCONTAINER {
public:
    static constexpr std::int32_t kMaxSequences = 128;
    static constexpr float kSpeedFactor = 29.0f;
    static constexpr const char* kEffectFile = "assets\\effects\\Object_Animated.fx";
    // The values have gaps (0, 1, 4, 6), so a state cannot index a table of four or be stepped
    // through by adding one.
    enum State : std::int32_t { kNone = 0, kLoiter = 1, kWalk = 4, kJog = 6 };

    AnimationInstance(platform::Direct3DDevice9* device, const AnimMeshConfig& definition,
                      std::int32_t instanceId, ShaderVersionSource shaderVersion = {});
    ~AnimationInstance() override;
    // A copy would share back pointers with its source: the allocator and the sequences point to
    // one particular instance, and playing_ and the bone pointers refer to objects inside it.
    // Declaring the copy operations also keeps the compiler from supplying moves.
    AnimationInstance(const AnimationInstance&) = delete;
    AnimationInstance& operator=(const AnimationInstance&) = delete;

    void SetTransform(const platform::D3DXMATRIX* world, const platform::D3DXVECTOR3* velocity,
                      std::int32_t state);
    platform::HRESULT Update();
    platform::HRESULT DrawFrames(platform::D3DXFRAME* frame);
    AnimationSequence* FindSequence(std::string_view name);

    // The flag starts out true and a constructor returns no result, so a setup step that fails has
    // to clear it.
    bool Valid() const { return valid_; }
    std::int32_t InstanceId() const { return instanceId_; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    const platform::D3DXVECTOR3& Centre() const { return centre_; }
    float Radius() const { return radius_; }
    // AnimationSequence uses this as the start time of its fades, so it must run on the same time
    // base as the controller's keyed events.
    double Elapsed() const { return elapsed_; }
    std::int32_t MoveState() const { return state_; }
    float Speed() const { return speed_; }
    std::int32_t Track() const { return track_; }
    std::int32_t CurrentSequence() const { return currentSequence_; }
    std::int32_t SequenceCount() const { return static_cast<std::int32_t>(sequences_.size()); }
    std::int32_t PaletteSize() const { return paletteSize_; }
    const std::vector<platform::D3DXMATRIX>& Palette() const { return palette_; }
    ResourceHandle Material() const { return material_; }
    platform::D3DXFRAME* Root() const { return root_.get(); }
    const platform::D3DXMATRIX& World() const { return world_; }
    platform::D3DXMesh* SkinnedMesh() const { return skinnedMesh_.get(); }
    platform::D3DXAnimationController* Controller() const { return controller_.get(); }
    // The technique name the draw asks for first at a shader version.
    static const char* TechniqueFor(std::int32_t major, std::int32_t minor);

    // The allocator's half.
    platform::HRESULT CreateMeshContainer(const char* name, const platform::D3DXMESHDATA* meshData,
                                const platform::D3DXMATERIAL* materials, std::uint32_t numMaterials,
                                const std::uint32_t* adjacency,
                                std::shared_ptr<platform::D3DXSkinInfo> skinInfo);

private:
    double Advance();
    void UpdateFrameMatrices(platform::D3DXFRAME* frame, const platform::D3DXMATRIX& parent);
    platform::HRESULT SetupAnimations();
    platform::HRESULT SetupBonePointers();
    platform::HRESULT DrawMeshContainer();
    platform::HRESULT DrawCombination(const platform::D3DXBONECOMBINATION& combination, std::uint32_t subset);
    void LoadMaterials(const platform::D3DXMATERIAL* materials, std::uint32_t count);
    platform::HRESULT ConvertSkin();
    void ComputeBounds();
    void Fail(std::uint32_t code, const char* what);

    platform::Direct3DDevice9* device_ = nullptr;
    ShaderVersionSource shaderVersion_;
    std::int32_t instanceId_;
    bool valid_ = true;
    bool containerMade_ = false;
    std::string texturePath_;
    std::string meshPath_;
    ResourceHandle material_;
    // Frames go back to the allocator before it goes.
    std::unique_ptr<AnimHierarchyAllocator> allocator_;
    // Members are destroyed in reverse order of declaration. Keeping the root below the allocator
    // means the frames are freed while the allocator still exists.
    platform::D3DXFramePtr root_;
    // Shared because each AnimationSequence keeps its own reference to the controller it was
    // given.
    std::shared_ptr<platform::D3DXAnimationController> controller_;
    std::shared_ptr<platform::D3DXMesh> skinnedMesh_;
    std::vector<platform::D3DXMATRIX> boneOffsets_;
    // These pointers own nothing. They hold only while the matrices they refer to stay in place,
    // so a rebuilt hierarchy needs them looked up again.
    std::vector<const platform::D3DXMATRIX*> bonePointers_;
    std::vector<platform::D3DXBONECOMBINATION> boneCombinations_;
    std::vector<platform::D3DXMATRIX> palette_;
    std::int32_t paletteSize_ = 0;
    std::uint32_t maxFaceInfluences_ = 0;
    // Holding each sequence by unique_ptr keeps its address fixed when the vector grows, which a
    // raw pointer such as playing_ depends on.
    std::vector<std::unique_ptr<AnimationSequence>> sequences_;
    std::int32_t trackCount_ = 0;
    std::int32_t track_ = 0;
    bool firstChange_ = true;
    std::int32_t wantedSequence_ = -1;
    // Zero is a usable index, so -1 is what marks that there is no sequence yet.
    std::int32_t currentSequence_ = -1;
    AnimationSequence* playing_ = nullptr;
    // A double keeps frame-sized steps exact enough over a long run. A float near 100000 seconds
    // could only move in steps of about 0.008.
    double elapsed_ = 0.0;
    std::int64_t clockStart_ = 0;
    double lastClockSeconds_ = 0.0;
    platform::D3DXMATRIX world_;
    platform::D3DXVECTOR3 centre_;
    float radius_ = 0.0f;
    bool boundsValid_ = false;
    bool visible_ = false;
    platform::D3DXVECTOR3 velocity_;
    float speed_ = 0.0f;
    std::int32_t state_ = kNone;
    bool transformSet_ = false;
};

}  // namespace client
