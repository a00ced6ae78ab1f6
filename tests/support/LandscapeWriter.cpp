/*
 * Builds a landscape in memory and turns it into the bytes of a landscape file. Vertices and
 * surfaces go in first, because triangles refer to them by index and take their planes and the
 * surface's triangle count at the moment they are added. The cells are made last, by BuildOctree
 * or SingleLeaf, since both list the triangles present at that time. Bytes then writes header,
 * vertices, triangles, cells and surfaces in that fixed order, and Write puts the result on disk.
 * Plane geometry is worked out in double precision and narrowed only when a normal is stored.
 */
#include "tests/support/LandscapeWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace testsupport {

namespace {

using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec Cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// A vector of almost no length gives zero instead of a division by zero, so a triangle with its
// corners in one line gets zero normals rather than NaN.
Vec Unit(const Vec& a) {
    const double length = std::sqrt(Dot(a, a));
    return length > 1e-12 ? Vec{a[0] / length, a[1] / length, a[2] / length} : Vec{0.0, 0.0, 0.0};
}

// Points on the plane satisfy n . p = d. The distance is taken from the normal after narrowing to
// float, so it matches the normal that is written. A normal of (0, 0, -1) through (0, 0, 5) gives
// d = -5.
LandscapeWriter::Plane MakePlane(const Vec& normal, const Vec& point) {
    LandscapeWriter::Plane plane;
    plane.n = {static_cast<float>(normal[0]), static_cast<float>(normal[1]), static_cast<float>(normal[2])};
    plane.d = Dot({plane.n[0], plane.n[1], plane.n[2]}, point);
    return plane;
}

// Appends values back to back with no padding of its own; gaps in the file's records are written
// explicitly with Zero.
class ByteSink {
public:
    void U8(std::uint8_t v) { out.push_back(v); }
    void U16(std::uint16_t v) { Raw(&v, 2); }
    void U32(std::uint32_t v) { Raw(&v, 4); }
    void I32(std::int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void F64(double v) { Raw(&v, 8); }
    void Zero(std::size_t n) { out.insert(out.end(), n, 0); }
    // Always writes exactly `field` bytes: "none.png" in a field of 64 is 8 characters and 56
    // zeros.
    void Text(const std::string& text, std::size_t field) {
        for (std::size_t i = 0; i < field; ++i) {
            U8(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
        }
    }
    void Plane(const LandscapeWriter::Plane& plane) {
        for (float v : plane.n) {
            F32(v);
        }
        // The gap after the three floats puts the double at offset 16, making a plane 24 bytes
        // long.
        Zero(4);
        F64(plane.d);
    }
    std::vector<std::uint8_t> out;

private:
    // The test machines are little-endian, as the file is.
    void Raw(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    }
};

// Compares the triangle's bounding box with the cell, not the triangle itself. It can accept a
// triangle that only passes near a corner of the cell, but does not drop one that really reaches
// in.
bool Overlaps(const LandscapeWriter::Triangle& triangle, const std::vector<LandscapeWriter::Vertex>& vertices,
              const std::array<float, 3>& low, const std::array<float, 3>& high) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        float least = INFINITY;
        float most = -INFINITY;
        for (std::uint32_t corner : triangle.corners) {
            const LandscapeWriter::Vertex& v = vertices[corner];
            const float value = axis == 0 ? v.x : axis == 1 ? v.y : v.z;
            least = std::min(least, value);
            most = std::max(most, value);
        }
        // Touching counts as overlap, so a triangle lying exactly on the face between two cells is
        // listed in both.
        if (most < low[axis] || least > high[axis]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::uint16_t LandscapeWriter::AddSurface(std::string name, float r, float g, float b) {
    Surface surface;
    surface.name = std::move(name);
    surface.textureName = "none.png";
    // The colour serves as both diffuse and ambient; specular and emissive stay black, and the
    // power is 8.
    surface.material = {r, g, b, 1.0f, r, g, b, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 8.0f};
    surfaces.push_back(std::move(surface));
    return static_cast<std::uint16_t>(surfaces.size() - 1);
}

// Texture coordinates advance by 1 every 16 units, so x = 24 gives u = 1.5. The normal keeps its
// default (0, 0, -1) whatever the slope of the ground.
std::uint32_t LandscapeWriter::AddVertex(float x, float y, float z, std::uint32_t colour) {
    Vertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    vertex.colour = colour;
    vertex.u = x / 16.0f;
    vertex.v = y / 16.0f;
    vertices.push_back(vertex);
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

// The planes are a snapshot: moving a vertex afterwards leaves them stale until this is called
// again. The corners must be valid indices into `vertices`.
void LandscapeWriter::ComputePlanes(Triangle& triangle, const std::vector<Vertex>& vertices) {
    std::array<Vec, 3> p;
    for (std::size_t k = 0; k < 3; ++k) {
        const Vertex& v = vertices[triangle.corners[k]];
        p[k] = {v.x, v.y, v.z};
    }
    const Vec normal = Unit(Cross(Sub(p[1], p[0]), Sub(p[2], p[1])));
    triangle.face = MakePlane(normal, p[0]);
    for (std::size_t k = 0; k < 3; ++k) {
        const Vec& from = p[k];
        const Vec& to = p[(k + 1) % 3];
        // Edge direction times face normal points out of the triangle, so inside points have n . p
        // <= d for all three edges. With corners (0,0,0), (0,1,0), (1,1,0) the face normal is
        // (0,0,-1) and the first edge's is (-1,0,0); the third corner gives -1, below d = 0.
        triangle.edges[k] = MakePlane(Unit(Cross(Sub(to, from), normal)), from);
    }
}

std::uint32_t LandscapeWriter::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                           std::uint16_t surface) {
    Triangle triangle;
    triangle.corners = {a, b, c};
    triangle.surface = surface;
    ComputePlanes(triangle, vertices);
    triangles.push_back(triangle);
    // An index with no surface behind it is still stored in the triangle, but counted nowhere.
    if (surface < surfaces.size()) {
        ++surfaces[surface].triangleCount;
    }
    return static_cast<std::uint32_t>(triangles.size() - 1);
}

// The corners have to go round the outline in order. Both halves then share the diagonal a-c and
// keep the same winding, so their normals face the same side.
void LandscapeWriter::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                              std::uint16_t surface) {
    AddTriangle(a, b, c, surface);
    AddTriangle(a, c, d, surface);
}

// Neighbouring squares share vertices: 2 steps make 9 vertices and 8 triangles. `steps` must be at
// least 1 because it is a divisor.
void LandscapeWriter::AddHeightField(
    float x0, float y0, float x1, float y1, std::uint32_t steps,
    const std::function<float(float, float)>& height,
    const std::function<std::uint16_t(std::uint32_t, std::uint32_t)>& surfaceOf) {
    // Indices are counted from here, so a field can be added after other geometry.
    const auto first = static_cast<std::uint32_t>(vertices.size());
    for (std::uint32_t j = 0; j <= steps; ++j) {
        for (std::uint32_t i = 0; i <= steps; ++i) {
            const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(steps);
            const float y = y0 + (y1 - y0) * static_cast<float>(j) / static_cast<float>(steps);
            AddVertex(x, y, height(x, y));
        }
    }
    // Rows hold steps + 1 vertices: with 2 steps and `first` = 0, (1, 2) is 0 + 2 * 3 + 1 = 7.
    const auto at = [&](std::uint32_t i, std::uint32_t j) { return first + j * (steps + 1) + i; };
    for (std::uint32_t j = 0; j < steps; ++j) {
        for (std::uint32_t i = 0; i < steps; ++i) {
            // Going y then x: (B - A) x (C - B) points towards -z, up.
            AddQuad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), surfaceOf(i, j));
        }
    }
}

// Triangles are listed without checking that they lie inside the cube, and ones added later are
// not in the leaf.
void LandscapeWriter::SingleLeaf(std::array<float, 3> low, float size) {
    rootMin = low;
    rootMax = {low[0] + size, low[1] + size, low[2] + size};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        rootCentre[axis] = (rootMin[axis] + rootMax[axis]) * 0.5f;
    }
    Cell root;
    root.halfSize = size * 0.5f;
    root.centre = rootCentre;
    root.boxMin = rootMin;
    root.boxMax = rootMax;
    root.flags = kLeaf;
    for (std::uint32_t i = 0; i < triangles.size(); ++i) {
        root.triangles.push_back(i);
    }
    cells = {root};
}

void LandscapeWriter::BuildOctree(std::uint32_t maxDepth, std::size_t leafTriangles, float padding) {
    std::array<float, 3> low{INFINITY, INFINITY, INFINITY};
    std::array<float, 3> high{-INFINITY, -INFINITY, -INFINITY};
    for (const Vertex& v : vertices) {
        const float p[3] = {v.x, v.y, v.z};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    // With no vertices the bounds are still infinite and would turn the root's corners into NaN,
    // so they collapse to the origin.
    if (vertices.empty()) {
        low = high = {0.0f, 0.0f, 0.0f};
    }
    float edge = 0.0f;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        edge = std::max(edge, high[axis] - low[axis]);
    }
    edge += 2.0f * padding;
    // A power of two keeps every octant's corners exact in single precision.
    edge = std::exp2(std::ceil(std::log2(std::max(edge, 1.0f))));
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const float middle = (low[axis] + high[axis]) * 0.5f;
        // Rounding down starts the cube on a whole number. That moves it by less than one unit,
        // which the default padding of 1 absorbs. For bounds 0 to 10 and edge 16 the cube runs
        // from -3 to 13.
        rootMin[axis] = std::floor(middle - edge * 0.5f);
        rootMax[axis] = rootMin[axis] + edge;
        rootCentre[axis] = rootMin[axis] + edge * 0.5f;
    }
    cells.clear();
    std::vector<std::uint32_t> all(triangles.size());
    for (std::uint32_t i = 0; i < all.size(); ++i) {
        all[i] = i;
    }
    BuildCell(rootMin, rootMax, std::move(all), 0, maxDepth, leafTriangles, -1);
}

// Appends the cell and everything below it, parent before children, and returns the cell's index
// for the parent's child slot; the root is therefore cell 0. Only leaves list triangles, and a
// triangle may appear in several of them.
std::int32_t LandscapeWriter::BuildCell(const std::array<float, 3>& low, const std::array<float, 3>& high,
                                        std::vector<std::uint32_t> listed, std::uint32_t depth,
                                        std::uint32_t maxDepth, std::size_t leafTriangles,
                                        std::int32_t parent) {
    const auto index = static_cast<std::int32_t>(cells.size());
    // Takes the slot before the children are added. The cell is filled in a local and stored at
    // the end, because the recursion grows `cells` and a reference into it could dangle.
    cells.emplace_back();
    Cell cell;
    cell.boxMin = low;
    cell.boxMax = high;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        cell.centre[axis] = (low[axis] + high[axis]) * 0.5f;
    }
    cell.halfSize = (high[0] - low[0]) * 0.5f;
    cell.parent = parent;
    // The depth limit also ends the recursion when more than `leafTriangles` triangles meet at one
    // point, which no amount of splitting would separate.
    if (depth >= maxDepth || listed.size() <= leafTriangles) {
        cell.flags = kLeaf;
        cell.triangles = std::move(listed);
        cells[static_cast<std::size_t>(index)] = std::move(cell);
        return index;
    }
    for (std::uint32_t octant = 0; octant < 8; ++octant) {
        std::array<float, 3> childLow = low;
        std::array<float, 3> childHigh = cell.centre;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            // Bit 4 selects the upper half in x, bit 2 in y and bit 1 in z. Octant 5 is upper x,
            // lower y, upper z.
            if ((octant & (4u >> axis)) != 0) {
                childLow[axis] = cell.centre[axis];
                childHigh[axis] = high[axis];
            }
        }
        std::vector<std::uint32_t> inside;
        for (std::uint32_t t : listed) {
            if (Overlaps(triangles[t], vertices, childLow, childHigh)) {
                inside.push_back(t);
            }
        }
        // An octant that no triangle reaches gets no cell, and its child index stays -1.
        if (!inside.empty()) {
            cell.children[octant] =
                BuildCell(childLow, childHigh, std::move(inside), depth + 1, maxDepth, leafTriangles, index);
        }
    }
    cells[static_cast<std::size_t>(index)] = std::move(cell);
    return index;
}

// The header takes 58 bytes, a vertex 36, a triangle 120, a cell 81 plus 4 for each triangle it
// lists, and a surface 204. A reader relies on these sizes, so a field added or moved here shifts
// everything after it.
std::vector<std::uint8_t> LandscapeWriter::Bytes() const {
    ByteSink out;
    out.U32(magic);
    out.U32(version);
    // An override changes only this number; the loops below still write every element that exists.
    out.U32(vertexCount.value_or(static_cast<std::uint32_t>(vertices.size())));
    out.U32(triangleCount.value_or(static_cast<std::uint32_t>(triangles.size())));
    out.U32(cellCount.value_or(static_cast<std::uint32_t>(cells.size())));
    for (const auto* corner : {&rootMin, &rootMax, &rootCentre}) {
        for (float v : *corner) {
            out.F32(v);
        }
    }
    out.U16(surfaceCount.value_or(static_cast<std::uint16_t>(surfaces.size())));
    for (const Vertex& v : vertices) {
        for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz}) {
            out.F32(f);
        }
        out.U32(v.colour);
        out.F32(v.u);
        out.F32(v.v);
    }
    for (const Triangle& t : triangles) {
        for (std::uint32_t corner : t.corners) {
            out.U32(corner);
        }
        // These four bytes bring the face plane to offset 16 within the triangle, after the 12
        // bytes of corners.
        out.Zero(4);
        out.Plane(t.face);
        for (const Plane& edge : t.edges) {
            out.Plane(edge);
        }
        out.U16(t.surface);
        out.U16(t.materialWord);
        out.U32(t.stamp);
    }
    for (const Cell& c : cells) {
        out.F32(c.halfSize);
        for (const auto* corner : {&c.centre, &c.boxMin, &c.boxMax}) {
            for (float v : *corner) {
                out.F32(v);
            }
        }
        out.I32(c.parent);
        out.U8(c.flags);
        for (std::int32_t child : c.children) {
            out.I32(child);
        }
        // The length of a cell's own list has no override and always matches the indices that
        // follow.
        out.U32(static_cast<std::uint32_t>(c.triangles.size()));
        for (std::uint32_t t : c.triangles) {
            out.U32(t);
        }
    }
    for (const Surface& s : surfaces) {
        for (float v : s.material) {
            out.F32(v);
        }
        out.Text(s.textureName, 64);
        out.Text(s.name, 64);
        out.U32(s.triangleCount);
        out.U16(s.materialId);
        out.U8(s.permeable);
        out.U8(s.doubleSided);
    }
    out.out.insert(out.out.end(), trailer.begin(), trailer.end());
    // `out.out` is a member, not a plain local, so without the move the whole buffer would be
    // copied.
    return std::move(out.out);
}

// Creates the folders on the way and replaces a file that is already there. Binary mode keeps
// bytes that look like line ends from being translated.
void LandscapeWriter::Write(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes = Bytes();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
