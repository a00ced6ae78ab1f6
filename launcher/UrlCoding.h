#pragma once

#include <string>
#include <string_view>

namespace launcher {

// The account service's value coding: ASCII letters and digits stay, every
// other byte becomes '%' and two upper-case hexadecimal digits.
std::string UrlEncode(std::string_view text);

// Each '%' with two characters after it becomes the byte they give in
// hexadecimal (either case); a pair that is not hexadecimal gives a blank,
// and "%00" gives nothing. A '%' among the last two characters stays, and
// '+' is not a blank.
std::string UrlDecode(std::string_view text);

}  // namespace launcher
