/*
 * Exercises the octree walk of LandscapeMesh without a device: the mesh hands its batches to
 * BatchLog, and the tests read the log. Load must come first, since it allocates the batches and
 * maps each triangle's corner positions to its index. A walk then fills the log, and Drawn turns
 * the logged vertices back into a count per triangle and empties the log for the next walk.
 * Negative z is up here, so a camera at z = -50 sees the ground's front and one at z = 50 its
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "client/scene/LandscapeMesh.h"
#include "client/scene/tests/LandscapeTestSupport.h"

namespace {

using client::LandscapeMesh;
using client::LandscapePlane;
using landscapetest::BatchLog;
using landscapetest::LandscapeWriter;
using platform::D3DXVECTOR3;

using Corners = std::array<float, 9>;

// Nine coordinates in corner order serve as a triangle's key. Two triangles with equal corners
// would share one entry in the index, so test grounds must not repeat a triangle.
Corners CornersOf(const client::LandscapeVertex* v) {
    return {v[0].x, v[0].y, v[0].z, v[1].x, v[1].y, v[1].z, v[2].x, v[2].y, v[2].z};
}

// A flat 64 x 64 ground at z = 0 facing up, 4 x 4 squares, in leaves 8 wide.
LandscapeWriter Ground() {
    // 16 x 16 squares of two triangles make 512, which fits in one batch of the default capacity
    // of 1000.
    LandscapeWriter writer;
    writer.AddSurface("g__mt_grass__");
    writer.AddHeightField(
        -32.0f, -32.0f, 32.0f, 32.0f, 16, [](float, float) { return 0.0f; },
        [](std::uint32_t, std::uint32_t) { return std::uint16_t{0}; });
    writer.BuildOctree(4, 8);
    return writer;
}

class LandscapeDrawTest : public testing::Test {
protected:
    void Load(const LandscapeWriter& writer, std::uint32_t capacity = 1000) {
        ASSERT_TRUE(landscapetest::LoadInto(mesh, writer));
        ASSERT_TRUE(mesh.AllocateBatches(capacity));
        for (std::uint32_t i = 0; i < mesh.TriangleCount(); ++i) {
            const auto& t = mesh.Triangles()[i];
            const client::LandscapeVertex corners[] = {
                mesh.Vertices()[t.corners[0]], mesh.Vertices()[t.corners[1]], mesh.Vertices()[t.corners[2]]};
            index[CornersOf(corners)] = i;
        }
    }
    // How often each triangle was drawn in the batches since the last call.
    std::vector<int> Drawn() {
        std::vector<int> count(mesh.TriangleCount(), 0);
        for (const auto& batch : log.batches) {
            EXPECT_LE(batch.triangles, mesh.BatchCapacity());
            for (std::uint32_t t = 0; t < batch.triangles; ++t) {
                // Batches hold three vertices per triangle with no indices, so triangle t starts
                // at vertex 3 * t. Both at() calls throw on a triangle the mesh does not have, so
                // a stray one fails the test instead of going uncounted.
                ++count.at(index.at(CornersOf(batch.vertices.data() + 3 * t)));
            }
        }
        log.batches.clear();
        return count;
    }
    void Walk(D3DXVECTOR3 camera, D3DXVECTOR3 low, D3DXVECTOR3 high,
              std::vector<LandscapePlane> planes = {}) {
        mesh.DrawVisible(camera, low, high, planes.data(), static_cast<std::uint32_t>(planes.size()));
    }
    void WalkAll(D3DXVECTOR3 camera = {0, 0, -50}) { Walk(camera, mesh.RootMin(), mesh.RootMax()); }

    // Declared before the mesh, which takes its address, so the log is built first and destroyed
    // last.
    BatchLog log;
    LandscapeMesh mesh{nullptr, &BatchLog::Callback, &log};
    std::map<Corners, std::uint32_t> index;
};

TEST_F(LandscapeDrawTest, EveryTriangleIsDrawnOncePerWalkThoughLeavesShareIt) {
    Load(Ground());
    std::uint32_t shared = 0;
    std::vector<int> listings(mesh.TriangleCount(), 0);
    for (const auto& cell : mesh.Cells()) {
        if (cell.IsLeaf()) {
            for (std::uint32_t t : mesh.CellTriangles(cell)) {
                // Counts in how many leaves a triangle is listed. Without triangles that several
                // leaves list, the walks below could not show that repeats are skipped.
                ++listings[t];
            }
        }
    }
    shared = static_cast<std::uint32_t>(
        std::count_if(listings.begin(), listings.end(), [](int n) { return n >= 3; }));
    ASSERT_GT(shared, 0u) << "the ground should have triangles listed by three leaves";
    for (int walk = 0; walk < 3; ++walk) {
        WalkAll();
        const std::vector<int> drawn = Drawn();
        EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [](int n) { return n == 1; })) << walk;
    }
    // The counter goes up by one per walk, so three walks on a fresh mesh leave it at 3.
    EXPECT_EQ(mesh.DrawCounter(), 3u);
}

TEST_F(LandscapeDrawTest, AWrappingDrawCounterStillDrawsEverything) {
    Load(Ground());
    WalkAll();
    Drawn();
    // The largest 32-bit value: one more step overflows to 0. The walk before this has already
    // marked the triangles, so the test also covers marks left from before the wrap. The two walks
    // after it must draw everything, and the counter must not rest at 0.
    mesh.SetDrawCounter(0xFFFFFFFFu);
    for (int walk = 0; walk < 2; ++walk) {
        WalkAll();
        const std::vector<int> drawn = Drawn();
        EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [](int n) { return n == 1; })) << walk;
    }
    EXPECT_NE(mesh.DrawCounter(), 0u);
}

TEST_F(LandscapeDrawTest, CellsOutsideAPlaneAreLeftOut) {
    Load(Ground());
    // Visible: x <= 0.
    Walk({-10, 0, -50}, mesh.RootMin(), mesh.RootMax(), {LandscapePlane{1.0f, 0.0f, 0.0f, 0.0}});
    const std::vector<int> drawn = Drawn();
    for (std::uint32_t i = 0; i < mesh.TriangleCount(); ++i) {
        const auto& t = mesh.Triangles()[i];
        float least = 1e9f;
        float most = -1e9f;
        for (std::uint32_t corner : t.corners) {
            least = std::min(least, mesh.Vertices()[corner].x);
            most = std::max(most, mesh.Vertices()[corner].x);
        }
        // Culling works on whole cells, so triangles near the plane may go either way and are not
        // checked. A leaf from x = 0 to 8 touches the plane and may be drawn. A triangle from 8 to
        // 12 touches that leaf's edge, which is why the second test asks for more than 8.
        if (most <= -8.0f) {
            EXPECT_EQ(drawn[i], 1) << i;
        }
        if (least > 8.0f) {
            EXPECT_EQ(drawn[i], 0) << i;
        }
    }
}

TEST_F(LandscapeDrawTest, AViewBoxInsideOneLeafDrawsItWithoutPlaneTests) {
    Load(Ground());
    // A plane with everything outside it.
    const std::vector<LandscapePlane> nothing{LandscapePlane{0.0f, 0.0f, -1.0f, -1000.0}};
    // The ground lies at the root's middle height; the box keeps to one side of it.
    Walk({1, 1, -5}, {1, 1, 0.25f}, {2, 2, 0.75f}, nothing);
    const std::vector<int> drawn = Drawn();
    EXPECT_GT(std::count(drawn.begin(), drawn.end(), 1), 0);
    // The leaf around the box is 8 wide and the squares 4, so at most 4 x 4 squares touch it: 32
    // triangles of the 512.
    EXPECT_LT(std::count(drawn.begin(), drawn.end(), 1), 40);
    // A box across the root's centre is tested, and nothing passes.
    Walk({1, 1, -5}, {-1, -1, -1}, {2, 2, 1}, nothing);
    const std::vector<int> none = Drawn();
    EXPECT_EQ(std::count(none.begin(), none.end(), 1), 0);
}

TEST_F(LandscapeDrawTest, BackFacesAreDrawnOnlyWhenDoubleSided) {
    Load(Ground());
    // The surface has been given no material yet, so this also shows that one-sided is the state
    // after loading.
    WalkAll({0, 0, 50});
    EXPECT_EQ(log.batches.size(), 0u) << "seen from below the ground faces away";
    struct Case {
        const char* name;
        bool permeable;
        bool doubleSided;
        bool drawnFromBelow;
    };
    const Case cases[] = {
        {"solid", false, false, false},
        {"double-sided", false, true, true},
        {"permeable and double-sided", true, true, true},
        {"permeable only", true, false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mesh.SetSurfaceMaterial(0, 4, c.permeable, c.doubleSided));
        WalkAll({0, 0, 50});
        const std::vector<int> below = Drawn();
        // The double-sided flag alone decides what is seen from below; permeable changes nothing
        // in either direction.
        EXPECT_EQ(std::count(below.begin(), below.end(), 1), c.drawnFromBelow ? mesh.TriangleCount() : 0)
            << c.name;
        WalkAll({0, 0, -50});
        const std::vector<int> above = Drawn();
        EXPECT_EQ(std::count(above.begin(), above.end(), 1), mesh.TriangleCount()) << c.name;
    }
}

TEST_F(LandscapeDrawTest, AFullBatchIsDrawnAtOnceAndTheRestAtTheEnd) {
    LandscapeWriter writer;
    writer.AddSurface("small__mt_rock__");
    writer.AddSurface("big__mt_grass__");
    landscapetest::AddFlatSquare(writer, -40.0f, -40.0f, 2.0f, 0.0f, 0);
    writer.AddHeightField(
        -32.0f, -32.0f, 32.0f, 32.0f, 28, [](float, float) { return 0.0f; },
        [](std::uint32_t, std::uint32_t) { return std::uint16_t{1}; });
    writer.BuildOctree(4, 16);
    Load(writer);
    ASSERT_TRUE(mesh.SetSurfaceMaterial(0, 5, false, false));
    ASSERT_TRUE(mesh.SetSurfaceMaterial(1, 9, false, false));
    WalkAll();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
    for (const auto& batch : log.batches) {
        calls.emplace_back(batch.materialId, batch.triangles);
    }
    // The grass has 28 x 28 x 2 = 1568 triangles. Its batch fills at 1000 and goes out during the
    // walk; what remains follows in surface order, the rock's 2 before the grass's last 568.
    EXPECT_EQ(calls, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{9, 1000}, {5, 2}, {9, 568}}));
    // Checks the batch sizes against the capacity and empties the log, so the next count starts
    // from zero.
    Drawn();

    // A smaller capacity: no batch above it, every triangle once.
    mesh.AllocateBatches(7);
    WalkAll();
    const std::vector<int> drawn = Drawn();
    EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [](int n) { return n == 1; }));
}

TEST_F(LandscapeDrawTest, NothingIsDrawnWithoutBatchStorage) {
    ASSERT_TRUE(landscapetest::LoadInto(mesh, Ground()));
    // LoadInto alone allocates no batches, so the walk has nowhere to collect triangles and must
    // not call back.
    WalkAll();
    EXPECT_TRUE(log.batches.empty());
}

}  // namespace
