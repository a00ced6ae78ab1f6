// The menu's drawing through the display object.
#include "client/orders/PieCanvas.h"

#include <string>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "core/Helpers.h"

namespace client {

bool PointerInside(std::int32_t pointerX, std::int32_t pointerY, std::int32_t left, std::int32_t top,
                   std::int32_t right, std::int32_t bottom) {
    return core::RectsOverlap(pointerX, pointerY, pointerX, pointerY, left, top, right, bottom);
}

// The canvas calls return nothing, so what the display answers is dropped here and in the calls
// below; the menu draws on regardless.
void DisplayPieCanvas::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                 std::uint32_t colour, std::uint32_t rightColour) {
    (void)display_.Rectangle(left, top, right, bottom, colour, rightColour);
}

void DisplayPieCanvas::BorderedRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                                         std::int32_t bottom, std::uint32_t fill, std::uint32_t border) {
    (void)display_.BorderedRectangle(left, top, right, bottom, fill, border);
}

void DisplayPieCanvas::Box(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                           std::uint32_t colour) {
    (void)display_.Box(left, top, right, bottom, colour, 0);
}

void DisplayPieCanvas::Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                            std::uint32_t colour) {
    (void)display_.Line(x0, y0, x1, y1, colour);
}

void DisplayPieCanvas::Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                std::int32_t x2, std::int32_t y2, std::uint32_t colour) {
    (void)display_.Triangle(x0, y0, x1, y1, x2, y2, colour);
}

// Takes a size where Rectangle and Box take the far corner: a panel from 10 to 110 across is
// passed as x 10 and width 100.
void DisplayPieCanvas::BevelPanel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                  std::uint32_t colour, std::uint32_t secondColour, float opacity) {
    (void)display_.BevelPanel(x, y, width, height, colour, secondColour, opacity);
}

// The display's last two arguments are fixed here, so the menu cannot vary them.
void DisplayPieCanvas::Text(std::string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
                            std::int32_t maxWidth, std::uint32_t colour) {
    (void)display_.Text(text, font, x, y, maxWidth, colour, 0, false);
}

std::int32_t DisplayPieCanvas::TextWidth(std::string_view text, std::int32_t font) {
    return display_.TextWidth(text, font, 0);
}

void DisplayPieCanvas::SheetBlit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                 std::uint32_t colour, std::int32_t sourceX, std::int32_t sourceY) {
    // The canvas may be made without a blitter or a sheet. The pictures are then left out, while
    // rectangles, lines and text are still drawn.
    if (blitter_ != nullptr && sheet_ != kNoResource) {
        blitter_->Blit(x0, y0, x1, y1, colour, sheet_, sourceX, sourceY, false, false);
    }
}

void DisplayPieCanvas::HoverText(std::int32_t x, std::int32_t y, std::string_view text) {
    // A string_view need not end in a zero, and may be a piece of a longer text, so its data
    // cannot be passed as a C string. The copy lives until this call returns.
    const std::string terminated(text);
    (void)display_.SetHoverText(x, y, terminated.c_str(), 0);
}

void DisplayPieCanvas::Flush() {
    // Sheet pictures wait in the blitter and the other shapes go through the display, so both are
    // flushed. The blitter goes first, whatever order the menu queued them in: a picture that must
    // lie above a rectangle needs a Flush between the two.
    if (blitter_ != nullptr) {
        blitter_->Flush();
    }
    (void)display_.Flush2D();
}

// Passes on all three corner colours, where the base class would draw the whole triangle in the
// first.
void DisplayPieCanvas::ThreeColourTriangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                           std::int32_t x2, std::int32_t y2, std::uint32_t colour0,
                                           std::uint32_t colour1, std::uint32_t colour2) {
    (void)display_.ThreeColorTriangle(x0, y0, x1, y1, x2, y2, colour0, colour1, colour2);
}

std::int32_t DisplayPieCanvas::ViewHeight() {
    // Asked anew at each call, so the menu gets the display's current height and not the base
    // class's fixed 768.
    return display_.Height();
}

}  // namespace client
