#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "client/display/EffectMaterial.h"
#include "client/display/MeshLibrary.h"
#include "client/display/ResourceHandle.h"
#include "client/scene/AnimMeshConfig.h"
#include "client/scene/MeshEntry.h"
#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/Direct3DDevice9.h"

namespace client {

// One queued subset of a static mesh.
struct MeshRenderRecord {
    platform::D3DXMesh* mesh = nullptr;
    std::int32_t effect = 0;
    std::int32_t lighting = 1;
    ResourceHandle texture;
    ResourceHandle bumpMap;
    std::int32_t subset = 0;
    float distance = 0.0f;
    const platform::D3DMATERIAL9* material = nullptr;
    alignas(16) platform::D3DXMATRIX world;
    bool hasColour = false;
    std::uint32_t colour = 0;
};

// What the library reads of the display while it queues and draws: the
// camera for billboards and the state block every flush starts with. Empty
// members read the display object, when there is one.
struct MeshLibraryView {
    std::function<bool(platform::D3DXVECTOR3&)> cameraPosition;
    std::function<platform::D3DXVECTOR3()> cameraUp;
    std::function<void(platform::Direct3DDevice9&)> applyStateBlock;
};

// The library of static meshes: 255 numbered entries with detail levels, and
// the render queue that draws them grouped by effect and texture.
class MeshManager final : public MeshLibrary {
public:
    static constexpr std::size_t kReservedRecords = 500;

    MeshManager(platform::Direct3DDevice9& device, bool flag, bool bumpEnvMap, bool bumpEnvMapLuminance);
    ~MeshManager() override { Teardown(); }
    MeshManager(const MeshManager&) = delete;
    MeshManager& operator=(const MeshManager&) = delete;

    void SetView(MeshLibraryView view) { view_ = std::move(view); }

    // MeshLibrary
    void SetBestEffectLevel(std::int32_t level) override { effectLevel_ = level; }
    bool DisableAutoSpecular(bool disable) override { return Switch(noAutoSpecular_, disable); }
    bool DisableAutoBump(bool disable) override { return Switch(noAutoBump_, disable); }
    bool DisableAutoBumpAlt(bool disable) override { return Switch(noAutoBumpAlt_, disable); }
    void Flush() override;
    void Teardown() override;
    bool IsLoaded(std::int32_t id) const override { return Entry(id) != nullptr; }
    void CountMiss(std::int32_t id) override;
    platform::D3DXVECTOR3 GetCentre(std::int32_t id) override;
    float GetRadius(std::int32_t id) override;
    bool Intersect(std::int32_t id, const platform::D3DXVECTOR3& origin,
                   const platform::D3DXVECTOR3& direction, MeshHitResult& result) override;
    bool FindNamedNode(std::int32_t id, std::string_view name, platform::D3DXMATRIX& matrix,
                       std::int32_t first, std::int32_t* index) override;
    bool QueueMesh(std::int32_t id, const platform::D3DXMATRIX& world, float distance, std::uint32_t flags,
                   const std::uint32_t* colour) override;
    void TakeFrameCounters(std::int32_t& meshes, std::int32_t& triangles) override;
    bool LoadConfig(AssetLineSource& source, std::int32_t id) override;
    bool LoadShapeConfig(std::int32_t shape, std::int32_t id) override;
    std::int32_t GetLodCount(std::int32_t id) const override;
    std::int32_t GetTriangleCount(std::int32_t id) const override;
    std::int32_t PeakSubsets() const override { return peakRecords_; }
    void Snapshot() override {}
    void DumpLog() override {}

    // Queue side (the mesh objects).
    void AppendRecord(const MeshRenderRecord& record) { renderQueue_.push_back(record); }
    bool CameraPosition(platform::D3DXVECTOR3& position) const;
    platform::D3DXVECTOR3 CameraUp() const;

    // Read by tests and the statistics.
    MeshEntry* Entry(std::int32_t id) const;
    const std::vector<MeshRenderRecord>& RenderQueue() const { return renderQueue_; }
    std::int32_t MissTotal() const { return missTotal_; }
    std::int32_t Misses(std::int32_t id) const { return missBySlot_[static_cast<std::size_t>(id)]; }
    std::int32_t LoadedCount() const { return loadedCount_; }
    std::int32_t TrianglesQueued() const { return trianglesQueued_; }
    std::int32_t MeshesQueued() const { return meshesQueued_; }
    std::int32_t EffectLevel() const { return effectLevel_; }

    // The flush's order: effect, then texture slot, then (same serial) near first.
    static bool DrawsBefore(const MeshRenderRecord& a, const MeshRenderRecord& b);
    // Records the effect may draw in one series: all but mesh, subset, world and distance alike.
    static bool SharesEffectState(const MeshRenderRecord& a, const MeshRenderRecord& b);

private:
    static bool Switch(bool& flag, bool disable);
    // An id 0..254 whose slot is empty counts a miss.
    MeshEntry* EntryCounting(std::int32_t id);
    bool BuildEntry(std::int32_t id);
    void DropEntry(std::int32_t id);

    platform::Direct3DDevice9& device_;
    bool flag_;
    bool bumpEnvMap_;
    bool bumpEnvMapLuminance_;
    MeshLibraryView view_;
    std::int32_t missTotal_ = 0;
    std::array<std::int32_t, kMeshIdCount> missBySlot_{};
    std::array<std::unique_ptr<MeshEntry>, kMeshIdCount> entries_;
    std::int32_t trianglesQueued_ = 0;
    std::int32_t meshesQueued_ = 0;
    std::int32_t peakRecords_ = 0;
    std::int32_t loadedCount_ = 0;
    std::int32_t effectLevel_ = 3;
    bool noAutoSpecular_ = false;
    bool noAutoBump_ = false;
    bool noAutoBumpAlt_ = false;
    AnimMeshConfig definition_;
    std::vector<MeshRenderRecord> renderQueue_;
    std::vector<EffectSeriesItem> series_;
};

}  // namespace client
