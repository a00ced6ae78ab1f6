#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/ui/TextLabel.h"

namespace client {

// A UTF-16 text label; it can also use the Unicode fonts 4-7.
class WideText : public TextLabel<char16_t> {
public:
    static constexpr const char* kNonAnsiText =
        "!WideText: This text contains characters that cannot be displayed in ANSI.";

    WideText();

    // Each byte becomes the character of the same number.
    void SetTextAnsi(std::string_view text);
    // Kinds 0-3 as the bitmap fonts, 4-7 with the display's line height;
    // any other value changes nothing. The lines are not rebuilt.
    void SetFont(std::int32_t kind);
    // Font n for a text of characters below 256; otherwise the Unicode font
    // of that size (5, 6 or 7 for n = 1, 2, 3, else 4). Set the text first.
    void SetFontForText(std::int32_t baseFont);
    void SetPrefixUnderline(bool prefix) { SetPrefixFlag(prefix); }
    // The position of a character index in the laid-out text (the caret's).
    std::int32_t GetCharX(std::int32_t index) const;
    std::int32_t GetCharY(std::int32_t index) const;
    // The text narrowed; a marker text when a character is above 255.
    const std::string& GetAnsiText();

private:
    // The line an index falls on and its column there.
    void Locate(std::int32_t index, std::size_t& line, std::size_t& column) const;

    std::string ansiText_;
};

}  // namespace client
