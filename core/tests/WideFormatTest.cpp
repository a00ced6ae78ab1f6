/*
 * Checks a printf-style formatter for UTF-16 text whose arguments carry their own types.
 * FormatWide returns a string of the length it needs, within a cap on widths, and BoundedPrintfW
 * puts the result into a caller's buffer. Because the types are known, a missing or unsuitable
 * argument prints nothing instead of reading stray memory.
 */
#include "core/WideFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using core::WideFormatArg;

// Makes a format printable in failure messages; characters from 128 up become question marks.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        out += c < 128 ? static_cast<char>(c) : '?';
    }
    return out;
}

// An unknown conversion or an unfinished one at the end is copied as it stands. A negative width
// given through * aligns left: -3 and 5 give "5  ". Narrow text is widened by Windows-1252, so
// 0x80 becomes U+20AC.
TEST(WideFormatTest, ConversionsOfTheSupportedSubset) {
    // Arguments keep views of texts: the texts must outlive the table.
    const std::u16string wide = u"Wide";
    const std::string narrow = "std";
    struct Case {
        const char16_t* format;
        std::vector<WideFormatArg> args;
        std::u16string expected;
    } cases[] = {
        {u"plain", {}, u"plain"},
        {u"%d|%i", {-5, 7}, u"-5|7"},
        {u"[%5d][%-5d][%05d]", {42, 42, -42}, u"[   42][42   ][-0042]"},
        {u"%ld %lu", {std::int32_t{-1}, std::uint32_t{4000000000u}}, u"-1 4000000000"},
        {u"%x %X %08x", {std::int32_t{-1}, 0xABCu, 0xBEEFu}, u"ffffffff ABC 0000beef"},
        {u"%d", {std::uint32_t{0xFFFFFFFFu}}, u"-1"},
        {u"%I64d", {std::int64_t{-1234567890123}}, u"-1234567890123"},
        {u"%c%c", {u'\x3a9', 'x'}, u"\x3a9x"},
        {u"[%s][%6s][%-6s][%.2s]", {wide, u"ab", u"ab", u"abcdef"}, u"[Wide][    ab][ab    ][ab]"},
        {u"%s|%S", {"narrow\x80", narrow}, u"narrow\x20ac|std"},
        {u"%s", {static_cast<const char16_t*>(nullptr)}, u"(null)"},
        {u"%.2f %8.3f %f", {3.14159, 2.5f, 1.0}, u"3.14    2.500 1.000000"},
        {u"100%%", {}, u"100%"},
        {u"[%*d][%-*d][%.*s]", {4, 7, 3, 7, 2, u"abcdef"}, u"[   7][7  ][ab]"},
        {u"%+d % d", {5, 5}, u"+5  5"},
        {u"%d and %d", {1}, u"1 and "},
        {u"%d %s", {u"text", 5}, u" "},
        {u"%n%p%q", {1}, u"%n%p%q"},
        {u"tail %", {}, u"tail %"},
        {u"tail %-5l", {}, u"tail %-5l"},
        {u"%d", {true}, u"1"},
        {u"[%*d]", {-3, 5}, u"[5  ]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::FormatWide(c.format, c.args), c.expected) << Narrow(c.format);
    }
}

// The cap of 4096 keeps a bad width from asking for huge memory. INT64_MIN is the hard case, as
// its positive counterpart does not fit in 64 bits.
TEST(WideFormatTest, HugeWidthIsCapped) {
    const std::u16string text = core::FormatWide(u"%999999999d", std::vector<WideFormatArg>{1});
    EXPECT_EQ(text.size(), 4096u);
    EXPECT_EQ(core::FormatWide(u"%*s", std::vector<WideFormatArg>{INT_MAX, u"x"}).size(), 4096u);
    EXPECT_EQ(core::FormatWide(u"%*d", std::vector<WideFormatArg>{std::int64_t{INT64_MIN}, 5}).size(), 4096u);
}

TEST(WideFormatTest, BoundedPrintfWCutsAndTerminates) {
    char16_t buffer[6] = u"keep";
    EXPECT_TRUE(core::BoundedPrintfW(buffer, 6, u"%s%d", u"ab", 123));
    EXPECT_EQ(std::u16string(buffer), u"ab123");
    // "ab1234" needs seven places with its terminator; six keep "ab123", and false reports the
    // cut.
    EXPECT_FALSE(core::BoundedPrintfW(buffer, 6, u"%s%d", u"ab", 1234));
    EXPECT_EQ(std::u16string(buffer), u"ab123");
    EXPECT_FALSE(core::BoundedPrintfW(buffer, 1, u"x"));
    EXPECT_EQ(std::u16string(buffer), u"");
    // An empty result fits into one place, so this succeeds where "x" failed.
    EXPECT_TRUE(core::BoundedPrintfW(buffer, 1, u""));

    // Size 0 or a null pointer is refused before anything is written.
    char16_t untouched[3] = u"ab";
    EXPECT_FALSE(core::BoundedPrintfW(untouched, 0, u"x"));
    EXPECT_FALSE(core::BoundedPrintfW(untouched, 3, nullptr));
    EXPECT_FALSE(core::BoundedPrintfW(nullptr, 3, u"x"));
    EXPECT_EQ(std::u16string(untouched), u"ab");
}

}  // namespace
