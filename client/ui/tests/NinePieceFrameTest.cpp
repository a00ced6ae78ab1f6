/*
 * Draws nine-piece frames and images on the recording renderer and checks the blits, clip
 * rectangles and texture uses that result. SetPieces gives each kind of edge and the centre its
 * own source position in one texture, so the helpers can tell from a recorded blit which piece it
 * came from. DrawFrame places the frame at 100,200, lays it out, empties the recording and draws,
 * so the calls it returns belong to that draw alone. The texture is loaded once by the fixture,
 * and that load counts as one use in the tests of ownership.
 */
#include "client/ui/NinePieceFrame.h"

#include <gtest/gtest.h>

#include "client/ui/Image.h"
#include "client/ui/tests/UiTestSupport.h"

namespace {

using client::ClipRect;
using client::NinePieceFrame;
using client::RecordingUiRenderer;
using client::ResourceHandle;
using Call = RecordingUiRenderer::Call;

class NinePieceFrameTest : public uitest::UiTest {
protected:
    // A fatal assertion cannot be used in a constructor, so a failed load is only reported here.
    NinePieceFrameTest() { EXPECT_TRUE(renderer.LoadTexture(skin, "skin.png", false, false, false, 0, 0)); }

    // Corners 4 x 3, a 7-wide top and bottom edge, 2-high side edges, a 5 x 5 centre.
    void SetPieces(NinePieceFrame& frame) {
        // The numbers are left, top, right and bottom in the texture. The four corners share one
        // source, so a corner is recognised by where it is drawn and not by BlitsFrom.
        for (std::int32_t corner = 0; corner < 4; ++corner) {
            frame.SetPiece(corner, skin, 0, 0, 4, 3, 0xFF102030u);
        }
        frame.SetPiece(4, skin, 10, 0, 17, 3, 0xFF102030u);
        frame.SetPiece(6, skin, 10, 5, 17, 8, 0xFF102030u);
        // Pieces 5 and 7 are the left and right edges; 4 and 6 above are the top and bottom, and 8
        // is the centre.
        frame.SetPiece(5, skin, 20, 0, 24, 2, 0xFF102030u);
        frame.SetPiece(7, skin, 20, 5, 24, 7, 0xFF102030u);
        frame.SetPiece(8, skin, 30, 0, 35, 5, 0xFF102030u);
    }

    std::vector<Call> DrawFrame(NinePieceFrame& frame, std::int32_t w, std::int32_t h,
                                ClipRect clip = {0, 0, 1024, 768}) {
        frame.SetOffset(100, 200);
        frame.SetSize(w, h);
        // The layout turns offset and size into screen positions, so it has to come after both and
        // before the draw.
        frame.Layout(0, 0, 1024, 768);
        renderer.Clear();
        frame.Draw(clip);
        return renderer.Calls();
    }

    static std::vector<Call> BlitsFrom(const std::vector<Call>& calls, std::int32_t srcX, std::int32_t srcY) {
        std::vector<Call> found;
        for (const Call& call : calls) {
            if (call.kind == RecordingUiRenderer::CallKind::Blit && call.srcX == srcX && call.srcY == srcY) {
                found.push_back(call);
            }
        }
        return found;
    }

    // The clip rectangle in force when a blit was made.
    static Call ClipBefore(const std::vector<Call>& calls, const Call& blit) {
        // Keeps the latest clip seen until the blit turns up. If none was set before it, the
        // result is an empty call.
        Call clip;
        for (const Call& call : calls) {
            if (call.kind == RecordingUiRenderer::CallKind::Clip) {
                clip = call;
            }
            if (call.kind == blit.kind && call.x0 == blit.x0 && call.y0 == blit.y0 &&
                call.srcX == blit.srcX && call.srcY == blit.srcY) {
                break;
            }
        }
        return clip;
    }

    ResourceHandle skin;
};

// 8 x 6 is exactly two 4 x 3 corners each way, which leaves no room for edges or centre. The blits
// come in the order of the piece numbers: top left, top right, bottom left, bottom right.
TEST_F(NinePieceFrameTest, FrameAsLargeAsItsCornersDrawsOnlyTheCorners) {
    NinePieceFrame frame;
    SetPieces(frame);
    const auto calls = DrawFrame(frame, 8, 6);
    const auto blits = renderer.Blits();
    ASSERT_EQ(blits.size(), 4u);
    EXPECT_EQ(blits[0].x0, 100);
    EXPECT_EQ(blits[1].x0, 104);
    EXPECT_EQ(blits[2].y0, 203);
    EXPECT_EQ(blits[3].x1, 108);
    EXPECT_EQ(blits[3].y1, 206);
}

TEST_F(NinePieceFrameTest, EdgeTilesFromTheLeftAndTheLastCopyIsCut) {
    NinePieceFrame frame;
    SetPieces(frame);
    // Ten texels wider than the two corners.
    const auto calls = DrawFrame(frame, 18, 6);
    const auto top = BlitsFrom(calls, 10, 0);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].x0, 104);
    EXPECT_EQ(top[0].x1, 111);
    EXPECT_EQ(top[1].x0, 111);
    // The copy is 7 wide and would end at 118, past the right corner's start at 114. It is not
    // shortened or squeezed; the clip rectangle cuts it.
    EXPECT_TRUE(top[1].clip);
    const Call clip = ClipBefore(calls, top[1]);
    EXPECT_EQ(clip.x0, 104);
    EXPECT_EQ(clip.x1, 114);
    // So the second copy shows 3 texels.
    EXPECT_EQ(clip.x1 - top[1].x0, 3);
}

TEST_F(NinePieceFrameTest, CentreTilesInRowsInsideTheEdges) {
    NinePieceFrame frame;
    SetPieces(frame);
    const auto calls = DrawFrame(frame, 18, 16);
    const auto centre = BlitsFrom(calls, 30, 0);
    // 10 x 10 of 5 x 5 copies.
    ASSERT_EQ(centre.size(), 4u);
    EXPECT_EQ(centre[0].x0, 104);
    EXPECT_EQ(centre[0].y0, 203);
    EXPECT_EQ(centre[3].x0, 109);
    EXPECT_EQ(centre[3].y0, 208);
    const auto left = BlitsFrom(calls, 20, 0);
    ASSERT_EQ(left.size(), 5u);
    EXPECT_EQ(left[4].y0, 211);
}

TEST_F(NinePieceFrameTest, OpacityTruncatesTheAlphaAndKeepsTheColour) {
    NinePieceFrame frame;
    SetPieces(frame);
    frame.SetOpacity(0.5f);
    DrawFrame(frame, 8, 6);
    for (const Call& blit : renderer.Blits()) {
        // 255 x 0.5 is 127.5, cut down to 127, which is 7F. Rounding would give 80.
        EXPECT_EQ(blit.colour, 0x7F102030u);
    }
}

TEST_F(NinePieceFrameTest, FrameWithoutTexturesFillsItsRectangleInWhite) {
    NinePieceFrame frame;
    DrawFrame(frame, 40, 30);
    const auto blits = renderer.Blits();
    ASSERT_FALSE(blits.empty());
    std::int32_t area = 0;
    for (const Call& blit : blits) {
        EXPECT_EQ(blit.colour, 0xFFFFFFFFu);
        EXPECT_TRUE(blit.texture.IsNone());
        area += (blit.x1 - blit.x0) * (blit.y1 - blit.y0);
    }
    // Adding up the areas catches a fill that leaves a part of the frame bare, however it is split
    // into blits.
    EXPECT_EQ(area, 40 * 30);
}

TEST_F(NinePieceFrameTest, PartsOutsideTheClipAreNotDrawn) {
    NinePieceFrame frame;
    SetPieces(frame);
    // Only the left column of the frame is inside.
    const auto calls = DrawFrame(frame, 18, 16, ClipRect{0, 0, 103, 768});
    EXPECT_TRUE(BlitsFrom(calls, 10, 0).empty());
    EXPECT_TRUE(BlitsFrom(calls, 30, 0).empty());
    EXPECT_FALSE(BlitsFrom(calls, 20, 0).empty());
    for (const Call& call : calls) {
        if (call.kind == RecordingUiRenderer::CallKind::Clip) {
            // A part that lies wholly outside must not leave a clip rectangle turned inside out.
            EXPECT_LE(call.x0, call.x1);
        }
    }
}

TEST_F(NinePieceFrameTest, PiecesHoldTheirTextureUsesUntilTheFrameGoes) {
    {
        NinePieceFrame frame;
        SetPieces(frame);
        // One use from the load and one for each of the nine pieces, even though they share a
        // texture.
        EXPECT_EQ(renderer.Users(skin), 10);
        frame.SetVisible(false);
        DrawFrame(frame, 30, 30);
        EXPECT_TRUE(renderer.Blits().empty());
    }
    // Only the use from the load is left, so the frame gave back all nine of its own.
    EXPECT_EQ(renderer.Users(skin), 1);
}

TEST_F(NinePieceFrameTest, ImageDrawsItsRegionOrTheWholeTexture) {
    client::Image image;
    image.SetSource(skin, 12, 34, 0x80FFFFFFu);
    image.SetSize(16, 8);
    image.SetOffset(5, 6);
    image.Layout(0, 0, 1024, 768);
    // The opacity scales the alpha of the image's own colour: 80 becomes 40, and the rest of the
    // colour stays.
    image.SetOpacity(0.5f);
    image.Draw(ClipRect{0, 0, 1024, 768});
    auto blits = renderer.Blits();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].x1, 21);
    EXPECT_EQ(blits[0].y1, 14);
    EXPECT_EQ(blits[0].srcX, 12);
    EXPECT_EQ(blits[0].colour, 0x40FFFFFFu);
    EXPECT_FALSE(blits[0].wholeTexture);
    EXPECT_TRUE(blits[0].clip);

    image.SetStretch(true);
    renderer.Clear();
    image.Draw(ClipRect{0, 0, 1024, 768});
    // With stretching on, the source position no longer counts and the whole texture fills the
    // rectangle.
    EXPECT_TRUE(renderer.Blits()[0].wholeTexture);

    client::Image fresh;
    EXPECT_EQ(fresh.GetColour(), 0u);
}

TEST_F(NinePieceFrameTest, ImageMovesItsUseToTheNewTexture) {
    ResourceHandle other;
    ASSERT_TRUE(renderer.LoadTexture(other, "other.png", false, false, false, 0, 0));
    {
        client::Image image;
        image.SetSource(skin, 0, 0, 0xFFFFFFFFu);
        EXPECT_EQ(renderer.Users(skin), 2);
        // The old use has to be given back as the new one is taken: skin falls from 2 to 1 and the
        // other texture rises from 1 to 2.
        image.SetSource(other, 0, 0, 0xFFFFFFFFu);
        EXPECT_EQ(renderer.Users(skin), 1);
        EXPECT_EQ(renderer.Users(other), 2);
    }
    EXPECT_EQ(renderer.Users(other), 1);
}

}  // namespace
