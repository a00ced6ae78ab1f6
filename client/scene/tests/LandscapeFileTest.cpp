/*
 * Checks what LandscapeMesh accepts as a landscape file and in what state a load leaves it.
 * SmallLandscape and Chain build valid files in memory through LandscapeWriter; the tests then
 * break one value, cut the bytes short or deepen the tree, and load the result. A refused load
 * must give its reason in LastLoadError and leave the mesh empty, even if it held a good landscape
 * before. Surface materials are set after a load, as they are not among the values the file
 * supplies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "client/scene/LandscapeMesh.h"
#include "client/scene/tests/LandscapeTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using client::LandscapeLoadError;
using client::LandscapeMesh;
using landscapetest::LandscapeWriter;

// Two surfaces, four triangles in an octree of a root and its children.
LandscapeWriter SmallLandscape() {
    LandscapeWriter writer;
    writer.AddSurface("grass__mt_grass__");
    writer.AddSurface("rock__mt_rock__");
    // The first square uses vertices 0 to 3 and triangles 0 and 1, the second vertices 4 to 7 and
    // triangles 2 and 3. They lie apart, so the tree below gets more than one child under the
    // root, as some of the broken cases need.
    landscapetest::AddFlatSquare(writer, 0.0f, 0.0f, 8.0f, 0.0f, 0);
    landscapetest::AddFlatSquare(writer, 8.0f, 8.0f, 8.0f, 2.0f, 1);
    writer.BuildOctree(3, 1);
    return writer;
}

// A root with a chain of `depth` cells below it, each in the lower octant of the one above.
LandscapeWriter Chain(std::uint32_t depth) {
    LandscapeWriter writer;
    writer.AddSurface("x__mt_rock__");
    // Halving a power of two is exact in float, so each child's box meets its parent's middle
    // without rounding, and the depth is the one thing a load can object to.
    float edge = std::ldexp(1.0f, 60);
    writer.rootMin = {0.0f, 0.0f, 0.0f};
    writer.rootMax = {edge, edge, edge};
    writer.rootCentre = {edge / 2, edge / 2, edge / 2};
    for (std::uint32_t level = 0; level <= depth; ++level) {
        LandscapeWriter::Cell cell;
        cell.boxMax = {edge, edge, edge};
        cell.centre = {edge / 2, edge / 2, edge / 2};
        cell.halfSize = edge / 2;
        // The root gets -1, no parent. Chain(2) makes cells 0, 1 and 2 with parents -1, 0 and 1;
        // cell 2 is the leaf, so a chain has depth + 1 cells.
        cell.parent = static_cast<std::int32_t>(level) - 1;
        if (level < depth) {
            cell.children[0] = static_cast<std::int32_t>(level + 1);
        } else {
            cell.flags = LandscapeWriter::kLeaf;
        }
        writer.cells.push_back(cell);
        edge /= 2;
    }
    return writer;
}

void ExpectEmpty(const LandscapeMesh& mesh) {
    EXPECT_EQ(mesh.VertexCount(), 0u);
    EXPECT_EQ(mesh.TriangleCount(), 0u);
    EXPECT_EQ(mesh.CellCount(), 0u);
    EXPECT_EQ(mesh.SurfaceCount(), 0u);
}

TEST(LandscapeFileTest, AGoodFileLoadsWholeWithStampsClearedAndTrailingBytesIgnored) {
    LandscapeWriter writer = SmallLandscape();
    for (auto& triangle : writer.triangles) {
        // Stamps are working data of the mesh. A value left in the file must be cleared on load,
        // or it could be taken for a mark from a walk or query.
        triangle.stamp = 77;
    }
    // 63 letters and the closing zero take 64 bytes. The name is read back as a C string, so the
    // zero has to be there.
    writer.surfaces[1].name = std::string(63, 'n');
    writer.trailer = {1, 2, 3, 4, 5};
    LandscapeMesh mesh(nullptr, nullptr, nullptr);
    ASSERT_TRUE(landscapetest::LoadInto(mesh, writer));
    EXPECT_EQ(mesh.LastLoadError(), LandscapeLoadError::None);
    EXPECT_EQ(mesh.VertexCount(), 8u);
    EXPECT_EQ(mesh.TriangleCount(), 4u);
    EXPECT_EQ(mesh.CellCount(), writer.cells.size());
    ASSERT_EQ(mesh.SurfaceCount(), 2u);
    EXPECT_GT(mesh.Depth(), 0u);
    for (const auto& triangle : mesh.Triangles()) {
        EXPECT_EQ(triangle.stamp, 0u);
    }
    EXPECT_EQ(std::string(mesh.Surfaces()[0].name.data()), "grass__mt_grass__");
    EXPECT_EQ(std::string(mesh.Surfaces()[1].name.data()), std::string(63, 'n'));
    // 0xFFFF marks a surface with no material assigned yet; it lies above the 14-bit range, so it
    // cannot be mistaken for an assigned id.
    EXPECT_EQ(mesh.Surfaces()[0].materialId, 0xFFFF);
    EXPECT_FLOAT_EQ(mesh.Surfaces()[1].material.Diffuse.r, 0.6f);
    // Vertex 4 is the first of the second square, which lies at z = 2.
    EXPECT_EQ(mesh.Vertices()[4].z, 2.0f);
    const auto& first = mesh.Triangles()[0];
    EXPECT_EQ(first.corners, (std::array<std::uint32_t, 3>{0, 1, 2}));
    EXPECT_FLOAT_EQ(first.face.nz, -1.0f);
}

TEST(LandscapeFileTest, EveryBrokenCountIndexOrTreeIsRefusedAndLeavesTheMeshEmpty) {
    struct Case {
        const char* name;
        std::function<void(LandscapeWriter&)> breakIt;
        LandscapeLoadError error;
    };
    // Each case breaks one rule and names the error expected for it. The bad indices are mostly
    // the first past the end: corner 8 of 8 vertices, surface 2 of 2, triangle 4 of 4. The huge
    // counts times their record size exceed 32 bits, so a product that wrapped round could look
    // small enough to fit the file. For children, -1 means none, while 0 is the root and can be
    // nobody's child.
    const Case cases[] = {
        {"version 1", [](LandscapeWriter& w) { w.version = 1; }, LandscapeLoadError::Header},
        {"version 3", [](LandscapeWriter& w) { w.version = 3; }, LandscapeLoadError::Header},
        {"magic", [](LandscapeWriter& w) { w.magic = 0x78563412; }, LandscapeLoadError::Header},
        {"huge vertex count", [](LandscapeWriter& w) { w.vertexCount = 0xFFFFFFFFu; },
         LandscapeLoadError::Counts},
        {"huge triangle count", [](LandscapeWriter& w) { w.triangleCount = 0x7FFFFFFFu; },
         LandscapeLoadError::Counts},
        {"huge cell count", [](LandscapeWriter& w) { w.cellCount = 0x10000000u; },
         LandscapeLoadError::Counts},
        {"one surface too many", [](LandscapeWriter& w) { w.surfaceCount = 3; }, LandscapeLoadError::Counts},
        {"no cells", [](LandscapeWriter& w) { w.cellCount = 0; }, LandscapeLoadError::NoCells},
        {"corner beyond the vertices", [](LandscapeWriter& w) { w.triangles[2].corners[1] = 8; },
         LandscapeLoadError::VertexIndex},
        {"surface beyond the surfaces", [](LandscapeWriter& w) { w.triangles[3].surface = 2; },
         LandscapeLoadError::SurfaceIndex},
        {"cell lists a missing triangle", [](LandscapeWriter& w) { w.cells.back().triangles.push_back(4); },
         LandscapeLoadError::TriangleIndex},
        {"child beyond the cells",
         [](LandscapeWriter& w) { w.cells[0].children[7] = static_cast<std::int32_t>(w.cells.size()); },
         LandscapeLoadError::ChildIndex},
        {"child is the root", [](LandscapeWriter& w) { w.cells[0].children[7] = 0; },
         LandscapeLoadError::ChildIndex},
        {"negative child", [](LandscapeWriter& w) { w.cells[0].children[7] = -2; },
         LandscapeLoadError::ChildIndex},
        {"child listed twice",
         [](LandscapeWriter& w) {
             // Copies the first child's index over the second child's, so one cell is listed twice
             // under the root while both indices remain in range.
             std::int32_t* first = nullptr;
             for (std::int32_t& child : w.cells[0].children) {
                 if (child != -1 && first == nullptr) {
                     first = &child;
                 } else if (child != -1) {
                     child = *first;
                     return;
                 }
             }
         },
         LandscapeLoadError::SharedChild},
        {"cell is its own child",
         [](LandscapeWriter& w) {
             // Finds an inner cell below the root and enters its own index in slot 0 if that is
             // free, else in slot 7. The cell is then listed by its real parent and by itself, so
             // a walk that followed it would never end.
             for (std::size_t i = 1; i < w.cells.size(); ++i) {
                 if ((w.cells[i].flags & LandscapeWriter::kLeaf) == 0) {
                     w.cells[i].children[w.cells[i].children[0] == -1 ? 0 : 7] = static_cast<std::int32_t>(i);
                     return;
                 }
             }
         },
         LandscapeLoadError::SharedChild},
        {"child in the wrong octant",
         [](LandscapeWriter& w) {
             auto& children = w.cells[0].children;
             for (std::size_t k = 0; k < 8; ++k) {
                 if (children[k] != -1) {
                     // k ^ 7 flips the x, y and z halves at once, giving the opposite octant: 0
                     // swaps with 7, 1 with 6. The index stays valid, but the box no longer fits
                     // its slot.
                     std::swap(children[k], children[k ^ 7]);
                     return;
                 }
             }
         },
         LandscapeLoadError::ChildBox},
        {"child box shifted", [](LandscapeWriter& w) { w.cells[1].boxMin[0] += 0.5f; },
         LandscapeLoadError::ChildBox},
        {"child centre off the middle", [](LandscapeWriter& w) { w.cells[1].centre[2] += 0.5f; },
         LandscapeLoadError::ChildBox},
        {"root box not the header's", [](LandscapeWriter& w) { w.cells[0].boxMax[1] += 1.0f; },
         LandscapeLoadError::ChildBox},
        {"header centre not the middle", [](LandscapeWriter& w) { w.rootCentre[0] += 1.0f; },
         LandscapeLoadError::ChildBox},
        {"root box not a number",
         [](LandscapeWriter& w) {
             // NaN goes into both the header and the root cell, so neither holds an ordinary
             // number that disagrees with the other. Comparisons by less or greater are false for
             // NaN, so the box check has to refuse it explicitly or by requiring a comparison to
             // hold.
             w.rootMin[0] = std::numeric_limits<float>::quiet_NaN();
             w.cells[0].boxMin[0] = w.rootMin[0];
         },
         LandscapeLoadError::ChildBox},
    };
    for (const Case& c : cases) {
        LandscapeWriter writer = SmallLandscape();
        c.breakIt(writer);
        LandscapeMesh mesh(nullptr, nullptr, nullptr);
        // A good landscape is loaded into the same mesh first; otherwise the emptiness checked
        // below could simply be that of a new mesh.
        ASSERT_TRUE(landscapetest::LoadInto(mesh, SmallLandscape())) << c.name;
        EXPECT_FALSE(landscapetest::LoadInto(mesh, writer)) << c.name;
        EXPECT_EQ(mesh.LastLoadError(), c.error) << c.name;
        ExpectEmpty(mesh);
    }
}

TEST(LandscapeFileTest, AnyCutShortFileIsRefused) {
    const std::vector<std::uint8_t> bytes = SmallLandscape().Bytes();
    LandscapeMesh mesh(nullptr, nullptr, nullptr);
    // Every cut from inside the header to inside the last surface.
    for (std::size_t size = 0; size < bytes.size(); size += 7) {
        EXPECT_FALSE(mesh.LoadBytes(std::span(bytes).first(size))) << size;
        ExpectEmpty(mesh);
    }
    // The same mesh loads the whole file after the refusals, so a failed load does not spoil later
    // ones.
    EXPECT_TRUE(mesh.LoadBytes(bytes));
    // Header, vertices and triangles whole, cut 40 bytes into the first cell.
    const std::size_t cells =
        LandscapeMesh::kHeaderSize + 8 * LandscapeMesh::kVertexSize + 4 * LandscapeMesh::kTriangleSize;
    EXPECT_FALSE(mesh.LoadBytes(std::span(bytes).first(cells + 40)));
    // The lengths implied by the counts are compared with the file's size, so a cut inside a cell
    // is reported as Counts and not as a bad index or box.
    EXPECT_EQ(mesh.LastLoadError(), LandscapeLoadError::Counts);
}

TEST(LandscapeFileTest, TheTreeMayBeAsDeepAsTheQueryPathHoldsAndNoDeeper) {
    LandscapeMesh mesh(nullptr, nullptr, nullptr);
    ASSERT_TRUE(landscapetest::LoadInto(mesh, Chain(LandscapeMesh::kMaxDepth)));
    // Depth counts the levels below the root, so a chain of kMaxDepth cells under it is the
    // deepest tree accepted, and one cell more is refused.
    EXPECT_EQ(mesh.Depth(), LandscapeMesh::kMaxDepth);
    EXPECT_FALSE(landscapetest::LoadInto(mesh, Chain(LandscapeMesh::kMaxDepth + 1)));
    EXPECT_EQ(mesh.LastLoadError(), LandscapeLoadError::TooDeep);
}

TEST(LandscapeFileTest, LoadsFromAFileAndRefusesAMissingOne) {
    testsupport::TempDir folder;
    SmallLandscape().Write(folder.path() / "small.land");
    LandscapeMesh mesh(nullptr, nullptr, nullptr);
    EXPECT_TRUE(mesh.Load((folder.path() / "small.land").string()));
    EXPECT_EQ(mesh.TriangleCount(), 4u);
    // A file that cannot be read also empties the mesh; the four triangles loaded before must not
    // remain.
    EXPECT_FALSE(mesh.Load((folder.path() / "other.land").string()));
    EXPECT_EQ(mesh.LastLoadError(), LandscapeLoadError::Unreadable);
    ExpectEmpty(mesh);
}

TEST(LandscapeFileTest, SurfaceMaterialsFitFourteenBitsAndSetTheTriangleFlags) {
    LandscapeMesh mesh(nullptr, nullptr, nullptr);
    ASSERT_TRUE(landscapetest::LoadInto(mesh, SmallLandscape()));
    // Surfaces are numbered 0 and 1, so 2 is refused. An id has 14 bits: 0x3FFF is the largest and
    // 0x4000 the first that would run into the flag bits.
    EXPECT_FALSE(mesh.SetSurfaceMaterial(2, 5, false, false));
    EXPECT_FALSE(mesh.SetSurfaceMaterial(0, 0x4000, false, false));
    ASSERT_TRUE(mesh.SetSurfaceMaterial(1, 0x3FFF, true, false));
    ASSERT_TRUE(mesh.SetSurfaceMaterial(0, 12, false, true));
    // The id and the flags share one word per triangle. Setting a surface's material rewrites the
    // word of its triangles: triangle 0 belongs to surface 0 and triangle 3 to surface 1, so each
    // shows its own surface's id and flag.
    EXPECT_EQ(mesh.Triangles()[0].materialWord, 12 | client::LandscapeTriangle::kDoubleSided);
    EXPECT_EQ(mesh.Triangles()[3].materialWord, 0x3FFF | client::LandscapeTriangle::kPermeable);
    EXPECT_EQ(mesh.Surfaces()[1].materialId, 0x3FFF);
    EXPECT_EQ(mesh.Surfaces()[1].permeable, 1);
    EXPECT_EQ(mesh.Surfaces()[1].doubleSided, 0);
}

}  // namespace
