#include "platform/dialog/Cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(Cp1252Test, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252Test, MapsTheWindowsBlockAndLatin1) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    };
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

TEST(Cp1252Test, ForeignAndMalformedUtf8BecomesQuestionMarks) {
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

}  // namespace
}  // namespace platform
