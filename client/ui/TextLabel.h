#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "client/ui/TextLines.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/Widget.h"

namespace client {

// What the two text labels share: a block of text in one font and colour,
// broken into lines by a layout mode whenever text, mode or size change (never
// while drawing), drawn line by line through the display's text calls.
template <typename Char>
class TextLabel : public Widget {
public:
    using String = std::basic_string<Char>;
    using StringView = std::basic_string_view<Char>;

    TextLabel() { RebuildLines(); }

    void SetText(StringView text) {
        text_ = text;
        RebuildLines();
    }
    const String& GetText() const { return text_; }
    // 0 wrapped lines, 1 one line, 2 one line cut with "...".
    void SetLayoutMode(std::int32_t mode) {
        layoutMode_ = mode;
        RebuildLines();
    }
    std::int32_t GetLayoutMode() const { return layoutMode_; }
    void SetColour(std::uint32_t colour) { colour_ = colour; }
    std::uint32_t GetColour() const { return colour_; }
    void SetShadow(bool shadow) { shadow_ = shadow; }
    // Moves the drawn text against the widget's place; layout and hit tests keep the place.
    void SetDrawOffset(std::int32_t x, std::int32_t y) {
        drawOffsetX_ = x;
        drawOffsetY_ = y;
    }
    std::int32_t GetFont() const { return font_; }
    std::int32_t GetLineHeight() const { return lineHeight_; }
    float GetOpacity() const { return opacity_; }
    const std::vector<String>& GetLines() const { return lines_; }
    std::int32_t GetLineCount() const { return static_cast<std::int32_t>(lines_.size()); }

    // The whole text in the label's font, draw flags 0.
    std::int32_t GetTextWidth() const { return Measure(text_); }
    std::int32_t GetTextHeight() const { return GetLineCount() * lineHeight_; }
    // Sizes the widget to its text; the lines are kept as they are.
    void FitHeight() {
        if (layoutMode_ == kLayoutWrapped) {
            Widget::SetSize(GetWidth(), GetTextHeight());
        } else {
            Widget::SetSize(GetTextWidth(), lineHeight_);
        }
    }

    void SetSize(std::int32_t width, std::int32_t height) override {
        Widget::SetSize(width, height);
        RebuildLines();
    }
    void SetOpacity(float opacity) override { opacity_ = opacity; }
    void Draw(ClipRect clip) override {
        if (!IsVisible()) {
            return;
        }
        UiRenderer& renderer = TheUiRenderer();
        renderer.SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
        if constexpr (std::is_same_v<Char, char16_t>) {
            renderer.SetUnicodeTextClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
        }
        const std::uint32_t colour = ScaleAlphaRounded(colour_, opacity_);
        const std::int32_t flags =
            (prefixUnderline_ ? kTextPrefixUnderline : 0) | (shadow_ ? kTextShadow : 0);
        const std::int32_t x = GetAbsoluteX() + drawOffsetX_;
        std::int32_t y = GetAbsoluteY() + drawOffsetY_;
        for (const String& line : lines_) {
            if constexpr (std::is_same_v<Char, char16_t>) {
                renderer.TextW(line, font_, x, y, GetWidth(), colour, flags, true);
            } else {
                renderer.Text(line, font_, x, y, GetWidth(), colour, flags, true);
            }
            y += lineHeight_;
        }
    }

protected:
    // The line heights of the bitmap fonts 0-3.
    static std::int32_t BitmapLineHeight(std::int32_t kind) {
        static constexpr std::int32_t kHeights[] = {12, 16, 16, 20};
        return kHeights[kind];
    }
    void SetFontAndHeight(std::int32_t kind, std::int32_t lineHeight) {
        font_ = kind;
        lineHeight_ = lineHeight;
    }
    void SetPrefixFlag(bool prefix) { prefixUnderline_ = prefix; }
    void RebuildLines() {
        lines_ = BuildTextLines<Char>(StringView(text_), layoutMode_, GetWidth(),
                                      [this](StringView part) { return Measure(part); });
    }
    std::int32_t Measure(StringView text) const {
        if constexpr (std::is_same_v<Char, char16_t>) {
            return TheUiRenderer().TextWidthW(text, font_, 0);
        } else {
            return TheUiRenderer().TextWidth(std::string_view(text.data(), text.size()), font_, 0);
        }
    }

private:
    std::int32_t layoutMode_ = kLayoutOneLine;
    std::int32_t lineHeight_ = 12;
    std::int32_t font_ = 0;
    std::int32_t drawOffsetX_ = 0;
    std::int32_t drawOffsetY_ = 0;
    float opacity_ = 1.0f;
    String text_;
    std::vector<String> lines_;
    std::uint32_t colour_ = 0;
    bool prefixUnderline_ = true;
    bool shadow_ = false;
};

}  // namespace client
