/*
 * Answers landscape queries by passing them to the holder, then translating its triangle and
 * material record into the types the LandscapeQuery interface uses.
 */
#include "client/world/SquareLandscape.h"

namespace client {

std::int32_t SquareLandscape::Query(const DoubleVector& start, const DoubleVector& end, DoubleVector& hit,
                                    DoubleVector& offset, double& squaredDistance, LandscapeContact& triangle,
                                    std::uint32_t& triangleIndex, PhysicalMaterial& material) const {
    LandscapeTriangle hitTriangle;
    PhysicalMaterialRecord record = PhysicalMaterialRecord::Miss();
    const int result =
        holder_->Query(start, end, hit, offset, squaredDistance, hitTriangle, triangleIndex, record);
    material = PhysicalMaterial::FromRecord(record);
    // Only a nonzero result fills the normal; on zero the caller's triangle stays as it was, while
    // the material is written either way.
    if (result != 0) {
        triangle.normal[0] = hitTriangle.face.nx;
        triangle.normal[1] = hitTriangle.face.ny;
        triangle.normal[2] = hitTriangle.face.nz;
    }
    return result;
}

}  // namespace client
