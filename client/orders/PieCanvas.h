#pragma once

#include <cstdint>
#include <string_view>

#include "client/display/ResourceHandle.h"

namespace client {

class DisplaySystem;
class EventCanvas;
class QuadBlitter;

// The pointer, a zero-size rectangle, inside the rectangle; its edges do not count.
bool PointerInside(std::int32_t pointerX, std::int32_t pointerY, std::int32_t left, std::int32_t top,
                   std::int32_t right, std::int32_t bottom);

// The 2D calls the menu draws with, so that a frame can be drawn by the
// display or recorded by a test. Colours are 32-bit ARGB.
class PieCanvas {
public:
    virtual ~PieCanvas() = default;
    // Left corners in `colour`, right ones in `rightColour` (0: the same).
    virtual void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                           std::uint32_t colour, std::uint32_t rightColour) = 0;
    virtual void BorderedRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                                   std::int32_t bottom, std::uint32_t fill, std::uint32_t border) = 0;
    virtual void Box(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     std::uint32_t colour) = 0;
    virtual void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::uint32_t colour) = 0;
    virtual void Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                          std::int32_t y2, std::uint32_t colour) = 0;
    virtual void BevelPanel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            std::uint32_t colour, std::uint32_t secondColour, float opacity) = 0;
    // maxWidth < 0: no limit.
    virtual void Text(std::string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
                      std::int32_t maxWidth, std::uint32_t colour) = 0;
    virtual std::int32_t TextWidth(std::string_view text, std::int32_t font) = 0;
    // A rectangle cut from the menu's picture sheet at (sourceX, sourceY).
    virtual void SheetBlit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::uint32_t colour, std::int32_t sourceX, std::int32_t sourceY) = 0;
    // Only the frame's last hover text is shown.
    virtual void HoverText(std::int32_t x, std::int32_t y, std::string_view text) = 0;
    // Draws what was queued, so that later drawing lies above it.
    virtual void Flush() = 0;
    // Corner colours in order; a canvas without blending draws the first.
    virtual void ThreeColourTriangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                     std::int32_t x2, std::int32_t y2, std::uint32_t colour0,
                                     std::uint32_t colour1, std::uint32_t colour2) {
        (void)colour1;
        (void)colour2;
        Triangle(x0, y0, x1, y1, x2, y2, colour0);
    }
    virtual std::int32_t ViewHeight() { return 768; }
    // Where the world's range map draws; null: straight through the display.
    virtual EventCanvas* MapCanvas() { return nullptr; }
};

// Through the display object's named calls and the quad blitter.
class DisplayPieCanvas final : public PieCanvas {
public:
    DisplayPieCanvas(DisplaySystem& display, QuadBlitter* blitter, ResourceHandle sheet)
        : display_(display), blitter_(blitter), sheet_(sheet) {}

    void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                   std::uint32_t colour, std::uint32_t rightColour) override;
    void BorderedRectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                           std::uint32_t fill, std::uint32_t border) override;
    void Box(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
             std::uint32_t colour) override;
    void Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              std::uint32_t colour) override;
    void Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, std::uint32_t colour) override;
    void BevelPanel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    std::uint32_t colour, std::uint32_t secondColour, float opacity) override;
    void Text(std::string_view text, std::int32_t font, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
              std::uint32_t colour) override;
    std::int32_t TextWidth(std::string_view text, std::int32_t font) override;
    void SheetBlit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t colour,
                   std::int32_t sourceX, std::int32_t sourceY) override;
    void HoverText(std::int32_t x, std::int32_t y, std::string_view text) override;
    void Flush() override;
    void ThreeColourTriangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                             std::int32_t x2, std::int32_t y2, std::uint32_t colour0, std::uint32_t colour1,
                             std::uint32_t colour2) override;
    std::int32_t ViewHeight() override;

private:
    DisplaySystem& display_;
    QuadBlitter* blitter_;
    ResourceHandle sheet_;
};

}  // namespace client
