/*
 * Picks fonts for a UTF-16 label and turns a character index into a pixel position in its laid-out
 * lines. Both caret queries go through Locate, so they agree on which line an index belongs to.
 */
#include "client/ui/WideText.h"

#include "core/TextConvert.h"

namespace client {

WideText::WideText() = default;

void WideText::SetTextAnsi(std::string_view text) {
    SetText(WidenAnsi(text));
}

void WideText::SetFont(std::int32_t kind) {
    if (kind >= 0 && kind <= 3) {
        SetFontAndHeight(kind, BitmapLineHeight(kind));
    } else if (kind >= 4 && kind <= 7) {
        SetFontAndHeight(kind, TheUiRenderer().FontHeight(kind));
    }
}

void WideText::SetFontForText(std::int32_t baseFont) {
    // The choice is made once, from the text held now; a later change of text does not revisit it.
    if (core::IsAnsiOnlyW(GetText())) {
        SetFont(baseFont);
        return;
    }
    const std::int32_t kind = baseFont >= 1 && baseFont <= 3 ? 4 + baseFont : 4;
    SetFontAndHeight(kind, TheUiRenderer().FontHeight(kind));
}

void WideText::Locate(std::int32_t index, std::size_t& line, std::size_t& column) const {
    const std::vector<String>& lines = GetLines();
    std::size_t remaining = index > 0 ? static_cast<std::size_t>(index) : 0;
    line = 0;
    // An index at the end of a line stays on it; beyond the text is the end of the last line.
    while (line + 1 < lines.size() && remaining > lines[line].size()) {
        remaining -= lines[line].size();
        ++line;
    }
    column = lines.empty() ? 0 : std::min(remaining, lines[line].size());
}

std::int32_t WideText::GetCharX(std::int32_t index) const {
    const std::vector<String>& lines = GetLines();
    if (lines.empty()) {
        return 0;
    }
    std::size_t line = 0;
    std::size_t column = 0;
    Locate(index, line, column);
    return TheUiRenderer().TextWidthW(std::u16string_view(lines[line]).substr(0, column), GetFont(), 0);
}

std::int32_t WideText::GetCharY(std::int32_t index) const {
    std::size_t line = 0;
    std::size_t column = 0;
    Locate(index, line, column);
    return static_cast<std::int32_t>(line) * GetLineHeight();
}

const std::string& WideText::GetAnsiText() {
    // Rebuilt on each call, so a reference kept from an earlier call shows the new content.
    ansiText_ = core::IsAnsiOnlyW(GetText()) ? NarrowWide(GetText(), '?') : std::string(kNonAnsiText);
    return ansiText_;
}

}  // namespace client
