/*
 * Checks what the display's drawing calls put into the 2D and 3D queues and in which order a flush
 * hands them to the device. A frame must be open before a call may queue anything. Tests therefore
 * begin a scene, draw, and either read the queued vertices directly or flush and read the calls
 * the backend recorded. Reading must come before the flush, since flushing empties the queues. The
 * colour and font helpers at the edges are checked by their results alone.
 */
#include <gtest/gtest.h>

#include <functional>

#include "client/display/DisplayLogCodes.h"
#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/display/tests/DrawTestSupport.h"
#include "client/display/tests/ScriptedSeams.h"

namespace {

using namespace platform;
using client::DisplaySystem;
using client::ScreenVertex;

// Starts a display for each test with scripted seams in place. The seams must be set before Make,
// which uses them during start-up.
class DisplayDrawTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    DisplayDrawTest() {
        seams = &scripted;
        display = Make();
        EXPECT_FALSE(display->NotInitialised()) << display->FailureText();
        // Drops the messages of the start-up, so that tests counting log codes see just those of
        // their own calls.
        log.Take();
    }

    // Returns a copy, so the result stays valid after the queue is flushed or grows.
    std::vector<ScreenVertex> QueuedLines() {
        const client::TwoDee& queue = *display->GetTwoDee();
        return {queue.LineVertices(), queue.LineVertices() + queue.QueuedLineVertices()};
    }

    // Builds an untextured vertex with depth 0 and w 1. Comparing whole vertices with it also
    // checks these fixed fields.
    static ScreenVertex At(float x, float y, std::uint32_t colour) {
        return ScreenVertex{x, y, 0.0f, 1.0f, colour, 0.0f, 0.0f};
    }

    // Declared before the display so that it is destroyed after it: the display may still use the
    // seams while it shuts down.
    displaytest::ScriptedSeams scripted;
    std::unique_ptr<DisplaySystem> display;
};

TEST_F(DisplayDrawTest, NamedCallsOutsideAFrameRefuseAndLog) {
    const D3DXVECTOR3 a(0, 0, 0);
    const D3DXVECTOR3 b(1, 0, 0);
    const D3DXVECTOR3 c(0, 1, 0);
    // Starts at 7 so that the check for -1 below proves the refused call wrote it; a caller gets
    // "nothing hovered" even when the drawing is refused.
    std::int32_t hovered = 7;
    client::OverlayTarget target;
    const std::function<bool()> calls[] = {
        [&] { return display->RenderTT(&target, 1, 0, 0, hovered); },
        [&] { return display->Line3D(a, b, 1); },
        [&] { return display->TwoColorLine3D(a, b, 1, 2); },
        [&] { return display->Triangle3D(a, b, c, 1); },
        [&] { return display->Triangle3D3COL(a, b, c, 1, 2, 3); },
        [&] { return display->Rectangle(0, 0, 10, 10, 1, 2); },
        [&] { return display->Line(0, 0, 10, 10, 1); },
        [&] { return display->TwoColorLine(0, 0, 10, 10, 1, 2); },
        [&] { return display->Box(0, 0, 10, 10, 1, 0); },
        [&] { return display->BorderedRectangle(0, 0, 10, 10, 1, 2); },
        [&] { return display->Triangle(0, 0, 10, 0, 0, 10, 1); },
        [&] { return display->ThreeColorTriangle(0, 0, 10, 0, 0, 10, 1, 2, 3); },
    };
    // Runs once before any frame and once after a finished one, because the end of a frame has to
    // close the gate again.
    for (const bool afterTheFrame : {false, true}) {
        if (afterTheFrame) {
            ASSERT_TRUE(display->BeginScene(0.5));
            ASSERT_TRUE(display->EndScene());
            log.Take();
        }
        for (std::size_t i = 0; i < std::size(calls); ++i) {
            EXPECT_FALSE(calls[i]()) << i;
            // TakeCodes also empties the log, so each call must add exactly one message of its
            // own.
            EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogNotReady})) << i;
        }
        // A refused call must leave the queues untouched, otherwise its shapes would turn up in
        // the next frame.
        EXPECT_EQ(hovered, -1);
        EXPECT_EQ(display->GetTwoDee()->QueuedLineVertices() + display->GetTwoDee()->QueuedTriangleVertices(),
                  0u);
        EXPECT_EQ(display->ThreeDeeQueuedTriangles(), 0);
        EXPECT_EQ(display->GetThreeDee()->QueuedLineVertices(), 0u);
    }
}

TEST_F(DisplayDrawTest, BoxEdgesFadeAndCornersOpenByFlag) {
    ASSERT_TRUE(display->BeginScene(0.5));
    const std::uint32_t c = 0xFF64C8FFu;
    // 0x64 = 100 -> 70, 0xC8 = 200 -> 140, 0xFF -> 179 (0.7 x 255 + 0.5 = 179.0)
    const std::uint32_t faded = 0xFF468CB3u;
    struct Case {
        std::uint32_t flags;
        std::vector<ScreenVertex> lines;
    };
    // The edges are queued as top, left, bottom and right, with the right one at x = 49, one pixel
    // inside the given 50. Flag 1 fades the two line ends that meet at the lower right, and alpha
    // stays at 0xFF. Flag 2 pulls both ends of the horizontal lines in by one pixel, to 11 and 49,
    // and starts the vertical ones one lower, at 21.
    const Case cases[] = {
        {0,
         {At(10, 20, c), At(50, 20, c), At(10, 20, c), At(10, 60, c), At(10, 60, c), At(50, 60, c),
          At(49, 20, c), At(49, 60, c)}},
        {1,
         {At(10, 20, c), At(50, 20, c), At(10, 20, c), At(10, 60, c), At(10, 60, c), At(50, 60, faded),
          At(49, 20, c), At(49, 60, faded)}},
        {2,
         {At(11, 20, c), At(49, 20, c), At(10, 21, c), At(10, 60, c), At(11, 60, c), At(49, 60, c),
          At(49, 21, c), At(49, 60, c)}},
    };
    for (const Case& box : cases) {
        ASSERT_TRUE(display->Box(10, 20, 50, 60, c, box.flags));
        EXPECT_EQ(QueuedLines(), box.lines) << box.flags;
        // Empties the queue, as the next comparison expects the lines of its own box and nothing
        // before them.
        display->Flush2D();
    }
    EXPECT_TRUE(display->EndScene());
}

TEST_F(DisplayDrawTest, ScaleColourClampsEachChannel) {
    struct Case {
        std::uint32_t colour;
        float factor;
        float alpha;
        std::uint32_t expected;
    };
    // The alpha of the input is ignored and the result takes it from the third argument. In the
    // first row 255 x 0.5 rounds to 0x80 and 0x80 halves to 0x40. In the second, 128 x 3 is held
    // at 255. Negative factors end at 0, and an alpha of 1.5 ends at 0xFF.
    const Case cases[] = {
        {0x80FF8000u, 0.5f, 1.0f, 0xFF804000u},
        {0xFF808080u, 3.0f, 0.5f, 0x80FFFFFFu},
        {0xFF102030u, -1.0f, -2.0f, 0x00000000u},
        {0x00FFFFFFu, 0.2f, 1.5f, 0xFF333333u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplaySystem::ScaleColour(c.colour, c.factor, c.alpha), c.expected)
            << std::hex << c.colour;
    }
}

TEST_F(DisplayDrawTest, BevelPanelIsAGradientInsideTwoBoxes) {
    ASSERT_TRUE(display->BeginScene(0.5));
    ASSERT_TRUE(display->BevelPanel(100, 50, 40, 20, 0xFFFF0000u, 0xFF0000FFu, 0.5f));
    const client::TwoDee& queue = *display->GetTwoDee();
    ASSERT_EQ(queue.QueuedTriangleVertices(), 6u);
    const ScreenVertex* fill = queue.TriangleVertices();
    // The fill carries a fifth of the given colour, 255 x 0.2 = 51 = 0x33, at half alpha, 0x80.
    // Its first vertex has the first colour and its last the second, which makes the gradient run
    // down the panel.
    EXPECT_EQ(fill[0], At(101, 50, 0x80330000u));
    EXPECT_EQ(fill[5], At(139, 71, 0x80000033u));
    const auto lines = QueuedLines();
    // Two boxes of four lines with two vertices each make 16, so the inner box starts at index 8.
    // Its 38 % of 255 is 96.9, rounded to 97 = 0x61.
    ASSERT_EQ(lines.size(), 16u);
    // The outer box at half strength with open corners, the inner one at 38 %.
    EXPECT_EQ(lines[0], At(101, 50, 0xFF800000u));
    EXPECT_EQ(lines[8], At(101, 51, 0xFF610000u));
    EXPECT_EQ(lines[15], At(138, 69, 0xFF610000u));
    EXPECT_TRUE(display->EndScene());
}

TEST_F(DisplayDrawTest, HoverTextStaysOnTheScreenAndOnlyTheLastOneShows) {
    ASSERT_TRUE(display->BeginScene(0.5));
    const std::int32_t width = display->TextWidth("Hover here", 0, 0);
    ASSERT_GT(width, 0);
    ASSERT_TRUE(display->SetHoverText(10, 10, "first", 0));
    // The start at x = 1020 leaves no room on a screen 1024 wide, so the box is shifted left until
    // its right edge is at 1024.
    ASSERT_TRUE(display->SetHoverText(1020, 300, "Hover here", 0));
    // A null text is accepted but does not replace or clear the text set before it, which is the
    // one drawn below.
    EXPECT_TRUE(display->SetHoverText(0, 0, nullptr, 0));
    backend.log().Clear();
    ASSERT_TRUE(display->EndScene());

    // The box: fill triangles and a border at (1024 - width - 7, 300), 13 high.
    const auto draws = backend.log().Of<DrawIndexedPrimitiveCall>();
    ASSERT_FALSE(draws.empty());
    const auto fill = drawtest::DrawingRig::TriangleVertices<ScreenVertex>(draws[0]);
    ASSERT_EQ(fill.size(), 6u);
    const float left = static_cast<float>(1024 - width - 7);
    EXPECT_EQ(fill[0], At(left, 300, 0x60FFFFFFu));
    EXPECT_EQ(fill[4], At(1024, 313, 0x60FFFFFFu));
    // Its text three pixels in, as glyph quads after the box: each white
    // glyph after its black shadow one pixel right and down.
    const auto glyphs = drawtest::BlitterQuads({draws.begin() + 1, draws.end()});
    // Ten characters, the space included, give two quads each: a shadow and the glyph over it.
    ASSERT_EQ(glyphs.size(), 20u);
    EXPECT_FLOAT_EQ(glyphs[0].left, left + 4);
    EXPECT_EQ(glyphs[0].colour, 0xFF000000u);
    EXPECT_FLOAT_EQ(glyphs[1].left, left + 3);
    EXPECT_EQ(glyphs[1].colour, 0xFFFFFFFFu);

    // Drawn once: the next frame has no hover text.
    ASSERT_TRUE(display->BeginScene(0.5));
    backend.log().Clear();
    ASSERT_TRUE(display->EndScene());
    EXPECT_TRUE(backend.log().Of<DrawIndexedPrimitiveCall>().empty());
}

TEST_F(DisplayDrawTest, ThreeDeeRoomIsCountedInTriangles) {
    ASSERT_TRUE(display->BeginScene(0.5));
    const D3DXVECTOR3 a(0, 0, 0);
    // The triangles have no area, yet they take up room like visible ones. With 2728 queued there
    // is room for one more; with 2729 there is none.
    for (int i = 0; i < 2728; ++i) {
        ASSERT_TRUE(display->Triangle3D(a, a, a, 0));
    }
    EXPECT_TRUE(display->ThreeDeeHasRoom(1));
    ASSERT_TRUE(display->Triangle3D(a, a, a, 0));
    EXPECT_EQ(display->ThreeDeeQueuedTriangles(), 2729);
    EXPECT_FALSE(display->ThreeDeeHasRoom(1));

    // A table holding nothing but its end record is valid and succeeds, while a null table or a
    // null position is refused.
    const client::ThreeDeeShapeRecord table[] = {{{}, client::ThreeDeeShapeRecord::kEndOfTable, 0, 0, 0, 0}};
    EXPECT_FALSE(display->ThreeDeeShape(nullptr, &a, 1.0f, 0));
    EXPECT_FALSE(display->ThreeDeeShape(table, nullptr, 1.0f, 0));
    EXPECT_TRUE(display->ThreeDeeShape(table, &a, 1.0f, 0));
    EXPECT_TRUE(display->FlushThreeDee(true, 1));
    EXPECT_EQ(display->ThreeDeeQueuedTriangles(), 0);
    EXPECT_TRUE(display->EndScene());
}

TEST_F(DisplayDrawTest, Flush2DDrawsPrimitivesBeforeTheTextsOverThem) {
    ASSERT_TRUE(display->BeginScene(0.5));
    // The calls are made as text, rectangle, wide text, so the order found after the flush cannot
    // simply be the order of the calls. Drawing shapes first keeps a later rectangle from covering
    // an earlier text.
    ASSERT_TRUE(display->Text("A", 0, 5, 5, -1, 0xFFFFFFFFu, 0, false));
    ASSERT_TRUE(display->Rectangle(0, 0, 100, 20, 0xFF000080u));
    ASSERT_TRUE(display->TextW(u"Ж", 4, 5, 30, -1, 0xFFFFFFFFu, 0, false));
    backend.log().Clear();
    ASSERT_TRUE(display->Flush2D());
    std::vector<std::string> order;
    for (const CallRecord& record : backend.log().Records()) {
        // Untextured indexed draws are the shapes and textured ones the glyphs. Wide text is told
        // apart by its own kind of device call.
        if (record.Is<DrawIndexedPrimitiveCall>()) {
            order.push_back(record.As<DrawIndexedPrimitiveCall>().drawn.textureIds[0] == 0 ? "plain"
                                                                                           : "glyphs");
        } else if (record.Is<DrawPrimitiveUPCall>()) {
            order.push_back("unicode");
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"plain", "glyphs", "unicode"}));
    EXPECT_TRUE(display->EndScene());
}

TEST_F(DisplayDrawTest, FontsAreReachedThroughTheDisplay) {
    EXPECT_EQ(display->FontHeight(0), 12);
    EXPECT_EQ(display->FontHeight(3), 23);
    EXPECT_EQ(display->FontHeight(6), 22);
    // An unknown font gives a height of -1 and not 0, so callers must check it before adding it to
    // a position.
    EXPECT_EQ(display->FontHeight(8), -1);
    EXPECT_EQ(DisplaySystem::MapFontId(5).slot, 1);
    EXPECT_EQ(display->TextWidthW(u"a ", 4, 0), 13);
    std::string narrow;
    // The checked conversion reports a character that has no narrow form.
    EXPECT_FALSE(DisplaySystem::WideToAnsiChecked(u"aЖ", narrow));
    std::u16string wide;
    EXPECT_TRUE(DisplaySystem::AnsiToWide("\xE9\x80", wide));
    // Each byte becomes one character with the same number. The pair is not read as UTF-8, and
    // 0x80 stays 0x80.
    EXPECT_EQ(wide, (std::u16string{0xE9, 0x80}));
}

}  // namespace
