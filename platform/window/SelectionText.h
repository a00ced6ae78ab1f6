#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// How a text travels in an X selection: UTF8_STRING (and TEXT) as UTF-8,
// STRING as ISO 8859-1.
enum class SelectionCharset { Utf8, Latin1 };

// The most bytes of another program's text that a paste takes.
inline constexpr std::size_t kMaxSelectionBytes = 1 << 20;
// The most (target, property) pairs one MULTIPLE request may name.
inline constexpr std::size_t kMaxSelectionPairs = 64;

// A MULTIPLE request's pairs, (target, property), from the items of the
// requestor's property as Xlib hands them over (32-bit items in longs).
// Nothing for another format, an odd count, no pair, too many pairs, or a
// list the read did not take whole (`more`).
using SelectionPair = std::pair<unsigned long, unsigned long>;
std::optional<std::vector<SelectionPair>> ReadSelectionPairs(int format, std::span<const unsigned long> items,
                                                             bool more);

// Another program's selection bytes as our wide text, up to the first NUL
// (the board holds a terminated text). Malformed UTF-8 becomes U+FFFD.
std::u16string DecodeSelectionText(std::string_view bytes, SelectionCharset charset);
// Our wide text as selection bytes; a character ISO 8859-1 lacks becomes '?'.
std::string EncodeSelectionText(std::u16string_view text, SelectionCharset charset);

}  // namespace platform
