/*
 * Draws text with the shipped bitmap fonts and checks the quads that reach a recording device.
 * Text goes from the font set to a font, which draws it at once or queues it; its glyph quads then
 * gather in the shared blitter until a flush turns them into indexed draws. The recorded draws
 * pile up, so a test that draws more than once clears the log in between. Further tests damage the
 * font files or feed bad tables to the parser, to see that loading stops and earlier data
 * survives.
 */
#include "client/display/BitmapFont.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/display/BitmapGlyphTable.h"
#include "client/display/DrawLogCodes.h"
#include "client/display/FontSet.h"
#include "client/display/tests/DrawTestSupport.h"

namespace {

using client::BitmapFont;
using client::BitmapGlyphTable;
using client::FontSet;
using client::Glyph;
using drawtest::DrawingRig;
using drawtest::DrawnQuad;

// Seven files make four fonts: the two medium glyph tables share mediumfont.png, one for its upper
// and one for its lower half.
const char* const kFontFiles[] = {"smallfont.png",     "smallfont.glyphs",   "mediumfont.png",
                                  "mediumfont.glyphs", "mediumfont2.glyphs", "largefont.png",
                                  "largefont.glyphs"};

// The shipped fonts, copied into the rig's folder and loaded by a font set.
class BitmapFontTest : public testing::Test {
protected:
    BitmapFontTest() {
        for (const char* name : kFontFiles) {
            CopyAsset(name);
        }
    }

    // Tests work on copies, so they can remove or rewrite a font file without touching the source
    // tree.
    void CopyAsset(const std::string& name) {
        const auto source = testsupport::SourceDir() / "assets" / "Textures" / name;
        testsupport::WriteFile(rig_.folder / "assets" / "Textures" / name, testsupport::ReadFile(source));
    }

    // Loads the fonts for a 640 by 480 screen, the size behind the right edge of 641 expected for
    // queued text. The load is checked with EXPECT because ASSERT can't be used in a function that
    // returns a value.
    std::unique_ptr<FontSet> LoadedFonts() {
        client::FontSetup setup;
        setup.baseFolder = rig_.folder.str();
        setup.screenWidth = 640;
        setup.screenHeight = 480;
        setup.makeGlyphs = client::MakeFixedGlyphSource;
        auto fonts = std::make_unique<FontSet>(setup);
        EXPECT_TRUE(fonts->LoadFonts(rig_.device()));
        return fonts;
    }

    // Flushes first, since quads still waiting in the blitter have not reached the device and
    // would be missing from the result.
    std::vector<DrawnQuad> DrawnQuads() {
        client::TheQuadBlitter()->Flush();
        return drawtest::BlitterQuads(rig_.IndexedDraws());
    }

    DrawingRig rig_;
};

TEST_F(BitmapFontTest, ShippedTablesKeepTheirTellingRows) {
    struct Row {
        std::int32_t font;
        unsigned char code;
        Glyph glyph;
    };
    // A glyph reads as x, y, width, height in texels. For font 2 the y counts from the top of that
    // font's own half, which is why its 'A' has y 0 although it lies 128 texels down.
    const Row rows[] = {
        {0, 32, {0, 0, 2, 12}},     {0, 'A', {146, 0, 7, 12}},    {0, 'a', {80, 12, 5, 12}},
        {0, '&', {26, 0, 6, 12}},   {0, 255, {98, 48, 5, 12}},    {1, 32, {0, 0, 3, 16}},
        {1, 'A', {201, 0, 9, 16}},  {1, 255, {51, 96, 7, 16}},    {2, 32, {0, 0, 4, 16}},
        {2, 'A', {234, 0, 10, 16}}, {2, 255, {17, 112, 8, 16}},   {3, 32, {0, 0, 6, 23}},
        {3, 'A', {73, 23, 13, 23}}, {3, 255, {182, 207, 10, 23}},
    };
    const auto fonts = LoadedFonts();
    for (const Row& row : rows) {
        const BitmapFont* font = fonts->Bitmap(row.font);
        ASSERT_NE(font, nullptr) << row.font;
        EXPECT_EQ(font->Glyphs().Of(row.code), row.glyph) << "font " << row.font << " code " << int{row.code};
    }
    struct Range {
        std::int32_t minWidth, maxWidth, height;
    };
    // Indexed by font id. The loop below covers all 224 codes from 32 to 255, so a damaged row
    // outside the samples above is noticed too.
    const Range ranges[] = {{2, 10, 12}, {3, 14, 16}, {4, 15, 16}, {4, 21, 23}};
    for (std::int32_t id = 0; id < 4; ++id) {
        EXPECT_EQ(fonts->FontHeight(id), ranges[id].height);
        for (int code = 32; code < 256; ++code) {
            const Glyph& glyph = fonts->Bitmap(id)->Glyphs().Of(static_cast<unsigned char>(code));
            EXPECT_GE(glyph.width, ranges[id].minWidth) << id << " " << code;
            EXPECT_LE(glyph.width, ranges[id].maxWidth) << id << " " << code;
            EXPECT_EQ(glyph.height, ranges[id].height) << id << " " << code;
        }
    }
}

TEST_F(BitmapFontTest, GlyphsAreCutFromTheirFontsPartOfTheTexture) {
    const auto fonts = LoadedFonts();
    struct Case {
        std::int32_t id;
        std::string text;
        float u;
        float v;
    };
    // Font 2 lies in the lower half of the medium texture; 'é' (0xE9) is
    // found by its unsigned byte.
    const Glyph e1 = fonts->Bitmap(1)->Glyphs().Of(0xE9);
    // Font 2's 'A' has y 0 in its table and is moved down by 128 of 256 texels, giving v = 0.5.
    // With a signed char, 0xE9 would be a negative index unless it is converted to unsigned first.
    const Case cases[] = {
        {1, "A", 201.0f / 256, 0.0f},
        {2, "A", 234.0f / 256, 128.0f / 256},
        {1, "\xE9", static_cast<float>(e1.x) / 256, static_cast<float>(e1.y) / 256},
    };
    for (const Case& c : cases) {
        // Without this the quads of earlier cases would be counted again and the size check would
        // fail from the second case on.
        rig_.backend.log().Clear();
        ASSERT_TRUE(fonts->Text(c.text, c.id, 100, 50, -1, 0xFFFFFFFFu, 0, true));
        const auto quads = DrawnQuads();
        ASSERT_EQ(quads.size(), 1u) << c.id;
        EXPECT_FLOAT_EQ(quads[0].left, 100.0f);
        EXPECT_FLOAT_EQ(quads[0].top, 50.0f);
        EXPECT_FLOAT_EQ(quads[0].u0, c.u) << c.id << " " << c.text;
        EXPECT_FLOAT_EQ(quads[0].v0, c.v) << c.id << " " << c.text;
    }
}

TEST_F(BitmapFontTest, AmpersandMarksTheNextCharacter) {
    const auto fonts = LoadedFonts();
    BitmapFont& font = *fonts->Bitmap(0);
    const Glyph& last = font.Glyphs().Of(255);
    // The marker's texels start just right of the last glyph. For font 0 that glyph is {98, 48, 5,
    // 12}, so u is 103/256, which a float holds exactly; the == comparison below relies on that.
    const float markerU = static_cast<float>(last.x + last.width) / 256;
    const std::int32_t sWidth = font.Glyphs().Of('S').width;
    const std::int32_t ampWidth = font.Glyphs().Of('&').width;

    struct Case {
        const char* text;
        std::int32_t width;            // measured with marking on
        std::vector<float> quadLefts;  // relative to the text's start
        std::vector<bool> quadIsMarker;
    };
    const std::int32_t saveWidth = font.Width("Save", 0);
    // A marker comes before its letter and shares its left edge, so "&Save" starts with two quads
    // at 0. In "&&" the second '&' is the marked letter, and a trailing '&' is drawn plain. A
    // control character after '&' uses up the mark and adds neither quad nor width, which leaves X
    // unmarked at 0.
    const Case cases[] = {
        {"&Save", saveWidth, {0, 0, static_cast<float>(sWidth)}, {true, false, false}},
        {"&&", ampWidth, {0, 0}, {true, false}},
        {"A&", font.Width("A&", 0), {0, static_cast<float>(font.Glyphs().Of('A').width)}, {false, false}},
        {"&\x01X", font.Width("X", 0), {0}, {false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font.Width(c.text, BitmapFont::kMarkFlag), c.width) << c.text;
        rig_.backend.log().Clear();
        font.Queue(c.text, platform::RECT{10, 20, 600, 120}, BitmapFont::kMarkFlag, 0xFFFFFFFFu, true);
        const auto quads = DrawnQuads();
        // Only the first quads matter: the rest of "Save" is plain.
        ASSERT_GE(quads.size(), c.quadLefts.size()) << c.text;
        for (std::size_t i = 0; i < c.quadLefts.size(); ++i) {
            // The text starts at the rectangle's left edge, 10, so that is taken off to compare
            // with the relative positions.
            EXPECT_FLOAT_EQ(quads[i].left - 10, c.quadLefts[i]) << c.text << " quad " << i;
            EXPECT_EQ(quads[i].u0 == markerU, c.quadIsMarker[i]) << c.text << " quad " << i;
        }
    }
    // The marker under the S is as wide as the S.
    rig_.backend.log().Clear();
    font.Queue("&Save", platform::RECT{10, 20, 600, 120}, BitmapFont::kMarkFlag, 0xFFFFFFFFu, true);
    const auto quads = DrawnQuads();
    EXPECT_FLOAT_EQ(quads[0].right - quads[0].left, static_cast<float>(sWidth));
    // Without the flag the '&' is an ordinary glyph.
    EXPECT_EQ(font.Width("&Save", 0), ampWidth + saveWidth);
}

TEST_F(BitmapFontTest, LongTextIsCutAtTheRightEdgeButMeasuredWhole) {
    const auto fonts = LoadedFonts();
    BitmapFont& font = *fonts->Bitmap(0);
    const std::string text = "WWWWWWWWWW";
    const std::int32_t w = font.Glyphs().Of('W').width;
    // The right edge falls in the middle of the third W.
    const std::int32_t right = 100 + 2 * w + w / 2;
    ASSERT_TRUE(fonts->Text(text, 0, 100, 40, right - 100, 0xFFFFFFFFu, 0, true));
    const auto quads = DrawnQuads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[2].left, 100.0f + 2 * w);
    EXPECT_FLOAT_EQ(quads[2].right, static_cast<float>(right));
    EXPECT_FLOAT_EQ(quads[2].u1 - quads[2].u0, static_cast<float>(w / 2) / 256);
    EXPECT_EQ(fonts->TextWidth(text, 0, 0), 10 * w);
}

TEST_F(BitmapFontTest, ShadowIsBlackWithTheTextsAlphaAndComesFirst) {
    const auto fonts = LoadedFonts();
    // The shadow keeps the alpha byte 0x80 and clears the rest, and lies one pixel right and down.
    // It has to come first, or it would cover the text.
    ASSERT_TRUE(fonts->Text("A", 0, 30, 40, -1, 0x80FF8000u, FontSet::kShadowFlag, true));
    const auto quads = DrawnQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].colour, 0x80000000u);
    EXPECT_FLOAT_EQ(quads[0].left, 31.0f);
    EXPECT_FLOAT_EQ(quads[0].top, 41.0f);
    EXPECT_EQ(quads[1].colour, 0x80FF8000u);
    EXPECT_FLOAT_EQ(quads[1].left, 30.0f);
}

TEST_F(BitmapFontTest, QueuedTextWaitsForTheQueueToBeDrawn) {
    const auto fonts = LoadedFonts();
    ASSERT_TRUE(fonts->Text("queued", 3, 0, 0, -1, 0xFFFFFFFFu, 0, false));
    // Flushing here proves that the text is held by the font itself and not merely waiting in the
    // blitter.
    client::TheQuadBlitter()->Flush();
    EXPECT_TRUE(rig_.IndexedDraws().empty());
    ASSERT_EQ(fonts->Bitmap(3)->Queued().size(), 1u);
    // No width limit: the text may run to just past the screen's right edge.
    EXPECT_EQ(fonts->Bitmap(3)->Queued()[0].rect.right, 641);
    EXPECT_EQ(fonts->Bitmap(3)->Queued()[0].rect.bottom, 100);
    // The draws are read without another flush, so DrawQueues has to send its quads to the device
    // itself. "queued" has six letters, hence six quads.
    fonts->DrawQueues();
    EXPECT_EQ(drawtest::BlitterQuads(rig_.IndexedDraws()).size(), 6u);
    EXPECT_TRUE(fonts->Bitmap(3)->Queued().empty());
}

TEST_F(BitmapFontTest, WideTextThatDoesNotNarrowShowsTheWarningText) {
    const auto fonts = LoadedFonts();
    // The letter ë fits in one byte, 0xEB, and is drawn as such. The Cyrillic text has no such
    // bytes, so the whole text is replaced by the warning, yet its measured width is 0 and not the
    // warning's width.
    ASSERT_TRUE(fonts->TextW(u"Zoë", 1, 0, 0, -1, 0xFFFFFFFFu, 0, false));
    ASSERT_TRUE(fonts->TextW(u"Жук", 1, 0, 20, -1, 0xFFFFFFFFu, 0, false));
    const auto& queued = fonts->Bitmap(1)->Queued();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].text, "Zo\xEB");
    EXPECT_EQ(queued[1].text, FontSet::kNonAnsiText);
    EXPECT_EQ(fonts->TextWidthW(u"Жук", 1, 0), 0);
    EXPECT_EQ(fonts->TextWidthW(u"Zoë", 1, 0), fonts->TextWidth("Zo\xEB", 1, 0));
}

TEST_F(BitmapFontTest, FontsThatCannotLoadStopTheLoading) {
    struct Case {
        const char* name;
        std::string file;
        std::string contents;  // empty: the file is removed
    };
    std::string outside = testsupport::ReadFile(rig_.folder / "assets/Textures/smallfont.glyphs");
    // Moves the glyph of code 255 from x 98 to x 250. The leading newline ties the match to the
    // start of a row, and 15 is the length of the text replaced. Should the row be absent, find
    // returns npos and replace throws, so the case can't run on an unchanged table.
    outside.replace(outside.find("\n255 98 48 5 12"), 15, "\n255 250 48 5 12");
    const Case cases[] = {
        {"no texture", "largefont.png", ""},
        {"no glyph table", "mediumfont2.glyphs", ""},
        {"a glyph outside the texture", "smallfont.glyphs", outside},
    };
    for (const Case& c : cases) {
        const auto path = rig_.folder / "assets/Textures" / c.file;
        // Read before the file is damaged and written back at the end of the loop, so each case
        // starts with a single bad file.
        const std::string original = testsupport::ReadFile(path);
        if (c.contents.empty()) {
            std::filesystem::remove(path);
        } else {
            testsupport::WriteFile(path, c.contents);
        }
        client::FontSetup setup;
        setup.baseFolder = rig_.folder.str();
        setup.makeGlyphs = client::MakeFixedGlyphSource;
        FontSet fonts(setup);
        rig_.log.Take();
        // The first bad font ends the loading with one log entry, and the wide-text fonts must not
        // have been made by then.
        EXPECT_FALSE(fonts.LoadFonts(rig_.device())) << c.name;
        EXPECT_EQ(rig_.log.CountOf(client::kLogFontCreate), 1u) << c.name;
        EXPECT_EQ(fonts.Unicode(0), nullptr) << c.name;
        testsupport::WriteFile(path, original);
    }
}

TEST(BitmapGlyphTableTest, ParseChecksEveryLine) {
    // Builds a valid table with a comment, CRLF line ends and a row for each code from 32 to 255.
    // The x equals the code, so a lookup shows which row it found: code 200 gives {200, 0, 4, 12}.
    std::string complete = "# a comment\r\n";
    for (int code = 32; code < 256; ++code) {
        complete += std::to_string(code) + " " + std::to_string(code) + " 0 4 12\r\n";
    }
    BitmapGlyphTable table;
    std::string error;
    ASSERT_TRUE(BitmapGlyphTable::Parse(complete, table, error)) << error;
    EXPECT_EQ(table.Of(200), (Glyph{200, 0, 4, 12}));
    EXPECT_EQ(table.MaxWidth(), 4);

    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"a code missing", complete.substr(0, complete.rfind("255 "))},
        {"a code twice", complete + "40 0 0 4 12\n"},
        {"code below 32", complete + "31 0 0 4 12\n"},
        {"code above 255", complete + "256 0 0 4 12\n"},
        {"zero width", complete + "32 0 0 0 12\n"},
        {"negative position", complete + "32 -1 0 4 12\n"},
        {"four numbers", complete + "32 0 0 4\n"},
        {"six numbers", complete + "32 0 0 4 12 1\n"},
        {"not a number", complete + "32 0 x 4 12\n"},
        {"overlong line", complete + std::string(300, ' ') + "\n"},
        {"too large", complete + std::string(BitmapGlyphTable::kMaxFileBytes, '#')},
    };
    for (const Case& c : cases) {
        // Starts as a copy of the good table, because a failed parse must leave its output as it
        // was; glyph 200 is compared to show that.
        BitmapGlyphTable kept = table;
        EXPECT_FALSE(BitmapGlyphTable::Parse(c.text, kept, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(kept.Of(200), table.Of(200)) << c.name;
    }
}

}  // namespace
