// Segment queries: the segment is followed through the octree leaf by leaf
// in the order it passes them (a parametric traversal over t in [0, 1] with
// an explicit stack), and the first leaf with any hit decides.

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/scene/LandscapeMesh.h"

namespace client {

namespace {

// Distance from a triangle's plane within which an end of the segment counts as lying on it. A hit
// gives result 1 when at least one end is farther off than this, and result 2 when both ends are
// within it.
constexpr double kTouch = 0.001;
constexpr double kCrossingOvershoot = 1.001;
// How far outside an edge a point may lie and still be accepted, as a border hit. The margin keeps
// a segment aimed at the seam of two triangles from slipping between them.
constexpr double kEdgeSlack = 0.05;
constexpr double kFar = std::numeric_limits<double>::max();

DoubleVector Normal(const LandscapePlane& plane) {
    return {plane.nx, plane.ny, plane.nz};
}

// The plane is the set of points p with n · p = d, so the result is positive on the side the
// normal points to. It is a true length only for a normal of length one, which the projections in
// SegmentTriangleHit rely on.
double SignedDistance(const LandscapePlane& plane, const DoubleVector& point) {
    return Normal(plane).Dot(point) - plane.d;
}

DoubleVector Position(const LandscapeVertex& vertex) {
    return {vertex.x, vertex.y, vertex.z};
}

double Component(const DoubleVector& v, std::size_t axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

void SetComponent(DoubleVector& v, std::size_t axis, double value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

// A child number has one bit per axis, 4 for x, 2 for y and 1 for z, set for the upper half. Child
// 5 is upper x, lower y, upper z.
constexpr std::uint32_t AxisBit(std::size_t axis) {
    return 4u >> axis;
}

// One cell in progress. Per axis, t0 and t1 are the parameters where the segment enters and leaves
// the cell's extent, and tm is where it passes the dividing plane. The frame returns to the stack
// beneath the child it opens, and childT1 keeps where that child is left.
struct Frame {
    std::int32_t cell = 0;
    std::array<double, 3> t0{};
    std::array<double, 3> t1{};
    std::array<double, 3> tm{};
    // -1 before the first visit, else the child being passed.
    std::int32_t child = -1;
    std::array<double, 3> childT1{};
};

}  // namespace

bool LandscapeMesh::IsDegenerate(const LandscapeTriangle& triangle) {
    return Normal(triangle.face).LengthSquared() < kMinNormalLength * kMinNormalLength;
}

LandscapeMesh::SegmentHit LandscapeMesh::SegmentTriangleHit(const DoubleVector& start,
                                                            const DoubleVector& end,
                                                            const DoubleVector& direction,
                                                            const LandscapeTriangle& triangle,
                                                            const std::vector<LandscapeVertex>& vertices) {
    SegmentHit hit;
    const DoubleVector n = Normal(triangle.face);
    const double dEnd = SignedDistance(triangle.face, end);
    const double dStart = SignedDistance(triangle.face, start);
    // One-sided test: the segment must run from the front of the plane to its back, give or take
    // kTouch. From here on dStart is at least -0.001 and dEnd at most 0.001, and the cases below
    // depend on that.
    if (dEnd > kTouch || dStart < -kTouch) {
        return hit;
    }
    if ((dStart < 0.0 && dEnd > 0.0) || (dStart > 0.0 && dEnd < 0.0)) {
        hit.result = (dStart > kTouch || dEnd < -kTouch) ? 1 : 2;
        // The signs differ, so the divisor cannot be zero. With dStart 3 and dEnd -1, t is 3 / 4 =
        // 0.75.
        const double t = dStart / (dStart - dEnd);
        if (t > kCrossingOvershoot) {
            return SegmentHit{};
        }
        hit.point = start + direction * t;
    } else if (dStart > kTouch) {
        // With no change of sign and the start clearly in front, dEnd lies between 0 and kTouch.
        // The segment ends on the plane, so its end is dropped onto it along the normal; the next
        // case does the same for a start on the plane.
        hit.result = 1;
        hit.point = end - n * dEnd;
    } else if (dEnd < -kTouch) {
        hit.result = 1;
        hit.point = start - n * dStart;
    } else {
        hit.result = 2;
        hit.point = end - n * dEnd;
    }

    const double e1 = SignedDistance(triangle.edges[0], hit.point);
    const double e2 = SignedDistance(triangle.edges[1], hit.point);
    const double e3 = SignedDistance(triangle.edges[2], hit.point);
    if (e1 > kEdgeSlack || e2 > kEdgeSlack || e3 > kEdgeSlack) {
        return SegmentHit{};
    }
    if (e1 <= 0.0 && e2 <= 0.0 && e3 <= 0.0) {
        hit.inside = true;
        return hit;
    }
    // A border hit: the point moves onto the triangle's edge or corner.
    const auto corner = [&](std::size_t k) { return Position(vertices[triangle.corners[k]]); };
    // Being outside two edges at once selects the corner they share: edges 0 and 2 meet in corner
    // 0, edges 0 and 1 in corner 1, edges 1 and 2 in corner 2. Outside a single edge, the point is
    // moved back along that edge's normal.
    if (e1 > 0.0) {
        if (e3 > 0.0) {
            hit.point = corner(0);
        } else if (e2 > 0.0) {
            hit.point = corner(1);
        } else {
            hit.point = hit.point - Normal(triangle.edges[0]) * e1;
        }
    } else if (e2 > 0.0) {
        hit.point = e3 > 0.0 ? corner(2) : hit.point - Normal(triangle.edges[1]) * e2;
    } else {
        hit.point = hit.point - Normal(triangle.edges[2]) * e3;
    }
    return hit;
}

// Keeps the best crossing (result 1) and the best touch (result 2) apart, then ranks them. The
// output arguments are written only when the result is not 0.
int LandscapeMesh::SegmentCellHits(const LandscapeCell& cell, const DoubleVector& start,
                                   const DoubleVector& end, const DoubleVector& direction, DoubleVector& hit,
                                   DoubleVector& offset, double& distanceSquared,
                                   std::uint32_t& triangleIndex) const {
    struct Chosen {
        bool set = false;
        bool inside = false;
        DoubleVector point;
        DoubleVector offset;
        double distanceSquared = 0.0;
        std::uint32_t index = 0;
    };
    Chosen crossing;
    Chosen touch;
    for (const std::uint32_t index : CellTriangles(cell)) {
        const LandscapeTriangle& triangle = triangles_[index];
        if ((triangle.materialWord & LandscapeTriangle::kPermeable) != 0 || IsDegenerate(triangle)) {
            continue;
        }
        const SegmentHit candidate = SegmentTriangleHit(start, end, direction, triangle, vertices_);
        if (candidate.result == 0) {
            continue;
        }
        const DoubleVector candidateOffset = candidate.point - start;
        const Chosen found{
            true, candidate.inside, candidate.point, candidateOffset, candidateOffset.LengthSquared(), index};
        if (candidate.result == 1) {
            // An inside crossing displaces a border one even if it is farther away; between two of
            // the same sort the one nearer to the start wins.
            const bool replaces =
                crossing.inside
                    ? (found.inside && found.distanceSquared < crossing.distanceSquared)
                    : (found.inside || !crossing.set || found.distanceSquared < crossing.distanceSquared);
            if (replaces) {
                crossing = found;
            }
        } else if (!(touch.inside && !found.inside)) {
            // Touches are not compared by distance: the last one found stays, except that a border
            // touch never displaces an inside one.
            touch = found;
        }
    }

    const Chosen* answer = nullptr;
    int result = 0;
    // Being inside the triangle outranks the kind of hit, so an inside touch beats a border
    // crossing.
    if (crossing.set && crossing.inside) {
        answer = &crossing, result = 1;
    } else if (touch.set && touch.inside) {
        answer = &touch, result = 2;
    } else if (crossing.set) {
        answer = &crossing, result = 1;
    } else if (touch.set) {
        answer = &touch, result = 2;
    }
    if (answer != nullptr) {
        hit = answer->point;
        offset = answer->offset;
        distanceSquared = answer->distanceSquared;
        triangleIndex = answer->index;
    }
    return result;
}

int LandscapeMesh::Query(const DoubleVector& start, const DoubleVector& end, DoubleVector& hit,
                         DoubleVector& offset, double& distanceSquared, LandscapeTriangle& triangle,
                         std::uint32_t& triangleIndex) const {
    if (cells_.empty()) {
        return 0;
    }
    const DoubleVector direction = end - start;
    const DoubleVector low{rootMin_.x, rootMin_.y, rootMin_.z};
    const DoubleVector high{rootMax_.x, rootMax_.y, rootMax_.z};
    const DoubleVector centre{rootCentre_.x, rootCentre_.y, rootCentre_.z};

    // The traversal runs in a mirrored frame where every direction component is >= 0.
    DoubleVector origin = start;
    DoubleVector heading = direction;
    std::uint32_t mirror = 0;
    std::array<bool, 3> parallel{};
    Frame root;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        double s = Component(start, axis);
        double d = Component(direction, axis);
        // A parallel axis never limits the interval, so its range is made endless. Division by
        // zero is avoided, and a start outside the box on this axis can be rejected at once.
        if (d == 0.0) {
            parallel[axis] = true;
            root.t0[axis] = -kFar;
            root.t1[axis] = kFar;
            if (s < Component(low, axis) || s > Component(high, axis)) {
                return 0;
            }
            continue;
        }
        if (d < 0.0) {
            mirror |= AxisBit(axis);
            // Reflects the start about the box centre. With a box from 0 to 100, s = 80 and d =
            // -40 become 20 and 40, giving t0 = -0.5 and t1 = 2, the same parameters at which the
            // real segment passes 100 and 0.
            s = 2.0 * Component(centre, axis) - s;
            d = -d;
            SetComponent(origin, axis, s);
            SetComponent(heading, axis, d);
        }
        root.t0[axis] = (Component(low, axis) - s) / d;
        root.t1[axis] = (Component(high, axis) - s) / d;
    }
    // The segment's line is in the box from the last entry to the first exit. An empty range, one
    // starting after t = 1 or one ending before t = 0 means no hit.
    const double tMin = *std::max_element(root.t0.begin(), root.t0.end());
    const double tMax = *std::min_element(root.t1.begin(), root.t1.end());
    if (tMin >= tMax || tMin > 1.0 || tMax < 0.0) {
        return 0;
    }

    std::array<Frame, kQueryStackSize> stack;
    std::size_t top = 0;
    stack[top++] = root;
    while (top > 0) {
        Frame frame = stack[--top];
        const LandscapeCell& cell = cells_[static_cast<std::size_t>(frame.cell)];
        if (cell.IsLeaf()) {
            const int result =
                SegmentCellHits(cell, start, end, direction, hit, offset, distanceSquared, triangleIndex);
            if (result != 0) {
                triangle = triangles_[triangleIndex];
                return result;
            }
            continue;
        }
        std::int32_t child = frame.child;
        if (child < 0) {
            for (std::size_t axis = 0; axis < 3; ++axis) {
                if (parallel[axis]) {
                    // Averaging -kFar and kFar would say nothing about the side, so the position
                    // decides: kFar keeps the traversal in the lower half, -kFar in the upper one.
                    frame.tm[axis] = cell.centre[axis] > Component(origin, axis) ? kFar : -kFar;
                } else {
                    frame.tm[axis] = (frame.t0[axis] + frame.t1[axis]) * 0.5;
                }
            }
            const auto& t0 = frame.t0;
            const auto& tm = frame.tm;
            // The largest t0 names the face of entry, and another axis starts in its upper half if
            // its middle was passed before that. With t0 (0.2, -0.6, 0.1) and tm (0.7, 0.1, 0.6),
            // entry is through x at 0.2, only y is past its middle, and the first child is 2.
            if (t0[0] > t0[1] && t0[0] > t0[2]) {
                child = (tm[1] < t0[0] ? 2 : 0) + (tm[2] < t0[0] ? 1 : 0);
            } else if (t0[1] > t0[2]) {
                child = (tm[0] < t0[1] ? 4 : 0) + (tm[2] < t0[1] ? 1 : 0);
            } else {
                child = (tm[0] < t0[2] ? 4 : 0) + (tm[1] < t0[2] ? 2 : 0);
            }
        } else {
            // The child is left through the axis with the smallest exit, and ties step on several
            // axes together. An axis already in its upper half leads out of the cell, which ends
            // this frame.
            const double exit = *std::min_element(frame.childT1.begin(), frame.childT1.end());
            bool finished = false;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                if (frame.childT1[axis] == exit) {
                    if ((static_cast<std::uint32_t>(child) & AxisBit(axis)) != 0) {
                        finished = true;
                    }
                    child |= static_cast<std::int32_t>(AxisBit(axis));
                }
            }
            if (finished) {
                continue;
            }
        }

        Frame next;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const bool upper = (static_cast<std::uint32_t>(child) & AxisBit(axis)) != 0;
            next.t0[axis] = upper ? frame.tm[axis] : frame.t0[axis];
            next.t1[axis] = upper ? frame.t1[axis] : frame.tm[axis];
        }
        if (next.t0[0] > 1.0 || next.t0[1] > 1.0 || next.t0[2] > 1.0) {
            continue;  // the segment ends before this child, and before every later one
        }
        frame.child = child;
        frame.childT1 = next.t1;
        stack[top++] = frame;
        // The traversal numbers children in the mirrored frame; the exclusive or turns that into
        // the stored number. With x mirrored, child 0 is stored child 4.
        const std::int32_t slot = cell.children[static_cast<std::size_t>(child) ^ mirror];
        // A child wholly behind the start is not opened, but its parent is already back on the
        // stack and steps on to the next one.
        if (next.t1[0] >= 0.0 && next.t1[1] >= 0.0 && next.t1[2] >= 0.0 && slot != -1 && top < stack.size()) {
            next.cell = slot;
            stack[top++] = next;
        }
    }
    return 0;
}

}  // namespace client
