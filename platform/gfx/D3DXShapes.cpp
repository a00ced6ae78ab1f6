// Built-in shapes: position and normal, faces clockwise seen from outside.
#include <cmath>
#include <cstring>

#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/D3DXMeshAccess.h"
#include "platform/gfx/D3DXTeapotPatches.h"
#include "platform/gfx/Math.h"

namespace platform {

namespace {

// Most slices, stacks, sides or rings a shape may ask for.
constexpr std::uint32_t kMaxDivisions = 1024;

// Gathers a shape's geometry in memory and turns it into a mesh in one go. positions and normals
// run in parallel, one entry per vertex, and indices holds three entries per triangle. Add
// vertices first, then the faces that use them, and call Build last.
struct ShapeBuilder {
    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXVECTOR3> normals;
    std::vector<std::uint32_t> indices;

    // Returns the new vertex's index, for use in Triangle and Quad. The normal may have any
    // length, as it is normalised here; the cylinder relies on this. Equal positions are not
    // merged, so corners that need different normals are added separately.
    std::uint32_t Vertex(const D3DXVECTOR3& p, const D3DXVECTOR3& n) {
        positions.push_back(p);
        D3DXVECTOR3 unit;
        D3DXVec3Normalize(&unit, &n);
        normals.push_back(unit);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    // Wound so the face's normal agrees with its vertices' normals.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // This compares indices, not positions. Triangles flattened by a zero radius or length
        // have distinct indices, so they are still added.
        if (a == b || b == c || a == c) {
            return;
        }
        const D3DXVECTOR3 e1 = positions[b] - positions[a];
        const D3DXVECTOR3 e2 = positions[c] - positions[a];
        D3DXVECTOR3 n;
        D3DXVec3Cross(&n, &e1, &e2);
        const D3DXVECTOR3 hint = normals[a] + normals[b] + normals[c];
        // The cross product is compared with the sum of the three vertex normals. For (0,0,0),
        // (1,0,0), (0,1,0) it is (0,0,1); if the vertex normals are (0,0,-1), the dot product is
        // -3 and b and c change places. Callers therefore need not care which way round they list
        // corners, but must give outward normals. A dot product of zero keeps the given order.
        if (D3DXVec3Dot(&n, &hint) < 0.0f) {
            std::swap(b, c);
        }
        indices.insert(indices.end(), {a, b, c});
    }
    // Splits along the a to c diagonal. The corners must follow the outline of the quad, or the
    // two triangles would overlap.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    HRESULT Build(Direct3DDevice9& device, std::shared_ptr<D3DXMesh>& mesh,
                  std::vector<std::uint32_t>* adjacency) {
        const auto vertexCount = static_cast<std::uint32_t>(positions.size());
        const auto faceCount = static_cast<std::uint32_t>(indices.size() / 3);
        std::shared_ptr<D3DXMesh> made;
        // A 16-bit index reaches 65535, so 65536 vertices still fit and 65537 need 32-bit indices.
        // The largest sphere, 1024 by 1024, has 1024 * 1023 + 2 = 1047554 vertices.
        const std::uint32_t options = D3DXMESH_MANAGED | (vertexCount > 0x10000u ? D3DXMESH_32BIT : 0u);
        if (HRESULT hr =
                D3DXCreateMeshFVF(faceCount, vertexCount, options, D3DFVF_XYZ | D3DFVF_NORMAL, device, made);
            FAILED(hr)) {
            return hr;
        }
        // One vertex is 24 bytes: three floats of position, then three of normal at offset 12.
        // This must match the FVF passed to D3DXCreateMeshFVF above.
        std::vector<std::uint8_t> bytes(std::size_t{vertexCount} * 24);
        for (std::uint32_t v = 0; v < vertexCount; ++v) {
            meshdetail::StoreVec3(bytes.data() + std::size_t{v} * 24, positions[v]);
            meshdetail::StoreVec3(bytes.data() + std::size_t{v} * 24 + 12, normals[v]);
        }
        if (!meshdetail::WriteVertices(*made, bytes) || !meshdetail::WriteIndices(*made, indices)) {
            return D3DERR_INVALIDCALL;
        }
        // Sorting by attribute also builds the mesh's attribute table. IGNOREVERTS leaves the
        // vertices in the order in which Vertex added them.
        if (HRESULT hr = made->OptimizeInplace(D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_IGNOREVERTS, nullptr,
                                               nullptr, nullptr, nullptr);
            FAILED(hr)) {
            return hr;
        }
        // Adjacency is listed by face, so it is made after the sort, which may reorder faces.
        if (adjacency != nullptr && FAILED(made->GenerateAdjacency(0.0f, *adjacency))) {
            return D3DERR_INVALIDCALL;
        }
        // The caller's mesh is replaced only here, once nothing more can fail, so an error leaves
        // it unchanged.
        mesh = std::move(made);
        return D3D_OK;
    }
};

// Zero passes, so flat or collapsed shapes are allowed. NaN and infinity are refused along with
// negative sizes.
bool Usable(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

// A cubic Bezier patch at (u, v): rows along u, columns along v.
D3DXVECTOR3 PatchPoint(const TeapotPatch& patch, float u, float v, D3DXVECTOR3* du, D3DXVECTOR3* dv) {
    // Fills b with the four cubic Bernstein weights at t and d with their derivatives. At t = 0
    // they are 1, 0, 0, 0 and -3, 3, 0, 0, so the curve starts at its first control point and
    // heads for the second. The weights sum to 1 and the derivatives to 0.
    auto basis = [](float t, float b[4], float d[4]) {
        const float s = 1.0f - t;
        b[0] = s * s * s;
        b[1] = 3.0f * t * s * s;
        b[2] = 3.0f * t * t * s;
        b[3] = t * t * t;
        d[0] = -3.0f * s * s;
        d[1] = 3.0f * s * s - 6.0f * t * s;
        d[2] = 6.0f * t * s - 3.0f * t * t;
        d[3] = 3.0f * t * t;
    };
    float bu[4];
    float du4[4];
    float bv[4];
    float dv4[4];
    basis(u, bu, du4);
    basis(v, bv, dv4);
    // These three are running sums, so the loop relies on a default-constructed D3DXVECTOR3 being
    // zero.
    D3DXVECTOR3 p;
    D3DXVECTOR3 pu;
    D3DXVECTOR3 pv;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const D3DXVECTOR3& c = patch.points[i][j];
            p += c * (bu[i] * bv[j]);
            pu += c * (du4[i] * bv[j]);
            pv += c * (bu[i] * dv4[j]);
        }
    }
    *du = pu;
    *dv = pv;
    return p;
}

}  // namespace

// Puts the poles on the z axis with stacks - 1 rings of slices vertices between them. With 4
// slices and 3 stacks that is 2 + 2 * 4 = 10 vertices and 16 triangles.
HRESULT D3DXCreateSphere(Direct3DDevice9& device, float radius, std::uint32_t slices, std::uint32_t stacks,
                         std::shared_ptr<D3DXMesh>& mesh, std::vector<std::uint32_t>* adjacency) {
    // With fewer than two stacks there would be no ring for the pole fans to join, and stacks - 2
    // below would wrap round.
    if (!Usable(radius) || slices < 2 || stacks < 2 || slices > kMaxDivisions || stacks > kMaxDivisions) {
        return D3DERR_INVALIDCALL;
    }
    ShapeBuilder b;
    const std::uint32_t top = b.Vertex({0.0f, 0.0f, radius}, {0.0f, 0.0f, 1.0f});
    std::vector<std::uint32_t> rings;
    // phi runs from the +z pole to the -z pole. Both ends are skipped because each pole is a
    // single vertex of its own.
    for (std::uint32_t stack = 1; stack < stacks; ++stack) {
        const float phi = D3DX_PI * static_cast<float>(stack) / static_cast<float>(stacks);
        for (std::uint32_t slice = 0; slice < slices; ++slice) {
            const float theta = 2.0f * D3DX_PI * static_cast<float>(slice) / static_cast<float>(slices);
            const D3DXVECTOR3 n(std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta),
                                std::cos(phi));
            rings.push_back(b.Vertex(n * radius, n));
        }
    }
    const std::uint32_t bottom = b.Vertex({0.0f, 0.0f, -radius}, {0.0f, 0.0f, -1.0f});
    // The modulo closes the seam: slice number slices is slice 0 again, so no duplicate column is
    // stored.
    auto at = [&](std::uint32_t ring, std::uint32_t slice) { return rings[ring * slices + slice % slices]; };
    for (std::uint32_t slice = 0; slice < slices; ++slice) {
        b.Triangle(top, at(0, slice), at(0, slice + 1));
        // Quads join neighbouring rings. With two stacks there is one ring, so this loop does
        // nothing and the two fans make up the sphere.
        for (std::uint32_t ring = 0; ring + 1 < stacks - 1; ++ring) {
            b.Quad(at(ring, slice), at(ring + 1, slice), at(ring + 1, slice + 1), at(ring, slice + 1));
        }
        b.Triangle(bottom, at(stacks - 2, slice + 1), at(stacks - 2, slice));
    }
    return b.Build(device, mesh, adjacency);
}

// Runs along z from radius1 at -length / 2 to radius2 at +length / 2. Unequal radii give a cone or
// a cut cone.
HRESULT D3DXCreateCylinder(Direct3DDevice9& device, float radius1, float radius2, float length,
                           std::uint32_t slices, std::uint32_t stacks, std::shared_ptr<D3DXMesh>& mesh,
                           std::vector<std::uint32_t>* adjacency) {
    if (!Usable(radius1) || !Usable(radius2) || !Usable(length) || slices < 2 || stacks < 1 ||
        slices > kMaxDivisions || stacks > kMaxDivisions) {
        return D3DERR_INVALIDCALL;
    }
    ShapeBuilder b;
    const float half = length * 0.5f;
    // The z part of the side normal, at right angles to the slanted side. With radii 2 and 1 and
    // length 2 it is 0.5: going up the side moves (-1, 2) in radius and z, and its dot product
    // with (1, 0.5) is 0. A zero length would divide by zero, so it gets a slope of 0.
    const float slope = length > 0.0f ? (radius1 - radius2) / length : 0.0f;
    std::vector<std::uint32_t> side;
    // Both ends are included, so there are stacks + 1 rings.
    for (std::uint32_t stack = 0; stack <= stacks; ++stack) {
        const float t = static_cast<float>(stack) / static_cast<float>(stacks);
        const float r = radius1 + (radius2 - radius1) * t;
        const float z = -half + length * t;
        for (std::uint32_t slice = 0; slice < slices; ++slice) {
            const float theta = 2.0f * D3DX_PI * static_cast<float>(slice) / static_cast<float>(slices);
            const float c = std::cos(theta);
            const float s = std::sin(theta);
            side.push_back(b.Vertex({r * c, r * s, z}, {c, s, slope}));
        }
    }
    auto at = [&](std::uint32_t stack, std::uint32_t slice) { return side[stack * slices + slice % slices]; };
    for (std::uint32_t stack = 0; stack < stacks; ++stack) {
        for (std::uint32_t slice = 0; slice < slices; ++slice) {
            b.Quad(at(stack, slice), at(stack, slice + 1), at(stack + 1, slice + 1), at(stack + 1, slice));
        }
    }
    // Caps with normals along the axis.
    for (int end = 0; end < 2; ++end) {
        // The rims are added again rather than taken from side, because a cap vertex needs an
        // axial normal and a side vertex a radial one.
        const float z = end == 0 ? -half : half;
        const float r = end == 0 ? radius1 : radius2;
        const D3DXVECTOR3 n(0.0f, 0.0f, end == 0 ? -1.0f : 1.0f);
        const std::uint32_t centre = b.Vertex({0.0f, 0.0f, z}, n);
        std::vector<std::uint32_t> rim;
        for (std::uint32_t slice = 0; slice < slices; ++slice) {
            const float theta = 2.0f * D3DX_PI * static_cast<float>(slice) / static_cast<float>(slices);
            rim.push_back(b.Vertex({r * std::cos(theta), r * std::sin(theta), z}, n));
        }
        for (std::uint32_t slice = 0; slice < slices; ++slice) {
            b.Triangle(centre, rim[slice], rim[(slice + 1) % slices]);
        }
    }
    return b.Build(device, mesh, adjacency);
}

// outerRadius is the distance from the z axis to the centre of the tube, and innerRadius is the
// radius of the tube itself. With 1 and 3 the ring spans x from 2 to 4 on its positive side.
HRESULT D3DXCreateTorus(Direct3DDevice9& device, float innerRadius, float outerRadius, std::uint32_t sides,
                        std::uint32_t rings, std::shared_ptr<D3DXMesh>& mesh,
                        std::vector<std::uint32_t>* adjacency) {
    if (!Usable(innerRadius) || !Usable(outerRadius) || sides < 3 || rings < 3 || sides > kMaxDivisions ||
        rings > kMaxDivisions) {
        return D3DERR_INVALIDCALL;
    }
    ShapeBuilder b;
    for (std::uint32_t ring = 0; ring < rings; ++ring) {
        const float theta = 2.0f * D3DX_PI * static_cast<float>(ring) / static_cast<float>(rings);
        const D3DXVECTOR3 axis(std::cos(theta), std::sin(theta), 0.0f);
        for (std::uint32_t side = 0; side < sides; ++side) {
            const float phi = 2.0f * D3DX_PI * static_cast<float>(side) / static_cast<float>(sides);
            const D3DXVECTOR3 n = axis * std::cos(phi) + D3DXVECTOR3(0.0f, 0.0f, std::sin(phi));
            b.Vertex(axis * outerRadius + n * innerRadius, n);
        }
    }
    // Indices are worked out instead of stored. This holds because the builder starts empty and
    // vertices are added ring by ring, sides at a time. Both directions wrap to close the surface.
    auto at = [&](std::uint32_t ring, std::uint32_t side) { return (ring % rings) * sides + side % sides; };
    for (std::uint32_t ring = 0; ring < rings; ++ring) {
        for (std::uint32_t side = 0; side < sides; ++side) {
            b.Quad(at(ring, side), at(ring + 1, side), at(ring + 1, side + 1), at(ring, side + 1));
        }
    }
    return b.Build(device, mesh, adjacency);
}

HRESULT D3DXCreateBox(Direct3DDevice9& device, float width, float height, float depth,
                      std::shared_ptr<D3DXMesh>& mesh, std::vector<std::uint32_t>* adjacency) {
    if (!Usable(width) || !Usable(height) || !Usable(depth)) {
        return D3DERR_INVALIDCALL;
    }
    ShapeBuilder b;
    const D3DXVECTOR3 half(width * 0.5f, height * 0.5f, depth * 0.5f);
    // Six faces with four vertices of their own give 24 vertices, so normals are not shared across
    // an edge and the edges look sharp.
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            float n[3] = {0.0f, 0.0f, 0.0f};
            n[axis] = sign;
            // The other two axes, in cyclic order: for axis 1 (y) they are 2 (z) and 0 (x).
            const int a = (axis + 1) % 3;
            const int c = (axis + 2) % 3;
            std::uint32_t corner[4];
            // The corners go (-,-), (+,-), (+,+), (-,+) along a and c, which follows the outline
            // as Quad requires. Triangle sorts out the winding for the two signs.
            for (int k = 0; k < 4; ++k) {
                float p[3];
                p[axis] = sign;
                p[a] = (k == 1 || k == 2) ? 1.0f : -1.0f;
                p[c] = (k >= 2) ? 1.0f : -1.0f;
                corner[k] = b.Vertex({p[0] * half.x, p[1] * half.y, p[2] * half.z}, {n[0], n[1], n[2]});
            }
            b.Quad(corner[0], corner[1], corner[2], corner[3]);
        }
    }
    return b.Build(device, mesh, adjacency);
}

HRESULT D3DXCreateTeapot(Direct3DDevice9& device, std::shared_ptr<D3DXMesh>& mesh,
                         std::vector<std::uint32_t>* adjacency) {
    // Each patch becomes a grid of kSteps x kSteps quads; the pot stands on
    // the xz plane's centre with its lid towards +y, half the patch data's size.
    constexpr std::uint32_t kSteps = 6;
    ShapeBuilder b;
    for (const TeapotPatch& patch : TeapotPatches()) {
        std::vector<std::uint32_t> grid;
        // Six steps need seven samples each way, so a patch adds 49 vertices. Neighbouring patches
        // do not share vertices.
        for (std::uint32_t i = 0; i <= kSteps; ++i) {
            for (std::uint32_t j = 0; j <= kSteps; ++j) {
                const float u = static_cast<float>(i) / kSteps;
                const float v = static_cast<float>(j) / kSteps;
                D3DXVECTOR3 du;
                D3DXVECTOR3 dv;
                const D3DXVECTOR3 p = PatchPoint(patch, u, v, &du, &dv);
                D3DXVECTOR3 n;
                D3DXVec3Cross(&n, &du, &dv);
                // Where an edge of the patch shrinks to a point, one derivative vanishes and the
                // cross product has no direction. The limit applies to the squared length, so it
                // stands for a length of about 1e-5.
                if (D3DXVec3LengthSq(&n) < 1e-10f) {
                    // A pole of the patch: the normal a little way in.
                    D3DXVECTOR3 du2;
                    D3DXVECTOR3 dv2;
                    (void)PatchPoint(patch, u < 0.5f ? 0.01f : 0.99f, v, &du2, &dv2);
                    D3DXVec3Cross(&n, &du2, &dv2);
                }
                // Vertex normalises afterwards, so just the sign of orientation matters. It turns
                // the normal outward, and Triangle then takes its winding from that. Position and
                // normal go through the same axis change below; a patch height of 3.15 becomes
                // (3.15 - 1.575) / 2 = 0.7875 in y.
                n = n * patch.orientation;
                // Patch data are z-up; the shape is y-up.
                grid.push_back(b.Vertex({p.x * 0.5f, (p.z - 1.575f) * 0.5f, -p.y * 0.5f}, {n.x, n.z, -n.y}));
            }
        }
        auto at = [&](std::uint32_t i, std::uint32_t j) { return grid[i * (kSteps + 1) + j]; };
        for (std::uint32_t i = 0; i < kSteps; ++i) {
            for (std::uint32_t j = 0; j < kSteps; ++j) {
                b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            }
        }
    }
    return b.Build(device, mesh, adjacency);
}

}  // namespace platform
