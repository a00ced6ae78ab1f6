/*
 * Exercises two kinds of text lookup. The FindKey functions take the first occurrence of a key,
 * expect a colon after optional blanks, and convert what follows to a number, bool or quoted text.
 * The ParseNamedPair functions instead consume "name=value|" pairs from the front of a cursor,
 * looking each name up in a table that ends at a marked row. In both families a failed call must
 * leave its outputs untouched, so the tests preset them with recognisable values.
 */
#include "core/KeySearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

TEST(FindKey, LocatesValueAfterColon) {
    struct Case {
        const char* text;
        const char* key;
        bool found;
        std::int32_t value;
    };
    const Case cases[] = {
        {"width : 40", "width", true, 40},
        {"width:40", "width", true, 40},
        {"width:\t \t-7 px", "width", true, -7},
        {"fontsize: 12", "size", true, 12},  // inside a longer word
        {"height: 5 width: 6", "width", true, 6},
        {"count: 010", "count", true, 10},  // narrow form is plain decimal
        {"width:x", "width", false, 0},
        {"width :", "width", false, 0},
        {"width\t: 40", "width", false, 0},  // only blanks before the colon
        {"width = 40", "width", false, 0},
        {"Width: 40", "width", false, 0},         // case matters
        {"width 3 width: 4", "width", false, 0},  // only the first occurrence counts
        {"w: 99999999999", "w", true, std::numeric_limits<std::int32_t>::max()},
        {"w: -99999999999", "w", true, std::numeric_limits<std::int32_t>::min()},
        {"w: -", "w", true, 0},
    };
    for (const auto& c : cases) {
        // A failed search must leave this preset in place. Found is not the same as nonzero: "w:
        // -" counts as found and stores 0, while "width:x" is not found and stores nothing.
        std::int32_t value = 12345;
        EXPECT_EQ(core::FindKeyLong(c.text, c.key, value), c.found) << c.text;
        EXPECT_EQ(value, c.found ? c.value : 12345) << c.text;
    }
}

TEST(FindKey, WideIntegersDetectTheBase) {
    struct Case {
        const char16_t* text;
        bool found;
        std::int32_t value;
        std::uint32_t unsignedValue;
    };
    const Case cases[] = {
        {u"count: 0x10", true, 16, 16},
        {u"count: 0X1f", true, 31, 31},
        {u"count: 010", true, 8, 8},
        {u"count: 09", true, 0, 0},  // octal stops at the 9
        {u"count: 0xg", true, 0, 0},
        {u"count: 42", true, 42, 42},
        {u"count: -0x10", true, -16, 0xFFFFFFF0u},
        {u"count: 4294967295", true, std::numeric_limits<std::int32_t>::max(), 4294967295u},
        {u"count: 0x1FFFFFFFF", true, std::numeric_limits<std::int32_t>::max(), 0xFFFFFFFFu},
        {u"count: -2147483648", true, std::numeric_limits<std::int32_t>::min(), 0x80000000u},
        {u"count: +5", false, 0, 0},
        {u"count: x", false, 0, 0},
        {u"total: 5", false, 0, 0},
    };
    // Each text goes through the signed and the unsigned search, which differ at the limits:
    // 4294967295 is clamped to the signed maximum but fits the unsigned result. A minus sign wraps
    // in the unsigned form, so -0x10 gives 0xFFFFFFF0.
    for (const auto& c : cases) {
        std::int32_t value = 777;
        std::uint32_t unsignedValue = 777;
        EXPECT_EQ(core::FindKeyLongW(c.text, u"count", value), c.found);
        EXPECT_EQ(core::FindKeyULongW(c.text, u"count", unsignedValue), c.found);
        EXPECT_EQ(value, c.found ? c.value : 777);
        EXPECT_EQ(unsignedValue, c.found ? c.unsignedValue : 777u);
    }
}

TEST(FindKey, Bools) {
    struct Case {
        const char* text;
        bool found;
        bool value;
    };
    const Case cases[] = {
        {"visible: TRUE", true, true},   {"visible: true", true, true},  {"visible: trueish", true, true},
        {"visible: False", true, false}, {"visible: yes", false, false}, {"visible: tru", false, false},
        {"visible: 1", false, false},
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected value proves that a successful search really
        // wrote its result. In the rows that must fail, the same start value has to survive.
        bool value = !c.value;
        bool initial = value;
        EXPECT_EQ(core::FindKeyBool(c.text, "visible", value), c.found) << c.text;
        EXPECT_EQ(value, c.found ? c.value : initial) << c.text;

        // Copying character by character is a valid widening here because the case texts are plain
        // ASCII.
        std::u16string wide(c.text, c.text + std::strlen(c.text));
        value = initial;
        EXPECT_EQ(core::FindKeyBoolW(wide, u"visible", value), c.found) << c.text;
        EXPECT_EQ(value, c.found ? c.value : initial) << c.text;
    }
}

TEST(FindKey, Floats) {
    struct Case {
        const char* text;
        bool found;
        float value;
    };
    const Case cases[] = {
        {"scale: 1.5", true, 1.5f},   {"scale: -2.25x", true, -2.25f}, {"scale: .5", true, 0.5f},
        {"scale: 3e2", true, 300.0f}, {"scale: -", true, 0.0f},        {"scale: +1", false, 0.0f},
        {"scale: abc", false, 0.0f},
    };
    for (const auto& c : cases) {
        float value = 9.0f;
        EXPECT_EQ(core::FindKeyFloat(c.text, "scale", value), c.found) << c.text;
        EXPECT_FLOAT_EQ(value, c.found ? c.value : 9.0f) << c.text;

        std::u16string wide(c.text, c.text + std::strlen(c.text));
        value = 9.0f;
        EXPECT_EQ(core::FindKeyFloatW(wide, u"scale", value), c.found) << c.text;
        EXPECT_FLOAT_EQ(value, c.found ? c.value : 9.0f) << c.text;
    }
    float value = 0;
    // 1e300 is too large for a float, yet the key still counts as found and the value becomes
    // infinity.
    ASSERT_TRUE(core::FindKeyFloat("scale: 1e300", "scale", value));
    EXPECT_TRUE(std::isinf(value));
}

TEST(FindKey, QuotedTexts) {
    std::string value = "old";
    EXPECT_TRUE(core::FindKeyQuoted("title: \"Hello\" more", "title", value));
    EXPECT_EQ(value, "Hello");
    // Empty quotes are a valid text, so the old value is replaced by an empty one.
    EXPECT_TRUE(core::FindKeyQuoted("title:\"\"", "title", value));
    EXPECT_EQ(value, "");

    value = "old";
    // Both quotes are required: the first text has none and the second never closes, so neither
    // may change the value.
    EXPECT_FALSE(core::FindKeyQuoted("title: Hello", "title", value));
    EXPECT_FALSE(core::FindKeyQuoted("title: \"Hello", "title", value));
    EXPECT_EQ(value, "old");

    std::u16string wide = u"old";
    EXPECT_TRUE(core::FindKeyQuotedW(u"text : \"Grüße\"", u"text", wide));
    EXPECT_EQ(wide, u"Grüße");
    EXPECT_FALSE(core::FindKeyQuotedW(u"text: \"open", u"text", wide));
    EXPECT_EQ(wide, u"Grüße");
}

// A row matches by either of its two names and yields its number and flag. Narrow names are
// compared with case, and the empty name in the second row matches nothing. The row holding
// kNamedPairEnd closes the table, so "hidden" can never be found.
const core::NamedPairRow kNarrowTable[] = {
    {"a", "alpha", 1, true},      {"", "b", 2, false},
    {"C", nullptr, 3, true},      {nullptr, nullptr, core::kNamedPairEnd, true},
    {"hidden", nullptr, 9, true},  // after the end row
};

TEST(ParseNamedPair, WalksPairsInOrder) {
    std::string text = "a=1|b=two|alpha=3|";
    // The cursor is only a view into text, so text has to outlive it. Parsing shortens the view
    // and leaves the string itself alone.
    std::string_view cursor = text;
    std::int32_t id = 0;
    bool flag = false;
    char value[16];

    // Each success moves the cursor past the closing bar: after this call it starts at "b=two|".
    ASSERT_TRUE(core::ParseNamedPair(kNarrowTable, cursor, id, flag, value, sizeof value));
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(flag);
    EXPECT_STREQ(value, "1");
    ASSERT_TRUE(core::ParseNamedPair(kNarrowTable, cursor, id, flag, value, sizeof value));
    EXPECT_EQ(id, 2);
    EXPECT_FALSE(flag);
    EXPECT_STREQ(value, "two");
    ASSERT_TRUE(core::ParseNamedPair(kNarrowTable, cursor, id, flag, value, sizeof value));
    EXPECT_EQ(id, 1);
    EXPECT_STREQ(value, "3");
    EXPECT_FALSE(core::ParseNamedPair(kNarrowTable, cursor, id, flag, value, sizeof value));
    EXPECT_TRUE(cursor.empty());
    EXPECT_EQ(text, "a=1|b=two|alpha=3|");
}

TEST(ParseNamedPair, FailuresKeepTheCursor) {
    // In order: no closing bar, a bar before the equals sign, wrong case for "C", an empty name, a
    // name behind the end row, and no separator at all.
    const char* texts[] = {"a=1", "a|1=", "c=1|", "=1|", "hidden=1|", "nothing"};
    for (const char* text : texts) {
        std::string_view cursor = text;
        std::int32_t id = 0;
        bool flag = false;
        char value[8] = "same";
        EXPECT_FALSE(core::ParseNamedPair(kNarrowTable, cursor, id, flag, value, sizeof value)) << text;
        EXPECT_EQ(cursor, text);
        EXPECT_STREQ(value, "same");
    }
}

TEST(ParseNamedPair, ValueIsCutToSizeMinusTwo) {
    std::string_view cursor = "C=abcdefgh|";
    std::int32_t id = 0;
    bool flag = false;
    char value[6];
    // The buffer holds 6 characters, so 6 - 2 = 4 of the value's eight are kept. Cutting the value
    // is not a failure.
    ASSERT_TRUE(core::ParseNamedPair(kNarrowTable, cursor, id, flag, value, sizeof value));
    EXPECT_EQ(id, 3);
    EXPECT_STREQ(value, "abcd");
}

// Wide rows carry a single name, and here too the end is marked by the number, not by the empty
// name.
const core::NamedPairRowW kWideTable[] = {
    {u"Speed", 10, true},
    {u"delay", 11, false},
    {u"", core::kNamedPairEnd, false},
};

TEST(ParseNamedPairW, NamesMatchInAnyCase) {
    std::u16string_view cursor = u"SPEED=fast|Delay=5|speedy=1|";
    std::int32_t id = 0;
    bool flag = false;
    char16_t value[8];
    // The size counts char16_t units, not bytes, so sizeof would be wrong here.
    ASSERT_TRUE(core::ParseNamedPairW(kWideTable, cursor, id, flag, value, 8));
    EXPECT_EQ(id, 10);
    EXPECT_TRUE(flag);
    EXPECT_EQ(std::u16string(value), u"fast");
    ASSERT_TRUE(core::ParseNamedPairW(kWideTable, cursor, id, flag, value, 8));
    EXPECT_EQ(id, 11);
    EXPECT_EQ(std::u16string(value), u"5");
    // The whole name has to match: "speedy" begins with "Speed" but is refused, and the cursor
    // stays in front of it.
    EXPECT_FALSE(core::ParseNamedPairW(kWideTable, cursor, id, flag, value, 8));
    EXPECT_EQ(cursor, u"speedy=1|");
}

TEST(CountFlaggedNames, CountsRowsBeforeTheEnd) {
    // The flagged rows are "a" and "C". The end row and "hidden" carry the flag too but are not
    // counted.
    EXPECT_EQ(core::CountFlaggedNames(kNarrowTable), 2);
    EXPECT_EQ(core::CountFlaggedNamesW(kWideTable), 1);
    EXPECT_EQ(core::CountFlaggedNames({}), 0);
}

}  // namespace
