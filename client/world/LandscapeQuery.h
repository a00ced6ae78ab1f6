#pragma once

#include <cstdint>

#include "client/scene/DoubleVector.h"
#include "client/world/PhysicalMaterial.h"

namespace client {

// What the dynamics read of a landscape triangle.
struct LandscapeContact {
    float normal[3] = {0.0f, 0.0f, -1.0f};
};

// The segment query of a grid square's landscape: 0 no landscape or no
// contact; 1 the segment crosses or reaches a surface; 2 it only touches one.
// On a contact the outputs hold the hit point, the offset from the start to
// it, the squared length of that offset, the triangle, its index and its
// material. On 0 the material is the missing record.
class LandscapeQuery {
public:
    virtual ~LandscapeQuery() = default;
    virtual std::int32_t Query(const DoubleVector& start, const DoubleVector& end, DoubleVector& hit,
                               DoubleVector& offset, double& squaredDistance, LandscapeContact& triangle,
                               std::uint32_t& triangleIndex, PhysicalMaterial& material) const = 0;
};

}  // namespace client
