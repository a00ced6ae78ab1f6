#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// How a text travels in an X selection: UTF8_STRING (and TEXT) as UTF-8,
// STRING as ISO 8859-1.
enum class SelectionCharset { Utf8, Latin1 };

// The most bytes of another program's text that a paste takes.
inline constexpr std::size_t kMaxSelectionBytes = 1 << 20;

// Another program's selection bytes as our wide text, up to the first NUL
// (the board holds a terminated text). Malformed UTF-8 becomes U+FFFD.
std::u16string DecodeSelectionText(std::string_view bytes, SelectionCharset charset);
// Our wide text as selection bytes; a character ISO 8859-1 lacks becomes '?'.
std::string EncodeSelectionText(std::u16string_view text, SelectionCharset charset);

}  // namespace platform
