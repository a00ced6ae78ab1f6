#pragma once

#include <string>
#include <string_view>

namespace platform {

// Conversions at the window layer's edge: narrow texts are Windows-1252,
// SDL speaks UTF-8. The five bytes Windows-1252 leaves undefined map to the
// control characters of the same number, as Windows maps them.
std::u16string Cp1252ToUtf16(std::string_view text);
// A character without a Windows-1252 byte becomes '?'.
std::string Utf16ToCp1252(std::u16string_view text);

// Unpaired surrogates and malformed UTF-8 become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace platform
