// Reading a landscape file. The file is named by the server, so every count
// is checked against what the file holds before anything is allocated, and
// every index and the shape of the cell tree before the mesh is used.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "client/scene/LandscapeMesh.h"
#include "platform/base/ByteReader.h"
#include "platform/base/WholeFile.h"

namespace client {

namespace {

using platform::ByteReader;

// Takes 24 bytes: three floats, four unused bytes and a double. The skip must stay, or d and
// whatever follows would be read from the wrong place.
void ReadPlane(ByteReader& reader, LandscapePlane& plane) {
    plane.nx = reader.f32();
    plane.ny = reader.f32();
    plane.nz = reader.f32();
    reader.skip(4);
    plane.d = reader.f64();
}

template <std::size_t N>
void ReadFloats(ByteReader& reader, std::array<float, N>& out) {
    for (float& value : out) {
        value = reader.f32();
    }
}

platform::D3DXVECTOR3 ReadVector(ByteReader& reader) {
    platform::D3DXVECTOR3 vector;
    vector.x = reader.f32();
    vector.y = reader.f32();
    vector.z = reader.f32();
    return vector;
}

// Divides the remaining bytes instead of multiplying the count, so a huge count cannot overflow.
// With 100 bytes left, two records of 36 fit and three do not. recordSize must not be 0.
bool Fits(const ByteReader& reader, std::uint64_t count, std::uint64_t recordSize) {
    return count <= reader.remaining() / recordSize;
}

// Close enough for boxes the content tool computed in single precision.
bool Near(float actual, float expected, float scale) {
    // The tolerance grows with the size of the coordinates: a scale of 2000 allows 0.02, and the
    // floor of 1 keeps it from falling below 0.00001 near the origin.
    const float tolerance = 1e-5f * std::max({std::fabs(scale), std::fabs(expected), 1.0f});
    return std::fabs(actual - expected) <= tolerance;  // false for NaN
}

bool BoxIs(const LandscapeCell& cell, const std::array<float, 3>& low, const std::array<float, 3>& high) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const float scale = std::max(std::fabs(low[axis]), std::fabs(high[axis]));
        // Written as a negated comparison so that a NaN bound fails as well as a reversed one. A
        // flat box, with low equal to high, passes.
        if (!(low[axis] <= high[axis]) || !Near(cell.boxMin[axis], low[axis], scale) ||
            !Near(cell.boxMax[axis], high[axis], scale) ||
            !Near(cell.centre[axis], (low[axis] + high[axis]) * 0.5f, scale)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The pointers are only stored, so whatever they refer to must stay valid as long as the mesh
// draws.
LandscapeMesh::LandscapeMesh(platform::Direct3DDevice9* device, LandscapeDrawCallback drawCallback,
                             void* user)
    : device_(device), drawCallback_(drawCallback), user_(user) {}

// revision_ counts on instead of restarting, so a revision noted before the clear does not match
// the one after it. drawCounter_ can restart because the stamps vanish with the triangles. The
// device, callback and user pointer are kept, and so is lastError_.
void LandscapeMesh::Clear() {
    ++revision_;
    rootMin_ = rootMax_ = rootCentre_ = platform::D3DXVECTOR3();
    vertices_ = {};
    triangles_ = {};
    cells_ = {};
    cellTriangles_ = {};
    surfaces_ = {};
    depth_ = 0;
    batchCapacity_ = 0;
    batchStore_ = {};
    batches_ = {};
    camera_ = platform::D3DXVECTOR3();
    drawCounter_ = 0;
    walkStack_ = {};
    subtreeStack_ = {};
}

// Returns false so that a check can refuse and leave in one statement. The caller must return at
// once, because the vectors it was filling, and any references into them, are gone.
bool LandscapeMesh::Refuse(LandscapeLoadError error) {
    Clear();
    lastError_ = error;
    return false;
}

bool LandscapeMesh::Load(std::string_view path) {
    Clear();
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(std::string(path), kMaxFileSize, bytes).ok()) {
        return Refuse(LandscapeLoadError::Unreadable);
    }
    return LoadBytes(bytes);
}

// The order is fixed: CheckTree needs the cells that ReadSections fills, and SizeWalkStacks needs
// the depth that CheckTree finds. Afterwards the batch capacity is still 0, so AllocateBatches has
// to follow before anything is drawn.
bool LandscapeMesh::LoadBytes(std::span<const std::uint8_t> bytes) {
    Clear();
    lastError_ = LandscapeLoadError::None;
    if (!ReadSections(bytes)) {
        return false;
    }
    if (!CheckTree()) {
        return false;
    }
    // The stamps came from the file, and one that happened to equal a later draw counter would
    // hide its triangle in that walk.
    for (LandscapeTriangle& triangle : triangles_) {
        triangle.stamp = 0;
    }
    SizeWalkStacks();
    return true;
}

bool LandscapeMesh::ReadSections(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes);
    const std::uint32_t magic = reader.u32();
    const std::uint32_t version = reader.u32();
    const std::uint32_t vertexCount = reader.u32();
    const std::uint32_t triangleCount = reader.u32();
    const std::uint32_t cellCount = reader.u32();
    rootMin_ = ReadVector(reader);
    rootMax_ = ReadVector(reader);
    rootCentre_ = ReadVector(reader);
    const std::uint16_t surfaceCount = reader.u16();
    // One test covers all the header reads above: five 32-bit values, three vectors and a 16-bit
    // count, 20 + 36 + 2 = 58 bytes.
    if (!reader.ok() || magic != kMagic || version != kVersion) {
        return Refuse(LandscapeLoadError::Header);
    }

    if (!Fits(reader, vertexCount, kVertexSize)) {
        return Refuse(LandscapeLoadError::Counts);
    }
    vertices_.resize(vertexCount);
    for (LandscapeVertex& vertex : vertices_) {
        vertex.x = reader.f32();
        vertex.y = reader.f32();
        vertex.z = reader.f32();
        vertex.nx = reader.f32();
        vertex.ny = reader.f32();
        vertex.nz = reader.f32();
        vertex.colour = reader.u32();
        vertex.u = reader.f32();
        vertex.v = reader.f32();
    }

    if (!Fits(reader, triangleCount, kTriangleSize)) {
        return Refuse(LandscapeLoadError::Counts);
    }
    triangles_.resize(triangleCount);
    for (LandscapeTriangle& triangle : triangles_) {
        for (std::uint32_t& corner : triangle.corners) {
            corner = reader.u32();
            // The draw uses corners as vertex indices without another check, so a bad one has to
            // be stopped here. In a file with no vertices, the first triangle is refused.
            if (corner >= vertexCount) {
                return Refuse(LandscapeLoadError::VertexIndex);
            }
        }
        // These four unused bytes complete the record: 12 for the corners, 4 here, four planes of
        // 24, then 2 + 2 + 4 make the 120 of kTriangleSize.
        reader.skip(4);
        ReadPlane(reader, triangle.face);
        for (LandscapePlane& edge : triangle.edges) {
            ReadPlane(reader, edge);
        }
        triangle.surface = reader.u16();
        triangle.materialWord = reader.u16();
        triangle.stamp = reader.u32();
        // The surface records come last in the file, so the index is compared with the header's
        // count. AllocateBatches and the draw later index by it unchecked.
        if (triangle.surface >= surfaceCount) {
            return Refuse(LandscapeLoadError::SurfaceIndex);
        }
    }

    if (cellCount == 0) {
        return Refuse(LandscapeLoadError::NoCells);
    }
    // Cells vary in length, so this limits only their number, by the 81 bytes each has at least.
    // The length of each triangle list is checked when it is read.
    if (!Fits(reader, cellCount, kCellFixedSize)) {
        return Refuse(LandscapeLoadError::Counts);
    }
    cells_.resize(cellCount);
    for (LandscapeCell& cell : cells_) {
        cell.halfSize = reader.f32();
        ReadFloats(reader, cell.centre);
        ReadFloats(reader, cell.boxMin);
        ReadFloats(reader, cell.boxMax);
        cell.parent = reader.i32();
        cell.flags = reader.u8();
        for (std::int32_t& child : cell.children) {
            child = reader.i32();
        }
        const std::uint32_t listed = reader.u32();
        // Earlier lists may have used up bytes that the check on the cell count relied on, so the
        // reader's state has to be tested again for each cell.
        if (!reader.ok() || !Fits(reader, listed, 4)) {
            return Refuse(LandscapeLoadError::Counts);
        }
        // The lists of all cells are joined in one vector, and each cell keeps its slice. Cells
        // listing 3, 0 and 2 triangles start at 0, 3 and 3.
        cell.firstIndex = static_cast<std::uint32_t>(cellTriangles_.size());
        cell.indexCount = listed;
        for (std::uint32_t i = 0; i < listed; ++i) {
            const std::uint32_t index = reader.u32();
            if (index >= triangleCount) {
                return Refuse(LandscapeLoadError::TriangleIndex);
            }
            cellTriangles_.push_back(index);
        }
    }

    if (!Fits(reader, surfaceCount, kSurfaceSize)) {
        return Refuse(LandscapeLoadError::Counts);
    }
    surfaces_.resize(surfaceCount);
    for (LandscapeSurface& surface : surfaces_) {
        platform::D3DCOLORVALUE* colours[] = {&surface.material.Diffuse, &surface.material.Ambient,
                                              &surface.material.Specular, &surface.material.Emissive};
        for (platform::D3DCOLORVALUE* colour : colours) {
            colour->r = reader.f32();
            colour->g = reader.f32();
            colour->b = reader.f32();
            colour->a = reader.f32();
        }
        surface.material.Power = reader.f32();
        reader.bytes(surface.textureName.data(), surface.textureName.size());
        reader.bytes(surface.name.data(), surface.name.size());
        // A name in the file may fill its field without a terminator. The forced zero lets it be
        // read as a C string, at the price of its last character.
        surface.textureName.back() = '\0';
        surface.name.back() = '\0';
        surface.triangleCount = reader.u32();
        // This id and the two flags below hold only until SetSurfaceMaterial replaces them.
        surface.materialId = reader.u16();
        surface.permeable = reader.u8();
        surface.doubleSided = reader.u8();
    }
    if (!reader.ok()) {
        return Refuse(LandscapeLoadError::Counts);
    }
    return true;
}

// The walks rely on an octree: each child is its parent's octant and has one
// parent, and the tree fits the query's path.
bool LandscapeMesh::CheckTree() {
    const std::array<float, 3> rootLow{rootMin_.x, rootMin_.y, rootMin_.z};
    const std::array<float, 3> rootHigh{rootMax_.x, rootMax_.y, rootMax_.z};
    // The header's box is put into a cell so that BoxIs can test it: comparing it with its own
    // corners checks their order and that the centre is the midpoint. Cell 0, the root, must then
    // match the same box.
    LandscapeCell header;
    header.centre = {rootCentre_.x, rootCentre_.y, rootCentre_.z};
    header.boxMin = rootLow;
    header.boxMax = rootHigh;
    if (!BoxIs(header, rootLow, rootHigh) || !BoxIs(cells_[0], rootLow, rootHigh)) {
        return Refuse(LandscapeLoadError::ChildBox);
    }

    const std::size_t count = cells_.size();
    std::vector<std::uint32_t> level(count, 0);
    std::vector<bool> hasParent(count, false);
    // Breadth first from the root: every reached cell is checked once.
    std::vector<std::int32_t> queue{0};
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const LandscapeCell& cell = cells_[static_cast<std::size_t>(queue[next])];
        const std::uint32_t depth = level[static_cast<std::size_t>(queue[next])];
        // The children of a leaf are left unchecked, so any walk must test IsLeaf before it
        // follows a child index.
        if (cell.IsLeaf()) {
            continue;
        }
        for (std::size_t octant = 0; octant < 8; ++octant) {
            const std::int32_t child = cell.children[octant];
            if (child == -1) {
                continue;
            }
            // Index 0 is refused because the root may not be a child. Together with the
            // single-parent rule below this rules out cycles, so the queue takes each cell at most
            // once and the loop ends.
            if (child <= 0 || static_cast<std::size_t>(child) >= count) {
                return Refuse(LandscapeLoadError::ChildIndex);
            }
            const auto index = static_cast<std::size_t>(child);
            if (hasParent[index]) {
                return Refuse(LandscapeLoadError::SharedChild);
            }
            hasParent[index] = true;
            // Starts with the lower half on each axis and moves to the upper half where the
            // octant's bit is set. Octant 5 is binary 101, upper x and z: in a parent from 0 to 8
            // on each axis, the child must span (4, 0, 4) to (8, 4, 8).
            std::array<float, 3> low = cell.boxMin;
            std::array<float, 3> high = cell.centre;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                if ((octant & (4u >> axis)) != 0) {
                    low[axis] = cell.centre[axis];
                    high[axis] = cell.boxMax[axis];
                }
            }
            if (!BoxIs(cells_[index], low, high)) {
                return Refuse(LandscapeLoadError::ChildBox);
            }
            // The root is at level 0, so a cell at level 48 passes and one at 49 is refused, which
            // matches the 49 frames of kQueryStackSize.
            if (depth + 1 > kMaxDepth) {
                return Refuse(LandscapeLoadError::TooDeep);
            }
            level[index] = depth + 1;
            depth_ = std::max(depth_, depth + 1);
            queue.push_back(child);
        }
    }
    return true;
}

// The cell count is a limit too, since a cell with one parent is pushed at most once in a walk. A
// lone root gives min(8, 1) + 8 = 9 entries; depth 3 with 1000 cells gives 32 + 8 = 40.
void LandscapeMesh::SizeWalkStacks() {
    // Depth first, a popped cell pushes at most eight children: seven left
    // behind per level plus the eight of the deepest.
    const std::size_t bound = std::min<std::size_t>(8u * (depth_ + 1u), cells_.size()) + 8u;
    walkStack_.assign(bound, -1);
    subtreeStack_.assign(bound, -1);
}

// The material is kept twice, and both copies must change together: DrawBatch takes the id from
// the surface record, while queries and the facing test read the triangle's word. A refused call
// changes nothing, not even the revision.
bool LandscapeMesh::SetSurfaceMaterial(std::uint16_t surface, std::uint16_t materialId, bool permeable,
                                       bool doubleSided) {
    if (surface >= surfaces_.size() || materialId > LandscapeTriangle::kMaterialMask) {
        return false;
    }
    ++revision_;
    LandscapeSurface& record = surfaces_[surface];
    record.materialId = materialId;
    record.permeable = permeable ? 1 : 0;
    record.doubleSided = doubleSided ? 1 : 0;
    // Built afresh from the arguments, so no bits from the file survive. Id 5 becomes 0x8005 when
    // permeable and 0xC005 when double-sided as well.
    std::uint16_t word = materialId;
    if (permeable) {
        word |= LandscapeTriangle::kPermeable;
    }
    if (doubleSided) {
        word |= LandscapeTriangle::kDoubleSided;
    }
    for (LandscapeTriangle& triangle : triangles_) {
        if (triangle.surface == surface) {
            triangle.materialWord = word;
        }
    }
    return true;
}

}  // namespace client
