#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Windows dialogs use an 8-point face, about 12 pixels here.
inline constexpr int kFltkFontSize = 12;
// The progress bar's fill (red, green, blue); display tests look for it.
inline constexpr std::uint8_t kProgressFill[3] = {6, 176, 37};

// A Windows-1252 text as an FLTK label: UTF-8, with '@' doubled so FLTK
// draws it instead of reading a symbol name.
std::string LabelText(std::string_view text);

}  // namespace platform
