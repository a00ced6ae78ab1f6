#include <gtest/gtest.h>

#include "platform/window/Clipboard.h"
#include "platform/window/HeadlessClipboard.h"
#include "platform/window/TextCodec.h"

namespace platform {
namespace {

TEST(TextCodecTest, Cp1252RoundTripsEveryByte) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    std::u16string wide = Cp1252ToUtf16(all);
    EXPECT_EQ(wide[0x80 - 1], u'\u20AC');  // euro sign
    EXPECT_EQ(wide[0x81 - 1], u'\u0081');  // undefined: same-numbered control
    EXPECT_EQ(wide[0xE9 - 1], u'\u00E9');
    EXPECT_EQ(Utf16ToCp1252(wide), all);
}

TEST(TextCodecTest, CharactersOutsideCp1252BecomeOneQuestionMarkEach) {
    EXPECT_EQ(Utf16ToCp1252(u"a\u0100b"), "a?b");
    EXPECT_EQ(Utf16ToCp1252(u"\U0001F600x"), "?x");  // a surrogate pair is one character
    EXPECT_EQ(Utf16ToCp1252(u"\u0080"), "?");        // C1 control that 1252 puts elsewhere
}

TEST(TextCodecTest, Utf8Conversions) {
    const std::u16string wide = u"A\u00E9\u20AC\U0001F600";
    const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(Utf16ToUtf8(wide), utf8);
    EXPECT_EQ(Utf8ToUtf16(utf8), wide);
    // Malformed input never runs past the end and gives U+FFFD.
    struct Case {
        std::string in;
        std::u16string out;
    };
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
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
}

TEST(HeadlessClipboardTest, HoldsOneTextReadableInBothForms) {
    HeadlessClipboard board;
    EXPECT_FALSE(board.GetText());
    EXPECT_FALSE(board.GetTextW());

    ASSERT_TRUE(board.SetText("caf\xE9 \x80"));
    EXPECT_EQ(board.GetTextW().value(), u"caf\u00E9 \u20AC");
    EXPECT_EQ(board.GetText().value(), "caf\xE9 \x80");

    ASSERT_TRUE(board.SetTextW(u"\u0416x"));
    EXPECT_EQ(board.GetText().value(), "?x");
    EXPECT_EQ(board.GetTextW().value(), u"\u0416x");
}

TEST(HeadlessClipboardTest, TextEndsAtNulAndUnavailableFails) {
    HeadlessClipboard board;
    ASSERT_TRUE(board.SetText(std::string("ab\0cd", 5)));
    EXPECT_EQ(board.GetText().value(), "ab");
    board.SetUnavailable(true);
    EXPECT_FALSE(board.SetText("x"));
    EXPECT_FALSE(board.GetText());
    board.SetUnavailable(false);
    EXPECT_EQ(board.GetText().value(), "ab");
}

TEST(ClipboardTest, ScopedClipboardIsInstalledAndRestored) {
    Clipboard* before = &clipboard();
    {
        HeadlessClipboard mine;
        ScopedClipboard scope(mine);
        EXPECT_EQ(&clipboard(), &mine);
    }
    EXPECT_EQ(&clipboard(), before);
}

}  // namespace
}  // namespace platform
