/*
 * Draws target records through a complete display and checks the resulting quads, vertices,
 * colours and hover index. The fixture opens a scene with a fixed camera; Draw clears the backend
 * log, renders the records and flushes the blitter, and the helpers then sort the logged draws by
 * texture into markers, glyphs, bars and crosses. These helpers see only the latest Draw, so
 * results wanted later have to be copied first. The tooltip is not in that log: it waits in the
 * display's own 2D and font queues and is read from there.
 */
#include "client/display/TargetOverlay.h"

#include <gtest/gtest.h>

#include <cstring>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/display/tests/DrawTestSupport.h"
#include "client/display/tests/ScriptedSeams.h"

namespace {

using namespace platform;
using client::DisplaySystem;
using client::OverlayTarget;
using client::TargetOverlay;
using drawtest::DrawnQuad;

// A display inside a frame, its camera at the origin looking along +y:
// a record at (0, d, 0) is d units away at the screen's centre (512, 384).
class TargetOverlayTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    TargetOverlayTest() {
        // Has to be in place before Make, so that the display is built with the scripted parts.
        seams = &scripted;
        display = Make();
        EXPECT_FALSE(display->NotInitialised()) << display->FailureText();
        display->SetCameraPosition(D3DXVECTOR3(0, 0, 0));
        display->FaceCameraTowards(D3DXVECTOR3(0, 10, 0), false);
        EXPECT_TRUE(display->BeginScene(0.5));
        // Drops the messages of the start-up.
        log.Take();
    }
    // Closes the scene the constructor opened, while the display still exists.
    ~TargetOverlayTest() override { display->EndScene(); }

    // The defaults give an agent with owner, label and flat marker, straight ahead of the camera;
    // tests change only what they examine. Copying one character less than the field holds leaves
    // its last byte as OverlayTarget set it.
    static OverlayTarget Record(float distance, const char* name = "Ship", const char* owner = "Ann") {
        OverlayTarget target;
        target.showLabel = 1;
        target.markerStyle = 1;
        target.isAgent = true;
        target.hasOwner = true;
        target.position = D3DXVECTOR3(0, distance, 0);
        std::strncpy(target.name, name, sizeof(target.name) - 1);
        std::strncpy(target.owner, owner, sizeof(target.owner) - 1);
        return target;
    }

    // Draws the records and flushes what the overlay left in the blitter.
    std::int32_t Draw(const std::vector<OverlayTarget>& targets, std::int32_t x = -1, std::int32_t y = 0) {
        backend.log().Clear();
        // Neither an index nor the -1 that means no hover, so a result that was never written
        // shows up. Callers that leave x at -1 draw with hovering off.
        std::int32_t hovered = -2;
        EXPECT_TRUE(
            display->RenderTT(targets.data(), static_cast<std::int32_t>(targets.size()), x, y, hovered));
        client::TheQuadBlitter()->Flush();
        return hovered;
    }

    std::uint32_t TextureId(client::ResourceHandle handle) {
        const auto& texture = client::TheTextureManager()->GetTexture(handle);
        return texture ? texture->ResourceId() : 0;
    }
    // The quads drawn with one texture.
    std::vector<DrawnQuad> QuadsOf(client::ResourceHandle handle) {
        std::vector<DrawIndexedPrimitiveCall> draws;
        for (const auto& draw : backend.log().Of<DrawIndexedPrimitiveCall>()) {
            // A quad is two triangles, so draws with an odd primitive count cannot consist of
            // quads and are left out.
            if (draw.drawn.textureIds[0] == TextureId(handle) && draw.primitiveCount % 2 == 0) {
                draws.push_back(draw);
            }
        }
        return drawtest::BlitterQuads(draws);
    }
    // The kind selects the marker texture. It need not equal the record's markerStyle: a distant
    // style 4 record is found under kind 3.
    std::vector<DrawnQuad> FlatMarkers(std::size_t kind) {
        return QuadsOf(display->Overlay()->MarkerTexture(kind));
    }
    // Characters come in pairs, shadow first, so odd indices hold the coloured glyphs. Spaces
    // count as characters.
    std::vector<DrawnQuad> Glyphs() { return QuadsOf(display->Fonts()->Bitmap(0)->Texture()); }
    std::vector<DrawnQuad> Bars() {
        std::vector<DrawnQuad> bars;
        for (const DrawnQuad& quad : QuadsOf(client::TheTextureManager()->NoTexture())) {
            bars.push_back(quad);
        }
        return bars;
    }
    // Returns loose triangle vertices, not quads; one cross marker gives 12 of them, or four
    // triangles.
    std::vector<client::ScreenVertex> CrossMarkers() {
        std::vector<client::ScreenVertex> out;
        for (const auto& draw : backend.log().Of<DrawIndexedPrimitiveCall>()) {
            if (draw.drawn.textureIds[0] == TextureId(display->Overlay()->CrosshairTexture())) {
                const auto vertices = drawtest::DrawingRig::TriangleVertices<client::ScreenVertex>(draw);
                out.insert(out.end(), vertices.begin(), vertices.end());
            }
        }
        return out;
    }

    // Declared before the display so that it is destroyed after it; the display's parts still
    // refer to it.
    displaytest::ScriptedSeams scripted;
    std::unique_ptr<DisplaySystem> display;
};

TEST_F(TargetOverlayTest, NearObjectsFadeUnlessSelected) {
    struct Case {
        float distance;
        bool selected;
        std::uint32_t alpha;
    };
    // Unselected markers are opaque from 50 units on, half faded at 37.5 (255 / 2 truncated is
    // 127) and gone at 20. Selection does not switch fading off but moves it closer: full at 37.5,
    // still 89 at 20.
    const Case cases[] = {
        {60.0f, false, 255}, {50.0f, false, 255}, {37.5f, false, 127},
        {20.0f, false, 0},   {20.0f, true, 89},   {37.5f, true, 255},
    };
    for (const Case& c : cases) {
        OverlayTarget target = Record(c.distance);
        target.selected = c.selected;
        Draw({target});
        const auto markers = FlatMarkers(1);
        ASSERT_EQ(markers.size(), 1u) << c.distance;
        // The top byte of the colour is its alpha.
        EXPECT_EQ(markers[0].colour >> 24, c.alpha) << c.distance << " " << c.selected;
        // Flat markers truncate their projected centre.
        EXPECT_NEAR(markers[0].left, 512 - 16, 1.0f);
        EXPECT_NEAR(markers[0].top, 384 - 16, 1.0f);
    }
}

TEST_F(TargetOverlayTest, LabelsShowNameOwnerCountAndDistance) {
    // 100 units make one kilometre on the label, so 250 reads "2.50 km".
    OverlayTarget target = Record(250.0f);
    target.selected = true;
    target.count = 3;
    target.showDistance = true;
    target.colourKind = 2;
    Draw({target});
    const auto glyphs = Glyphs();
    // "Ship Ann" and its shadow, "[3]", "(2.50 km)": each glyph twice.
    ASSERT_EQ(glyphs.size(), 2u * (8 + 3 + 9));
    const std::int32_t countWidth = display->TextWidth("[3]", 0, 2);
    // Shadows come first; the label at (sx + 4, sy - 12) in orange.
    EXPECT_FLOAT_EQ(glyphs[1].left, 516.0f);
    EXPECT_FLOAT_EQ(glyphs[1].top, 372.0f);
    EXPECT_EQ(glyphs[1].colour, 0xFFFFA800u);
    // Index 17 is the first coloured glyph of "[3]", after 2 * 8 quads for the name and owner. The
    // count ends 4 pixels left of the centre, so its start depends on its width.
    EXPECT_FLOAT_EQ(glyphs[17].left, static_cast<float>(512 - countWidth - 4));
    // Index 23 is the coloured "(" of the distance, after 2 * (8 + 3) quads. It sits 12 pixels
    // below the name line.
    EXPECT_EQ(glyphs[23].colour, 0xFFFF8000u);
    EXPECT_FLOAT_EQ(glyphs[23].top, 384.0f);
    EXPECT_EQ(display->TextWidth("(2.50 km)", 0, 2), display->TextWidth("(2.50 km)", 0, 0));
}

TEST_F(TargetOverlayTest, OnlyTheFirstRecordNearThePointerIsHovered) {
    OverlayTarget first = Record(250.0f, "First", "Bo");
    OverlayTarget second = Record(250.5f, "Second", "Cy");
    OverlayTarget far = Record(300.0f, "Far", "Di");
    // Moved sideways, so that it is well away from the pointer and keeps its label.
    far.position.x = 60;
    // The pointer is 5 pixels from both near records.
    EXPECT_EQ(Draw({far, first, second}, 517, 384), 1);
    EXPECT_STREQ(display->Overlay()->Tooltip(), "First Bo (2.50 km)");
    // The hovered record's label gives way to the tooltip: labels of Far and Second only.
    EXPECT_EQ(Glyphs().size(), 2u * (std::strlen("Far Di") + std::strlen("Second Cy")));
    // The tooltip's box and text wait in the 2D queues for the next flush.
    const client::TwoDee& queue = *display->GetTwoDee();
    // Six vertices are the two triangles of the box; the eight line vertices further down are its
    // four edges.
    ASSERT_EQ(queue.QueuedTriangleVertices(), 6u);
    const std::int32_t width = display->TextWidth("First Bo (2.50 km)", 0, 0);
    // The text starts at x = 516; the box begins 2 pixels before it and ends 3 pixels after its
    // width.
    EXPECT_EQ(queue.TriangleVertices()[0], (client::ScreenVertex{514, 373, 0, 1, 0xC0100040u, 0, 0}));
    EXPECT_EQ(queue.TriangleVertices()[1].x, static_cast<float>(516 + width + 3));
    EXPECT_EQ(queue.TriangleVertices()[1].colour, 0xFF008090u);
    ASSERT_EQ(queue.QueuedLineVertices(), 8u);
    EXPECT_EQ(queue.LineVertices()[0].colour, 0xC03000F0u);
    ASSERT_EQ(display->Fonts()->Bitmap(0)->Queued().size(), 1u);
    EXPECT_EQ(display->Fonts()->Bitmap(0)->Queued()[0].text, "First Bo (2.50 km)");

    OverlayTarget ownerless = Record(250.0f, "Rock", "");
    // Without an owner the tooltip runs from the name straight to the distance, with no extra
    // space.
    ownerless.hasOwner = false;
    EXPECT_EQ(Draw({ownerless}, 512, 384), 0);
    EXPECT_STREQ(display->Overlay()->Tooltip(), "Rock (2.50 km)");
}

TEST_F(TargetOverlayTest, HoverIsOffForANegativePointerOrAHiddenCursor) {
    const OverlayTarget target = Record(250.0f);
    EXPECT_EQ(Draw({target}, -1, 384), -1);
    display->ShowCursor(false);
    EXPECT_EQ(Draw({target}, 512, 384), -1);
    display->ShowCursor(true);
    EXPECT_EQ(Draw({target}, 512, 384), 0);
    // A stale value on purpose: a null list with a count of 3 must succeed, draw nothing and still
    // reset the index to -1.
    std::int32_t hovered = 5;
    EXPECT_TRUE(display->RenderTT(nullptr, 3, 512, 384, hovered));
    EXPECT_EQ(hovered, -1);
}

TEST_F(TargetOverlayTest, OwnerKindOneFlashesItsLabelButNotItsCross) {
    ManualClock& clock = clock_;
    OverlayTarget target = Record(250.0f);
    target.colourKind = 1;
    target.markerStyle = 4;
    // The label is red while bit 0x200 of the clock is set: 0x200 and 0x600 have it, 0x1FF and
    // 0x400 do not. It thus changes every 512 milliseconds.
    for (const auto& [ms, label] : {std::pair{0x200u, 0xFFFF0000u}, std::pair{0x1FFu, 0xFFFFA800u},
                                    std::pair{0x400u, 0xFFFFA800u}, std::pair{0x600u, 0xFFFF0000u}}) {
        clock.SetMilliTime(ms);
        Draw({target});
        ASSERT_FALSE(Glyphs().empty());
        EXPECT_EQ(Glyphs()[1].colour, label) << ms;
        const auto cross = CrossMarkers();
        ASSERT_EQ(cross.size(), 12u);
        // The cross keeps its red in both phases, unlike the label.
        EXPECT_EQ(cross[0].colour, 0xFFFF0000u);
    }
}

TEST_F(TargetOverlayTest, OrientedAgentsFarAwayGetAFlatMarker) {
    struct Case {
        float distance;
        bool cross;
    };
    // The limit itself belongs to the cross: 800 still gets one, 800.5 gets the flat marker.
    for (const Case c : {Case{800.0f, true}, Case{800.5f, false}}) {
        OverlayTarget target = Record(c.distance);
        target.markerStyle = 4;
        target.showLabel = 0;
        Draw({target});
        EXPECT_EQ(CrossMarkers().size(), c.cross ? 12u : 0u) << c.distance;
        EXPECT_EQ(FlatMarkers(3).size(), c.cross ? 0u : 1u) << c.distance;
    }
}

TEST_F(TargetOverlayTest, CrossMarkersAreDrawnFarthestFirstAndDroppedWhenFull) {
    std::vector<OverlayTarget> targets;
    for (int i = 0; i < 257; ++i) {
        // Distances alternate between 100 and 300, so the input is not in order and the overlay
        // has to sort it.
        OverlayTarget target = Record(100.0f + static_cast<float>(i % 2) * 200.0f);
        target.markerStyle = 4;
        target.showLabel = 0;
        targets.push_back(target);
    }
    Draw(targets);
    const auto cross = CrossMarkers();
    // 256 markers of 12 vertices fill the array; the 257th is dropped.
    ASSERT_EQ(cross.size(), 256u * 12u);
    // Steps triangle by triangle. The sum of three depths ranks triangles as their mean would, and
    // it may not grow from one to the next, apart from a small rounding allowance.
    for (std::size_t i = 3; i < cross.size(); i += 3) {
        const float before = cross[i - 3].z + cross[i - 2].z + cross[i - 1].z;
        const float now = cross[i].z + cross[i + 1].z + cross[i + 2].z;
        ASSERT_GE(before, now - 1e-6f) << i;
    }
}

TEST_F(TargetOverlayTest, BarsFillTheirStripsOfTheFrame) {
    OverlayTarget target = Record(250.0f);
    target.showLabel = 0;
    target.bar2Shown = true;
    target.bar2Colour = 0xFF00FF00u;
    target.bar2Fraction = 0.5f;
    Draw({target});
    auto bars = Bars();
    // One black frame and one fill; bar 1 is not shown and adds no quad.
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].colour, 0xFF000000u);
    EXPECT_FLOAT_EQ(bars[0].left, 512 - 28);
    EXPECT_FLOAT_EQ(bars[0].top, 384 - 32);
    EXPECT_FLOAT_EQ(bars[0].bottom, 384 - 23);
    EXPECT_FLOAT_EQ(bars[1].left, 512 - 27);
    // A full bar is 54 pixels wide, so half of it is 27.
    EXPECT_FLOAT_EQ(bars[1].right, 512 - 27 + 27);
    EXPECT_FLOAT_EQ(bars[1].top, 384 - 27);
    EXPECT_FLOAT_EQ(bars[1].bottom, 384 - 24);

    target.bar1Shown = true;
    target.bar1Colour = 0xFFFF0000u;
    // A fraction beyond the bar stays inside its frame.
    target.bar1Fraction = 7.0f;
    Draw({target});
    bars = Bars();
    // Both bars share one frame. Bar 1 is drawn right after it, so bar 2's fill moves from index 1
    // to index 2.
    ASSERT_EQ(bars.size(), 3u);
    // The fraction 7 is held to 1, giving 54 pixels instead of 378.
    EXPECT_FLOAT_EQ(bars[1].right, 512 - 27 + 54);
    EXPECT_FLOAT_EQ(bars[1].bottom, 384 - 28);

    // At 600 units the bars are left out altogether, frame included.
    target.position.y = 600.0f;
    Draw({target});
    EXPECT_TRUE(Bars().empty());
}

TEST_F(TargetOverlayTest, IslandsAreDimmedAndDrawnBelowTheirPoint) {
    OverlayTarget island = Record(250.0f, "Isle", "Ann");
    island.markerStyle = 0;
    island.isAgent = true;
    Draw({island});
    auto markers = FlatMarkers(0);
    ASSERT_EQ(markers.size(), 1u);
    // A copy, because markers is overwritten by the second draw and the two are compared.
    const DrawnQuad agentMarker = markers[0];
    EXPECT_EQ(agentMarker.colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(Glyphs()[1].left, 516.0f);
    EXPECT_FLOAT_EQ(Glyphs()[1].top, 372.0f);

    // An island: its marker 15 pixels lower, its label 2 left and 18 down,
    // both at two thirds of their brightness.
    island.isAgent = false;
    Draw({island});
    markers = FlatMarkers(0);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].colour, 0xFF00AA00u);
    EXPECT_FLOAT_EQ(markers[0].left, agentMarker.left);
    EXPECT_FLOAT_EQ(markers[0].top, agentMarker.top + 15);
    EXPECT_FLOAT_EQ(Glyphs()[1].left, 514.0f);
    EXPECT_FLOAT_EQ(Glyphs()[1].top, 390.0f);
    EXPECT_EQ(Glyphs()[1].colour, 0xFF00AA00u);
}

TEST_F(TargetOverlayTest, RecordsOutsideTheViewAndUnterminatedNamesAreSafe) {
    // Behind the camera, so it draws no marker, yet it keeps its place in the list: the visible
    // record is reported as index 1.
    OverlayTarget behind = Record(-250.0f);
    OverlayTarget full = Record(250.0f);
    // Fills the fields to the last byte, leaving no terminator. The tooltip must stop at 64
    // characters for each: 64 + 1 + 64 + 1 + 9 = 139.
    std::memset(full.name, 'N', sizeof(full.name));
    std::memset(full.owner, 'O', sizeof(full.owner));
    EXPECT_EQ(Draw({behind, full}, 512, 384), 1);
    EXPECT_EQ(std::strlen(display->Overlay()->Tooltip()), 64u + 1 + 64 + 1 + std::strlen("(2.50 km)"));
    EXPECT_EQ(FlatMarkers(1).size(), 1u);
}

TEST(TargetOverlayColourTest, DimmingKeepsTwoThirds) {
    // Each colour byte becomes two thirds, rounded down: 0xFF to 0xAA, 3 to 2 and 1 to 0. The
    // alpha 0x80 is kept.
    std::uint32_t colour = 0x80FF0301u;
    TargetOverlay::DimColour(colour);
    EXPECT_EQ(colour, 0x80AA0200u);
}

}  // namespace
