#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace core {

// The decimal number at the start of a text, read as the C library's strtol
// reads one: white space, one sign, digits. Nothing without digits; beyond
// the 32-bit range, the end of the range on that side (as strtol holds a long).
std::optional<std::int32_t> LeadingInt32(std::string_view text);

}  // namespace core
