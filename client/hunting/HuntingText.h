#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace client {

// Number readers of the hunting mode's text files, as the C library's atol,
// strtol (base 0) and atof read them; integers are clamped to 32 bits.
// The leading decimal number after blanks; 0 when there is none.
std::int32_t LeadingDecimal(std::string_view text);
// The number at the start, "0x" hexadecimal, a leading 0 octal, otherwise decimal.
std::int32_t LeadingAutoBase(std::string_view text);
// The leading decimal number after blanks (0 when there is none); nothing
// when it is not finite.
std::optional<float> LeadingFloat(std::string_view text);

}  // namespace client
