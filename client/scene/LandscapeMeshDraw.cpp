// The visible walk: descend to the smallest cell holding the view box, then
// test children against the view planes, and hand the triangles of the
// visible leaves to the draw callback in per-surface batches.

#include <algorithm>

#include "client/scene/LandscapeMesh.h"

namespace client {

namespace {

// Must not exceed the size of nearMaxAxes_, which has one entry per plane. Planes past the eighth
// are ignored, which can only let more triangles through.
constexpr std::size_t kMaxPlanes = 8;

// The bits follow the order of LandscapeCell::children, so the result indexes that array directly.
// A point on a centre plane counts as upper: with the centre at the origin, (5, -1, 0) gives 4 + 0
// + 1 = 5.
std::uint32_t Octant(const platform::D3DXVECTOR3& point, const LandscapeCell& cell) {
    return (point.x >= cell.centre[0] ? 4u : 0u) | (point.y >= cell.centre[1] ? 2u : 0u) |
           (point.z >= cell.centre[2] ? 1u : 0u);
}

}  // namespace

// Cuts one vertex store into a slice per surface. With a capacity of 100, surfaces of 40 and 250
// triangles get 120 and 300 vertices, the slices 0..120 and 120..420. Call it after a load, since
// Clear drops the slices and sets the capacity to 0, which stops DrawVisible.
bool LandscapeMesh::AllocateBatches(std::uint32_t capacity) {
    ++revision_;
    batchCapacity_ = capacity;
    batchStore_ = {};
    batches_.assign(surfaces_.size(), Batch{});
    // A surface never needs more room than its own triangles take, so the
    // store stays within three vertices per triangle of the file.
    std::vector<std::size_t> perSurface(surfaces_.size(), 0);
    for (const LandscapeTriangle& triangle : triangles_) {
        ++perSurface[triangle.surface];
    }
    std::size_t total = 0;
    for (std::size_t surface = 0; surface < batches_.size(); ++surface) {
        const std::size_t room = 3u * std::min<std::size_t>(perSurface[surface], capacity);
        batches_[surface] = Batch{total, total, total + room};
        total += room;
    }
    batchStore_.resize(total);
    return true;
}

void LandscapeMesh::DrawVisible(const platform::D3DXVECTOR3& camera, const platform::D3DXVECTOR3& boxMin,
                                const platform::D3DXVECTOR3& boxMax, const LandscapePlane* planes,
                                std::uint32_t planeCount) {
    if (cells_.empty() || batchCapacity_ == 0 || drawCallback_ == nullptr) {
        return;
    }
    // A triangle can be listed by several leaves; the stamp lets only the first of them take it.
    // Stamps are 0 after a load and the first walk counts as 1, so nothing looks taken at the
    // start.
    if (++drawCounter_ == 0) {
        // After a wrap no stamp may match the new counter.
        for (LandscapeTriangle& triangle : triangles_) {
            triangle.stamp = 0;
        }
        drawCounter_ = 1;
    }
    camera_ = camera;
    // With null planes the count is 0, and ChildOutside then reports each child as wholly inside.
    planeCount = planes == nullptr ? 0 : std::min<std::uint32_t>(planeCount, kMaxPlanes);
    for (std::uint32_t i = 0; i < planeCount; ++i) {
        // The normals point out of the view, so the corner deepest inside takes the box minimum
        // where the normal is positive and the maximum elsewhere. A normal of (0.6, -0.8, 0) gives
        // 2 + 4 = 6; for a zero component either choice adds nothing to the sum.
        nearMaxAxes_[i] =
            static_cast<std::uint8_t>((planes[i].nx > 0.0f ? 0u : 1u) | (planes[i].ny > 0.0f ? 0u : 2u) |
                                      (planes[i].nz > 0.0f ? 0u : 4u));
    }

    std::int32_t index = 0;
    for (;;) {
        const LandscapeCell& cell = cells_[static_cast<std::size_t>(index)];
        if (cell.IsLeaf()) {
            CollectCellTriangles(cell);
            FlushBatches();
            return;
        }
        const std::uint32_t low = Octant(boxMin, cell);
        // If both extreme corners fall in the same octant, the whole view box does, and the other
        // seven children can be left out without a plane test.
        if (low != Octant(boxMax, cell)) {
            break;
        }
        index = cell.children[low];
        // The view box lies in an octant that has no cell. Nothing has been collected yet, so
        // there is nothing to flush.
        if (index == -1) {
            return;
        }
    }

    std::size_t top = 0;
    walkStack_[top++] = index;
    while (top > 0) {
        const LandscapeCell& cell = cells_[static_cast<std::size_t>(walkStack_[--top])];
        for (const std::int32_t slot : cell.children) {
            if (slot == -1) {
                continue;
            }
            const LandscapeCell& child = cells_[static_cast<std::size_t>(slot)];
            bool whollyInside = false;
            if (ChildOutside(child, planes, planeCount, whollyInside)) {
                continue;
            }
            if (child.IsLeaf()) {
                CollectCellTriangles(child);
            } else if (whollyInside) {
                // Nothing below this cell can be outside a plane, so its leaves are collected with
                // no further tests. Only cells that straddle a plane go on the stack.
                CollectSubtree(slot);
            } else if (top < walkStack_.size()) {
                walkStack_[top++] = slot;
            }
        }
    }
    FlushBatches();
}

// Tests the box against one plane at a time. For the normal (1, 0, 0) and d = 10, a box with x
// from 12 to 14 is outside (12 - 10 > 0), 8 to 12 straddles, and 4 to 8 is inside (8 - 10 < 0). A
// box beyond the view but outside no single plane is kept, which costs drawing but loses nothing.
// whollyInside is set only when the result is false.
bool LandscapeMesh::ChildOutside(const LandscapeCell& cell, const LandscapePlane* planes,
                                 std::uint32_t planeCount, bool& whollyInside) const {
    std::uint32_t inside = 0;
    for (std::uint32_t i = 0; i < planeCount; ++i) {
        const LandscapePlane& plane = planes[i];
        const std::uint8_t nearMax = nearMaxAxes_[i];
        const double nearX = (nearMax & 1u) != 0 ? cell.boxMax[0] : cell.boxMin[0];
        const double nearY = (nearMax & 2u) != 0 ? cell.boxMax[1] : cell.boxMin[1];
        const double nearZ = (nearMax & 4u) != 0 ? cell.boxMax[2] : cell.boxMin[2];
        if (plane.nx * nearX + plane.ny * nearY + plane.nz * nearZ - plane.d > 0.0) {
            return true;
        }
        const double farX = (nearMax & 1u) != 0 ? cell.boxMin[0] : cell.boxMax[0];
        const double farY = (nearMax & 2u) != 0 ? cell.boxMin[1] : cell.boxMax[1];
        const double farZ = (nearMax & 4u) != 0 ? cell.boxMin[2] : cell.boxMax[2];
        if (plane.nx * farX + plane.ny * farY + plane.nz * farZ - plane.d < 0.0) {
            ++inside;
        }
    }
    whollyInside = inside == planeCount;
    return false;
}

// Runs in the middle of DrawVisible's loop, whose pending cells are still on walkStack_, so it
// needs a stack of its own. The root must not be a leaf, because only the triangles of cells below
// it are collected.
void LandscapeMesh::CollectSubtree(std::int32_t root) {
    std::size_t top = 0;
    subtreeStack_[top++] = root;
    while (top > 0) {
        const LandscapeCell& cell = cells_[static_cast<std::size_t>(subtreeStack_[--top])];
        for (const std::int32_t slot : cell.children) {
            if (slot == -1) {
                continue;
            }
            const LandscapeCell& child = cells_[static_cast<std::size_t>(slot)];
            if (child.IsLeaf()) {
                CollectCellTriangles(child);
            } else if (top < subtreeStack_.size()) {
                subtreeStack_[top++] = slot;
            }
        }
    }
}

void LandscapeMesh::CollectCellTriangles(const LandscapeCell& cell) {
    for (const std::uint32_t index : CellTriangles(cell)) {
        LandscapeTriangle& triangle = triangles_[index];
        if (triangle.stamp == drawCounter_ || IsDegenerate(triangle)) {
            continue;
        }
        // Stamped before the facing test, so a triangle that faces away is not tested again when
        // another leaf lists it.
        triangle.stamp = drawCounter_;
        const LandscapeVertex& a = vertices_[triangle.corners[0]];
        if ((triangle.materialWord & LandscapeTriangle::kDoubleSided) == 0) {
            // Positive when the face normal points away from the camera. With the camera at the
            // origin and the corner at (0, 0, 5), the normal (0, 0, 1) gives 5 and is dropped,
            // while (0, 0, -1) gives -5 and is drawn. A triangle seen exactly edge-on gives 0 and
            // is kept.
            const double facing = (a.x - camera_.x) * static_cast<double>(triangle.face.nx) +
                                  (a.y - camera_.y) * static_cast<double>(triangle.face.ny) +
                                  (a.z - camera_.z) * static_cast<double>(triangle.face.nz);
            if (facing > 0.0) {
                continue;
            }
        }
        Batch& batch = batches_[triangle.surface];
        if (batch.write + 3 > batch.end) {
            DrawBatch(triangle.surface);  // cannot fill past its own triangles; kept as a guard
            if (batch.write + 3 > batch.end) {
                continue;
            }
        }
        for (const std::uint32_t corner : triangle.corners) {
            batchStore_[batch.write++] = vertices_[corner];
        }
        // Keeps a single callback to at most batchCapacity_ triangles. A surface with fewer
        // triangles than that waits for FlushBatches.
        if (batch.write - batch.start >= 3u * static_cast<std::size_t>(batchCapacity_)) {
            DrawBatch(triangle.surface);
        }
    }
}

// The callback gets a pointer into the shared store, and the slice is refilled from its start
// afterwards, so the callback must be done with the vertices when it returns. It is not checked
// for null here because DrawVisible has already done so.
void LandscapeMesh::DrawBatch(std::size_t surface) {
    Batch& batch = batches_[surface];
    if (batch.write == batch.start) {
        return;
    }
    const auto triangles = static_cast<std::uint32_t>((batch.write - batch.start) / 3u);
    drawCallback_(surfaces_[surface].materialId, batchStore_.data() + batch.start, triangles, user_);
    batch.write = batch.start;
}

// Leaves each batch empty, which the next walk relies on: a leftover would be drawn again with it.
void LandscapeMesh::FlushBatches() {
    for (std::size_t surface = 0; surface < batches_.size(); ++surface) {
        DrawBatch(surface);
    }
}

}  // namespace client
