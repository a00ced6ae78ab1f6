#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "client/scene/AnimMeshConfig.h"
#include "client/scene/MeshObject.h"

namespace client {

class MeshManager;

// A static mesh of the library: up to four detail levels loaded from level 0
// upwards without gaps, and one bounding sphere around all of them.
class MeshEntry {
public:
    MeshEntry(platform::Direct3DDevice9& device, MeshManager& owner, const AnimMeshConfig& definition,
              const MeshLoadOptions& options);

    bool Loaded() const { return loaded_; }
    // Picks the level for the view distance and queues it; the level's
    // triangles go to `triangles` unless the entry has a single file level.
    bool Queue(const platform::D3DXMATRIX& world, float distance, std::int32_t& triangles,
               std::uint32_t flags, const std::uint32_t* colour);
    // The level Queue draws at that distance; -1 when there is none.
    std::int32_t LevelFor(float distance) const;

    const platform::D3DXVECTOR3& Centre() const { return centre_; }
    float Radius() const { return radius_; }
    std::int32_t LevelCount() const { return levelCount_; }
    bool SingleLevel() const { return singleLevel_; }
    const std::string& Friendly() const { return friendly_; }
    MeshObject* Level(std::int32_t level) const;
    float MinDist(std::int32_t level) const { return minDist_[static_cast<std::size_t>(level)]; }

    // Sphere (centre, radius) grows to take in sphere (c, r).
    static void MergeSphere(platform::D3DXVECTOR3& centre, float& radius, const platform::D3DXVECTOR3& c,
                            float r);

private:
    bool LoadFromConfig(const AnimMeshConfig& definition, const MeshLoadOptions& options);
    bool MakeShape(std::int32_t shape);

    platform::Direct3DDevice9& device_;
    MeshManager& owner_;
    platform::D3DXVECTOR3 centre_;
    float radius_ = 0.0f;
    bool loaded_ = false;
    std::string friendly_;
    std::int32_t levelCount_ = 0;
    bool singleLevel_ = false;
    std::array<std::unique_ptr<MeshObject>, AnimMeshConfig::kLevels> levels_;
    std::array<float, AnimMeshConfig::kLevels> minDist_{};
    std::array<float, AnimMeshConfig::kLevels> bumpOffset_{};
    std::array<float, AnimMeshConfig::kLevels> bumpScale_{};
};

}  // namespace client
