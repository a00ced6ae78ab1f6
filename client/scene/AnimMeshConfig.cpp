/*
 * Stores the detail levels of one mesh definition: writes are checked only against the level
 * range, while reads also demand a mesh file and a texture path.
 */
#include "client/scene/AnimMeshConfig.h"

namespace client {

void AnimMeshConfig::Reset() {
    shape = 0;
    friendly = "!NOFRIENDLY!";
    levels.fill(Level{});
}

bool AnimMeshConfig::SetLevel(std::int32_t level, const std::string& mesh, const std::string& texpath,
                              float minDist, std::int32_t matSet, float bumpOffset, float bumpScale,
                              std::int32_t billboard) {
    if (level < 0 || level >= kLevels) {
        return false;
    }
    // The values follow the member order of Level, not the parameter order, so a reordered struct
    // needs this list reordered too.
    levels[static_cast<std::size_t>(level)] =
        Level{mesh, minDist, billboard, texpath, matSet, bumpOffset, bumpScale};
    return true;
}

bool AnimMeshConfig::HasLevel(std::int32_t level) const {
    if (level < 0 || level >= kLevels) {
        return false;
    }
    const Level& entry = levels[static_cast<std::size_t>(level)];
    return !entry.mesh.empty() && !entry.texpath.empty();
}

// On failure out is left untouched, so the caller's defaults stay.
bool AnimMeshConfig::GetLevel(std::int32_t level, Level& out) const {
    if (!HasLevel(level)) {
        return false;
    }
    out = levels[static_cast<std::size_t>(level)];
    return true;
}

}  // namespace client
