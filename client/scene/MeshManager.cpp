/*
 * Keeps static meshes in numbered slots and answers queries about their bounds, triangles, ray
 * hits and named nodes. Both load calls check the id, empty the slot, fill the shared definition_
 * and hand over to BuildEntry, which stores the entry only if it loaded. Render records hold plain
 * pointers into the entries, so the queue must be cleared before an entry is destroyed. Some
 * queries on an empty slot count a miss, while GetLodCount and GetTriangleCount do not.
 */
#include "client/scene/MeshManager.h"

#include "client/scene/MeshBlockReader.h"
#include "client/scene/SceneLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

using namespace platform;

MeshManager::MeshManager(Direct3DDevice9& device, bool flag, bool bumpEnvMap, bool bumpEnvMapLuminance)
    : device_(device), flag_(flag), bumpEnvMap_(bumpEnvMap), bumpEnvMapLuminance_(bumpEnvMapLuminance) {
    renderQueue_.reserve(kReservedRecords);
}

void MeshManager::Teardown() {
    // Queued records point into the levels: they go first.
    renderQueue_.clear();
    for (auto& entry : entries_) {
        entry.reset();
    }
    loadedCount_ = 0;
}

// Works one way: passing true sets the flag, passing false changes nothing and returns false.
// BuildEntry reads the flags, so a change affects only meshes loaded afterwards.
bool MeshManager::Switch(bool& flag, bool disable) {
    if (!disable) {
        return false;
    }
    flag = true;
    return true;
}

MeshEntry* MeshManager::Entry(std::int32_t id) const {
    return id >= 0 && id < kMeshIdCount ? entries_[static_cast<std::size_t>(id)].get() : nullptr;
}

void MeshManager::CountMiss(std::int32_t id) {
    if (id >= 0 && id < kMeshIdCount) {
        ++missTotal_;
        ++missBySlot_[static_cast<std::size_t>(id)];
    }
}

// An id out of range also returns null, but CountMiss ignores it, so it leaves the counters alone.
MeshEntry* MeshManager::EntryCounting(std::int32_t id) {
    MeshEntry* entry = Entry(id);
    if (entry == nullptr) {
        CountMiss(id);
    }
    return entry;
}

D3DXVECTOR3 MeshManager::GetCentre(std::int32_t id) {
    const MeshEntry* entry = EntryCounting(id);
    // An empty slot yields the origin, and GetRadius yields 0; IsLoaded tells this apart from real
    // bounds.
    return entry != nullptr ? entry->Centre() : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

float MeshManager::GetRadius(std::int32_t id) {
    const MeshEntry* entry = EntryCounting(id);
    return entry != nullptr ? entry->Radius() : 0.0f;
}

std::int32_t MeshManager::GetLodCount(std::int32_t id) const {
    const MeshEntry* entry = Entry(id);
    return entry != nullptr ? entry->LevelCount() : 0;
}

std::int32_t MeshManager::GetTriangleCount(std::int32_t id) const {
    const MeshEntry* entry = Entry(id);
    std::int32_t triangles = 0;
    for (std::int32_t level = 0; entry != nullptr && level < AnimMeshConfig::kLevels; ++level) {
        const MeshObject* object = entry->Level(level);
        if (object == nullptr) {
            break;
        }
        // Sums the faces of all levels, not of the one that would be drawn: levels of 100, 40 and
        // 10 faces give 150.
        triangles += object->FaceCount();
    }
    return triangles;
}

bool MeshManager::Intersect(std::int32_t id, const D3DXVECTOR3& origin, const D3DXVECTOR3& direction,
                            MeshHitResult& result) {
    const MeshEntry* entry = EntryCounting(id);
    if (entry == nullptr) {
        return false;
    }
    // Levels have no gaps, so this is the last one loaded. The returned face index belongs to this
    // level's mesh, not to level 0.
    const MeshObject* coarsest = entry->Level(entry->LevelCount() - 1);
    if (coarsest == nullptr || coarsest->Mesh() == nullptr) {
        return false;
    }
    bool hit = false;
    std::uint32_t face = 0;
    float u = 0.0f;
    float v = 0.0f;
    float distance = 0.0f;
    // The ray must be in the mesh's own space, since no world matrix is applied. The call can
    // succeed without a hit, so both the result code and the flag are tested; result is written
    // only on a hit.
    if (FAILED(D3DXIntersect(*coarsest->Mesh(), &origin, &direction, &hit, &face, &u, &v, &distance, nullptr,
                             nullptr)) ||
        !hit) {
        return false;
    }
    result.distance = distance;
    result.face = face;
    return true;
}

bool MeshManager::FindNamedNode(std::int32_t id, std::string_view name, D3DXMATRIX& matrix,
                                std::int32_t first, std::int32_t* index) {
    const MeshEntry* entry = EntryCounting(id);
    const MeshObject* level = entry != nullptr ? entry->Level(0) : nullptr;
    if (level == nullptr || first < 0) {
        return false;
    }
    const auto& nodes = level->NamedNodes();
    // Names may repeat. To find the next match, pass the returned index plus one as first: after a
    // match at 2, continue from 3.
    for (std::size_t i = static_cast<std::size_t>(first); i < nodes.size(); ++i) {
        if (nodes[i].name == name) {
            matrix = nodes[i].matrix;
            if (index != nullptr) {
                *index = static_cast<std::int32_t>(i);
            }
            return true;
        }
    }
    return false;
}

// Reading also resets, so each call gives the totals since the previous one.
void MeshManager::TakeFrameCounters(std::int32_t& meshes, std::int32_t& triangles) {
    meshes = meshesQueued_;
    triangles = trianglesQueued_;
    meshesQueued_ = 0;
    trianglesQueued_ = 0;
}

// The id must already be in range. Clearing the queue also discards records of other meshes queued
// so far.
void MeshManager::DropEntry(std::int32_t id) {
    auto& slot = entries_[static_cast<std::size_t>(id)];
    if (slot) {
        // NOTE: a queued record would point into the old levels.
        renderQueue_.clear();
        slot.reset();
        --loadedCount_;
    }
}

// Needs definition_ filled and the slot empty: storing over a live entry would count it twice in
// loadedCount_. On failure the slot stays empty.
bool MeshManager::BuildEntry(std::int32_t id) {
    MeshLoadOptions options;
    options.bumpEnvMap = bumpEnvMap_;
    options.bumpEnvMapLuminance = bumpEnvMapLuminance_;
    options.noAutoSpecular = noAutoSpecular_;
    options.noAutoBump = noAutoBump_;
    options.noAutoBumpAlt = noAutoBumpAlt_;
    auto entry = std::make_unique<MeshEntry>(device_, *this, definition_, options);
    if (!entry->Loaded()) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kStaticEntry, 0, "mesh %d not loaded",
                                           id);
    }
    entries_[static_cast<std::size_t>(id)] = std::move(entry);
    ++loadedCount_;
    return true;
}

bool MeshManager::LoadConfig(AssetLineSource& source, std::int32_t id) {
    if (id < 0 || id >= kMeshIdCount) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kStaticSlot, 0, "mesh slot %d", id);
    }
    if (Entry(id) != nullptr) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kStaticReplaced, 0, "mesh %d replaced", id);
        // The old entry goes before the new block is read, so a failed replacement leaves the slot
        // empty rather than restoring the old mesh.
        DropEntry(id);
    }
    definition_.Reset();
    if (!MeshBlockReader::ReadBlock(source, definition_, MeshBlockReader::Kind::Static) ||
        !definition_.HasLevel(0)) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kStaticBlock, 0, "mesh %d block failed",
                                           id);
    }
    return BuildEntry(id);
}

bool MeshManager::LoadShapeConfig(std::int32_t shape, std::int32_t id) {
    if (id < 0 || id >= kMeshIdCount) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kStaticSlot, 0, "shape slot %d", id);
    }
    if (Entry(id) != nullptr) {
        core::ClientMessageLog::Log(core::TheLog(), scenelog::kStaticReplaced, 0, "mesh %d replaced", id);
        DropEntry(id);
    }
    definition_.Reset();
    // The shape number is checked later, in the entry's MakeShape. By then the old entry is gone,
    // so a bad number also leaves the slot empty.
    definition_.shape = shape;
    return BuildEntry(id);
}

}  // namespace client
