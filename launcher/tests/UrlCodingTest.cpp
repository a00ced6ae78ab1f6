#include "launcher/UrlCoding.h"

#include <gtest/gtest.h>

#include <string>

namespace launcher {
namespace {

TEST(UrlCodingTest, EncodeKeepsOnlyAsciiLettersAndDigits) {
    const std::pair<std::string, std::string> cases[] = {
        {"Abc019", "Abc019"},
        {"a b", "a%20b"},
        {"x&y=z", "x%26y%3Dz"},
        {"-._~|%+", "%2D%2E%5F%7E%7C%25%2B"},
        {"caf\xe9", "caf%E9"},
        {std::string("a\0b", 3), "a%00b"},
        {"", ""},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(UrlEncode(plain), encoded) << plain;
    }
}

TEST(UrlCodingTest, DecodeFollowsTheServiceRules) {
    const std::pair<std::string, std::string> cases[] = {
        {"Unknown%20player", "Unknown player"},
        {"%41%62%e9", std::string("Ab\xe9")},
        {"a+b", "a+b"},    // '+' is not a blank
        {"50%", "50%"},    // at the end
        {"50%4", "50%4"},  // one character after it
        {"x%zz1", "x 1"},  // not hexadecimal: a blank for all three
        {"x%4zy", "x y"},
        {"a%00b", "ab"},  // a zero byte yields nothing
        {"%%41", " 1"},   // the first '%' takes "%4"
        {"", ""},
    };
    for (const auto& [encoded, plain] : cases) {
        EXPECT_EQ(UrlDecode(encoded), plain) << encoded;
    }
}

TEST(UrlCodingTest, DecodeUndoesEncode) {
    std::string every;
    for (int byte = 1; byte < 256; ++byte) {
        every += static_cast<char>(byte);
    }
    EXPECT_EQ(UrlDecode(UrlEncode(every)), every);
}

}  // namespace
}  // namespace launcher
