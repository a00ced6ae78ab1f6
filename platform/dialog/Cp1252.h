#pragma once

#include <string>
#include <string_view>

namespace platform {

// Windows-1252 <-> UTF-8 for the widget edge. The five bytes 1252 leaves
// undefined map to the C1 characters of the same number, as Windows does,
// so every byte string survives a round trip.
std::string Cp1252ToUtf8(std::string_view text);
// Characters outside 1252 and malformed UTF-8 become '?'.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace platform
