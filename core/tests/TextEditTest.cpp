/*
 * Checks in-place edits of narrow and wide text: case changes, clean-up of lines, plural endings,
 * and the filling of templates. Many cases are tables that run the narrow function and then its
 * wide twin on the same ASCII data, widened character by character, so the two cannot drift apart.
 * Functions with a bool result mostly use it to say whether something was replaced; NormaliseLine
 * uses it to refuse null pointers. The star functions fill one place per call, while FillStars
 * fills a whole template in one pass.
 */
#include "core/TextEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Only A to Z change. The characters @ and [ are the direct neighbours of that range and catch a
// bound that is off by one; 0xC9 and the wide letters above ASCII must stay as they are.
TEST(TextEditTest, CaseChanges) {
    char text[] = "MiXeD \xC9t\xE9 Z@[";
    core::LowerCase(text);
    EXPECT_STREQ(text, "mixed \xC9t\xE9 z@[");
    char ascii[] = "ABC\xC9";
    core::LowerCaseAscii(ascii);
    EXPECT_STREQ(ascii, "abc\xC9");
    char16_t wide[] = u"AbZ\x00c9\x0410";
    core::LowerCaseAsciiW(wide);
    EXPECT_EQ(std::u16string(wide), u"abz\x00c9\x0410");

    char first[] = "mesh";
    core::CapitaliseFirst(first);
    EXPECT_STREQ(first, "Mesh");
    char digit[] = "1st";
    core::CapitaliseFirst(digit);
    EXPECT_STREQ(digit, "1st");
    // Null is accepted and ignored, so callers need no check of their own.
    core::LowerCase(nullptr);
    core::CapitaliseFirst(nullptr);
}

// Besides codes below 0x20, the characters | and ~ are replaced too, while 0x7F is kept. The first
// form puts in spaces and returns its argument; the By forms take the substitute and report
// whether anything changed.
TEST(TextEditTest, ControlCharacterReplacement) {
    char text[] = "a\tb|c~d\x1f\x7f";
    EXPECT_EQ(core::ReplaceControlChars(text), text);
    EXPECT_STREQ(text, "a b c d \x7f");

    char by[] = "x|y\n";
    EXPECT_TRUE(core::ReplaceControlCharsBy(by, '_'));
    EXPECT_STREQ(by, "x_y_");
    char clean[] = "clean";
    EXPECT_FALSE(core::ReplaceControlCharsBy(clean, '_'));

    char16_t wide[] = u"a\x0001~\x0100";
    EXPECT_TRUE(core::ReplaceControlCharsByW(wide, u'.'));
    EXPECT_EQ(std::u16string(wide), u"a..\x0100");
    EXPECT_FALSE(core::ReplaceControlCharsByW(nullptr, u'.'));
}

// The last letter picks the ending: x and s take "es", y turns into "ies", others take "s". A lone
// "s" and an empty word stay unchanged.
TEST(TextEditTest, PluralEndings) {
    struct Case {
        const char* word;
        std::int32_t size;
        const char* expected;
    } cases[] = {
        {"box", 16, "boxes"},
        {"glass", 16, "glasses"},
        {"body", 16, "bodies"},
        {"ship", 16, "ships"},
        {"s", 16, "s"},
        {"", 16, ""},
        // An ending that does not fit whole leaves the word as it was.
        {"body", 7, "body"},
        {"body", 8, "bodies"},
        {"box", 6, "box"},
        {"ship", 7, "ships"},
    };
    // The real array holds 16 characters and only the size passed in shrinks, so the limit is
    // tested without risking an overrun. The ending needs one place beyond the terminator:
    // "bodies" takes 7 with its terminator, is refused at 7 and accepted at 8.
    for (const auto& c : cases) {
        char text[16] = {};
        std::strcpy(text, c.word);
        core::AppendPluralEnding(text, c.size);
        EXPECT_STREQ(text, c.expected) << c.word << " size " << c.size;
    }
}

// A line is emptied only when // stands at its very start; after a space or other text it is kept.
// Tabs become spaces, and the text ends at the first CR or LF, whichever comes first.
TEST(TextEditTest, StripCommentLine) {
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"// whole line", ""},          {"value 1 // note\r\n", "value 1 // note"},
        {"a\tb\r\nc", "a b"},           {"a\rb\nc", "a"},
        {" //indented", " //indented"}, {"", ""},
    };
    for (const auto& c : cases) {
        char line[64];
        std::strcpy(line, c.line);
        core::StripCommentLine(line);
        EXPECT_STREQ(line, c.expected) << c.line;

        // The copy below leaves out the terminator, so the zero fill has to supply it.
        char16_t wide[64] = {};
        std::copy(c.line, c.line + std::strlen(c.line), wide);
        core::StripCommentLineW(wide);
        EXPECT_EQ(std::u16string(wide), std::u16string(c.expected, c.expected + std::strlen(c.expected)));
    }
}

// Unlike StripCommentLine, this cuts at // anywhere. A run of blanks shrinks to one space, also at
// the start, but is dropped at the end: two spaces, Mesh, two tabs, a space and 12 give " Mesh
// 12". Slashes with a space between them are no comment.
TEST(TextEditTest, NormaliseLine) {
    struct Case {
        const char* source;
        bool lower;
        const char* expected;
    } cases[] = {
        {"  Mesh\t\t 12   // comment", true, " mesh 12"},
        {"  Mesh\t\t 12   // comment", false, " Mesh 12"},
        {"// only a comment", true, ""},
        {"a/b / /c", false, "a/b / /c"},
        {"path//x", false, "path"},
        {"   ", false, ""},
        {"end\t", true, "end"},
    };
    for (const auto& c : cases) {
        char out[64] = "garbage";
        EXPECT_TRUE(core::NormaliseLine(out, c.source, c.lower));
        EXPECT_STREQ(out, c.expected) << c.source;

        // Source and output may be the same buffer, which holds only as long as writing never gets
        // ahead of reading.
        char inPlace[64];
        std::strcpy(inPlace, c.source);
        EXPECT_TRUE(core::NormaliseLine(inPlace, inPlace, c.lower));
        EXPECT_STREQ(inPlace, c.expected) << c.source;
    }
    char out[4];
    EXPECT_FALSE(core::NormaliseLine(nullptr, "x", false));
    EXPECT_FALSE(core::NormaliseLine(out, nullptr, false));
}

// The search goes on behind the inserted text. Replacing "a" by "aa" in "aXa" therefore gives
// "aaXaa" and ends, though the replacement contains the searched text. An empty search text
// matches nothing and returns false.
TEST(TextEditTest, ReplaceText) {
    struct Case {
        std::string searched;
        std::string replacement;
        std::string text;
        bool firstOnly;
        bool result;
        std::string expected;
    } cases[] = {
        {"%productname%", "Orvandel", "Play %productname% now; %productname% rocks", false, true,
         "Play Orvandel now; Orvandel rocks"},
        {"%productname%", "Orvandel", "Play %productname% now; %productname% rocks", true, true,
         "Play Orvandel now; %productname% rocks"},
        {"a", "aa", "aXa", false, true, "aaXaa"},
        {"ab", "xaby", "abab", false, true, "xabyxaby"},
        {"zz", "y", "abc", false, false, "abc"},
        {"", "y", "abc", false, false, "abc"},
        {"word ", "", "word word word", false, true, "word"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(core::ReplaceText(c.searched, c.replacement, text, c.firstOnly), c.result) << c.text;
        EXPECT_EQ(text, c.expected);

        std::u16string wide(c.text.begin(), c.text.end());
        EXPECT_EQ(
            core::ReplaceTextW(std::u16string(c.searched.begin(), c.searched.end()),
                               std::u16string(c.replacement.begin(), c.replacement.end()), wide, c.firstOnly),
            c.result);
        EXPECT_EQ(wide, std::u16string(c.expected.begin(), c.expected.end()));
    }
}

// Only the first star is filled. Zero padding goes on the left and space padding on the right. A
// width of 10 or -1 counts as no width, and a number longer than its width is never cut: 123456 at
// width 3 stays whole.
TEST(TextEditTest, ReplaceStarTemplates) {
    struct Case {
        std::string text;
        std::int32_t value;
        std::int32_t width;
        bool zeroPad;
        std::string expected;
    } cases[] = {
        {"Count: *", 42, 5, true, "Count: 00042"},
        {"Count: *", 42, 5, false, "Count: 42   "},
        {"* and *", -7, 0, false, "-7 and *"},
        {"*", 42, 10, true, "42"},
        {"*", 42, -1, false, "42"},
        {"*", 123456, 3, true, "123456"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_TRUE(core::ReplaceStarLong(text, c.value, c.width, c.zeroPad));
        EXPECT_EQ(text, c.expected) << c.text << " " << c.width;
        std::u16string wide(c.text.begin(), c.text.end());
        EXPECT_TRUE(core::ReplaceStarLongW(wide, c.value, c.width, c.zeroPad));
        EXPECT_EQ(wide, std::u16string(c.expected.begin(), c.expected.end()));
    }
    std::string none = "no star";
    EXPECT_FALSE(core::ReplaceStarLong(none, 1));
    EXPECT_EQ(none, "no star");

    // The width counts the digits without the 0x prefix: 0xBEEF at width 6 becomes "beef" and two
    // spaces, eight characters in all.
    struct HexCase {
        std::uint32_t value;
        std::int32_t width;
        bool zeroPad;
        std::string expected;
    } hexCases[] = {
        {0xBEEF, 8, true, "[0x0000beef]"},
        {0xBEEF, 6, false, "[0xbeef  ]"},
        {0xFFFFFFFF, 0, false, "[0xffffffff]"},
    };
    for (const auto& c : hexCases) {
        std::string text = "[*]";
        EXPECT_TRUE(core::ReplaceStarHex(text, c.value, c.width, c.zeroPad));
        EXPECT_EQ(text, c.expected);
    }

    // A star inside the inserted text is left alone, because one call replaces one star.
    std::string text = "Hello *!";
    EXPECT_TRUE(core::ReplaceStar(text, "a*b"));
    EXPECT_EQ(text, "Hello a*b!");
    std::u16string wide = u"x";
    EXPECT_FALSE(core::ReplaceStarW(wide, u"y"));
}

// Negative decimals mean the usual six. 2.5 with no decimals gives 2, since a tie rounds to the
// even digit. -1e20f prints the exact value of the nearest float, 21 digits before the point, so a
// small fixed buffer would not do.
TEST(TextEditTest, ReplaceStarFloatKeepsTheWholeNumber) {
    struct Case {
        float value;
        std::int32_t decimals;
        std::string expected;
    } cases[] = {
        {3.14159f, 2, "<3.14>"},
        {2.5f, 0, "<2>"},
        {1.5f, -1, "<1.500000>"},
        {123456792.0f, -1, "<123456792.000000>"},
        {-1e20f, 2, "<-100000002004087734272.00>"},
    };
    for (const auto& c : cases) {
        std::string text = "<*>";
        EXPECT_TRUE(core::ReplaceStarFloat(text, c.value, c.decimals));
        EXPECT_EQ(text, c.expected);
        std::u16string wide = u"<*>";
        EXPECT_TRUE(core::ReplaceStarFloatW(wide, c.value, c.decimals));
        EXPECT_EQ(wide, std::u16string(c.expected.begin(), c.expected.end()));
    }
    std::string none;
    EXPECT_FALSE(core::ReplaceStarFloat(none, 1.0f, 2));
}

// Values go to the stars of the template, from left to right. Calling ReplaceStar once per value
// would put "2" into the star of "Star*Fall". Stars without a value remain, spare values are
// ignored, and an empty value still uses up its star.
TEST(TextEditTest, FillStarsPutsEachValueInItsOwnPlace) {
    struct Case {
        std::string_view text;
        std::initializer_list<std::string_view> values;
        std::string expected;
    };
    const Case cases[] = {
        // A name holding "*" keeps it; the later values go to the template's places.
        {"* has * of * links", {"Star*Fall", "2", "4"}, "Star*Fall has 2 of 4 links"},
        {"* has * of * links", {"**", "2", "4"}, "** has 2 of 4 links"},
        {"*-*", {"a"}, "a-*"},
        {"none", {"x"}, "none"},
        {"**", {"", "b"}, "b"},
        {"", {"x"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::FillStars(c.text, c.values), c.expected) << c.text;
    }
}

// The character is added only if the text does not already end in it, so a second call changes
// nothing; an empty text gets it as well.
TEST(TextEditTest, EnsureTrailingChar) {
    EXPECT_EQ(core::EnsureTrailingChar("Assets", '\\'), "Assets\\");
    EXPECT_EQ(core::EnsureTrailingChar("Assets\\", '\\'), "Assets\\");
    EXPECT_EQ(core::EnsureTrailingChar("", '\\'), "\\");
}

}  // namespace
