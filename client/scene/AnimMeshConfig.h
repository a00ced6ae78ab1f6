#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace client {

// The definition record of a static or animated mesh, filled by the mesh
// definition blocks of the asset configuration. Four detail levels; a level
// exists when both its mesh file and its texture path are non-empty.
class AnimMeshConfig {
public:
    static constexpr std::int32_t kLevels = 4;
    static constexpr float kDefaultBumpScale = 0.04f;

    struct Level {
        std::string mesh;
        float minDist = 0.0f;
        std::int32_t billboard = 0;
        std::string texpath;
        std::int32_t matSet = 0;
        float bumpOffset = 0.0f;
        float bumpScale = kDefaultBumpScale;
    };

    AnimMeshConfig() { Reset(); }

    void Reset();
    // False, storing nothing, for a level outside 0..3.
    bool SetLevel(std::int32_t level, const std::string& mesh, const std::string& texpath, float minDist,
                  std::int32_t matSet, float bumpOffset, float bumpScale, std::int32_t billboard);
    // False for a level outside 0..3 or one that does not exist.
    bool GetLevel(std::int32_t level, Level& out) const;
    bool HasLevel(std::int32_t level) const;

    std::int32_t shape = 0;
    std::string friendly;
    std::array<Level, kLevels> levels;
};

}  // namespace client
