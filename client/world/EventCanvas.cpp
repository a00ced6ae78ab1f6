#include "client/world/EventCanvas.h"

#include <string>

#include "client/display/DisplaySystem.h"

namespace client {

void DisplayEventCanvas::FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                                       std::int32_t bottom, std::uint32_t colour, std::uint32_t rightColour) {
    display_.Rectangle(left, top, right, bottom, colour, rightColour);
}

void DisplayEventCanvas::Frame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                               std::uint32_t colour) {
    display_.Box(left, top, right, bottom, colour, 0);
}

void DisplayEventCanvas::Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                              std::uint32_t colour0, std::uint32_t colour1) {
    if (colour0 == colour1) {
        display_.Line(x0, y0, x1, y1, colour0);
    } else {
        display_.TwoColorLine(x0, y0, x1, y1, colour0, colour1);
    }
}

void DisplayEventCanvas::Text(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t maxWidth,
                              std::uint32_t colour) {
    display_.Text(text, 0, x, y, maxWidth, colour, 0, false);
}

void DisplayEventCanvas::HoverText(std::int32_t x, std::int32_t y, std::string_view text) {
    const std::string terminated(text);
    display_.SetHoverText(x, y, terminated.c_str(), 0);
}

bool DisplayEventCanvas::Project(const Vector3& world, float& x, float& y) {
    if (!display_.IsInFrontOfCamera(world)) {
        return false;
    }
    Vector3 point = world;
    display_.ProjectToScreen(point);
    x = point.x;
    y = point.y;
    return true;
}

std::int32_t DisplayEventCanvas::ViewWidth() const {
    return display_.Width();
}

std::int32_t DisplayEventCanvas::ViewHeight() const {
    return display_.Height();
}

}  // namespace client
