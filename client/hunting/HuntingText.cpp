/*
 * Reads leading numbers through the C library, copying the text first because a string_view need
 * not end in the terminator those functions rely on.
 */
#include "client/hunting/HuntingText.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace client {
namespace {

// Matters where long has 64 bits: "0xFFFFFFFF" reads as 4294967295 and becomes 2147483647.
std::int32_t Clamped(long value) {
    constexpr long kLow = std::numeric_limits<std::int32_t>::min();
    constexpr long kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < kLow ? kLow : value > kHigh ? kHigh : value);
}

}  // namespace

std::int32_t LeadingAutoBase(std::string_view text) {
    const std::string copy(text);
    return Clamped(std::strtol(copy.c_str(), nullptr, 0));
}

std::optional<float> LeadingFloat(std::string_view text) {
    const std::string copy(text);
    const float value = std::strtof(copy.c_str(), nullptr);
    // Catches "inf" and "nan" as well as overflow such as "1e999".
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace client
