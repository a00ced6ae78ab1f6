#pragma once

// What the display object needs of the scene's two mesh libraries. The
// libraries live above the display in the build order (they draw through its
// effect materials and read its camera), so the display owns these
// interfaces and the scene implements them; whoever makes the display hands
// it the real libraries through its seams.

#include <cstdint>
#include <string_view>

#include "client/display/AssetLineSource.h"
#include "platform/gfx/MathTypes.h"

namespace client {

// What a pick ray found on a mesh.
struct MeshHitResult {
    float distance = 0.0f;
    std::uint32_t face = 0;
};

// The static mesh library: mesh numbers 0..254. An "empty" number (0..254
// without a mesh) asked for its bounds counts a miss.
class MeshLibrary {
public:
    static constexpr std::int32_t kMeshIdCount = 255;

    virtual ~MeshLibrary() = default;
    virtual void SetBestEffectLevel(std::int32_t level) = 0;
    virtual bool DisableAutoSpecular(bool disable) = 0;
    virtual bool DisableAutoBump(bool disable) = 0;
    virtual bool DisableAutoBumpAlt(bool disable) = 0;
    // Draws and empties the render queue (end of frame).
    virtual void Flush() = 0;
    virtual void Teardown() = 0;
    virtual bool IsLoaded(std::int32_t id) const = 0;
    // A request for an id 0..254 that is not loaded.
    virtual void CountMiss(std::int32_t id) = 0;
    virtual platform::D3DXVECTOR3 GetCentre(std::int32_t id) = 0;
    virtual float GetRadius(std::int32_t id) = 0;
    // Ray test in the mesh's own coordinates against its coarsest level.
    virtual bool Intersect(std::int32_t id, const platform::D3DXVECTOR3& origin,
                           const platform::D3DXVECTOR3& direction, MeshHitResult& result) = 0;
    // The first frame of that name at or after `first` in level 0's file.
    virtual bool FindNamedNode(std::int32_t id, std::string_view name, platform::D3DXMATRIX& matrix,
                               std::int32_t first, std::int32_t* index) = 0;
    // Queues the mesh at a world matrix for the next Flush.
    virtual bool QueueMesh(std::int32_t id, const platform::D3DXMATRIX& world, float distance,
                           std::uint32_t flags, const std::uint32_t* colour) = 0;
    // Meshes and their triangles queued this frame; read and reset once a frame.
    virtual void TakeFrameCounters(std::int32_t& meshes, std::int32_t& triangles) = 0;
    // Reads one mesh definition (after its `mesh` line) into slot `id`.
    virtual bool LoadConfig(AssetLineSource& source, std::int32_t id) = 0;
    // A built-in shape (1 sphere, 2 teapot, 3 torus, 4 cylinder) in slot `id`.
    virtual bool LoadShapeConfig(std::int32_t shape, std::int32_t id) = 0;
    virtual std::int32_t GetLodCount(std::int32_t id) const = 0;
    virtual std::int32_t GetTriangleCount(std::int32_t id) const = 0;
    // The largest number of render records one flush drew.
    virtual std::int32_t PeakSubsets() const = 0;
    virtual void Snapshot() = 0;
    virtual void DumpLog() = 0;
};

// The animated mesh library: slots 2..254, each with its instances.
class AnimMeshLibrary {
public:
    virtual ~AnimMeshLibrary() = default;
    virtual void Destroy() = 0;
    // Reads one animated-mesh definition (after its `mesh -n` line) into slot `slot`.
    virtual bool LoadConfig(AssetLineSource& source, std::int32_t slot) = 0;
    virtual void DumpLog() = 0;
    // The slot is 2..254 and holds a definition.
    virtual bool HasEntry(std::int32_t slot) const = 0;
    virtual bool EnsureInstance(std::int32_t slot, std::int32_t instanceId) = 0;
    // 0 on success; nonzero when the slot or the instance does not exist.
    virtual std::int32_t SetInstanceTransform(std::int32_t slot, const platform::D3DXMATRIX* world,
                                              const platform::D3DXVECTOR3* velocity, std::int32_t state,
                                              std::int32_t instanceId) = 0;
    virtual void SetInstanceVisible(std::int32_t slot, bool visible, std::int32_t instanceId) = 0;
    virtual float GetInstanceRadius(std::int32_t slot, std::int32_t instanceId) = 0;
    virtual platform::D3DXVECTOR3 GetInstanceCentre(std::int32_t slot, std::int32_t instanceId) = 0;
    virtual bool RemoveInstance(std::int32_t slot, std::int32_t instanceId) = 0;
    virtual bool ClearAllInstances() = 0;
    // Advances and draws every instance (once a frame, after the static meshes).
    virtual bool UpdateAndRender() = 0;
};

}  // namespace client
