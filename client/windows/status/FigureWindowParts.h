#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/InfoWindow.h"

namespace client {

class AnsiText;
class Button;
class StatusDisplay;

inline constexpr std::uint32_t kFigureTextColour = 0xFF00C6FFu;

// A one-line figure text at (x, y) from the given horizontal side, sized to its text.
std::unique_ptr<AnsiText> MakeFigureText(std::string_view text, std::int32_t x, std::int32_t y,
                                         std::int32_t horizontalAnchor);
// Sets the text and sizes the label to (text width) x 12.
void SetFigureText(AnsiText& label, std::string_view text);
// A caption-only button as wide as its caption, right-anchored at (x, y) unless
// both anchors are far (bottom right).
std::unique_ptr<Button> MakeFigureActionButton(std::string_view caption, std::int32_t x, std::int32_t y,
                                               std::int32_t verticalAnchor);
// The 34 x 11 button whose caption is a count, at (x, y).
std::unique_ptr<Button> MakeFigureCountButton(std::int32_t x, std::int32_t y);

// The three figure windows' common part: the overlay that owns them learns
// which help page is under the pointer.
class FigureWindow : public InfoWindow {
public:
    FigureWindow(StatusDisplay& owner, std::int32_t titleText, std::int32_t helpPage);

    bool OnMouseEnter(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;

protected:
    StatusDisplay& Owner() const { return owner_; }

private:
    StatusDisplay& owner_;
    std::int32_t helpPage_;
};

}  // namespace client
