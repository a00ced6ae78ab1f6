/*
 * Checks shape builders, bounding volumes, ray intersection and normal computation against small
 * inputs whose answers can be worked out by hand. Where vertex contents matter, a mesh is built on
 * the fixture's device and Read copies its buffers into plain vectors, so the geometry is judged
 * apart from how it is stored. FaceNormal then turns the index order of a triangle into a
 * direction, which the outward checks compare with the position relative to the origin.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/D3DXMeshAccess.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/tests/RecordingFixture.h"

namespace platform {
namespace {

using namespace platform::testing;

struct MeshData {
    std::vector<D3DXVECTOR3> positions;
    std::vector<D3DXVECTOR3> normals;
    std::vector<std::uint32_t> indices;
};

// Positions are taken from byte 0 of each vertex, while the normal offset comes from the
// declaration. A mesh without a normal element leaves normals empty, so callers that index normals
// need a layout that has them. A failed read is recorded but does not stop the function.
MeshData Read(D3DXMesh& mesh) {
    MeshData out;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(meshdetail::ReadVertices(mesh, bytes));
    EXPECT_TRUE(meshdetail::ReadIndices(mesh, out.indices));
    const auto decl = meshdetail::DeclOf(mesh);
    out.positions = meshdetail::Positions(bytes, mesh.GetNumBytesPerVertex(), 0);
    if (const D3DVERTEXELEMENT9* n = meshdetail::FindElement(decl, D3DDECLUSAGE_NORMAL, 0)) {
        out.normals = meshdetail::Positions(bytes, mesh.GetNumBytesPerVertex(), n->Offset);
    }
    return out;
}

// Crosses the two edges that leave the first corner, so swapping two indices flips the sign. The
// result is not normalised (its length is twice the triangle's area), so callers should use only
// its direction.
D3DXVECTOR3 FaceNormal(const MeshData& d, std::size_t face) {
    const D3DXVECTOR3 a = d.positions[d.indices[face * 3]];
    const D3DXVECTOR3 e1 = d.positions[d.indices[face * 3 + 1]] - a;
    const D3DXVECTOR3 e2 = d.positions[d.indices[face * 3 + 2]] - a;
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &e1, &e2);
    return n;
}

using MakeShape = std::function<HRESULT(Direct3DDevice9&, std::shared_ptr<D3DXMesh>&)>;

struct ShapeCase {
    const char* name;
    MakeShape make;
    std::uint32_t vertices;
    std::uint32_t faces;
    float radius;  // of the bounding sphere about the origin
};

class D3DXGeometryTest : public RecordingFixture {};

TEST_F(D3DXGeometryTest, ConvexShapesHaveOutwardNormalsAndClockwiseFaces) {
    // The counts follow from the arguments. Sphere, 12 slices and 12 stacks: 11 rings of 12 plus 2
    // poles is 134 vertices, and 10 bands of 24 plus 2 caps of 12 is 264 faces. Cylinder: 13 rings
    // of 12 plus two caps of 13 is 182, and 288 + 24 is 312. Its rim lies at radius 1 and half
    // height 0.5, hence sqrt(1 + 0.25). The box keeps 4 vertices for each of 6 sides, with corners
    // at (1, 1, 1).
    const ShapeCase cases[] = {
        {"sphere", [](auto& d, auto& m) { return D3DXCreateSphere(d, 1.0f, 12, 12, m); }, 134, 264, 1.0f},
        {"cylinder", [](auto& d, auto& m) { return D3DXCreateCylinder(d, 1.0f, 1.0f, 1.0f, 12, 12, m); }, 182,
         312, std::sqrt(1.25f)},
        {"box", [](auto& d, auto& m) { return D3DXCreateBox(d, 2.0f, 2.0f, 2.0f, m); }, 24, 12,
         std::sqrt(3.0f)},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<D3DXMesh> mesh;
        ASSERT_EQ(c.make(*device, mesh), D3D_OK);
        EXPECT_EQ(mesh->GetFVF(), D3DFVF_XYZ | D3DFVF_NORMAL);
        EXPECT_EQ(mesh->GetNumVertices(), c.vertices);
        EXPECT_EQ(mesh->GetNumFaces(), c.faces);
        const MeshData d = Read(*mesh);
        for (std::size_t f = 0; f < mesh->GetNumFaces(); ++f) {
            const D3DXVECTOR3 n = FaceNormal(d, f);
            const D3DXVECTOR3 centre = (d.positions[d.indices[f * 3]] + d.positions[d.indices[f * 3 + 1]] +
                                        d.positions[d.indices[f * 3 + 2]]) *
                                       (1.0f / 3.0f);
            // For a convex shape around the origin, the centre of a face is itself an outward
            // direction, so a positive dot product proves the winding without knowing which shape
            // is tested.
            EXPECT_GT(D3DXVec3Dot(&n, &centre), 0.0f) << "face " << f;
        }
        float farthest = 0.0f;
        for (std::size_t v = 0; v < d.positions.size(); ++v) {
            EXPECT_NEAR(D3DXVec3Length(&d.normals[v]), 1.0f, 1e-5f);
            EXPECT_GE(D3DXVec3Dot(&d.normals[v], &d.positions[v]), 0.0f);
            farthest = std::max(farthest, D3DXVec3Length(&d.positions[v]));
        }
        EXPECT_NEAR(farthest, c.radius, 1e-5f);
    }
    std::shared_ptr<D3DXMesh> mesh;
    // Degenerate or oversized requests must be refused: one slice, a torus with two sides, a
    // negative radius, and 100000 slices, which with 12 stacks would need 100000 * 11 + 2 =
    // 1100002 vertices.
    EXPECT_EQ(D3DXCreateSphere(*device, 1.0f, 1, 12, mesh), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTorus(*device, 0.5f, 1.0f, 2, 3, mesh), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateSphere(*device, -1.0f, 12, 12, mesh), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateSphere(*device, 1.0f, 100000, 12, mesh), D3DERR_INVALIDCALL);
}

TEST_F(D3DXGeometryTest, TorusAndTeapotFaceOutwards) {
    std::shared_ptr<D3DXMesh> torus;
    // 3 sides by 3 rings give 9 vertices and, because both directions wrap around, 9 quads or 18
    // triangles.
    ASSERT_EQ(D3DXCreateTorus(*device, 0.5f, 1.0f, 3, 3, torus), D3D_OK);
    EXPECT_EQ(torus->GetNumVertices(), 9u);
    EXPECT_EQ(torus->GetNumFaces(), 18u);

    std::shared_ptr<D3DXMesh> teapot;
    ASSERT_EQ(D3DXCreateTeapot(*device, teapot), D3D_OK);
    EXPECT_EQ(teapot->GetNumFaces(), 32u * 6u * 6u * 2u) << "every patch a 6 x 6 grid";
    const MeshData d = Read(*teapot);
    D3DXVECTOR3 low;
    D3DXVECTOR3 high;
    ASSERT_EQ(D3DXComputeBoundingBox(d.positions.data(), static_cast<std::uint32_t>(d.positions.size()),
                                     sizeof(D3DXVECTOR3), &low, &high),
              D3D_OK);
    EXPECT_NEAR(low.y, -0.7875f, 1e-3f) << "bottom";
    EXPECT_NEAR(high.y, 0.7875f, 1e-3f) << "lid knob";
    EXPECT_NEAR(high.z, 1.0f, 1e-3f) << "body radius 2 at half size";
    EXPECT_LT(low.x, -1.4f) << "handle";
    EXPECT_GT(high.x, 1.6f) << "spout";
    // On the body (between the lower body and the rim) every normal points away from the axis.
    for (std::size_t v = 0; v < d.positions.size(); ++v) {
        const D3DXVECTOR3& p = d.positions[v];
        const float r = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_TRUE(std::isfinite(d.normals[v].x) && std::isfinite(d.normals[v].y));
        // Picks a belt around the body: the limit on x leaves out the handle and spout, which
        // stick out along x, and the limit on r leaves out points near the axis.
        if (p.y > -0.3f && p.y < 0.35f && r > 0.9f && std::fabs(p.x) < 0.7f) {
            EXPECT_GT(d.normals[v].x * p.x + d.normals[v].z * p.z, 0.0f) << v;
        }
    }
}

TEST_F(D3DXGeometryTest, BoundingSphereIsTheAverageAndTheFarthestVertex) {
    const D3DXVECTOR3 points[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    D3DXVECTOR3 centre;
    float radius = 0.0f;
    // The centre is the mean of the points, (0.5, 0.5, 0.5), not the centre of the smallest
    // sphere. The farthest point, for example (2, 0, 0), is sqrt(1.5 * 1.5 + 0.25 + 0.25) =
    // sqrt(2.75) away.
    ASSERT_EQ(D3DXComputeBoundingSphere(points, 4, sizeof(D3DXVECTOR3), &centre, &radius), D3D_OK);
    EXPECT_EQ(centre, D3DXVECTOR3(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(radius, std::sqrt(2.75f));
    struct Strided {
        D3DXVECTOR3 p;
        float pad;
    };
    // The 9s sit in the padding, so code that ignored the stride would read them as coordinates
    // and miss the expected mean of (-1 + 3) / 2 = 1.
    const Strided strided[] = {{{-1, 0, 0}, 9}, {{3, 0, 0}, 9}};
    ASSERT_EQ(D3DXComputeBoundingSphere(&strided[0].p, 2, sizeof(Strided), &centre, &radius), D3D_OK);
    EXPECT_EQ(centre, D3DXVECTOR3(1, 0, 0));
    EXPECT_FLOAT_EQ(radius, 2.0f);
    EXPECT_EQ(D3DXComputeBoundingSphere(points, 0, sizeof(D3DXVECTOR3), &centre, &radius),
              D3DERR_INVALIDCALL);
}

TEST_F(D3DXGeometryTest, RaysHitTheNearestFace) {
    std::shared_ptr<D3DXMesh> box;
    ASSERT_EQ(D3DXCreateBox(*device, 1.0f, 1.0f, 1.0f, box), D3D_OK);
    struct Ray {
        D3DXVECTOR3 origin;
        D3DXVECTOR3 direction;
        bool hit;
        float distance;
        std::uint32_t hits;
    };
    // The box spans -0.5 to 0.5. From z = -5 the ray enters after 4.5 and leaves through the far
    // side, so it counts two hits; from inside it only meets the exit side, seen from behind. The
    // offsets 0.1 and 0.2 differ so that a ray stays off the diagonals where two triangles of a
    // side meet.
    const Ray rays[] = {
        {{0.1f, 0.2f, -5}, {0, 0, 1}, true, 4.5f, 2},
        {{0.1f, 0.2f, -5}, {0, 0, 2}, true, 2.25f, 2},  // distance in direction lengths
        {{0, 0.1f, 0.2f}, {1, 0, 0}, true, 0.5f, 1},    // from inside
        {{0.1f, 0.2f, 5}, {0, 0, 1}, false, 0.0f, 0},   // box behind
        {{3, 3, -5}, {0, 0, 1}, false, 0.0f, 0},
    };
    for (const Ray& r : rays) {
        bool hit = false;
        // The starting distance and face are values no hit can produce, so an output left
        // unwritten fails the checks below.
        float distance = -1.0f;
        std::uint32_t face = 99;
        std::uint32_t count = 0;
        std::vector<D3DXINTERSECTINFO> all;
        ASSERT_EQ(D3DXIntersect(*box, &r.origin, &r.direction, &hit, &face, nullptr, nullptr, &distance, &all,
                                &count),
                  D3D_OK);
        EXPECT_EQ(hit, r.hit);
        EXPECT_EQ(count, r.hits);
        EXPECT_EQ(all.size(), r.hits);
        if (r.hit) {
            EXPECT_NEAR(distance, r.distance, 1e-5f);
            EXPECT_LT(face, 12u);
        }
    }
}

TEST_F(D3DXGeometryTest, ComputedNormalsAverageTheFacesAroundEachVertex) {
    std::shared_ptr<D3DXMesh> sphere;
    ASSERT_EQ(D3DXCreateSphere(*device, 2.0f, 16, 16, sphere), D3D_OK);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(meshdetail::ReadVertices(*sphere, bytes));
    for (std::size_t v = 0; v < sphere->GetNumVertices(); ++v) {
        // A vertex is 24 bytes, position then normal at byte 12. Overwriting the normals that came
        // with the sphere keeps them from passing the check in place of computed ones.
        meshdetail::StoreVec3(bytes.data() + v * 24 + 12, D3DXVECTOR3());
    }
    // The edits live only in the local copy until they are written back, so this must come before
    // D3DXComputeNormals.
    ASSERT_TRUE(meshdetail::WriteVertices(*sphere, bytes));
    ASSERT_EQ(D3DXComputeNormals(*sphere, nullptr), D3D_OK);
    const MeshData d = Read(*sphere);
    for (std::size_t v = 0; v < d.positions.size(); ++v) {
        // Halving a point on a sphere of radius 2 gives the unit radial direction. Averaged facet
        // normals only approximate it, and 0.97 allows about 14 degrees.
        const D3DXVECTOR3 radial = d.positions[v] * 0.5f;
        EXPECT_GT(D3DXVec3Dot(&d.normals[v], &radial), 0.97f) << v;
    }
    std::shared_ptr<D3DXMesh> bare;
    ASSERT_EQ(sphere->CloneMeshFVF(D3DXMESH_MANAGED, D3DFVF_XYZ, *device, bare), D3D_OK);
    EXPECT_EQ(D3DXComputeNormals(*bare, nullptr), D3DERR_INVALIDCALL) << "no normal to write";
}

}  // namespace
}  // namespace platform
