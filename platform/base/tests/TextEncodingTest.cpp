/*
 * Checks conversions between Windows-1252, UTF-8 and UTF-16, for whole strings and single
 * characters. Bytes that 1252 leaves undefined map to the control character of the same number,
 * which lets every byte survive a round trip. Characters without a 1252 byte become question
 * marks, malformed UTF-8 becomes U+FFFD in UTF-16, and the exact conversion refuses bad input
 * instead of replacing it.
 */
#include "platform/base/TextEncoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

TEST(TextEncodingTest, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Starts at 0, so a NUL inside the text must not end the conversion.
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(TextEncodingTest, MapsTheWindowsBlockAndLatin1) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    };
    // The literal after "\xE7" is split because a hex escape takes in every hex digit that
    // follows, and the "a" of "ais" is one.
    const Case cases[] = {
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"\x80", "\xE2\x82\xAC"},  // euro sign
        {"\x85", "\xE2\x80\xA6"},  // ellipsis
        {"\x9F", "\xC5\xB8"},      // Y with diaeresis
        {"\x81", "\xC2\x81"},      // undefined: C1 character of the same number
        {"Fran\xE7"
         "ais",
         "Fran\xC3\xA7"
         "ais"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(TextEncodingTest, ForeignAndMalformedUtf8BecomesQuestionMarks) {
    struct Case {
        const char* utf8;
        const char* cp1252;
    };
    const Case cases[] = {
        {"\xE6\x97\xA5", "?"},        // a CJK character
        {"\xF0\x9F\x98\x80x", "?x"},  // outside the BMP
        {"\xC0\xAF", "??"},           // overlong '/'
        {"\xED\xA0\x80", "???"},      // a surrogate
        {"a\xC3", "a?"},              // cut short
        {"\x80z", "?z"},              // stray continuation byte
        {"\xC2\x9A", "?"},            // C1 character 1252 has no byte for
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    }
}

TEST(TextEncodingTest, Cp1252RoundTripsEveryByte) {
    std::string all;
    // Begins at 1, so byte b ends up at index b - 1, which explains the offsets below.
    for (int byte = 1; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    std::u16string wide = Cp1252ToUtf16(all);
    EXPECT_EQ(wide[0x80 - 1], u'\u20AC');  // euro sign
    EXPECT_EQ(wide[0x81 - 1], u'\u0081');  // undefined: same-numbered control
    EXPECT_EQ(wide[0xE9 - 1], u'\u00E9');
    EXPECT_EQ(Utf16ToCp1252(wide), all);
}

TEST(TextEncodingTest, CharactersOutsideCp1252BecomeOneQuestionMarkEach) {
    EXPECT_EQ(Utf16ToCp1252(u"a\u0100b"), "a?b");
    EXPECT_EQ(Utf16ToCp1252(u"\U0001F600x"), "?x");  // a surrogate pair is one character
    // Byte 0x80 is the euro sign, so U+0080 has no byte left, unlike U+0081, whose byte is
    // undefined.
    EXPECT_EQ(Utf16ToCp1252(u"\u0080"), "?");        // C1 control that 1252 puts elsewhere
}

TEST(TextEncodingTest, Utf8Conversions) {
    // One character for each UTF-8 length from one to four bytes; the last is a surrogate pair in
    // UTF-16.
    const std::u16string wide = u"A\u00E9\u20AC\U0001F600";
    const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf16ToUtf8(wide), utf8);
    EXPECT_EQ(Utf8ToUtf16(utf8), wide);
    // Malformed input never runs past the end and gives U+FFFD.
    struct Case {
        std::string in;
        std::u16string out;
    };
    // Each rejected byte gives one U+FFFD, and decoding goes on with the next byte, as the "b"
    // after "\xFF" shows.
    const Case cases[] = {
        {"\xC3", u"\uFFFD"},                                // cut short
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.in), c.out);
    }
    // A lone surrogate has no UTF-8 form, so the bytes of U+FFFD, EF BF BD, stand in for it.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
}

TEST(TextEncodingTest, SingleCharacters) {
    EXPECT_EQ(Cp1252CharToUtf16(0x80), u'\u20AC');
    EXPECT_EQ(Cp1252CharToUtf16(0x9D), u'\u009D');  // undefined: same-numbered control
    EXPECT_EQ(Cp1252CharToUtf16(0xFF), u'\u00FF');
    char byte = 'x';
    EXPECT_TRUE(Utf16CharToCp1252(u'\u0178', byte));
    EXPECT_EQ(byte, '\x9F');
    EXPECT_TRUE(Utf16CharToCp1252(u'\u008F', byte));
    EXPECT_EQ(byte, '\x8F');
    // Set again so that the last check can show that a refused character leaves the output byte
    // alone.
    byte = 'x';
    EXPECT_FALSE(Utf16CharToCp1252(u'\u0080', byte));
    EXPECT_FALSE(Utf16CharToCp1252(u'\u0100', byte));
    EXPECT_EQ(byte, 'x');
}

TEST(TextEncodingTest, ExactUtf16ToUtf8RefusesUnpairedSurrogates) {
    EXPECT_EQ(Utf16ToUtf8Exact(u"A\u00E9\U0001F600"),
              std::optional<std::string>("A\xC3\xA9\xF0\x9F\x98\x80"));
    EXPECT_EQ(Utf16ToUtf8Exact(u""), std::optional<std::string>(""));
    // A high half alone, a low half alone and a high half followed by an ordinary letter are each
    // refused.
    EXPECT_EQ(Utf16ToUtf8Exact(std::u16string(1, char16_t{0xD800})), std::nullopt);
    EXPECT_EQ(Utf16ToUtf8Exact(std::u16string(1, char16_t{0xDC00})), std::nullopt);
    EXPECT_EQ(Utf16ToUtf8Exact(std::u16string{char16_t{0xD800}, u'a'}), std::nullopt);
}

}  // namespace
}  // namespace platform
