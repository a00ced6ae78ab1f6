/*
 * Checks conversion between 8-bit and UTF-16 text by three routes: a plain copy that keeps byte
 * values, a Windows-1252 conversion, and a spelling of wide characters as the letters A to P. The
 * plain copy and the letter route cut text that is too long, while the Windows-1252 route fails
 * and overwrites the output. Several buffers are prefilled, so that a call which writes nothing
 * can be told from one that empties its output.
 */
#include "core/TextConvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A byte becomes the character of the same number, so 0x80 gives U+0080 here, where AnsiToWide
// gives U+20AC. The size counts the terminator: 4 keeps three letters and 1 keeps none.
TEST(TextConvertTest, AnsiToWideCopyWidensByteForByte) {
    char16_t buffer[8] = u"keep";
    core::AnsiToWideCopy("a\x80\xff", buffer, 8);
    EXPECT_EQ(std::u16string(buffer), u"a\x0080\x00ff");
    core::AnsiToWideCopy("abcdef", buffer, 4);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    core::AnsiToWideCopy("abcdef", buffer, 1);
    EXPECT_EQ(std::u16string(buffer), u"");

    // Size 0 leaves no room even for a terminator, so nothing may be written; a null source also
    // keeps the old text.
    char16_t untouched[3] = u"xy";
    core::AnsiToWideCopy("abc", untouched, 0);
    core::AnsiToWideCopy(nullptr, untouched, 3);
    EXPECT_EQ(std::u16string(untouched), u"xy");
}

// False means that a character was replaced, not that text was cut. U+4E2D lies past the cut at
// size 1, and behind three letters at size 4, so the result stays true.
TEST(TextConvertTest, WideToAnsiCopyReplacesCharactersAbove255) {
    struct Case {
        const char16_t* source;
        std::int32_t size;
        bool result;
        std::string expected;
    } cases[] = {
        {u"ab\x4e2d"
         u"c\xff",
         10, false, "ab?c\xff"},
        {u"abc", 10, true, "abc"},
        {u"", 10, true, ""},
        {u"\x4e2d", 1, true, ""},
        {u"abc\x4e2d", 4, true, "abc"},
    };
    for (const auto& c : cases) {
        char buffer[10] = "keep";
        EXPECT_EQ(core::WideToAnsiCopy(c.source, '?', buffer, c.size), c.result);
        EXPECT_EQ(std::string(buffer), c.expected);
    }
    char buffer[4] = "xy";
    EXPECT_FALSE(core::WideToAnsiCopy(u"abc", '?', buffer, 0));
    EXPECT_STREQ(buffer, "xy");
}

TEST(TextConvertTest, AnsiOnlyChecks) {
    EXPECT_TRUE(core::IsAnsiChar(u'\xff'));
    EXPECT_FALSE(core::IsAnsiChar(u'\x100'));
    EXPECT_TRUE(core::IsAnsiOnlyW(u""));
    EXPECT_TRUE(core::IsAnsiOnlyW(u"abc\xe9"));
    EXPECT_FALSE(core::IsAnsiOnlyW(u"abc\x20ac"));
}

TEST(TextConvertTest, CodePageRoundTripsEveryByte) {
    char source[256];
    // Byte i sits at index i - 1 and the terminator takes the last place, which makes size 256 an
    // exact fit.
    for (int i = 1; i < 256; ++i) {
        source[i - 1] = static_cast<char>(i);
    }
    source[255] = '\0';
    char16_t wide[256];
    ASSERT_TRUE(core::AnsiToWide(wide, source, 256));
    EXPECT_EQ(wide[0x80 - 1], u'\x20ac');
    // Windows-1252 assigns no character to 0x81; it passes through as U+0081 so that the way back
    // can restore it.
    EXPECT_EQ(wide[0x81 - 1], u'\x0081');
    EXPECT_EQ(wide[0x9f - 1], u'\x0178');
    EXPECT_EQ(wide[0xe9 - 1], u'\x00e9');
    char back[256];
    ASSERT_TRUE(core::WideToAnsi(back, wide, 256));
    EXPECT_EQ(std::memcmp(back, source, 256), 0);
}

TEST(TextConvertTest, AnsiToWideSizes) {
    char16_t buffer[8] = u"keep";
    // Size -1 sets no limit, so the caller must know that the text fits.
    EXPECT_TRUE(core::AnsiToWide(buffer, "abc", -1));
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_TRUE(core::AnsiToWide(buffer, "abc", 4));
    // Four letters need five places; the call empties the buffer instead of leaving a cut text.
    EXPECT_FALSE(core::AnsiToWide(buffer, "abcd", 4));
    EXPECT_EQ(std::u16string(buffer), u"");

    char16_t untouched[3] = u"xy";
    EXPECT_FALSE(core::AnsiToWide(untouched, "a", 0));
    EXPECT_FALSE(core::AnsiToWide(untouched, "a", -2));
    EXPECT_FALSE(core::AnsiToWide(untouched, nullptr, 3));
    EXPECT_EQ(std::u16string(untouched), u"xy");
}

TEST(TextConvertTest, WideToAnsiFailureLeavesTheErrorText) {
    char large[20];
    EXPECT_FALSE(core::WideToAnsi(large, u"a\x4e2d", 20));
    EXPECT_STREQ(large, "MBTWC-!ERR!");
    EXPECT_FALSE(core::WideToAnsi(large, u"\x0080", 20));  // no Windows-1252 byte
    EXPECT_STREQ(large, "MBTWC-!ERR!");
    EXPECT_FALSE(core::WideToAnsi(large, u"\xd800", 20));
    EXPECT_STREQ(large, "MBTWC-!ERR!");

    // The error text would need 12 bytes, yet a 14-byte buffer receives an empty string. Only the
    // return value tells failure reliably.
    char small[14];
    EXPECT_FALSE(core::WideToAnsi(small, u"a\x4e2d", 14));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(core::WideToAnsi(small, u"abcdefghijklmnop", 14));
    EXPECT_STREQ(small, "");

    EXPECT_TRUE(core::WideToAnsi(small, u"\x20ac\x0153", -1));
    EXPECT_STREQ(small, "\x80\x9c");
}

// Four letters stand for one 16-bit unit, highest four bits first, with A as 0: 0x20AC splits into
// 2, 0, 10, 12 and gives CAKM.
TEST(TextConvertTest, LettersRoundTrip) {
    const char16_t source[] = u"A\x20ac\xffff";
    char letters[32];
    EXPECT_EQ(core::WideToLetters(source, letters, sizeof letters), letters);
    EXPECT_STREQ(letters, "AAEBCAKMPPPP");
    char16_t back[8];
    ASSERT_TRUE(core::LettersToWide(letters, back, 8));
    EXPECT_EQ(std::u16string(back), source);
}

// Nine places hold two groups of four and a terminator, so the third character is dropped whole.
// Reading back into two places also cuts, and still succeeds.
TEST(TextConvertTest, LettersStopWhereFourDoNotFit) {
    char letters[9];
    core::WideToLetters(u"abc", letters, sizeof letters);
    EXPECT_STREQ(letters, "AAGBAAGC");
    char16_t back[2];
    ASSERT_TRUE(core::LettersToWide("AAGBAAGC", back, 2));
    EXPECT_EQ(std::u16string(back), u"a");
}

TEST(TextConvertTest, LettersToWideRefusesMalformedInput) {
    // Q lies past P, the next two are not multiples of four, and lower case is refused. AAGBA
    // starts with a valid group, yet the output must end up empty.
    for (const char* bad : {"AAGQ", "AAG", "AAGBA", "aagb", "AAG\x80"}) {
        char16_t buffer[8] = u"keep";
        EXPECT_FALSE(core::LettersToWide(bad, buffer, 8)) << bad;
        EXPECT_EQ(std::u16string(buffer), u"") << bad;
    }
    char16_t buffer[4] = u"xy";
    EXPECT_FALSE(core::LettersToWide(nullptr, buffer, 4));
    EXPECT_FALSE(core::LettersToWide("AAGB", buffer, 0));
    EXPECT_EQ(std::u16string(buffer), u"xy");
    EXPECT_TRUE(core::LettersToWide("", buffer, 4));
    EXPECT_EQ(std::u16string(buffer), u"");
}

}  // namespace
