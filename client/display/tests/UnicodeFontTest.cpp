/*
 * Checks how UnicodeFont measures, places, clips and queues text, how a FontSet whose loading
 * failed refuses ids, and what the FreeType glyph source renders. The font tests draw through a
 * rig whose backend records the draw calls; the calls are turned into quads whose edges, colours
 * and texture coordinates are compared with hand-worked numbers, and some tests also read the
 * atlas texels back. Glyph sources with fixed metrics make those numbers exact, while the FreeType
 * test works on real faces and mostly checks ranges. The record grows until it is cleared, so a
 * test that draws repeatedly clears it to see one draw alone.
 */
#include "client/display/UnicodeFont.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/display/DisplaySystem.h"
#include "client/display/DrawLogCodes.h"
#include "client/display/FontSet.h"
#include "client/display/GlyphSource.h"
#include "client/display/tests/DrawTestSupport.h"

namespace {

using client::FontSet;
using client::UnicodeFont;
using drawtest::DrawingRig;
using drawtest::DrawnQuad;
using platform::RECT;

// Font 4 on fixed metrics: line 18, ascent 13, 'a' advances 9 (a box 8 x 13
// from the top of the line), a space 4, '|' 2.
class UnicodeFontTest : public testing::Test {
protected:
    UnicodeFontTest() : font_(rig_.device(), 4, UnicodeFont::kFace, client::MakeFixedGlyphSource) {}

    // Rebuilds the quads from the whole log, so the result covers the draws made since the log was
    // last cleared, in the order they were issued.
    std::vector<DrawnQuad> Quads() {
        return drawtest::SpriteQuads(rig_.backend.log().Of<platform::DrawPrimitiveUPCall>());
    }

    // Declared before font_ because the font is built on this rig's device; members are destroyed
    // in reverse order, so the font also goes first.
    DrawingRig rig_;
    UnicodeFont font_;
    const RECT screen_{0, 0, 640, 480};
};

TEST_F(UnicodeFontTest, DescribesTheFaceItGot) {
    ASSERT_TRUE(font_.Valid());
    EXPECT_EQ(font_.Description(), "Arial Unicode MS -> Arial Unicode MS (CharSet: 1, Height: 18)");
    EXPECT_EQ(font_.LineHeight(), 18);
    EXPECT_EQ(font_.BarWidth(), 2);
    struct Case {
        std::uint32_t id;
        std::int32_t height;
        std::int32_t weight;
    };
    // Ids 5 and 6 share a height of 22 and differ only in weight, so a mix-up of the two lookups
    // shows here.
    for (const Case c :
         {Case{4, 18, 400}, Case{5, 22, 400}, Case{6, 22, 700}, Case{7, 28, 400}, Case{9, 14, 400}}) {
        EXPECT_EQ(UnicodeFont::HeightForId(c.id), c.height) << c.id;
        EXPECT_EQ(UnicodeFont::WeightForId(c.id), c.weight) << c.id;
    }
    // A maker that returns null still leaves an object that can be called: it reports itself
    // invalid, measures 0 and refuses to draw.
    UnicodeFont missing(rig_.device(), 5, UnicodeFont::kFace,
                        [](const std::string&, std::int32_t, std::int32_t) { return nullptr; });
    EXPECT_FALSE(missing.Valid());
    EXPECT_EQ(missing.TextWidth(u"abc"), 0);
    EXPECT_FALSE(missing.Draw(u"abc", 0, 0, -1, 0xFFFFFFFFu, false, screen_));
}

// Widths are sums of advances, not the extent of the visible boxes: "a " is 9 + 4 = 13, and two
// spaces alone give 8 although they have nothing to show.
TEST_F(UnicodeFontTest, WidthCountsTrailingSpaces) {
    EXPECT_EQ(font_.TextWidth(u"a"), 9);
    EXPECT_EQ(font_.TextWidth(u"a "), 13);
    EXPECT_EQ(font_.TextWidth(u"  "), 8);
    EXPECT_EQ(font_.TextWidth(u""), 0);
}

TEST_F(UnicodeFontTest, TextIsPlacedAndCutAgainstTheClipRectangle) {
    struct Case {
        const char* name;
        std::int32_t x;
        std::int32_t y;
        std::int32_t maxWidth;
        RECT clip;
        std::vector<DrawnQuad> expected;  // left, top, right, bottom only
    };
    // Unclipped, the 'a' box covers x 20 to 28 and 'b' starts one advance later, at 29. With a
    // maxWidth of 12 the limit is 20 + 12 = 32, so 'b' loses its last five columns. In the left
    // case the span 90..130 shrinks to 100..130, and the text, 18 wide, starts at 130 - 18 = 112.
    const Case cases[] = {
        {"inside", 20, 30, -1, {0, 0, 640, 480}, {{20, 30, 28, 43}, {29, 30, 37, 43}}},
        {"cut by maxWidth", 20, 30, 12, {0, 0, 640, 480}, {{20, 30, 28, 43}, {29, 30, 32, 43}}},
        // Starts 10 left of the clip: cut there and aligned to the right of
        // the rectangle that is left (100..130).
        {"left of the clip", 90, 30, 40, {100, 0, 640, 480}, {{112, 30, 120, 43}, {121, 30, 129, 43}}},
        // Starts above the clip: cut at its top, the line's bottom staying where it was.
        {"above the clip", 20, 30, -1, {0, 40, 640, 48}, {{20, 40, 28, 43}, {29, 40, 37, 43}}},
        {"wholly right of the clip", 700, 30, -1, {0, 0, 640, 480}, {}},
        {"wholly below the clip", 20, 500, -1, {0, 0, 640, 480}, {}},
    };
    for (const Case& c : cases) {
        // Without this, the quads of earlier cases would be counted again in the next one.
        rig_.backend.log().Clear();
        // Text that lies wholly outside the clip still counts as drawn: the call returns true and
        // merely issues no quads.
        ASSERT_TRUE(font_.Draw(u"ab", c.x, c.y, c.maxWidth, 0xFFFFFFFFu, false, c.clip)) << c.name;
        const auto quads = Quads();
        ASSERT_EQ(quads.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            EXPECT_FLOAT_EQ(quads[i].left, c.expected[i].left) << c.name << " " << i;
            EXPECT_FLOAT_EQ(quads[i].top, c.expected[i].top) << c.name << " " << i;
            EXPECT_FLOAT_EQ(quads[i].right, c.expected[i].right) << c.name << " " << i;
            EXPECT_FLOAT_EQ(quads[i].bottom, c.expected[i].bottom) << c.name << " " << i;
        }
    }
}

TEST_F(UnicodeFontTest, CutGlyphsKeepTheirTexelsOneToOne) {
    // The width limit of 3 cuts the 8-wide box to three columns. Scaled back to texels, the quad
    // must span 3 by 13; a span of 8 would mean the whole glyph had been squeezed into the
    // narrower quad.
    ASSERT_TRUE(font_.Draw(u"a", 20, 30, 3, 0xFFFFFFFFu, false, screen_));
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ((quads[0].u1 - quads[0].u0) * UnicodeFont::kAtlasSide, 3.0f);
    EXPECT_FLOAT_EQ((quads[0].v1 - quads[0].v0) * UnicodeFont::kAtlasSide, 13.0f);
}

TEST_F(UnicodeFontTest, ShadowIsOpaqueBlackOnePixelRightAndDownFirst) {
    ASSERT_TRUE(font_.Draw(u"a", 20, 30, -1, 0x80FF0000u, true, screen_));
    const auto quads = Quads();
    // Later quads paint over earlier ones, so the shadow has to come first. Its alpha is 0xFF even
    // though the text's is 0x80: the shadow does not take over the text's transparency.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].colour, 0xFF000000u);
    EXPECT_FLOAT_EQ(quads[0].left, 21.0f);
    EXPECT_FLOAT_EQ(quads[0].top, 31.0f);
    EXPECT_EQ(quads[1].colour, 0x80FF0000u);
    EXPECT_FLOAT_EQ(quads[1].left, 20.0f);
}

TEST_F(UnicodeFontTest, GlyphsBeyondLatinOneAndSurrogatePairsAreDrawn) {
    // Cyrillic, a CJK character and a pair for U+1F600; a lone surrogate reads as U+FFFD.
    const std::u16string text = u"Ж中\U0001F600";
    std::u16string lone = text;
    // Appended as a bare code unit because C++ does not accept a surrogate as a universal
    // character name in a literal.
    lone.push_back(static_cast<char16_t>(0xD800));
    ASSERT_TRUE(font_.Draw(lone, 0, 0, -1, 0xFFFFFFFFu, false, screen_));
    // Five code units make four quads, since the surrogate pair is joined into one character and
    // the lone one is replaced rather than skipped.
    EXPECT_EQ(Quads().size(), 4u);
    // Three characters at 9 each; counting the pair as two would give 36.
    EXPECT_EQ(font_.TextWidth(text), 27);
    // The atlas holds what was drawn: the first glyph's texels are opaque.
    const auto* texels = platform::RecordingBackend::Contents(*font_.Atlas());
    ASSERT_NE(texels, nullptr);
    const DrawnQuad first = Quads()[0];
    const auto x = static_cast<std::size_t>(first.u0 * UnicodeFont::kAtlasSide);
    const auto y = static_cast<std::size_t>(first.v0 * UnicodeFont::kAtlasSide);
    // The contents are rows of kAtlasSide texels at four bytes each with no padding between rows;
    // the byte at offset 3 is the alpha.
    const std::size_t at = (y * UnicodeFont::kAtlasSide + x) * 4;
    EXPECT_EQ((*texels)[at + 3], 0xFF);
}

// Glyphs of 100 x 100 texels whose coverage tells their character apart:
// 25 fit in the atlas, one of them the '|' measured when the font is made.
class BigGlyphs final : public client::GlyphSource {
public:
    const std::string& FaceName() const override { return name_; }
    std::int32_t LineHeight() const override { return 100; }
    std::int32_t Ascent() const override { return 100; }
    // Succeeds for any character. The low seven bits of the character go into the coverage, so 'A'
    // (0x41) fills its box with 0xC1, and a texel read back tells which glyph lies there. The top
    // bit keeps the coverage from being zero.
    bool Render(char32_t character, client::GlyphBitmap& glyph) override {
        glyph = client::GlyphBitmap{};
        glyph.advance = 101;
        glyph.width = 100;
        glyph.height = 100;
        glyph.top = 100;
        glyph.coverage.assign(100 * 100, static_cast<std::uint8_t>(0x80 | (character & 0x7F)));
        return true;
    }

private:
    // Kept as a member because FaceName hands out a reference to it.
    std::string name_ = "Big";
};

TEST_F(UnicodeFontTest, AFullAtlasIsDrawnBeforeItIsStartedAgain) {
    UnicodeFont big(rig_.device(), 7, "Big", [](const std::string&, std::int32_t, std::int32_t) {
        return std::make_unique<BigGlyphs>();
    });
    ASSERT_TRUE(big.Valid());
    // Drops whatever creating the fonts recorded, so that the draw count below belongs to the one
    // Draw call.
    rig_.backend.log().Clear();
    std::u16string text;
    // Thirty different characters, more than the 24 places left beside the '|', so one call has to
    // overflow the atlas.
    for (char16_t c = u'A'; c < u'A' + 30; ++c) {
        text.push_back(c);
    }
    // The text is 30 x 101 = 3030 wide; a clip of 4000 keeps every glyph whole, so no quad goes
    // missing for another reason.
    ASSERT_TRUE(big.Draw(text, 0, 0, -1, 0xFFFFFFFFu, false, RECT{0, 0, 4000, 480}));
    const auto draws = rig_.backend.log().Of<platform::DrawPrimitiveUPCall>();
    ASSERT_EQ(draws.size(), 2u);
    // Each quad is two triangles. The 24 glyphs that fit go out as 48 primitives before their
    // texels are overwritten, and the other six follow as 12.
    EXPECT_EQ(draws[0].primitiveCount, 24u * 2);
    EXPECT_EQ(draws[1].primitiveCount, 6u * 2);
    // After the restart the 25th glyph takes the atlas' first place.
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 30u);
    // The first place starts one texel in from the atlas edge, not at 0.
    EXPECT_FLOAT_EQ(quads[24].u0, 1.0f / UnicodeFont::kAtlasSide);
    EXPECT_FLOAT_EQ(quads[24].v0, 1.0f / UnicodeFont::kAtlasSide);
    const auto* texels = platform::RecordingBackend::Contents(*big.Atlas());
    ASSERT_NE(texels, nullptr);
    const auto x = static_cast<std::size_t>(quads[24].u0 * UnicodeFont::kAtlasSide);
    const auto y = static_cast<std::size_t>(quads[24].v0 * UnicodeFont::kAtlasSide);
    // The 25th character is 'Y' (0x59), so the expected alpha is 0x80 | 0x59 = 0xD9. The contents
    // are read after the draw and thus show the atlas as the second batch left it.
    EXPECT_EQ((*texels)[(y * UnicodeFont::kAtlasSide + x) * 4 + 3], 0x80 | ((u'A' + 24) & 0x7F));
}

// A glyph only measured does not touch the atlas; when text is drawn it
// lands where it was placed, with the texels a glyph drawn at once gets.
TEST_F(UnicodeFontTest, GlyphsMeasuredFirstReachTheAtlasWhenDrawn) {
    // A second font with the same glyphs and an atlas of its own, which draws without having
    // measured; it is the reference for the first.
    UnicodeFont direct(rig_.device(), 4, UnicodeFont::kFace, client::MakeFixedGlyphSource);
    ASSERT_TRUE(font_.Valid());
    ASSERT_TRUE(direct.Valid());
    EXPECT_EQ(font_.TextWidth(u"ab"), 18);
    const auto* measured = platform::RecordingBackend::Contents(*font_.Atlas());
    // Null contents are accepted too; only a non-zero byte would show that measuring had written
    // to the atlas.
    if (measured != nullptr) {
        EXPECT_TRUE(std::all_of(measured->begin(), measured->end(), [](std::uint8_t b) { return b == 0; }));
    }
    ASSERT_TRUE(font_.Draw(u"ab", 20, 30, -1, 0xFFFFFFFFu, false, screen_));
    // These are the quads of the font that measured first; late holds those of the font that drew
    // at once.
    const auto early = Quads();
    rig_.backend.log().Clear();
    ASSERT_TRUE(direct.Draw(u"ab", 20, 30, -1, 0xFFFFFFFFu, false, screen_));
    const auto late = Quads();
    ASSERT_EQ(early.size(), 2u);
    ASSERT_EQ(late.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(early[i].u0, late[i].u0) << i;
        EXPECT_FLOAT_EQ(early[i].v0, late[i].v0) << i;
    }
    const auto* a = platform::RecordingBackend::Contents(*font_.Atlas());
    const auto* b = platform::RecordingBackend::Contents(*direct.Atlas());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Compares the two atlases byte for byte, so stray texels outside the two glyphs would fail as
    // well.
    EXPECT_TRUE(*a == *b);
}

// Measuring fills the atlas and starts it again: the glyphs measured before
// the restart are dropped, and a later draw finds each of its glyphs' texels
// where its quad samples them.
TEST_F(UnicodeFontTest, AnAtlasFilledWhileMeasuringDrawsTheRightTexels) {
    UnicodeFont big(rig_.device(), 7, "Big", [](const std::string&, std::int32_t, std::int32_t) {
        return std::make_unique<BigGlyphs>();
    });
    ASSERT_TRUE(big.Valid());
    std::u16string text;
    for (char16_t c = u'A'; c < u'A' + 30; ++c) {
        text.push_back(c);
    }
    // The restart in the middle of measuring must not change the sum of the advances.
    EXPECT_EQ(big.TextWidth(text), 30 * 101);
    rig_.backend.log().Clear();
    ASSERT_TRUE(big.Draw(text, 0, 0, -1, 0xFFFFFFFFu, false, RECT{0, 0, 4000, 480}));
    const auto quads = Quads();
    ASSERT_EQ(quads.size(), 30u);
    const auto* texels = platform::RecordingBackend::Contents(*big.Atlas());
    ASSERT_NE(texels, nullptr);
    // The atlas as it is now holds the glyphs drawn after its last restart.
    const auto draws = rig_.backend.log().Of<platform::DrawPrimitiveUPCall>();
    ASSERT_FALSE(draws.empty());
    // Finds the first glyph of the last batch from its size: a last batch of 12 primitives holds 6
    // glyphs, so checking would begin at 30 - 6 = 24. Glyphs of earlier batches are left out
    // because their places may have been overwritten since. The number of batches itself is not
    // fixed here.
    const std::size_t last = 30 - draws.back().primitiveCount / 2;
    for (std::size_t i = last; i < 30; ++i) {
        const auto x = static_cast<std::size_t>(quads[i].u0 * UnicodeFont::kAtlasSide);
        const auto y = static_cast<std::size_t>(quads[i].v0 * UnicodeFont::kAtlasSide);
        EXPECT_EQ((*texels)[(y * UnicodeFont::kAtlasSide + x) * 4 + 3], 0x80 | ((u'A' + i) & 0x7F)) << i;
    }
}

TEST_F(UnicodeFontTest, QueueWaitsAndDrawsWithinTheScreen) {
    ASSERT_TRUE(font_.Queue(u"ab", 20, 30, -1, 0xFFFFFFFFu, false, false, screen_));
    ASSERT_TRUE(font_.Queue(u"ab", 632, 30, -1, 0xFFFFFFFFu, false, false, screen_));
    // Queue only stores the text; nothing reaches the device until DrawQueue.
    EXPECT_TRUE(Quads().empty());
    font_.DrawQueue(640, 480);
    const auto quads = Quads();
    // A negative width is no limit; the second text is cut at the screen's last column.
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[1].right, 37.0f);
    EXPECT_FLOAT_EQ(quads[2].left, 632.0f);
    // The 'a' box would span 632 to 640 and loses one column. The 'b' would start at 641, off the
    // screen, and gets no quad, hence three in total.
    EXPECT_FLOAT_EQ(quads[2].right, 639.0f);
    EXPECT_TRUE(font_.Queued().empty());
}

TEST_F(UnicodeFontTest, FontSetNamesItsFontsAndRefusesIllegalIds) {
    client::FontSetup setup;
    setup.baseFolder = rig_.folder.str();
    setup.screenWidth = 640;
    setup.screenHeight = 480;
    setup.makeGlyphs = client::MakeFixedGlyphSource;
    FontSet fonts(setup);
    // No bitmap font files here: loading stops at font 0.
    EXPECT_FALSE(fonts.LoadFonts(rig_.device()));
    EXPECT_EQ(fonts.ListFonts(), "");
    // Discards what the failed load logged, so that the loop counts only its own entries.
    rig_.log.Take();

    struct Case {
        std::int32_t id;
        bool drawn;
    };
    // Id 4 has a height and weight of its own in UnicodeFont, yet it is refused here like the
    // others, because loading ended before any font was made.
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{3, false}, Case{4, false}, Case{8, false}}) {
        EXPECT_EQ(fonts.Text("x", c.id, 0, 0, -1, 0, 0, false), c.drawn) << c.id;
        EXPECT_EQ(fonts.TextW(u"x", c.id, 0, 0, -1, 0, 0, false), c.drawn) << c.id;
        EXPECT_EQ(fonts.TextWidth("x", c.id, 0), 0) << c.id;
        EXPECT_EQ(fonts.TextWidthW(u"x", c.id, 0), 0) << c.id;
        EXPECT_EQ(fonts.FontHeight(c.id), -1) << c.id;
        // Five calls are made for each id but exactly four entries are expected, so at least one
        // of them refuses without logging.
        EXPECT_EQ(rig_.log.TakeCodes(), std::vector<std::uint32_t>(4, client::kLogTextFont)) << c.id;
    }
}

// Works on real faces and needs no device. It passes only where DejaVu Sans can be found, along
// with another face that has U+1D400.
TEST(FreeTypeGlyphSourceTest, TheNamedFaceIsDrawnWithItsStandIn) {
    EXPECT_EQ(client::StandInFace("arial unicode ms"), "DejaVu Sans");
    EXPECT_EQ(client::StandInFace("Some Face"), "Some Face");
    for (const std::int32_t weight : {400, 700}) {
        auto source = client::MakeFreeTypeGlyphSource(UnicodeFont::kFace, 22, weight);
        ASSERT_NE(source, nullptr) << weight;
        EXPECT_EQ(source->FaceName(), "DejaVu Sans");
        EXPECT_EQ(source->LineHeight(), 22);
        // The baseline must lie in the lower half of the line; the exact ascent is left to the
        // face.
        EXPECT_GT(source->Ascent(), 11);
        EXPECT_LT(source->Ascent(), 22);
        client::GlyphBitmap glyph;
        ASSERT_TRUE(source->Render(U'Ж', glyph));
        EXPECT_GT(glyph.advance, 5);
        EXPECT_GT(glyph.width, 3u);
        // One coverage byte for each pixel, with no padding at the end of a row.
        EXPECT_EQ(glyph.coverage.size(), static_cast<std::size_t>(glyph.width) * glyph.height);
        EXPECT_NE(std::count(glyph.coverage.begin(), glyph.coverage.end(), 0xFF), 0);
    }
    auto bold = client::MakeFreeTypeGlyphSource(UnicodeFont::kFace, 22, 700);
    auto regular = client::MakeFreeTypeGlyphSource(UnicodeFont::kFace, 22, 400);
    // A character the stand-in lacks comes from the next face that has it,
    // not as the replacement box that a character no face has gets.
    client::GlyphBitmap missing;
    client::GlyphBitmap fromAnother;
    // The last private-use code point, which ordinary faces leave without a glyph. Render still
    // succeeds and gives the replacement box, which serves as the comparison below.
    ASSERT_TRUE(regular->Render(U'\U0010FFFD', missing));
    ASSERT_TRUE(regular->Render(U'\U0001D400', fromAnother));  // MATHEMATICAL BOLD CAPITAL A
    EXPECT_GT(fromAnother.width, 3u);
    EXPECT_FALSE(fromAnother.width == missing.width && fromAnother.height == missing.height &&
                 fromAnother.coverage == missing.coverage);
    client::GlyphBitmap boldM;
    client::GlyphBitmap regularM;
    ASSERT_TRUE(bold->Render(U'M', boldM) && regular->Render(U'M', regularM));
    // Shows that the weight reaches the rendered glyph, since both sources share face and height.
    EXPECT_GT(boldM.advance, regularM.advance);
}

}  // namespace
