/*
 * Reads a leading decimal number in one pass over blanks, sign and digits, then clamps it to 32
 * bits.
 */
#include "core/LeadingInt32.h"

#include <limits>

namespace core {
namespace {

// The C locale's white space.
bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::optional<std::int32_t> LeadingInt32(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    // The magnitude stops growing one past the largest the range holds, so it never overflows.
    constexpr std::int64_t kBeyond = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 2;
    std::int64_t magnitude = 0;
    const std::size_t first = at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        // Further digits are passed over but no longer added. The largest value reached is
        // 21474836489, from 2147483648 and a 9, which 64 bits hold easily.
        if (magnitude < kBeyond) {
            magnitude = magnitude * 10 + (text[at] - '0');
        }
    }
    // No digit was read, as in "", "-" or "+x"; "0" moves on and gives zero.
    if (at == first) {
        return std::nullopt;
    }
    // "-2147483648" fits exactly, while "2147483648" is clamped to 2147483647.
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace core
