#pragma once

#include <array>
#include <string_view>

namespace setup {

// The installer's compiled-in texts: [language - 1][index], English, German,
// French and Italian. "%productname%", "%supportaddress%" and
// "%graphicsaddress%" are put in when the table is built; every character
// has a Windows-1252 byte.
extern const std::array<std::array<std::u16string_view, 46>, 4> kInstallerTexts;

}  // namespace setup
