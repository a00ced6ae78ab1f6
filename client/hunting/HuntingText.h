#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace client {

// Number readers of the hunting mode's text files, as the C library's strtol
// (base 0) and atof read them (decimal integers: core::LeadingInt32).
// The number at the start, "0x" hexadecimal, a leading 0 octal, otherwise
// decimal; clamped to 32 bits.
std::int32_t LeadingAutoBase(std::string_view text);
// The leading decimal number after blanks (0 when there is none); nothing
// when it is not finite.
std::optional<float> LeadingFloat(std::string_view text);

}  // namespace client
