/*
 * Passes the event list's drawing calls on to the display, filling in the options the canvas
 * interface leaves out. The viewport pair is the part that keeps state: PushViewport saves the
 * device's viewport in saved_ and PopViewport puts it back. One push can be open at a time, and 2D
 * drawing is flushed before both changes so that it lands in the viewport it was meant for.
 */
#include "client/world/EventCanvas.h"

#include <string>

#include "client/display/DisplaySystem.h"
#include "platform/gfx/Direct3DDevice9.h"

namespace client {
namespace {

// The display's Box option that leaves the corner pixels out.
constexpr std::uint32_t kBoxOpenCorners = 2;

}  // namespace

void DisplayEventCanvas::FillRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                                       std::int32_t bottom, std::uint32_t colour, std::uint32_t rightColour) {
    display_.Rectangle(left, top, right, bottom, colour, rightColour);
}

void DisplayEventCanvas::Frame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                               std::uint32_t colour) {
    display_.Box(left, top, right, bottom, colour, 0);
}

void DisplayEventCanvas::OpenCornerFrame(std::int32_t left, std::int32_t top, std::int32_t right,
                                         std::int32_t bottom, std::uint32_t colour) {
    display_.Box(left, top, right, bottom, colour, kBoxOpenCorners);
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
    // A string_view need not end in a zero byte and the display is handed a C string, so the text
    // is copied first.
    const std::string terminated(text);
    display_.SetHoverText(x, y, terminated.c_str(), 0);
}

// x and y stay untouched when the answer is false. ProjectToScreen overwrites its argument, so it
// gets a copy.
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

namespace client {

void DisplayEventCanvas::Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                  std::int32_t x2, std::int32_t y2, std::uint32_t colour) {
    display_.Triangle(x0, y0, x1, y1, x2, y2, colour);
}

// Refuses an empty or inverted rectangle, a negative corner and a second push while one is open.
// GetViewport is tested last, so a refused nested push cannot overwrite saved_. Corners 10, 20,
// 110, 70 become X 10, Y 20, width 100, height 50.
bool DisplayEventCanvas::PushViewport(std::int32_t left, std::int32_t top, std::int32_t right,
                                      std::int32_t bottom) {
    platform::Direct3DDevice9* device = display_.Device();
    if (device == nullptr || pushed_ || right <= left || bottom <= top || left < 0 || top < 0 ||
        device->GetViewport(saved_) != platform::D3D_OK) {
        return false;
    }
    display_.Flush2D();
    platform::D3DVIEWPORT9 viewport{};
    viewport.X = static_cast<std::uint32_t>(left);
    viewport.Y = static_cast<std::uint32_t>(top);
    viewport.Width = static_cast<std::uint32_t>(right - left);
    viewport.Height = static_cast<std::uint32_t>(bottom - top);
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    // Set only when the device accepts the viewport, so a PopViewport after a failed push does
    // nothing.
    pushed_ = device->SetViewport(viewport) == platform::D3D_OK;
    return pushed_;
}

void DisplayEventCanvas::PopViewport() {
    if (!pushed_) {
        return;
    }
    display_.Flush2D();
    if (platform::Direct3DDevice9* device = display_.Device()) {
        device->SetViewport(saved_);
    }
    // Cleared even without a device, so that a later PushViewport is not refused as nested.
    pushed_ = false;
}

}  // namespace client
