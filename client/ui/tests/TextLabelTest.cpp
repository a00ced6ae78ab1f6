#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/AnsiText.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/UiTestSupport.h"

namespace {

using client::AnsiText;
using client::ClipRect;
using client::WideText;

// Font 0 measures 6 pixels a character in the recording renderer.
struct WrapCase {
    const char* name;
    std::string text;
    std::int32_t mode;
    std::int32_t width;
    std::vector<std::string> lines;
};

class TextWrapTest : public uitest::UiTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(TextWrapTest, LinesFollowTheLayoutMode) {
    const WrapCase& c = GetParam();
    AnsiText label;
    label.SetLayoutMode(c.mode);
    label.SetSize(c.width, 100);
    label.SetText(c.text);
    EXPECT_EQ(label.GetLines(), c.lines);
    // Empty lines count towards the height, so an empty text in wrapping mode is still 12 high.
    EXPECT_EQ(label.GetTextHeight(), static_cast<std::int32_t>(c.lines.size()) * 12);
}

// Mode 0 wraps, 1 keeps one line and 2 cuts it. At 48 pixels eight characters fit, exactly "one
// two ". At 30 five fit, yet a long word is cut after its sixth. Cutting at 42 leaves room for
// seven: four letters and three dots.
INSTANTIATE_TEST_SUITE_P(
    Modes, TextWrapTest,
    testing::Values(
        WrapCase{"EmptyWrapsToOneEmptyLine", "", 0, 60, {""}},
        WrapCase{"LineFeedAtTheEndAddsAnEmptyLine", "ab\n", 0, 60, {"ab\n", ""}},
        WrapCase{"TooNarrowForAnyLetter", "abc", 0, 3, {"a", "b", "c", ""}},
        WrapCase{"BreaksAfterBlanks", "one two three", 0, 48, {"one two ", "three"}},
        WrapCase{"BreaksAfterHyphens", "well-known", 0, 36, {"well-", "known"}},
        WrapCase{"LongWordIsCutAfterItsFirstOverflowingCharacter", "abcdefgh", 0, 30, {"abcdef", "gh"}},
        WrapCase{"LineFeedsEndLines", "a\nb", 0, 60, {"a\n", "b"}},
        WrapCase{"OneLineKeepsEverything", "a\nlong text", 1, 6, {"a\nlong text"}},
        WrapCase{"CutTextThatFitsStaysWhole", "abcde", 2, 30, {"abcde"}},
        WrapCase{"CutTextEndsInDots", "abcdefgh", 2, 42, {"abcd..."}},
        WrapCase{"DotsThatDoNotFitFollowTheWholeText", "abcdefgh", 2, 12, {"abcdefgh..."}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

class TextLabelTest : public uitest::UiTest {};

TEST_F(TextLabelTest, CutLineWithDotsFitsTheWidth) {
    AnsiText label;
    label.SetLayoutMode(client::kLayoutOneLineCut);
    // Three dots need 18 pixels. Below that the dots follow the whole text and the width is not
    // kept, so the loop starts there.
    for (std::int32_t width = 18; width < 60; ++width) {
        label.SetSize(width, 12);
        label.SetText("a rather long caption");
        EXPECT_LE(renderer.TextWidth(label.GetLines()[0], 0, 0), width) << width;
    }
}

TEST_F(TextLabelTest, FontsSetTheirLineHeights) {
    AnsiText label;
    label.SetFont(3);
    EXPECT_EQ(label.GetLineHeight(), 20);
    // An unsupported font number is ignored and the previous font stays.
    label.SetFont(4);
    EXPECT_EQ(label.GetFont(), 3);

    WideText wide;
    wide.SetFont(5);
    EXPECT_EQ(wide.GetLineHeight(), renderer.FontHeight(5));
    wide.SetFont(8);
    EXPECT_EQ(wide.GetFont(), 5);
    wide.SetText(u"plain");
    wide.SetFontForText(2);
    EXPECT_EQ(wide.GetFont(), 2);
    EXPECT_EQ(wide.GetLineHeight(), 16);
    wide.SetText(u"\u4e2d\u6587");
    // The same requested font gives 2 for plain text but 6 for Chinese characters, so the text
    // must be set before this call.
    wide.SetFontForText(2);
    EXPECT_EQ(wide.GetFont(), 6);
    wide.SetFontForText(9);
    EXPECT_EQ(wide.GetFont(), 4);
}

TEST_F(TextLabelTest, FitHeightSizesWithoutRewrapping) {
    AnsiText label;
    label.SetText("abc");
    label.FitHeight();
    EXPECT_EQ(label.GetWidth(), 18);
    EXPECT_EQ(label.GetHeight(), 12);

    // In wrapping mode the width stays as set and the height follows from the line count. In the
    // first case both came from the text.
    label.SetLayoutMode(client::kLayoutWrapped);
    label.SetSize(12, 0);
    label.SetText("abcd");
    label.FitHeight();
    EXPECT_EQ(label.GetWidth(), 12);
    EXPECT_EQ(label.GetHeight(), label.GetLineCount() * 12);
}

TEST_F(TextLabelTest, EveryLineIsDrawnWithTheFlagsAndTheScaledColour) {
    WideText label;
    label.SetLayoutMode(client::kLayoutWrapped);
    // Five characters fit in 30 pixels, so each word gets its own line. The height of 10 does not
    // stop the second and third from being drawn.
    label.SetSize(30, 10);
    label.SetText(u"aaaa bbbb cccc");
    label.SetColour(0xFF123456u);
    label.SetOpacity(0.5f);
    label.SetShadow(true);
    label.SetOffset(10, 20);
    label.Layout(0, 0, 1024, 768);
    label.Draw(ClipRect{0, 0, 500, 500});
    const auto texts = renderer.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].y0, 20 + 24);
    EXPECT_EQ(texts[0].x0, 10);
    EXPECT_EQ(texts[0].width, 30);
    // Half of the alpha 255 is 127.5, which is rounded up to 0x80.
    EXPECT_EQ(texts[0].colour, 0x80123456u);
    EXPECT_EQ(texts[0].flags, client::kTextPrefixUnderline | client::kTextShadow);
    EXPECT_TRUE(texts[0].wide);
    EXPECT_EQ(renderer.Of(client::RecordingUiRenderer::CallKind::UnicodeClip).size(), 1u);

    AnsiText fresh;
    fresh.SetText("x");
    renderer.Clear();
    fresh.Draw(ClipRect{0, 0, 500, 500});
    // A new label's colour has alpha 0, so its text is invisible until a colour is set.
    EXPECT_EQ(renderer.Texts()[0].colour >> 24, 0u);
}

TEST_F(TextLabelTest, CharacterPositionsFollowTheLines) {
    WideText label;
    label.SetLayoutMode(client::kLayoutWrapped);
    label.SetSize(1000, 100);
    label.SetText(u"ab\ncd");
    EXPECT_EQ(label.GetCharX(0), 0);
    // The end of a line stays on it.
    EXPECT_EQ(label.GetCharY(3), 0);
    // Index 2 is behind "ab", two characters of 6 pixels. Index 4 is behind the "c", one character
    // into the second line.
    EXPECT_EQ(label.GetCharX(2), 12);
    EXPECT_EQ(label.GetCharY(4), 12);
    EXPECT_EQ(label.GetCharX(4), 6);
    // Beyond the text: the end of the last line.
    EXPECT_EQ(label.GetCharY(99), 12);
    EXPECT_EQ(label.GetCharX(99), 12);
}

TEST_F(TextLabelTest, AnsiTextOfAWideLabelMarksWhatCannotBeNarrowed) {
    WideText label;
    label.SetTextAnsi("caf\xE9");
    EXPECT_EQ(label.GetText(), u"caf\u00e9");
    EXPECT_EQ(label.GetAnsiText(), "caf\xE9");
    label.SetText(u"\u4e2d");
    // The whole result becomes the marker text when the label holds a character that has no ANSI
    // form.
    EXPECT_EQ(label.GetAnsiText(), WideText::kNonAnsiText);
}

}  // namespace
