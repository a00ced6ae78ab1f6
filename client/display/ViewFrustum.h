#pragma once

#include <array>
#include <cstddef>

namespace client {

// A point p is on the inner side with margin r when nx*px + ny*py + nz*pz - d < r.
struct FrustumPlane {
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;
    float d = 0.0f;
};

struct Frustum {
    static constexpr std::size_t kNear = 0;
    static constexpr std::size_t kFar = 1;
    static constexpr std::size_t kLeft = 2;
    static constexpr std::size_t kRight = 3;
    static constexpr std::size_t kTop = 4;
    static constexpr std::size_t kBottom = 5;

    std::array<FrustumPlane, 6> planes{};
};

}  // namespace client
