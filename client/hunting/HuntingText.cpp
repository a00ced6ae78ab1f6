#include "client/hunting/HuntingText.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace client {
namespace {

std::int32_t Clamped(long value) {
    constexpr long kLow = std::numeric_limits<std::int32_t>::min();
    constexpr long kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < kLow ? kLow : value > kHigh ? kHigh : value);
}

std::int32_t Integer(std::string_view text, int base) {
    const std::string copy(text);
    return Clamped(std::strtol(copy.c_str(), nullptr, base));
}

}  // namespace

std::int32_t LeadingDecimal(std::string_view text) {
    return Integer(text, 10);
}

std::int32_t LeadingAutoBase(std::string_view text) {
    return Integer(text, 0);
}

std::optional<float> LeadingFloat(std::string_view text) {
    const std::string copy(text);
    const float value = std::strtof(copy.c_str(), nullptr);
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace client
