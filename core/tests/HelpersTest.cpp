#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "core/Helpers.h"
#include "platform/base/Clock.h"

namespace core {
namespace {

// A fixed wall clock: 2004-03-05 12:00 UTC, so the local date is that day in every time zone.
platform::ManualClock MarchFifth() {
    return platform::ManualClock(2'000'000'000,
                                 std::chrono::system_clock::time_point(std::chrono::seconds(1078488000)));
}

TEST(DateTest, LocalDateFromTheWallClock) {
    auto clock = MarchFifth();
    platform::ScopedClock scope(clock);
    DateRecord date;
    GetLocalDate(date);
    EXPECT_EQ(date.year, 104);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 5);

    DateRecord earlier{103, 3, 5, 23, 59, 59};
    EXPECT_FLOAT_EQ(DaysSince(earlier), 365.0f);  // hours are ignored
    DateRecord lastMonth{104, 2, 30, 0, 0, 0};
    EXPECT_FLOAT_EQ(DaysSince(lastMonth), 5.0f);  // months count 30 days
}

TEST(DateTest, FormatDateTime) {
    struct Case {
        DateRecord date;
        std::int32_t size;
        const char* text;
    };
    const Case cases[] = {
        {{104, 3, 5, 14, 7, 9}, 64, "5 Mar 2004, 14:07.09"},
        {{104, 13, 5, 14, 7, 9}, 64, "5 ? 2004, 14:07.09"},
        {{104, 0, 5, 14, 7, 9}, 64, "5 ? 2004, 14:07.09"},
        {{104, 12, 31, 0, 0, 0}, 64, "31 Dec 2004, 0:00.00"},
        {{104, 3, 5, 14, 7, 9}, 8, "5 Mar "},  // zcpy keeps size-2 characters
    };
    for (const auto& c : cases) {
        char text[64];
        std::memset(text, 'x', sizeof text);
        FormatDateTime(c.date, text, c.size);
        EXPECT_STREQ(text, c.text);
    }
    // Extreme fields overflow the 62-character limit and are cut, never overrun.
    char text[100];
    FormatDateTime({INT32_MAX, 1, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}, text, sizeof text);
    EXPECT_LE(std::strlen(text), 62u);
}

TEST(NumberTest, SecondsToHMS) {
    std::int32_t h = 0;
    std::int32_t m = 0;
    std::int32_t s = 0;
    SecondsToHMS(3725, h, m, s);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(s, 5);
    SecondsToHMS(59, h, m, s);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 59);
}

TEST(NumberTest, ScaledShorts) {
    EXPECT_FLOAT_EQ(ScaleShort(32767, 2.0f), 2.0f);
    EXPECT_NEAR(ScaleShort(-16384, 2.0f), -1.0f, 1e-4);
    EXPECT_EQ(FloatToScaledShort(1.0f, 2.0f), 16383);  // truncated
    EXPECT_EQ(FloatToScaledShort(-1.0f, 2.0f), -16383);
    EXPECT_EQ(FloatToScaledShort(2.0f, 2.0f), 32767);
    // Beyond the range (or no number at all) is clamped, not undefined.
    EXPECT_EQ(FloatToScaledShort(5.0f, 2.0f), 32767);
    EXPECT_EQ(FloatToScaledShort(-5.0f, 2.0f), -32768);
    EXPECT_EQ(FloatToScaledShort(std::nanf(""), 2.0f), 0);
    EXPECT_EQ(FloatToScaledShort(1.0f, 0.0f), 32767);
}

TEST(GeometryTest, RectsOverlap) {
    struct Case {
        std::int32_t a[4];
        std::int32_t b[4];
        bool overlap;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  // touching
        {{0, 0, 10, 10}, {9, 9, 19, 19}, true},
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true},  // inside
        {{0, 0, 10, 10}, {0, 20, 10, 30}, false},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 1, 1}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RectsOverlap(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3]), c.overlap);
    }
}

TEST(GeometryTest, PointDistance) {
    EXPECT_FLOAT_EQ(PointDistance(0, 0, 3, 4), 5.0f);
    EXPECT_FLOAT_EQ(PointDistance(INT32_MIN, 0, INT32_MAX, 0), 4294967295.0f);
}

TEST(TextCheckTest, PlausibleEmail) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"a@b.com", true},     {"a@b.co", false},  {"@bc.com", false},
        {"ab@c@d.com", false}, {"abcdefg", false}, {nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPlausibleEmail(c.text), c.ok) << (c.text ? c.text : "null");
    }
}

TEST(TextCheckTest, DottedQuad) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"192.168.0.1", true},
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"256.1.1.1", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1.2.3.4.", true},  // a dot without a digit after it does not split
        {"1.2.3.4x", true},  // parts are read as leading numbers
        {"a.1.2.3", false},
        {".1.2.3.4", false},
        {"1..2.3.4", true},  // only the second dot splits: "1." is part one
        {"1.2.3.99999999999999999999", false},
        {"", false},
        {nullptr, false},
        // 31 characters are examined; a longer text is refused, not read in part.
        {"001.002.003.004                ", true},
        {"001.002.003.004                .5", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDottedQuad(c.text), c.ok) << (c.text ? c.text : "null");
    }
}

}  // namespace
}  // namespace core
