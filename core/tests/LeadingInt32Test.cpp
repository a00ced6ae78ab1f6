#include "core/LeadingInt32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The texts the client reads a leading number from: command arguments, typed
// player numbers, row captions, stored figures and bookmarks, command-line
// options, settings texts and the hunting mode's files.
TEST(LeadingInt32Test, ReadsTheNumberAtTheStartOfEveryKindOfText) {
    const struct {
        std::string text;
        std::optional<std::int32_t> number;
    } cases[] = {
        // Digits; what follows them is left alone.
        {"7", 7},
        {"12abc", 12},
        {"1234 Player", 1234},
        {"5:1|6:2|", 5},
        {"4|5|1", 4},
        {"0012", 12},
        {"0x1A", 0},
        {std::string("9\0"
                     "9",
                     3),
         9},
        // One sign.
        {"-3", -3},
        {"+4", 4},
        {"+8t", 8},
        {"-9s", -9},
        {"-0", 0},
        {"+-5", std::nullopt},
        {"--5", std::nullopt},
        {"- 5", std::nullopt},
        // White space before the number (the C locale's), none after the sign.
        {" 12345", 12345},
        {"  42abc", 42},
        {"\t\n\v\f\r 9", 9},
        {" -7", -7},
        // No digits: nothing, which each reader turns into its own answer.
        {"", std::nullopt},
        {" ", std::nullopt},
        {"x", std::nullopt},
        {"x3", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        // The ends of the range.
        {"2147483647", kMax},
        {"-2147483648", kMin},
        {"-2147483647", kMin + 1},
        // Beyond them: held at the end on that side, however many digits follow.
        {"2147483648", kMax},
        {"-2147483649", kMin},
        {"4294967297", kMax},
        {"1234567890123", kMax},
        {"99999999999t", kMax},
        {"-99999999999s", kMin},
        {"99999999999999999999", kMax},
        {std::string(400, '9'), kMax},
        {"-" + std::string(400, '9'), kMin},
        // Leading zeros are no part of the size.
        {std::string(40, '0') + "2147483647", kMax},
        {"-" + std::string(40, '0') + "5", -5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::LeadingInt32(c.text), c.number) << '"' << c.text << '"';
    }
}

}  // namespace
