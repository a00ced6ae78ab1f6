/*
 * Builds one library mesh from either a numbered built-in shape or the detail levels of a config,
 * then picks a level by distance each time it is queued. The constructor does all the loading and
 * records success in loaded_, so callers must check Loaded() before keeping the entry. Levels fill
 * from index 0 without gaps, and levelCount_ is both their number and one past the last filled
 * index.
 */
#include "client/scene/MeshEntry.h"

#include <cmath>

#include "client/scene/SceneLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

using namespace platform;

MeshEntry::MeshEntry(Direct3DDevice9& device, MeshManager& owner, const AnimMeshConfig& definition,
                     const MeshLoadOptions& options)
    : device_(device), owner_(owner) {
    // A non-zero shape wins over configured levels; with neither, loaded_ stays false.
    if (definition.shape != 0) {
        loaded_ = MakeShape(definition.shape);
    } else if (definition.HasLevel(0)) {
        loaded_ = LoadFromConfig(definition, options);
    }
}

MeshObject* MeshEntry::Level(std::int32_t level) const {
    return level >= 0 && level < AnimMeshConfig::kLevels ? levels_[static_cast<std::size_t>(level)].get()
                                                         : nullptr;
}

bool MeshEntry::LoadFromConfig(const AnimMeshConfig& definition, const MeshLoadOptions& options) {
    for (std::int32_t level = 0; level < AnimMeshConfig::kLevels; ++level) {
        AnimMeshConfig::Level source;
        if (!definition.GetLevel(level, source)) {
            break;
        }
        auto object = std::make_unique<MeshObject>(device_);
        MeshLoadOptions levelOptions = options;
        levelOptions.matSet = source.matSet;
        levelOptions.billboard = source.billboard;
        // The first missing or failed level ends the loop, but the finer levels already loaded are
        // kept. Only a missing level 0 fails the entry.
        if (!object->Load(source.mesh, source.texpath, levelOptions)) {
            break;
        }
        const auto at = static_cast<std::size_t>(level);
        levels_[at] = std::move(object);
        minDist_[at] = source.minDist;
        bumpOffset_[at] = source.bumpOffset;
        bumpScale_[at] = source.bumpScale;
        ++levelCount_;
    }
    if (!levels_[0]) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kEntryLevel0, 0, "level 0 not loaded");
    }
    singleLevel_ = levelCount_ == 1;
    // Merging starts from a point at the origin, so the result takes in the origin too: one level
    // at (10,0,0) with radius 1 gives centre 5.5, radius 5.5.
    centre_ = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    radius_ = 0.0f;
    for (std::int32_t level = 0; level < levelCount_; ++level) {
        const MeshObject& object = *levels_[static_cast<std::size_t>(level)];
        if (object.BoundsValid()) {
            MergeSphere(centre_, radius_, object.Centre(), object.Radius());
        }
    }
    friendly_ = definition.friendly;
    return true;
}

bool MeshEntry::MakeShape(std::int32_t shape) {
    if (shape < 1 || shape > 4) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kEntryShapeType, 0, "shape %d unknown",
                                           shape);
    }
    auto object = std::make_unique<MeshObject>(device_);
    if (!object->CreateLibraryShape(shape)) {
        return core::ClientMessageLog::Log(core::TheLog(), scenelog::kEntryShapeFailed, 0, "shape %d failed",
                                           shape);
    }
    centre_ = object->Centre();
    radius_ = object->Radius();
    // singleLevel_ stays false for a shape, so Queue counts its triangles.
    levels_[0] = std::move(object);
    levelCount_ = 1;
    return true;
}

void MeshEntry::MergeSphere(D3DXVECTOR3& centre, float& radius, const D3DXVECTOR3& c, float r) {
    const D3DXVECTOR3 d(c.x - centre.x, c.y - centre.y, c.z - centre.z);
    const float distSq = d.x * d.x + d.y * d.y + d.z * d.z;
    const float dr = r - radius;
    // One sphere lies inside the other, so the larger is kept. Equal centres also end here, which
    // keeps dist above zero for the division below.
    if (dr * dr >= distSq) {
        if (dr >= 0.0f) {
            centre = c;
            radius = r;
        }
        return;
    }
    const float dist = std::sqrt(distSq);
    // Radius 1 at 0 and radius 2 at 4 give t = 5/8, centre 2.5 and radius 3.5, spanning -1 to 6.
    const float t = (dr + dist) / (2.0f * dist);
    centre = D3DXVECTOR3(centre.x + d.x * t, centre.y + d.y * t, centre.z + d.z * t);
    radius = (dist + r + radius) * 0.5f;
}

std::int32_t MeshEntry::LevelFor(float distance) const {
    if (!loaded_ || levelCount_ == 0) {
        return -1;
    }
    if (singleLevel_) {
        return 0;
    }
    std::int32_t level = 0;
    // Later tests override earlier ones, so the highest passing level wins. The comparison is
    // strict: a distance equal to minDist_ does not select that level.
    if (levels_[1] && minDist_[1] < distance) {
        level = 1;
    }
    if (levels_[2] && distance > minDist_[2]) {
        level = 2;
    }
    if (levels_[3] && distance > minDist_[3]) {
        level = 3;
    }
    return level;
}

bool MeshEntry::Queue(const D3DXMATRIX& world, float distance, std::int32_t& triangles, std::uint32_t flags,
                      const std::uint32_t* colour) {
    const std::int32_t level = LevelFor(distance);
    if (level < 0) {
        return false;
    }
    MeshObject& object = *levels_[static_cast<std::size_t>(level)];
    if (!singleLevel_) {
        triangles += object.FaceCount();
    }
    return object.Queue(owner_, world, distance, flags, colour);
}

}  // namespace client
