/*
 * Checks the queue for lines and triangles in world space: what it holds after each add, and what
 * reaches a recording device when it is drawn. Adds only fill two vertex queues; drawing happens
 * in Flush, or inside an add that finds its queue full. A queue has to be started with a device
 * before it takes anything. The tests therefore read both sides, the vertices still queued and the
 * draws and render states recorded.
 */
#include "client/display/ThreeDee.h"

#include <gtest/gtest.h>

#include <cstring>

#include "client/display/DrawLogCodes.h"
#include "client/display/tests/DrawTestSupport.h"
#include "platform/gfx/Math.h"

namespace {

using namespace platform;
using client::ThreeDee;
using client::ThreeDeeShapeRecord;
using client::WorldVertex;
using drawtest::DrawingRig;

class ThreeDeeTest : public testing::Test {
protected:
    ThreeDeeTest() {
        threeDee_.Clear();
        EXPECT_TRUE(threeDee_.Start(rig_.device(), rig_.world));
        // Drops the calls made by the setup, so that the counts below start with the test's own.
        rig_.backend.log().Clear();
    }

    // Sums over all draws since the log was last cleared. Lines go out as plain draws and
    // triangles as indexed ones, so the two counts never mix.
    std::uint32_t LinesDrawn() {
        std::uint32_t lines = 0;
        for (const auto& draw : rig_.Draws()) {
            lines += draw.primitiveCount;
        }
        return lines;
    }
    std::uint32_t TrianglesDrawn() {
        std::uint32_t triangles = 0;
        for (const auto& draw : rig_.IndexedDraws()) {
            triangles += draw.primitiveCount;
        }
        return triangles;
    }

    DrawingRig rig_;
    ThreeDee threeDee_;
    const D3DXVECTOR3 a_{0, 0, 0};
    const D3DXVECTOR3 b_{1, 0, 0};
    const D3DXVECTOR3 c_{0, 1, 0};
};

TEST_F(ThreeDeeTest, FullQueuesAreDrawnOpaqueBeforeTheNextAdd) {
    // 4094 lines fill a batch; the 4095th is preceded by an opaque flush,
    // also when the caller meant to draw the lines blended later.
    for (int i = 0; i < 4094; ++i) {
        ASSERT_TRUE(threeDee_.AddLine(a_, b_, 0x80FFFFFFu));
    }
    EXPECT_EQ(LinesDrawn(), 0u);
    ASSERT_TRUE(threeDee_.AddTwoColorLine(a_, b_, 0xFFFF0000u, 0xFF00FF00u));
    EXPECT_EQ(LinesDrawn(), 4094u);
    // The add that meets the full queue draws the 4094 x 2 = 8188 vertices first and then queues
    // its own two. Triangles do the same below at 2730 x 3 = 8190.
    EXPECT_EQ(threeDee_.QueuedLineVertices(), 2u);
    EXPECT_EQ(rig_.RenderState(D3DRS_ZENABLE), 1u);
    EXPECT_EQ(rig_.RenderState(D3DRS_ALPHABLENDENABLE), 0u);

    for (int i = 0; i < 2730; ++i) {
        ASSERT_TRUE(threeDee_.AddTriangle(a_, b_, c_, 0xFFFFFFFFu));
    }
    EXPECT_EQ(TrianglesDrawn(), 0u);
    ASSERT_TRUE(threeDee_.AddThreeColorTriangle(a_, b_, c_, 1, 2, 3));
    EXPECT_EQ(TrianglesDrawn(), 2730u);
    EXPECT_EQ(threeDee_.QueuedTriangleVertices(), 3u);
}

TEST_F(ThreeDeeTest, FlushChoosesTheBlockByBlendingAndMode) {
    struct Case {
        bool blended;
        std::int32_t mode;
        std::uint32_t zEnable;
        std::uint32_t blend;
        D3DBLEND source;
    };
    // An opaque flush tests depth and does not blend; a blended one does the reverse. Blended mode
    // 1 weighs the source by its alpha, 0 and 2 take it whole. The ONE after SRCALPHA also shows
    // that the factor is set again.
    const Case cases[] = {
        {false, 1, 1, 0, D3DBLEND_ONE},
        {true, 1, 0, 1, D3DBLEND_SRCALPHA},
        {true, 0, 0, 1, D3DBLEND_ONE},
        {true, 2, 0, 1, D3DBLEND_ONE},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(threeDee_.AddTriangle(a_, b_, c_, 0xFFFFFFFFu));
        ASSERT_TRUE(threeDee_.Flush(c.blended, c.mode));
        EXPECT_EQ(rig_.RenderState(D3DRS_ZENABLE), c.zEnable) << c.blended << c.mode;
        EXPECT_EQ(rig_.RenderState(D3DRS_ALPHABLENDENABLE), c.blend) << c.blended << c.mode;
        EXPECT_EQ(rig_.RenderState(D3DRS_SRCBLEND), static_cast<std::uint32_t>(c.source))
            << c.blended << c.mode;
        EXPECT_EQ(rig_.RenderState(D3DRS_CULLMODE), static_cast<std::uint32_t>(D3DCULL_NONE));
        EXPECT_EQ(rig_.RenderState(D3DRS_LIGHTING), 0u);
    }
}

TEST_F(ThreeDeeTest, FlushDrawsTrianglesThenLinesInWorldSpaceAndEmptiesBoth) {
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 5, 6, 7);
    rig_.device().SetTransform(D3DTS_WORLD, moved);
    threeDee_.AddLine(a_, b_, 0xFF00FF00u);
    threeDee_.AddTriangle(a_, b_, c_, 0xFF0000FFu);
    ASSERT_TRUE(threeDee_.Flush(false, 0));

    D3DMATRIX world;
    rig_.device().GetTransform(D3DTS_WORLD, world);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Queued vertices are world positions already, so the caller's translation must give way to
    // the identity, or they would be moved by (5, 6, 7).
    EXPECT_EQ(0, std::memcmp(&world, &identity, sizeof(world)));

    const auto records = rig_.backend.log().Records();
    std::vector<int> kinds;
    for (const auto& record : records) {
        if (record.Is<DrawIndexedPrimitiveCall>()) {
            kinds.push_back(3);
        } else if (record.Is<DrawPrimitiveCall>()) {
            kinds.push_back(2);
        }
    }
    // The numbers are vertices per primitive. The line was added first, yet the triangle is drawn
    // first: kind decides, not the order of adding.
    EXPECT_EQ(kinds, (std::vector<int>{3, 2}));
    const auto triangle = DrawingRig::TriangleVertices<WorldVertex>(rig_.IndexedDraws().at(0));
    EXPECT_EQ(triangle,
              (std::vector<WorldVertex>{
                  {0, 0, 0, 0xFF0000FFu, 0, 0}, {1, 0, 0, 0xFF0000FFu, 0, 0}, {0, 1, 0, 0xFF0000FFu, 0, 0}}));
    EXPECT_EQ(rig_.IndexedDraws()[0].drawn.fvf, WorldVertex::kFvf);
    EXPECT_EQ(threeDee_.QueuedLineVertices(), 0u);
    EXPECT_EQ(threeDee_.QueuedTriangleVertices(), 0u);
}

TEST_F(ThreeDeeTest, ShapesArePlacedScaledAndColouredPerRecord) {
    const ThreeDeeShapeRecord table[] = {
        // Tinted: the call's colour 0xFF804020 at half strength.
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, ThreeDeeShapeRecord::kTinted, 0.5f, 0, 0, 0},
        // Its own colour, translucent; channels beyond 0..1 are clamped.
        {{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, ThreeDeeShapeRecord::kTranslucent, 1.0f, 1.5f, -0.5f, 0.5f},
        {{}, ThreeDeeShapeRecord::kEndOfTable, 0, 0, 0, 0},
    };
    ASSERT_TRUE(threeDee_.AddShape(table, D3DXVECTOR3(10, 20, 30), 2.0f, 0xFF804020u));
    ASSERT_EQ(threeDee_.QueuedTriangleVertices(), 6u);
    const WorldVertex* v = threeDee_.TriangleVertices();
    // A vertex is scaled and then moved: (1, 0, 0) x 2 + (10, 20, 30) = (12, 20, 30). Half of 80
    // 40 20 is 40 20 10, and alpha stays FF. In the second record 1.5 becomes FF, -0.5 becomes 00
    // and 0.5 becomes 80, with alpha 40 for translucent.
    EXPECT_EQ(v[1], (WorldVertex{12, 20, 30, 0xFF402010u, 0, 0}));
    EXPECT_EQ(v[5], (WorldVertex{10, 22, 32, 0x40FF0080u, 0, 0}));

    // A table holding only its end marker is valid: the call succeeds and queues nothing.
    const ThreeDeeShapeRecord empty[] = {{{}, ThreeDeeShapeRecord::kEndOfTable, 0, 0, 0, 0}};
    EXPECT_TRUE(threeDee_.AddShape(empty, D3DXVECTOR3(0, 0, 0), 1.0f, 0));
    EXPECT_EQ(threeDee_.QueuedTriangleVertices(), 6u);
}

TEST_F(ThreeDeeTest, ShapeFlushesBeforeARecordOnceTheQueueIsFull) {
    for (int i = 0; i < 2729; ++i) {
        threeDee_.AddTriangle(a_, b_, c_, 0xFFFFFFFFu);
    }
    ASSERT_EQ(threeDee_.QueuedTriangleVertices(), 8187u);
    const ThreeDeeShapeRecord table[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, 1, 1, 1, 1},
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, 1, 1, 1, 1},
        {{}, ThreeDeeShapeRecord::kEndOfTable, 0, 0, 0, 0},
    };
    // Room is checked for each record, not for the shape as a whole. The first record brings 8187
    // vertices to 8190 and fills the queue; the second has it drawn, 2730 triangles, and is then
    // queued alone.
    ASSERT_TRUE(threeDee_.AddShape(table, D3DXVECTOR3(0, 0, 0), 1.0f, 0));
    EXPECT_EQ(TrianglesDrawn(), 2730u);
    EXPECT_EQ(threeDee_.QueuedTriangleVertices(), 3u);
}

TEST_F(ThreeDeeTest, AQueueThatIsNotStartedRefusesAndLogs) {
    ThreeDee idle;
    idle.Clear();
    EXPECT_FALSE(idle.AddLine(a_, b_, 0));
    EXPECT_FALSE(idle.AddTwoColorLine(a_, b_, 0, 1));
    EXPECT_FALSE(idle.AddTriangle(a_, b_, c_, 0));
    EXPECT_FALSE(idle.AddThreeColorTriangle(a_, b_, c_, 0, 1, 2));
    EXPECT_FALSE(idle.Flush(false, 0));
    // Each of the five calls logs once, and Clear alone does not make the queue usable.
    EXPECT_EQ(rig_.log.TakeCodes(), std::vector<std::uint32_t>(5, client::kLogQueueNotStarted));
    EXPECT_EQ(idle.QueuedLineVertices() + idle.QueuedTriangleVertices(), 0u);
    EXPECT_TRUE(rig_.IndexedDraws().empty());
}

}  // namespace
