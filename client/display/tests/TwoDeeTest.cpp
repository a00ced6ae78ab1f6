/*
 * Checks the queue for flat screen drawing: plain triangles, lines, and thick lines whose bodies
 * carry a moving ant texture. Adds fill three separate vertex queues, and Flush draws them in a
 * fixed order and empties them; an add without room has vertices drawn first. A thick line feeds
 * two queues at once, its body the ant queue and its head the triangle queue. The ant pattern
 * depends on time, so the fixture runs on a clock that moves only when a test advances it.
 */
#include "client/display/TwoDee.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/display/DrawLogCodes.h"
#include "client/display/tests/DrawTestSupport.h"
#include "core/Stopwatch.h"
#include "platform/base/Clock.h"

namespace {

using namespace platform;
using client::ScreenVertex;
using client::TwoDee;
using drawtest::DrawingRig;

// clock_ is declared before the guard built on it and so outlives it. twoDee_ is a pointer because
// it can be made only in the constructor's body, after the tick rate is set and the ant texture
// loaded.
class TwoDeeTest : public testing::Test {
protected:
    TwoDeeTest() : clockGuard_(clock_) {
        core::SetTicksPerSecond(clock_.cyclesPerSecond());
        core::SampleCurrentTick();
        rig_.LoadTexture("Assets/Textures/ants.png", 16, 16);
        twoDee_ = std::make_unique<TwoDee>(rig_.screen);
        rig_.backend.log().Clear();
    }

    void AdvanceSeconds(double seconds) {
        clock_.Advance(std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9)));
        // The tick is sampled again after each advance, just as in the constructor, so that the
        // sampled time follows the clock.
        core::SampleCurrentTick();
    }

    // Flattens all indexed draws since the log was last cleared, in drawing order, into three
    // vertices per triangle.
    std::vector<ScreenVertex> DrawnTriangles() {
        std::vector<ScreenVertex> out;
        for (const auto& draw : rig_.IndexedDraws()) {
            for (const ScreenVertex& v : DrawingRig::TriangleVertices<ScreenVertex>(draw)) {
                out.push_back(v);
            }
        }
        return out;
    }
    std::vector<ScreenVertex> DrawnLines() {
        std::vector<ScreenVertex> out;
        for (const auto& draw : rig_.Draws()) {
            for (const ScreenVertex& v : DrawingRig::LineVertices<ScreenVertex>(draw)) {
                out.push_back(v);
            }
        }
        return out;
    }

    static ScreenVertex At(float x, float y, std::uint32_t colour) {
        return ScreenVertex{x, y, 0.0f, 1.0f, colour, 0.0f, 0.0f};
    }

    ManualClock clock_;
    ScopedClock clockGuard_;
    DrawingRig rig_;
    std::unique_ptr<TwoDee> twoDee_;
};

// A right colour of 0 means none was given, and the left one is used throughout. Otherwise the
// vertices at x = 110 take the right colour and those at x = 10 the left. The two triangles share
// the diagonal from (110, 20) to (10, 70).
TEST_F(TwoDeeTest, RectangleIsOneColourOrAHorizontalGradient) {
    struct Case {
        std::uint32_t colour;
        std::uint32_t rightColour;
        std::uint32_t expectedRight;
    };
    for (const Case c : {Case{0xFF112233u, 0, 0xFF112233u}, Case{0xFF0000FFu, 0x80FF0000u, 0x80FF0000u}}) {
        rig_.backend.log().Clear();
        ASSERT_TRUE(twoDee_->AddRectangle(10, 20, 110, 70, c.colour, c.rightColour));
        ASSERT_TRUE(twoDee_->Flush());
        const std::vector<ScreenVertex> expected = {
            At(10, 20, c.colour),         At(110, 20, c.expectedRight), At(10, 70, c.colour),
            At(110, 20, c.expectedRight), At(10, 70, c.colour),         At(110, 70, c.expectedRight),
        };
        EXPECT_EQ(DrawnTriangles(), expected) << std::hex << c.rightColour;
    }
}

TEST_F(TwoDeeTest, BorderedRectangleKeepsItsRightBorderInside) {
    ASSERT_TRUE(twoDee_->AddBorderedRectangle(10, 10, 20, 20, 0x60FFFFFFu, 0xFF00182Fu));
    ASSERT_TRUE(twoDee_->Flush());
    const std::uint32_t fill = 0x60FFFFFFu;
    const std::uint32_t border = 0xFF00182Fu;
    EXPECT_EQ(DrawnTriangles(),
              (std::vector<ScreenVertex>{At(10, 10, fill), At(20, 10, fill), At(10, 20, fill),
                                         At(20, 10, fill), At(20, 20, fill), At(10, 20, fill)}));
    // Top, bottom, left, right. The right border lies at 20 - 1 = 19, while the fill reaches to
    // 20.
    EXPECT_EQ(DrawnLines(),
              (std::vector<ScreenVertex>{At(10, 10, border), At(20, 10, border), At(10, 20, border),
                                         At(20, 20, border), At(10, 10, border), At(10, 20, border),
                                         At(19, 10, border), At(19, 20, border)}));
}

TEST_F(TwoDeeTest, FullQueuesAreDrawnBeforeTheAddThatWouldNotFit) {
    using Add = void (*)(TwoDee&);
    const Add triangle = [](TwoDee& q) { q.AddTriangle(0, 0, 1, 0, 0, 1, 0xFFFFFFFFu); };
    const Add line = [](TwoDee& q) { q.AddLine(0, 0, 1, 1, 0xFFFFFFFFu); };
    const Add rectangle = [](TwoDee& q) { q.AddRectangle(0, 0, 1, 1, 0xFFFFFFFFu); };
    const Add twoColour = [](TwoDee& q) { q.AddTwoColorLine(0, 0, 1, 1, 0xFFFFFFFFu, 0xFF000000u); };
    struct Case {
        const char* name;
        bool lines;
        std::uint32_t filled;
        Add add;
        std::uint32_t added;
        bool flushed;
    };
    // A triangle or rectangle is queued directly if the total stays below 2100: 2091 + 6 = 2097
    // fits, 2094 + 6 = 2100 does not. Lines have 900 in the same way: 896 + 2 fits, 898 + 2 does
    // not. Two-colour lines give up one line earlier, at 896.
    const Case cases[] = {
        {"triangle fits at 2094", false, 2094, triangle, 3, false},
        {"triangle flushes at 2097", false, 2097, triangle, 3, true},
        {"rectangle fits at 2091", false, 2091, rectangle, 6, false},
        {"rectangle flushes at 2094", false, 2094, rectangle, 6, true},
        {"line fits at 896", true, 896, line, 2, false},
        {"line flushes at 898", true, 898, line, 2, true},
        {"two-colour line fits at 894", true, 894, twoColour, 2, false},
        {"two-colour line flushes at 896", true, 896, twoColour, 2, true},
    };
    for (const Case& c : cases) {
        // A fresh queue per case, filled by the plain line or triangle so that the add under test
        // meets an exact count.
        TwoDee queue(rig_.screen);
        for (std::uint32_t n = 0; n < c.filled; n += c.lines ? 2 : 3) {
            (c.lines ? line : triangle)(queue);
        }
        const auto queued = [&] {
            return c.lines ? queue.QueuedLineVertices() : queue.QueuedTriangleVertices();
        };
        ASSERT_EQ(queued(), c.filled) << c.name;
        rig_.backend.log().Clear();
        c.add(queue);
        // Counted in vertices, to compare with the queue: a flush draws just what was there
        // before, and the new primitive stays behind.
        std::uint32_t drawn = 0;
        for (const auto& draw : rig_.IndexedDraws()) {
            drawn += draw.primitiveCount * 3;
        }
        for (const auto& draw : rig_.Draws()) {
            drawn += draw.primitiveCount * 2;
        }
        EXPECT_EQ(drawn, c.flushed ? c.filled : 0u) << c.name;
        EXPECT_EQ(queued(), c.flushed ? c.added : c.filled + c.added) << c.name;
    }
}

TEST_F(TwoDeeTest, BorderLinesCheckForRoomOneByOne) {
    // 449 lines leave the line queue two vertices short of full; the
    // rectangle's four borders must not run past its end.
    for (int i = 0; i < 449; ++i) {
        twoDee_->AddLine(0, static_cast<float>(i), 5, static_cast<float>(i), 0xFF0000FFu);
    }
    ASSERT_EQ(twoDee_->QueuedLineVertices(), 898u);
    ASSERT_TRUE(twoDee_->AddBorderedRectangle(10, 10, 20, 20, 0xFFFFFFFFu, 0xFF00FF00u));
    // The first border finds 898 + 2 = 900 and has the 449 lines drawn; then all four borders fit,
    // 4 x 2 = 8 vertices.
    EXPECT_EQ(twoDee_->QueuedLineVertices(), 8u);
    ASSERT_EQ(rig_.Draws().size(), 1u);
    EXPECT_EQ(rig_.Draws()[0].primitiveCount, 449u);
    const ScreenVertex* queued = twoDee_->LineVertices();
    EXPECT_EQ(queued[0], At(10, 10, 0xFF00FF00u));
    EXPECT_EQ(queued[7], At(19, 20, 0xFF00FF00u));
}

TEST_F(TwoDeeTest, ThickLineIsAnAntBodyAndAHeadOfThreeTriangles) {
    // From (0, 100) to (100, 100): width 10, head 20 wide and 25 long.
    ASSERT_TRUE(twoDee_->AddThickLine(0, 100, 100, 100, 10, 20, 25, 0xFF00FF00u));
    ASSERT_EQ(twoDee_->QueuedAntVertices(), 4u);
    const ScreenVertex* body = twoDee_->AntVertices();
    // d = (1, 0), p = (0, -1); the body ends 25 before the tip; 75 / 25 = 3 repeats.
    const float s = 1.0f;
    // Half the width of 10 lies on either side of y = 100, giving 95 and 105. u runs along the
    // body and v from 0 to 1 across it.
    EXPECT_EQ(body[0], (ScreenVertex{0, 95, 0, 1, 0xFF00FF00u, s, 0}));
    EXPECT_EQ(body[1], (ScreenVertex{75, 95, 0, 1, 0xFF00FF00u, s + 3, 0}));
    EXPECT_EQ(body[2], (ScreenVertex{75, 105, 0, 1, 0xFF00FF00u, s + 3, 1}));
    EXPECT_EQ(body[3], (ScreenVertex{0, 105, 0, 1, 0xFF00FF00u, s, 1}));

    ASSERT_EQ(twoDee_->QueuedTriangleVertices(), 9u);
    const ScreenVertex* head = twoDee_->TriangleVertices();
    const std::uint32_t g = 0xFF00FF00u;
    // The first triangle joins the body's end to the tip. The other two are the wings, from the
    // body's edges at 95 and 105 out to 90 and 110, half the head's width of 20.
    const std::vector<ScreenVertex> expected = {At(75, 95, g),  At(100, 100, g), At(75, 105, g),
                                                At(75, 95, g),  At(75, 90, g),   At(100, 100, g),
                                                At(75, 105, g), At(100, 100, g), At(75, 110, g)};
    EXPECT_EQ(std::vector<ScreenVertex>(head, head + 9), expected);
}

TEST_F(TwoDeeTest, AntsTravelTheBodyInEightSeconds) {
    struct Case {
        double seconds;
        float headLength;
        float expectedOffset;
    };
    // A body of 75 with a head of 25 has 3 repeats: t x 3 / 8 of a repeat has passed.
    const Case cases[] = {
        {1.0, 25.0f, 1.0f - 0.375f},
        {2.0, 25.0f, 1.0f - 0.75f},
        {4.0, 25.0f, 1.0f - 0.5f},
        // The head takes the whole length: no body, L = 0, the pattern stands still.
        {3.0, 100.0f, 1.0f},
        // No head: no repeat length; the pattern stands still instead of turning into NaN.
        {3.0, 0.0f, 1.0f},
    };
    double now = 0.0;
    for (const Case& c : cases) {
        // Made before the clock moves, because the offset counts from the queue's own start: after
        // 2 seconds it is 1 - 2 x 3 / 8 = 0.25, whatever earlier cases took. After 4 seconds 1.5
        // repeats have passed, and only the fraction 0.5 counts.
        TwoDee queue(rig_.screen);
        AdvanceSeconds(c.seconds);
        now += c.seconds;
        ASSERT_TRUE(queue.AddThickLine(0, 100, 100, 100, 10, 20, c.headLength, 0xFFFFFFFFu));
        const ScreenVertex* body = queue.AntVertices();
        EXPECT_NEAR(body[0].u, c.expectedOffset, 1e-4) << c.seconds << " " << c.headLength;
        EXPECT_TRUE(std::isfinite(body[1].u));
        EXPECT_NEAR(body[1].u - body[0].u, c.headLength > 0 ? (100 - c.headLength) / c.headLength : 0.0f,
                    1e-4);
    }
}

TEST_F(TwoDeeTest, ZeroLengthThickLineQueuesNothing) {
    // Equal ends give no direction to lay a body or head along, so the call fails before anything
    // is queued.
    EXPECT_FALSE(twoDee_->AddThickLine(50, 50, 50, 50, 10, 20, 5, 0xFFFFFFFFu));
    EXPECT_EQ(twoDee_->QueuedAntVertices(), 0u);
    EXPECT_EQ(twoDee_->QueuedTriangleVertices(), 0u);
}

TEST_F(TwoDeeTest, TheFiftySeventhThickLineDrawsTheAntQueueAlone) {
    for (int i = 0; i < 56; ++i) {
        twoDee_->AddThickLine(0, 0, 100, 0, 4, 8, 10, 0xFFFFFFFFu);
    }
    EXPECT_EQ(twoDee_->QueuedAntVertices(), 224u);
    EXPECT_TRUE(rig_.IndexedDraws().empty());
    twoDee_->AddThickLine(0, 0, 100, 0, 4, 8, 10, 0xFFFFFFFFu);
    ASSERT_EQ(rig_.IndexedDraws().size(), 1u);
    // 56 bodies of two triangles each. The texture below shows that this one draw is the ants and
    // not the heads.
    EXPECT_EQ(rig_.IndexedDraws()[0].primitiveCount, 112u);
    EXPECT_EQ(rig_.IndexedDraws()[0].drawn.textureIds[0],
              client::TheTextureManager()->GetTexture(twoDee_->AntsTexture())->ResourceId());
    EXPECT_EQ(twoDee_->QueuedAntVertices(), 4u);
    // The heads stay queued for the next flush.
    EXPECT_EQ(twoDee_->QueuedTriangleVertices(), 57u * 9u);
}

TEST_F(TwoDeeTest, FlushDrawsTrianglesThenLinesThenAntsAndEmptiesTheQueues) {
    twoDee_->AddLine(0, 0, 10, 10, 0xFFFFFFFFu);
    twoDee_->AddThickLine(0, 50, 100, 50, 4, 8, 10, 0xFFFF0000u);
    twoDee_->AddTriangle(0, 0, 10, 0, 0, 10, 0xFF0000FFu);
    ASSERT_TRUE(twoDee_->Flush());

    std::vector<std::string> order;
    for (const CallRecord& record : rig_.backend.log().Records()) {
        if (record.Is<DrawIndexedPrimitiveCall>()) {
            // Texture 0 in the first stage means none is set, which tells plain triangles from
            // ants; both are indexed draws.
            order.push_back(record.As<DrawIndexedPrimitiveCall>().drawn.textureIds[0] == 0 ? "plain"
                                                                                           : "ants");
        } else if (record.Is<DrawPrimitiveCall>()) {
            order.push_back("lines");
        }
    }
    // The adds came in another order. The thick line's head goes out with the plain triangles, and
    // its body last.
    EXPECT_EQ(order, (std::vector<std::string>{"plain", "lines", "ants"}));
    EXPECT_EQ(twoDee_->QueuedTriangleVertices(), 0u);
    EXPECT_EQ(twoDee_->QueuedLineVertices(), 0u);
    EXPECT_EQ(twoDee_->QueuedAntVertices(), 0u);

    // Flushing empty queues succeeds and draws nothing.
    rig_.backend.log().Clear();
    ASSERT_TRUE(twoDee_->Flush());
    EXPECT_TRUE(rig_.IndexedDraws().empty());
    EXPECT_TRUE(rig_.Draws().empty());
}

TEST_F(TwoDeeTest, PlainPrimitivesDrawTheirVertexColourBlendedOverWhatIsThere) {
    twoDee_->AddTriangle(0, 0, 10, 0, 0, 10, 0xFF0000FFu);
    ASSERT_TRUE(twoDee_->Flush());
    EXPECT_EQ(rig_.RenderState(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(rig_.RenderState(D3DRS_ZWRITEENABLE), 0u);
    EXPECT_EQ(rig_.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    // The source is added whole and the background weighed by 1 - alpha, so a colour must already
    // be multiplied by its alpha. At alpha FF, as here, the background vanishes.
    EXPECT_EQ(rig_.RenderState(D3DRS_SRCBLEND), static_cast<std::uint32_t>(D3DBLEND_ONE));
    EXPECT_EQ(rig_.RenderState(D3DRS_DESTBLEND), static_cast<std::uint32_t>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(rig_.RenderState(D3DRS_CULLMODE), static_cast<std::uint32_t>(D3DCULL_NONE));
    EXPECT_EQ(rig_.RenderState(D3DRS_LIGHTING), 0u);
    // 0 is no valid texture operation, so a query that fills in nothing fails the check. With the
    // first stage disabled, the vertex colour passes through unchanged.
    std::uint32_t colourOp = 0;
    rig_.device().GetTextureStageState(0, D3DTSS_COLOROP, colourOp);
    EXPECT_EQ(colourOp, static_cast<std::uint32_t>(D3DTOP_DISABLE));
}

}  // namespace
