#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Narrow texts are Windows-1252. The five bytes it leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number,
// as Windows maps them, so every byte string survives a round trip.
char16_t Cp1252CharToUtf16(unsigned char byte);
// False for a character without a Windows-1252 byte; out is then unchanged.
bool Utf16CharToCp1252(char16_t character, char& out);

std::string Cp1252ToUtf8(std::string_view text);
// Characters outside Windows-1252 become one '?' each; every byte of
// malformed UTF-8 becomes '?'.
std::string Utf8ToCp1252(std::string_view text);

std::u16string Cp1252ToUtf16(std::string_view text);
// A character without a Windows-1252 byte (a surrogate pair included) becomes '?'.
std::string Utf16ToCp1252(std::u16string_view text);

// Unpaired surrogates and every byte of malformed UTF-8 become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
// As Utf16ToUtf8, but nothing for an unpaired surrogate: file names must not
// be altered silently.
std::optional<std::string> Utf16ToUtf8Exact(std::u16string_view text);

}  // namespace platform
