/*
 * Small helpers that keep no state of their own: local dates and their text forms, fixed-point
 * scaling, rectangle and distance arithmetic, and two text checks. GetLocalDate turns the platform
 * clock's time into a DateRecord, and DaysSince takes that record and compares it with the
 * caller's through RoughDays. Both text forms of a date draw on the same month table, whose index
 * is checked before use. The numeric helpers widen or clamp before an operation that could
 * overflow.
 */
#include "core/Helpers.h"

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/BoundedString.h"
#include "platform/base/Clock.h"

namespace core {
namespace {

constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::size_t kMaxDottedQuad = 31;

// The day count the age rule compares (months of 30 days, years of 365).
std::int64_t RoughDays(const DateRecord& date) {
    // Only differences of this count mean anything: 1 March (91) minus 28 February of the same
    // year (88) gives 3. The 64-bit casts keep extreme years from overflowing.
    return static_cast<std::int64_t>(date.month) * 30 + static_cast<std::int64_t>(date.year) * 365 + date.day;
}

// The %ld conversions need a real long; an int32_t passed through the variable arguments would not
// match them.
long AsLong(std::int32_t value) {
    return value;
}

}  // namespace

void GetLocalDate(DateRecord& date) {
    // Cleared first, so the early return below leaves zeros and not the caller's old values.
    date = DateRecord{};
    std::time_t now = std::chrono::system_clock::to_time_t(platform::clock().WallClock());
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) {
        return;
    }
    // tm_year already counts from 1900, while tm_mon starts at 0: 5 March 2004 is stored as 104,
    // 3, 5.
    date.year = local.tm_year;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    date.hour = local.tm_hour;
    date.minute = local.tm_min;
    date.second = local.tm_sec;
}

float DaysSince(const DateRecord& date) {
    DateRecord now;
    GetLocalDate(now);
    // Negative for a date in the future.
    return static_cast<float>(RoughDays(now) - RoughDays(date));
}

std::string AscTimeText(std::int64_t seconds) {
    const auto at = static_cast<std::time_t>(seconds);
    std::tm local{};
    // The weekday and month checks guard the table lookups below.
    if (::localtime_r(&at, &local) == nullptr || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 ||
        local.tm_mon > 11) {
        return {};
    }
    char text[64];
    // %3d supplies the gap before the day, so a one-digit day is preceded by two blanks.
    core::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDayNames[local.tm_wday],
                   kMonthNames[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                   1900 + local.tm_year);
    return text;
}

void FormatDateTime(const DateRecord& date, char* text, std::int32_t size) {
    // A month outside 1-12, as in a zeroed record, prints "?" and never indexes the table.
    const char* month = date.month >= 1 && date.month <= 12 ? kMonthNames[date.month - 1] : "?";
    char formatted[63];
    core::snprintf(formatted, sizeof formatted, "%-ld %s %-ld, %-ld:%02ld.%02ld", AsLong(date.day), month,
                   static_cast<long>(date.year) + 1900, AsLong(date.hour), AsLong(date.minute),
                   AsLong(date.second));
    zcpy(text, formatted, size);
}

void SecondsToHMS(std::int32_t seconds, std::int32_t& hours, std::int32_t& minutes,
                  std::int32_t& secondsLeft) {
    // minutes first holds the whole minutes, so hours must be taken before it is reduced: 3725
    // gives 62 and 5 s, then 1 h and 2 min.
    minutes = seconds / 60;
    secondsLeft = seconds % 60;
    hours = minutes / 60;
    minutes = minutes % 60;
}

float ScaleShort(std::int16_t value, float range) {
    // 32767 maps to range itself; with a range of 100, 16384 gives about 50.
    return static_cast<float>(value) / (32767.0f / range);
}

std::int16_t FloatToScaledShort(float value, float range) {
    float scaled = value * (32767.0f / range);
    // Arises for example from value 0 with range 0, which multiplies zero by infinity.
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled >= 32767.0f) {
        return 32767;
    }
    if (scaled <= -32768.0f) {
        return -32768;
    }
    // Drops the fraction toward zero: 0.5 with range 1 scales to 16383.5 and gives 16383.
    return static_cast<std::int16_t>(scaled);
}

bool RectsOverlap(std::int32_t left1, std::int32_t top1, std::int32_t right1, std::int32_t bottom1,
                  std::int32_t left2, std::int32_t top2, std::int32_t right2, std::int32_t bottom2) {
    // 64-bit: differences of extreme 32-bit coordinates overflow 32 bits.
    auto half = [](std::int64_t from, std::int64_t to) { return std::llabs(to - from) / 2; };
    std::int64_t halfWidth1 = half(left1, right1);
    std::int64_t halfHeight1 = half(top1, bottom1);
    std::int64_t halfWidth2 = half(left2, right2);
    std::int64_t halfHeight2 = half(top2, bottom2);
    // A centre is the left or top edge plus the half size, so those edges must be the smaller
    // ones. For 0..10 and 10..20 the centres are 10 apart and the halves sum to 10, so the strict
    // comparison says no overlap.
    std::int64_t dx = std::llabs((left1 + halfWidth1) - (left2 + halfWidth2));
    std::int64_t dy = std::llabs((top1 + halfHeight1) - (top2 + halfHeight2));
    return dx < halfWidth1 + halfWidth2 && dy < halfHeight1 + halfHeight2;
}

float PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Subtracting in double avoids the overflow that two far-apart 32-bit coordinates would cause.
    double dx = static_cast<double>(x2) - x1;
    double dy = static_cast<double>(y2) - y1;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

bool IsPlausibleEmail(const char* text) {
    if (text == nullptr || std::strlen(text) <= 6) {
        return false;
    }
    const char* at = std::strchr(text, '@');
    // No dot or domain is asked for; this only sorts out obvious non-addresses.
    return at != nullptr && at != text && std::strchr(at + 1, '@') == nullptr;
}

bool IsDottedQuad(const char* text) {
    if (text == nullptr || std::strlen(text) > kMaxDottedQuad || text[0] < '0' || text[0] > '9') {
        return false;
    }
    // The null entries are never read: the loop over the parts runs only after exactly three
    // splits have filled them.
    const char* parts[4] = {text, nullptr, nullptr, nullptr};
    std::int32_t splits = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // Only a dot followed by a digit splits; "1.2.3.4." keeps its last dot in part four.
        if (*p == '.' && p[1] >= '0' && p[1] <= '9') {
            // Checked before the store, since a fourth split would write past the array.
            if (++splits > 3) {
                return false;
            }
            parts[splits] = p + 1;
        }
    }
    if (splits != 3) {
        return false;
    }
    for (const char* part : parts) {
        // The leading digits, as atoi reads them; stopping past 255 keeps long runs from overflowing.
        std::int32_t value = 0;
        // Reading stops at the first character that is not a digit, and what follows it in the
        // part is not judged. For "256" the value goes 2, 25, 256 and is refused.
        for (const char* p = part; *p >= '0' && *p <= '9'; ++p) {
            value = value * 10 + (*p - '0');
            if (value > 255) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace core
