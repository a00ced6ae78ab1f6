/*
 * Checks the conversion of selection bytes to UTF-16 and back, and the splitting of a flat item
 * list into pairs. The decoding and pair tests run tables whose row name goes into SCOPED_TRACE,
 * so a failure tells which row broke; the encoding test compares single strings.
 */
#include "platform/window/SelectionText.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(SelectionTextTest, DecodesEachFormUpToItsFirstNul) {
    // Literals are split after \x9F and \xDF because a hex escape would take the following "e" as
    // another digit. The NUL rows pass a length of 5, as a std::string made from the bare literal
    // would end at "ab". In the malformed row \xC3 needs a continuation byte and "(" is none, so
    // one U+FFFD replaces \xC3 and "(" is kept.
    const struct {
        const char* name;
        std::string bytes;
        SelectionCharset charset;
        std::u16string text;
    } cases[] = {
        {"UTF-8",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x98\x80",
         SelectionCharset::Utf8, u"Gr\u00FC\u00DFe \u20AC \U0001F600"},
        {"ISO 8859-1",
         "Gr\xFC\xDF"
         "e \x80",
         SelectionCharset::Latin1, u"Gr\u00FC\u00DFe \u0080"},
        {"malformed UTF-8", "a\xC3(b\xFF", SelectionCharset::Utf8, u"a\uFFFD(b\uFFFD"},
        {"a NUL ends it", std::string("ab\0cd", 5), SelectionCharset::Utf8, u"ab"},
        {"a NUL ends it in ISO 8859-1", std::string("ab\0cd", 5), SelectionCharset::Latin1, u"ab"},
        {"CR LF kept", "one\r\ntwo", SelectionCharset::Utf8, u"one\r\ntwo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeSelectionText(c.bytes, c.charset), c.text);
    }
}

TEST(SelectionTextTest, EncodesIso88591WithOneQuestionMarkForEachCharacterItLacks) {
    // U+1F600 takes two UTF-16 units but must give one question mark, so the encoder has to join
    // surrogate pairs before it looks a character up.
    EXPECT_EQ(EncodeSelectionText(u"caf\u00E9 \u20AC \U0001F600!", SelectionCharset::Latin1), "caf\xE9 ? ?!");
    EXPECT_EQ(EncodeSelectionText(u"caf\u00E9 \u20AC", SelectionCharset::Utf8), "caf\xC3\xA9 \xE2\x82\xAC");
    // A lone surrogate is one character ISO 8859-1 lacks.
    EXPECT_EQ(EncodeSelectionText(std::u16string(u"a") + char16_t(0xD800) + u"b", SelectionCharset::Latin1),
              "a?b");
}

TEST(SelectionTextTest, AMultipleRequestsPairsAreReadOnlyFromAWholeListOf32BitItems) {
    // Xlib hands over 32-bit property items as longs, even where a long has 64 bits, hence the
    // element type.
    const std::vector<unsigned long> two{31, 400, 4, 401};
    const std::vector<unsigned long> odd{31, 400, 4};
    const std::vector<unsigned long> tooMany(2 * (kMaxSelectionPairs + 1), 5);
    const std::vector<unsigned long> most(2 * kMaxSelectionPairs, 5);
    const struct {
        const char* name;
        int format;
        const std::vector<unsigned long>& items;
        bool more;
        std::size_t pairs;  // 0: refused
    } cases[] = {
        {"two pairs", 32, two, false, 2},
        {"another format", 8, two, false, 0},
        {"an odd count", 32, odd, false, 0},
        {"items left behind", 32, two, true, 0},
        {"no item", 32, {}, false, 0},
        {"too many pairs", 32, tooMany, false, 0},
        {"the most pairs", 32, most, false, kMaxSelectionPairs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pairs = ReadSelectionPairs(c.format, c.items, c.more);
        // A refusal holds no list and is compared as 0, which lets one column serve both outcomes.
        EXPECT_EQ(pairs ? pairs->size() : 0, c.pairs);
    }
    EXPECT_EQ(ReadSelectionPairs(32, two, false),
              (std::optional<std::vector<SelectionPair>>{{{31, 400}, {4, 401}}}));
}

}  // namespace
}  // namespace platform
