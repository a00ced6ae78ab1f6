#pragma once

#include <cstdint>
#include <string>

namespace core {

// A date and time: year minus 1900, month 1-12, day of month, hour, minute, second.
struct DateRecord {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
};

// The local date and time of the wall clock; left zero when the local time
// cannot be computed.
void GetLocalDate(DateRecord& date);
// Approximate days from the date to now: months count 30 days, years 365;
// hours and smaller are ignored.
float DaysSince(const DateRecord& date);
// "5 Mar 2004, 14:07.09" (at most 62 characters), copied with zcpy and size.
void FormatDateTime(const DateRecord& date, char* text, std::int32_t size);
// The C library's asctime form of a local time, line feed included
// ("Thu Jan  1 00:00:00 1970\n"), with our own day and month names; empty
// when the local time cannot be computed.
std::string AscTimeText(std::int64_t seconds);
void SecondsToHMS(std::int32_t seconds, std::int32_t& hours, std::int32_t& minutes,
                  std::int32_t& secondsLeft);

// A signed 16-bit fixed-point value back to a float of [-range, range].
float ScaleShort(std::int16_t value, float range);
// The reverse, truncated. Values beyond 16 bits (and NaN) would make the
// conversion undefined: they are clamped to -32768..32767 (NaN gives 0).
std::int16_t FloatToScaledShort(float value, float range);

// True when the centres are closer than the sums of the half sizes on both
// axes; rectangles that only touch do not overlap.
bool RectsOverlap(std::int32_t left1, std::int32_t top1, std::int32_t right1, std::int32_t bottom1,
                  std::int32_t left2, std::int32_t top2, std::int32_t right2, std::int32_t bottom2);
float PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// Longer than 6 characters, an '@' that is not the first character and no second '@' after it.
bool IsPlausibleEmail(const char* text);
// Four decimal parts 0-255 separated by dots. A text longer than 31
// characters is refused: only that much was ever examined, so the rest would
// go unchecked.
bool IsDottedQuad(const char* text);

}  // namespace core
