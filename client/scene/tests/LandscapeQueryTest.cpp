/*
 * Builds small landscapes in memory, sends segments through LandscapeMesh::Query and checks the
 * result code, the hit point and the reported triangle. Each loaded mesh starts as a
 * LandscapeWriter that is filled, given one leaf or an octree, and serialised into the mesh; Ask
 * then gathers the query's output arguments into an Answer. The expected codes separate a miss
 * (0), a crossing (1) and a touch close to the face (2). Ground faces up along -z, so segments
 * start at negative z, in front of it, unless a case tests otherwise. The leaf or octree has to be
 * built before the load, which takes the writer as it stands.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/scene/LandscapeMesh.h"
#include "client/scene/tests/LandscapeTestSupport.h"
#include "platform/base/RandomGenerator.h"

namespace {

using client::DoubleVector;
using client::LandscapeMesh;
using client::LandscapeTriangle;
using landscapetest::LandscapeWriter;

// The starting values are markers that no expected answer contains, so an output the query left
// alone can be told from one it wrote. A squared distance, for instance, cannot be -99.
struct Answer {
    int result = 0;
    DoubleVector hit{-99.0, -99.0, -99.0};
    DoubleVector offset{-99.0, -99.0, -99.0};
    double distanceSquared = -99.0;
    std::uint32_t index = 999;
    LandscapeTriangle triangle;
};

// Stamps the triangle before the call, so that on a miss the stamp shows whether the query wrote
// to it.
Answer Ask(const LandscapeMesh& mesh, DoubleVector start, DoubleVector end) {
    Answer answer;
    answer.triangle.stamp = 12345;
    answer.result = mesh.Query(start, end, answer.hit, answer.offset, answer.distanceSquared, answer.triangle,
                               answer.index);
    return answer;
}

// Compares each axis on its own, so the tolerance bounds the error per coordinate and not the
// distance between the points.
void ExpectNear(const DoubleVector& actual, const DoubleVector& expected, const char* name,
                double tolerance = 1e-5) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << name;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << name;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << name;
}

// Everything in one leaf, so only the hit rules decide.
LandscapeMesh& Load(LandscapeMesh& mesh, LandscapeWriter& writer) {
    // The root box runs from -16 to 16 on each axis. The cases at z = 20 and at z = -40 to -20
    // rely on lying outside it.
    writer.SingleLeaf({-16.0f, -16.0f, -16.0f}, 32.0f);
    // EXPECT is needed here: gtest's ASSERT macros return without a value, which a function
    // returning a reference cannot do.
    EXPECT_TRUE(landscapetest::LoadInto(mesh, writer));
    return mesh;
}

TEST(LandscapeQueryTest, ASegmentCrossesTouchesOrMissesTheFace) {
    // A square from -4 to 4 at z = 0 facing up (-z): "in front" is z < 0.
    LandscapeWriter writer;
    writer.AddSurface("s__mt_rock__");
    landscapetest::AddFlatSquare(writer, -4.0f, -4.0f, 8.0f, 0.0f, 0);
    LandscapeMesh mesh(nullptr, nullptr, nullptr);
    Load(mesh, writer);

    struct Case {
        const char* name;
        DoubleVector start;
        DoubleVector end;
        int result;
        DoubleVector hit;
    };
    // The pairs of cases bracket two tolerances. An end 0.0005 from the plane still touches, while
    // 0.002 counts as clearly in front or behind; a point 0.04 outside an edge is pulled onto it,
    // while 0.06 misses. The plain crossing from (1,2,-1) to (3,2,1) meets z = 0 halfway, at
    // (2,2,0).
    const Case cases[] = {
        {"both ends 0.0005 in front: the end dropped", {0, 0, -0.0005}, {1, 0, -0.0005}, 2, {1, 0, 0}},
        {"0.0005 in front to 0.0005 behind", {0, 0, -0.0005}, {0, 0, 0.0005}, 2, {0, 0, 0}},
        {"0.0005 in front to 0.002 behind", {1, 1, -0.0005}, {1, 1, 0.002}, 1, {1, 1, 0}},
        {"a plain crossing", {1, 2, -1}, {3, 2, 1}, 1, {2, 2, 0}},
        {"ends exactly on the face", {1, 1, -1}, {1, 1, 0}, 1, {1, 1, 0}},
        {"starts on the face going down: the start", {1, 1, 0}, {1, 1, 1}, 1, {1, 1, 0}},
        {"starts on the face going up", {1, 1, 0.0}, {1, 1, -1}, 0, {}},
        {"ends in front", {0, 0, -2}, {0, 0, -0.002}, 0, {}},
        {"starts behind", {0, 0, 0.002}, {0, 0, 1}, 0, {}},
        {"misses beside the square", {6, 0, -1}, {6, 0, 1}, 0, {}},
        {"0.04 past an edge lands on the edge", {4.04, 0, -1}, {4.04, 0, 1}, 1, {4, 0, 0}},
        {"0.06 past an edge misses", {4.06, 0, -1}, {4.06, 0, 1}, 0, {}},
        {"parallel to z outside the root box", {1, 1, -40}, {1, 1, -20}, 0, {}},
        {"parallel to x outside the root box", {-40, 1, 20}, {40, 1, 20}, 0, {}},
    };
    for (const Case& c : cases) {
        const Answer answer = Ask(mesh, c.start, c.end);
        EXPECT_EQ(answer.result, c.result) << c.name;
        if (c.result == 0) {
            // Nothing written on a miss.
            EXPECT_EQ(answer.hit, (DoubleVector{-99.0, -99.0, -99.0})) << c.name;
            EXPECT_EQ(answer.distanceSquared, -99.0) << c.name;
            EXPECT_EQ(answer.index, 999u) << c.name;
            EXPECT_EQ(answer.triangle.stamp, 12345u) << c.name;
            continue;
        }
        ExpectNear(answer.hit, c.hit, c.name);
        // Measured against the returned hit, not the table's, so the tolerance can be tight. It
        // also shows that the offset is taken after a border hit has moved: from (4.04,0,-1) to
        // (4,0,0) it is (-0.04,0,1), with squared length 1.0016.
        ExpectNear(answer.offset, answer.hit - c.start, c.name, 1e-12);
        EXPECT_NEAR(answer.distanceSquared, (answer.hit - c.start).LengthSquared(), 1e-12) << c.name;
        // Must stop the test on failure, because the index is used on Triangles() next. The square
        // has two triangles, so 0 and 1 are the valid values.
        ASSERT_LT(answer.index, 2u) << c.name;
        EXPECT_EQ(answer.triangle.corners, mesh.Triangles()[answer.index].corners) << c.name;
        EXPECT_FLOAT_EQ(answer.triangle.face.nz, -1.0f) << c.name;
    }
}

TEST(LandscapeQueryTest, ABorderHitMovesOntoTheNearestEdgeOrCorner) {
    // One triangle A(0,0) B(0,8) C(8,8) at z = 0 facing up.
    LandscapeWriter writer;
    writer.AddSurface("s__mt_rock__");
    writer.AddTriangle(writer.AddVertex(0, 0, 0), writer.AddVertex(0, 8, 0), writer.AddVertex(8, 8, 0), 0);
    LandscapeMesh mesh(nullptr, nullptr, nullptr);
    Load(mesh, writer);
    struct Case {
        const char* name;
        double x;
        double y;
        DoubleVector hit;
    };
    // Past one edge the point drops straight onto it: (3, 8.03) becomes (3, 8). Past two edges it
    // goes to their shared corner. CA is the line x = y, so (8.04, 8.01) lies outside both CA and
    // BC and ends at C.
    const Case cases[] = {
        {"inside", 2, 6, {2, 6, 0}},
        {"past AB", -0.04, 4, {0, 4, 0}},
        {"past BC", 3, 8.03, {3, 8, 0}},
        {"past AB and BC: corner B", -0.03, 8.03, {0, 8, 0}},
        {"past BC and CA: corner C", 8.04, 8.01, {8, 8, 0}},
        {"past CA and AB: corner A", -0.02, -0.03, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Answer answer = Ask(mesh, {c.x, c.y, -1}, {c.x, c.y, 1});
        EXPECT_EQ(answer.result, 1) << c.name;
        ExpectNear(answer.hit, c.hit, c.name);
    }
}

// Ranks competing hits in one leaf. The expected index shows which triangle won where the hit
// point alone would not, as with two squares in the same plane.
TEST(LandscapeQueryTest, InsideHitsBeatBorderHitsAndTheNearerCrossingWins) {
    struct Case {
        const char* name;
        std::function<void(LandscapeWriter&)> build;
        DoubleVector start;
        DoubleVector end;
        int result;
        DoubleVector hit;
        std::uint32_t index;
    };
    // Captures by copy, since the returned builder runs later, from the case table. Each square
    // adds two triangles, and the expected indices put the half with x > y second.
    const auto square = [](float z, float x0 = -4.0f) {
        return [=](LandscapeWriter& w) { landscapetest::AddFlatSquare(w, x0, -4.0f, 8.0f, z, 0); };
    };
    // The first builder's triangles get the lower indices, so swapping the arguments swaps the
    // listing order without changing the geometry.
    const auto both = [](auto first, auto second) {
        return [=](LandscapeWriter& w) {
            first(w);
            second(w);
        };
    };
    // A wall in the plane x = 0.5 facing -x, its lower edge at y = 0.03.
    const auto wall = [](LandscapeWriter& w) {
        // The segments at y = 0 pass 0.03 below the lower edge, within the border tolerance, so
        // they meet this wall as a border crossing at (0.5, 0.03).
        w.AddTriangle(w.AddVertex(0.5f, 0.03f, -2.0f), w.AddVertex(0.5f, 0.03f, 2.0f),
                      w.AddVertex(0.5f, 4.0f, 0.0f), 0);
    };
    // In the touch case against the wall, the wall is triangle 0 and the square holds 1 and 2. The
    // segment ends at (1, 0), in the half with x > y, which gives index 2 although the wall is
    // crossed earlier.
    const Case cases[] = {
        {"two inside crossings, far one listed first: the near one",
         both(square(1), square(0)),
         {1, -1, -1},
         {1, -1, 2},
         1,
         {1, -1, 0},
         3},
        {"two inside crossings, near one listed first",
         both(square(0), square(1)),
         {1, -1, -1},
         {1, -1, 2},
         1,
         {1, -1, 0},
         1},
        {"an inside crossing beats a nearer border crossing",
         both(square(0, 0.03f), square(1, -4.0f)),
         {0, -1, -1},
         {0, -1, 2},
         1,
         {0, -1, 1},
         3},
        {"an inside touch beats a border crossing",
         both(wall, square(0)),
         {0, 0, -0.0005},
         {1, 0, -0.0005},
         2,
         {1, 0, 0},
         2},
        {"the last touch wins",
         both(square(0), square(0)),
         {-1, 1, -0.0005},
         {1, -1, -0.0005},
         2,
         {1, -1, 0},
         3},
        {"a border crossing alone", wall, {0, 0, -0.0005}, {1, 0, -0.0005}, 1, {0.5, 0.03, -0.0005}, 0},
    };
    for (const Case& c : cases) {
        // A fresh writer for each case, so that triangle indices start at 0 again.
        LandscapeWriter writer;
        writer.AddSurface("s__mt_rock__");
        c.build(writer);
        LandscapeMesh mesh(nullptr, nullptr, nullptr);
        Load(mesh, writer);
        const Answer answer = Ask(mesh, c.start, c.end);
        EXPECT_EQ(answer.result, c.result) << c.name;
        ExpectNear(answer.hit, c.hit, c.name);
        EXPECT_EQ(answer.index, c.index) << c.name;
    }
}

TEST(LandscapeQueryTest, PermeableAndDegenerateTrianglesAreNeverHit) {
    LandscapeWriter writer;
    writer.AddSurface("water__mt_water_p__");
    writer.AddSurface("rock__mt_rock__");
    landscapetest::AddFlatSquare(writer, -4.0f, -4.0f, 8.0f, 0.0f, 0);
    landscapetest::AddFlatSquare(writer, -4.0f, -4.0f, 8.0f, 1.0f, 1);
    // A degenerate sliver on top: all corners on one line.
    writer.AddTriangle(writer.AddVertex(-4, 0, -0.5f), writer.AddVertex(0, 0, -0.5f),
                       writer.AddVertex(4, 0, -0.5f), 1);
    LandscapeMesh mesh(nullptr, nullptr, nullptr);
    Load(mesh, writer);
    // Applied to the loaded mesh. The expected hit at z = 1 depends on surface 0, the water at z =
    // 0, letting the segment through.
    ASSERT_TRUE(mesh.SetSurfaceMaterial(0, 3, true, true));
    // Runs into the sliver at z = -0.5, then the water at 0, then the rock at 1. It also passes
    // along the squares' diagonal, so the surface is checked and not the triangle index.
    const Answer answer = Ask(mesh, {0, 0, -1}, {0, 0, 2});
    EXPECT_EQ(answer.result, 1);
    ExpectNear(answer.hit, {0, 0, 1}, "through the water onto the rock");
    EXPECT_EQ(answer.triangle.surface, 1);
}

// The octree walk finds what one leaf holding everything finds: the leaves
// are tried in the order the segment passes them, whatever its direction.
TEST(LandscapeQueryTest, TheOctreeWalkAgreesWithOneLeafInEveryDirection) {
    LandscapeWriter writer;
    writer.AddSurface("grass__mt_grass__");
    // The height stays within 4 + 0.02 * 50 = 5 of zero, so the starts below, at z from -12 to -7,
    // lie in front of the ground.
    writer.AddHeightField(
        -50.0f, -50.0f, 50.0f, 50.0f, 40,
        [](float x, float y) { return -4.0f * std::sin(x * 0.11f) * std::cos(y * 0.07f) - 0.02f * x; },
        [](std::uint32_t, std::uint32_t) { return std::uint16_t{0}; });
    writer.BuildOctree(6, 6);
    LandscapeMesh tree(nullptr, nullptr, nullptr);
    ASSERT_TRUE(landscapetest::LoadInto(tree, writer));
    // Guards the comparison: a shallow tree would hardly test the order of the walk.
    ASSERT_GE(tree.Depth(), 4u);
    LandscapeMesh leaf(nullptr, nullptr, nullptr);
    // Replaces the octree in the same writer, so both meshes hold the same triangles. The tree has
    // to be loaded before this.
    writer.SingleLeaf({-64.0f, -64.0f, -64.0f}, 128.0f);
    ASSERT_TRUE(landscapetest::LoadInto(leaf, writer));

    // A fixed seed repeats the same segments on each run, so the number printed on a failure
    // identifies one of them.
    platform::RandomGenerator random(20261214);
    const auto uniform = [&](double low, double high) {
        // The product is formed first and is a double, so the division keeps its fraction.
        return low + (high - low) * random.Next() / platform::RandomGenerator::kMax;
    };
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        const DoubleVector start{uniform(-48, 48), uniform(-48, 48), uniform(-12, -7)};
        // Slanted every way, straight down, and a few that stop short.
        DoubleVector end{start.x + uniform(-30, 30), start.y + uniform(-30, 30), uniform(-9, 9)};
        // Every tenth segment is parallel to z, so two of its direction components are zero.
        if (i % 10 == 0) {
            end.x = start.x;
            end.y = start.y;
        }
        const Answer fromTree = Ask(tree, start, end);
        const Answer fromLeaf = Ask(leaf, start, end);
        ASSERT_EQ(fromTree.result, fromLeaf.result) << i;
        if (fromTree.result != 0) {
            ++hits;
            // A border hit in an earlier leaf may stand for the inside hit next to it.
            ExpectNear(fromTree.hit, fromLeaf.hit, "tree and leaf", 0.1);
        }
    }
    // Two meshes that both miss also agree, so the test demands enough real hits.
    EXPECT_GT(hits, 150);
}

TEST(LandscapeQueryTest, ASegmentEndingBeforeTheFirstLeafWithTrianglesMisses) {
    LandscapeWriter writer;
    writer.AddSurface("s__mt_rock__");
    landscapetest::AddFlatSquare(writer, 20.0f, 20.0f, 4.0f, 0.0f, 0);
    landscapetest::AddFlatSquare(writer, -24.0f, -24.0f, 4.0f, 0.0f, 0);
    writer.BuildOctree(4, 1);
    LandscapeMesh mesh(nullptr, nullptr, nullptr);
    ASSERT_TRUE(landscapetest::LoadInto(mesh, writer));
    // Starts over the second square but is still at z = -0.5 when it ends.
    EXPECT_EQ(Ask(mesh, {-22, -22, -1}, {-10, -10, -0.5}).result, 0);
    // Reaches z = 0 after 1 / 1.1 of its length, at about x = y = 21.8, inside the square from 20
    // to 24. The next two come from the other directions and land near 23.2 and -21.8.
    EXPECT_EQ(Ask(mesh, {10, 10, -1}, {23, 23, 0.1}).result, 1);
    EXPECT_EQ(Ask(mesh, {35, 35, -1}, {22, 22, 0.1}).result, 1);
    EXPECT_EQ(Ask(mesh, {-10, -10, -1}, {-23, -23, 0.1}).result, 1);
    // A mesh that was never loaded answers with a miss.
    EXPECT_EQ(Ask(LandscapeMesh(nullptr, nullptr, nullptr), {0, 0, -1}, {0, 0, 1}).result, 0);
}

}  // namespace
