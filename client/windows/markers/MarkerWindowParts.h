#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace client {

class AnsiText;
class Button;
class ColourDropDown;

inline constexpr std::uint32_t kMarkerLabelColour = 0xFF00C6FFu;

// A 64 x 13 push button of the window skin with a dark-blue caption.
std::unique_ptr<Button> MakeMarkerPushButton(std::string_view caption);
// A label at (x, y) in the marker windows' colour, sized to its text.
std::unique_ptr<AnsiText> MakeMarkerLabel(std::string_view text, std::int32_t x, std::int32_t y);
// A 30 x 14 colour chooser right-anchored at (10, y).
std::unique_ptr<ColourDropDown> MakeMarkerChooser(std::int32_t y);
// Adds the 15 marker-type colours in type order; black swatches (colour 0)
// when there is no database to colour them.
void FillMarkerColours(ColourDropDown& chooser, bool haveDatabase);

}  // namespace client
