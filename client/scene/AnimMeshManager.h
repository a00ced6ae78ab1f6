/*
 * Declares a fixed table of animated meshes with a strict line of ownership: the manager owns its
 * entries and each entry owns its figures. The device is a plain pointer passed down to the
 * figures and freed by none of these classes, so it has to outlive them.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/display/MeshLibrary.h"
#include "client/scene/AnimMeshConfig.h"
#include "client/scene/AnimationInstance.h"

namespace client {

// One animated mesh: its definition and its instances in creation order.
class AnimMeshEntry {
public:
    // The definition is copied, so the caller may pass a local one, as LoadConfig does.
    AnimMeshEntry(platform::Direct3DDevice9* device, const AnimMeshConfig& definition,
                  ShaderVersionSource shaderVersion)
        : device_(device), definition_(definition), shaderVersion_(std::move(shaderVersion)) {}

    bool EnsureInstance(std::int32_t instanceId);
    bool RemoveInstance(std::int32_t instanceId);
    bool ClearInstances();
    void UpdateInstances();
    void RenderInstances();
    // The pointer stays owned by the entry and is valid until that figure is removed or the entry
    // is destroyed.
    AnimationInstance* Find(std::int32_t instanceId) const;
    const std::vector<std::unique_ptr<AnimationInstance>>& Instances() const { return instances_; }
    const AnimMeshConfig& Definition() const { return definition_; }

private:
    platform::Direct3DDevice9* device_;
    AnimMeshConfig definition_;
    ShaderVersionSource shaderVersion_;
    // Held by pointer so that a figure keeps its address when the vector grows; its allocator and
    // bone table point into it and its frames.
    std::vector<std::unique_ptr<AnimationInstance>> instances_;
};

// The library of animated meshes: slots 2..254.
class AnimMeshManager final : public AnimMeshLibrary {
public:
    // The size of the array, not the number of usable slots: with the first two left empty, 253
    // remain.
    static constexpr std::int32_t kSlotCount = 255;
    static constexpr std::int32_t kFirstSlot = 2;

    // With no version source given, a figure asks the device for its shader version when it draws.
    explicit AnimMeshManager(platform::Direct3DDevice9* device, ShaderVersionSource shaderVersion = {});
    ~AnimMeshManager() override { Destroy(); }
    AnimMeshManager(const AnimMeshManager&) = delete;
    AnimMeshManager& operator=(const AnimMeshManager&) = delete;

    // AnimMeshLibrary
    void Destroy() override;
    bool LoadConfig(AssetLineSource& source, std::int32_t slot) override;
    void DumpLog() override {}
    bool HasEntry(std::int32_t slot) const override { return Entry(slot) != nullptr; }
    bool EnsureInstance(std::int32_t slot, std::int32_t instanceId) override;
    std::int32_t SetInstanceTransform(std::int32_t slot, const platform::D3DXMATRIX* world,
                                      const platform::D3DXVECTOR3* velocity, std::int32_t state,
                                      std::int32_t instanceId) override;
    void SetInstanceVisible(std::int32_t slot, bool visible, std::int32_t instanceId) override;
    float GetInstanceRadius(std::int32_t slot, std::int32_t instanceId) override;
    platform::D3DXVECTOR3 GetInstanceCentre(std::int32_t slot, std::int32_t instanceId) override;
    bool RemoveInstance(std::int32_t slot, std::int32_t instanceId) override;
    bool ClearAllInstances() override;
    bool UpdateAndRender() override;

    // Null for an empty slot as well as for one out of range.
    AnimMeshEntry* Entry(std::int32_t slot) const;
    AnimationInstance* Instance(std::int32_t slot, std::int32_t instanceId) const;
    std::int32_t Count() const { return count_; }

private:
    platform::Direct3DDevice9* device_;
    ShaderVersionSource shaderVersion_;
    std::array<std::unique_ptr<AnimMeshEntry>, kSlotCount> entries_;
    // The number of filled slots; at zero UpdateAndRender returns without walking the table.
    std::int32_t count_ = 0;
    bool paused_ = false;
};

}  // namespace client
