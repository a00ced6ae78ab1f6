/*
 * Checks two families of bounded string routines. One logs an entry when it refuses a call or when
 * formatted text overflows, while the other answers only through its return value and has UTF-16
 * twins for copy and append. Tests of the logging family share a fixture whose capture is emptied
 * by each Take, so a comparison sees only what was logged since the previous one. Mostly table
 * driven, they compare both the resulting text and the report, and several prefill the buffer to
 * show which bytes stay untouched.
 */
#include "core/BoundedString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

using testsupport::LogCapture;
// Compared against the whole captured list, so a test demands exactly one entry with context 0,
// not merely its presence.
const std::vector<LogCapture::Entry> kOverflowLogged{{0x12001u, 0u}};
const std::vector<LogCapture::Entry> kNothingLogged{};

class BoundedStringTest : public ::testing::Test {
protected:
    LogCapture capture;
};

// The copy keeps at most size-2 characters: size 10 turns ten letters into eight, size 3 leaves
// one. That cut is not logged. Sizes 1 and 2, a null source and sizes above 16385 are refused with
// an empty string and one entry; 16385 itself still copies 16383 characters.
TEST_F(BoundedStringTest, ZcpyKeepsSizeMinusTwoAndRefusesBadSizes) {
    // Longer than the largest accepted copy, so the size argument and not the source length
    // decides where the text ends.
    const std::string big(20000, 'a');
    struct Case {
        const char* source;
        std::int32_t size;
        std::string expected;
        bool logged;
    } cases[] = {
        {"ABCDEFGHIJ", 10, "ABCDEFGH", false},
        {"ABC", 10, "ABC", false},
        {"", 10, "", false},
        {"ABC", 3, "A", false},
        {"ABC", 2, "", true},
        {"ABC", 1, "", true},
        {big.c_str(), 16385, std::string(16383, 'a'), false},
        {big.c_str(), 16386, "", true},
        {nullptr, 10, "", true},
    };
    for (const auto& c : cases) {
        // Filled with 'z' because a refused call must itself write the terminator; leftover filler
        // would make the comparison with "" fail.
        std::vector<char> buffer(20000, 'z');
        core::zcpy(buffer.data(), c.source, c.size);
        EXPECT_EQ(buffer.data(), c.expected) << "size " << c.size;
        EXPECT_EQ(capture.Take(), c.logged ? kOverflowLogged : kNothingLogged) << "size " << c.size;
    }
}

// Size 0 or below leaves no room even for a terminator, so the buffer stays as it was, unlike size
// 1, which yields an empty string. Each refusal still logs.
TEST_F(BoundedStringTest, RefusalNeverWritesOutsideTheBuffer) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    core::zcpy(buffer, "abc", 0);
    core::zcpy(buffer, "abc", -5);
    core::zfrcpy(buffer, "abc", 0);
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
    EXPECT_EQ(capture.Take().size(), 3u);
    core::zcpy(nullptr, "abc", 10);
    EXPECT_EQ(capture.Take(), kOverflowLogged);
}

TEST_F(BoundedStringTest, ZfrcpyBlanksControlCharactersBarAndTilde) {
    char buffer[32];
    // The literal is split after \x1f because a hex escape swallows every hex digit that follows,
    // and the 'e' would become part of it. Tab, bar, tilde, 0x01 and 0x1f each become one blank;
    // 0x7f and 0xe9 pass through.
    core::zfrcpy(buffer,
                 "a\tb|c~d\x01\x1f"
                 "e\x7f\xe9",
                 sizeof buffer);
    EXPECT_STREQ(buffer, "a b c d  e\x7f\xe9");
    core::zfrcpy(buffer, "abc", 2);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(capture.Take(), kOverflowLogged);
}

// The size covers the whole destination: "AB" with size 6 has room for 6-2-2 = 2 more characters.
// "ABCDEFG" with size 8 is already past the limit of six and is kept, not shortened.
TEST_F(BoundedStringTest, ZcatAppendsUpToSizeMinusTwo) {
    struct Case {
        std::string start;
        const char* source;
        std::int32_t size;
        std::string expected;
    } cases[] = {
        {"ABCDEF", "XYZ", 8, "ABCDEF"},
        {"AB", "CDEFGH", 6, "ABCD"},
        {"", "abc", 10, "abc"},
        {"ABCDEFG", "X", 8, "ABCDEFG"},
    };
    for (const auto& c : cases) {
        char buffer[16] = {};
        std::memcpy(buffer, c.start.c_str(), c.start.size() + 1);
        core::zcat(buffer, c.source, c.size);
        EXPECT_EQ(std::string(buffer), c.expected) << c.start << " + " << c.source;
    }
    EXPECT_EQ(capture.Take(), kNothingLogged);
}

// Without a terminator inside the given size there is no end to append to, so nothing is written.
// The entry count covers all three calls together.
TEST_F(BoundedStringTest, ZcatLeavesAnUnterminatedDestinationAlone) {
    char buffer[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    core::zcat(buffer, "x", sizeof buffer);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    core::zcat(buffer, nullptr, sizeof buffer);
    core::zcat(buffer, "x", 2);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(capture.Take().size(), 2u);
}

// Formatting uses the full size-1, one more than zcpy: eight bytes hold seven characters. The
// result is the number stored, so the eight-character "12345678" returns 7, where the standard
// snprintf would return 8.
TEST_F(BoundedStringTest, SnprintfExactFitIsQuietAndOverflowIsLogged) {
    char buffer[8];
    EXPECT_EQ(core::snprintf(buffer, sizeof buffer, "%s", "1234567"), 7);
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_EQ(capture.Take(), kNothingLogged);

    EXPECT_EQ(core::snprintf(buffer, sizeof buffer, "%s%d", "1234567", 8), 7);
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_EQ(capture.Take(), kOverflowLogged);
}

// The limit of 100 is smaller than the real buffer: 99 characters, the terminator at index 99, and
// index 100 must still hold its filler.
TEST_F(BoundedStringTest, SnprintfOverflowOfALongTextIsCutAndTerminated) {
    std::vector<char> buffer(200, 'z');
    const std::string text(300, 'q');
    core::snprintf(buffer.data(), 100, "%s", text.c_str());
    EXPECT_EQ(std::string(buffer.data()), std::string(99, 'q'));
    EXPECT_EQ(buffer[100], 'z');
    EXPECT_EQ(capture.Take(), kOverflowLogged);
}

TEST_F(BoundedStringTest, SnprintfRefusesAMissingBuffer) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(core::snprintf(nullptr, 10, "abc"), 0);
    EXPECT_EQ(core::snprintf(buffer, 0, "abc"), 0);
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
    EXPECT_EQ(capture.Take().size(), 2u);
}

// Buffer contents and results must not depend on a log being set: the refusal still empties the
// text, and the overflow still keeps "too" and returns 3.
TEST_F(BoundedStringTest, LoggingFamilyWorksWithoutALog) {
    core::SetTheLog(nullptr);
    char buffer[4] = "abc";
    core::zcpy(buffer, "abcdef", 2);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(core::snprintf(buffer, sizeof buffer, "%s", "toolong"), 3);
}

// The result counts the terminator: "abcdef" with size 5 stores three characters and returns 4.
// Size 2 is accepted here and gives "" with result 1, while a refusal returns 0 and leaves the old
// text.
TEST(BoundedCopyTest, CopiesSizeMinusTwoOrNothing) {
    struct Case {
        const char* source;
        std::int32_t size;
        std::int32_t result;
        std::string expected;
    } cases[] = {
        {"abcdef", 5, 4, "abc"}, {"ab", 5, 3, "ab"},     {"abc", 2, 1, ""},       {"abc", 1, 0, "keep"},
        {"abc", 0, 0, "keep"},   {"abc", -3, 0, "keep"}, {nullptr, 5, 0, "keep"},
    };
    for (const auto& c : cases) {
        char buffer[16] = "keep";
        EXPECT_EQ(core::BoundedCopy(buffer, c.source, c.size), c.result) << c.size;
        EXPECT_EQ(std::string(buffer), c.expected) << c.size;

        char16_t wide[16] = u"keep";
        std::u16string source;
        if (c.source != nullptr) {
            source.assign(c.source, c.source + std::strlen(c.source));
        }
        // A null source must reach the wide twin as null, since an empty string would be an
        // ordinary copy.
        EXPECT_EQ(core::BoundedCopyW(wide, c.source ? source.c_str() : nullptr, c.size), c.result) << c.size;
        EXPECT_EQ(std::u16string(wide), std::u16string(c.expected.begin(), c.expected.end())) << c.size;
    }
    EXPECT_EQ(core::BoundedCopy(nullptr, "abc", 5), 0);
}

// The result is the total length plus one, so a full destination ("abcd", size 6) returns 5
// although nothing was added. Only 0 marks a refusal.
TEST(BoundedCopyTest, CatAppendsUntilSizeMinusTwo) {
    struct Case {
        const char* start;
        const char* source;
        std::int32_t size;
        std::int32_t result;
        std::string expected;
    } cases[] = {
        {"ab", "cdef", 6, 5, "abcd"}, {"ab", "c", 6, 4, "abc"},    {"abcd", "x", 6, 5, "abcd"},
        {"ab", "c", 1, 0, "ab"},      {"ab", nullptr, 6, 0, "ab"},
    };
    for (const auto& c : cases) {
        char buffer[16] = {};
        std::strcpy(buffer, c.start);
        EXPECT_EQ(core::BoundedCat(buffer, c.source, c.size), c.result) << c.start;
        EXPECT_EQ(std::string(buffer), c.expected) << c.start;

        char16_t wide[16] = {};
        // Copies no terminator; the zeroed array supplies it.
        std::copy(c.start, c.start + std::strlen(c.start), wide);
        std::u16string source = c.source ? std::u16string(c.source, c.source + std::strlen(c.source)) : u"";
        EXPECT_EQ(core::BoundedCatW(wide, c.source ? source.c_str() : nullptr, c.size), c.result) << c.start;
        EXPECT_EQ(std::u16string(wide), std::u16string(c.expected.begin(), c.expected.end())) << c.start;
    }
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(core::BoundedCat(unterminated, "x", 4), 0);
    EXPECT_EQ(std::string(unterminated, 4), "abcd");
}

// False covers both cut text and refusal. Cut text is still stored and terminated, size 1 leaves
// just the terminator, and size 0 leaves the buffer unchanged.
TEST(BoundedCopyTest, PrintfReportsWhetherTheTextFitted) {
    char buffer[6] = "keep";
    EXPECT_TRUE(core::BoundedPrintf(buffer, 6, "%d", 12345));
    EXPECT_STREQ(buffer, "12345");
    EXPECT_FALSE(core::BoundedPrintf(buffer, 6, "%d", 123456));
    EXPECT_STREQ(buffer, "12345");
    EXPECT_FALSE(core::BoundedPrintf(buffer, 1, "%d", 1));
    EXPECT_STREQ(buffer, "");
    std::strcpy(buffer, "keep");
    EXPECT_FALSE(core::BoundedPrintf(buffer, 0, "%d", 1));
    EXPECT_FALSE(core::BoundedPrintf(nullptr, 6, "%d", 1));
    EXPECT_STREQ(buffer, "keep");
}

}  // namespace
