// The display object's drawing entry points: the named calls that check for
// an open frame and hand the work to the 2D and 3D queues, the overlay, the
// fonts and the batchers.

#include <algorithm>
#include <cmath>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"

namespace client {

using namespace platform;

namespace {

// ThreeDeeHasRoom compares against this count of triangles, which is 2730 * 3 = 8190 vertices. The
// comparison is strict, so a total of exactly 2730 already counts as full.
constexpr std::int32_t kThreeDeeTriangleBatch = 2730;
constexpr std::size_t kHoverTextLength = 255;
constexpr std::int32_t kHoverMargin = 7;
constexpr std::int32_t kHoverHeight = 13;
constexpr std::uint32_t kHoverFill = 0x60FFFFFFu;
constexpr std::uint32_t kHoverBorder = 0xFF00182Fu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// Bits of the flags argument of Box. They are independent, so a caller may combine them.
constexpr std::uint32_t kBoxFade = 1;
constexpr std::uint32_t kBoxOpenCorners = 2;

// Turns a 0 to 1 channel value into a byte, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128.
// Values above 1 are cut to 1 first, so the result never exceeds 255 and cannot spill into the
// neighbouring channel when it is shifted into place.
std::uint32_t ChannelByte(float value) {
    // Written as "not above" so that a NaN gives 0.
    if (!(value > 0.0f)) {
        return 0;
    }
    return static_cast<std::uint32_t>(std::min(value, 1.0f) * 255.0f + 0.5f);
}

float F(std::int32_t value) {
    return static_cast<float>(value);
}

}  // namespace

// Multiplies red, green and blue by factor and puts alpha in the top byte; the alpha already in
// colour is dropped, so a caller that wants to keep it must pass it in. With factor 0.5 and alpha
// 1, 0xFF804020 becomes 0xFF402010.
std::uint32_t DisplaySystem::ScaleColour(std::uint32_t colour, float factor, float alpha) {
    const auto channel = [&](int shift) {
        return ChannelByte(static_cast<float>((colour >> shift) & 0xFF) / 255.0f * factor) << shift;
    };
    return ChannelByte(alpha) << 24 | channel(16) | channel(8) | channel(0);
}

// Sets hovered to -1 before any test, so a refused call still leaves the caller with "nothing
// hovered" instead of an old index. The overlay can be absent because ReleaseDeviceResources
// destroys it and only RecreateAfterReset makes a new one.
bool DisplaySystem::RenderTT(const OverlayTarget* targets, std::int32_t count, std::int32_t pointerX,
                             std::int32_t pointerY, std::int32_t& hovered) {
    hovered = -1;
    if (NotReady("RenderTT") || !overlay_) {
        return false;
    }
    overlay_->Draw(*this, targets, count, pointerX, pointerY, hovered);
    return true;
}

// NotReady returns true, and logs the given name, when no frame is open; the short circuit then
// leaves the queue untouched and the call returns false. The other named shape calls below follow
// the same pattern.
bool DisplaySystem::Line3D(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, std::uint32_t colour) {
    return !NotReady("Line3D") && threeDee_->AddLine(p0, p1, colour);
}

bool DisplaySystem::TwoColorLine3D(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, std::uint32_t colour0,
                                   std::uint32_t colour1) {
    return !NotReady("2C-Line3D") && threeDee_->AddTwoColorLine(p0, p1, colour0, colour1);
}

bool DisplaySystem::Triangle3D(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2,
                               std::uint32_t colour) {
    return !NotReady("Triangle3D") && threeDee_->AddTriangle(p0, p1, p2, colour);
}

bool DisplaySystem::Triangle3D3COL(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2,
                                   std::uint32_t colour0, std::uint32_t colour1, std::uint32_t colour2) {
    return !NotReady("Triangle3D3COL") &&
           threeDee_->AddThreeColorTriangle(p0, p1, p2, colour0, colour1, colour2);
}

bool DisplaySystem::Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                              std::uint32_t colour, std::uint32_t rightColour) {
    return !NotReady("Rectangle") &&
           twoDee_->AddRectangle(F(left), F(top), F(right), F(bottom), colour, rightColour);
}

bool DisplaySystem::Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                         std::uint32_t colour) {
    return !NotReady("Line") && twoDee_->AddLine(F(x0), F(y0), F(x1), F(y1), colour);
}

bool DisplaySystem::TwoColorLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                 std::uint32_t colour0, std::uint32_t colour1) {
    return !NotReady("TwoColorLine") &&
           twoDee_->AddTwoColorLine(F(x0), F(y0), F(x1), F(y1), colour0, colour1);
}

// Draws the outline as four lines. The top and left edges have the plain colour, while the bottom
// and right edges run from colour to shade. The right edge lies one pixel inside, at right - 1,
// but the bottom edge lies on bottom itself.
bool DisplaySystem::Box(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                        std::uint32_t colour, std::uint32_t flags) {
    if (NotReady("Box")) {
        return false;
    }
    // The faded end keeps the alpha of colour, which is unpacked here because ScaleColour would
    // otherwise lose it: 0x80646464 fades to 0x80464646, as 100 * 0.7 = 70.
    const std::uint32_t shade = (flags & kBoxFade) != 0
                                    ? ScaleColour(colour, 0.7f, static_cast<float>(colour >> 24) / 255.0f)
                                    : colour;
    // One pixel is taken off the line ends at the corners, so the edges do not meet there.
    const float k = (flags & kBoxOpenCorners) != 0 ? 1.0f : 0.0f;
    // The chain stops at the first line the queue refuses, so a false result can leave part of the
    // box queued.
    return twoDee_->AddLine(F(left) + k, F(top), F(right) - k, F(top), colour) &&
           twoDee_->AddLine(F(left), F(top) + k, F(left), F(bottom), colour) &&
           twoDee_->AddTwoColorLine(F(left) + k, F(bottom), F(right) - k, F(bottom), colour, shade) &&
           twoDee_->AddTwoColorLine(F(right) - 1.0f, F(top) + k, F(right) - 1.0f, F(bottom), colour, shade);
}

bool DisplaySystem::BorderedRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                                      std::int32_t bottom, std::uint32_t fill, std::uint32_t border) {
    return !NotReady("BorderedRectangle") &&
           twoDee_->AddBorderedRectangle(F(left), F(top), F(right), F(bottom), fill, border);
}

bool DisplaySystem::Triangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                             std::int32_t x2, std::int32_t y2, std::uint32_t colour) {
    return !NotReady("Triangle") && twoDee_->AddTriangle(F(x0), F(y0), F(x1), F(y1), F(x2), F(y2), colour);
}

bool DisplaySystem::ThreeColorTriangle(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                       std::int32_t x2, std::int32_t y2, std::uint32_t colour0,
                                       std::uint32_t colour1, std::uint32_t colour2) {
    return !NotReady("ThreeColorTriangle") &&
           twoDee_->AddThreeColorTriangle(F(x0), F(y0), F(x1), F(y1), F(x2), F(y2), colour0, colour1,
                                          colour2);
}

// Needs only the 2D queue and makes no NotReady test, so a call outside a frame leaves no log
// entry here.
bool DisplaySystem::ThickLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                              std::int32_t width, std::int32_t headWidth, std::int32_t headLength,
                              std::uint32_t colour) {
    return twoDee_ &&
           twoDee_->AddThickLine(F(x0), F(y0), F(x1), F(y1), F(width), F(headWidth), F(headLength), colour);
}

// Hands the queued 3D shapes on in the middle of a frame with the caller's blending and mode;
// EndScene flushes whatever is left with false and 0. Having no queue still counts as success.
bool DisplaySystem::FlushThreeDee(bool blended, std::int32_t mode) {
    if (threeDee_) {
        threeDee_->Flush(blended, mode);
    }
    return true;
}

// The queue counts vertices, three to a triangle. Without a queue the answer is 0.
std::int32_t DisplaySystem::ThreeDeeQueuedTriangles() const {
    return threeDee_ ? static_cast<std::int32_t>(threeDee_->QueuedTriangleVertices() / 3) : 0;
}

// Tells a caller whether a group of triangles still fits before it is added. With 2700 queued, 29
// more fit because 2729 is below the limit, but 30 do not.
bool DisplaySystem::ThreeDeeHasRoom(std::int32_t triangles) const {
    return ThreeDeeQueuedTriangles() + triangles < kThreeDeeTriangleBatch;
}

bool DisplaySystem::ThreeDeeShape(const ThreeDeeShapeRecord* table, const D3DXVECTOR3* position, float scale,
                                  std::uint32_t colour) {
    if (table == nullptr || position == nullptr || !threeDee_) {
        return false;
    }
    return threeDee_->AddShape(table, *position, scale, colour);
}

// Builds a panel from a dark fill and two outlines. For x 10, y 20, width 100 and height 50, the
// fill covers 11 to 109 across and 20 to 71 down, the outer box runs from 10,20 to 110,70 with
// open corners, and the inner box from 11,21 to 109,69. The alpha argument applies to the fill
// alone; both outlines are opaque. The fill is queued first so that the outlines lie over it.
bool DisplaySystem::BevelPanel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                               std::uint32_t colour, std::uint32_t rightColour, float alpha) {
    const std::int32_t right = x + width;
    const std::int32_t bottom = y + height;
    return Rectangle(x + 1, y, right - 1, bottom + 1, ScaleColour(colour, 0.2f, alpha),
                     ScaleColour(rightColour, 0.2f, alpha)) &&
           Box(x, y, right, bottom, ScaleColour(colour, 0.5f, 1.0f), kBoxOpenCorners) &&
           Box(x + 1, y + 1, right - 1, bottom - 1, ScaleColour(colour, 0.38f, 1.0f), 0);
}

// Only records the hover text; EndScene draws it after the rest of the 2D work. A later call in
// the same frame replaces an earlier one, and a null text leaves a pending one as it is.
bool DisplaySystem::SetHoverText(std::int32_t x, std::int32_t y, const char* text, std::int32_t font) {
    if (text == nullptr) {
        return true;
    }
    // Cut before it is measured, so the box width matches the text that is really drawn.
    const std::string_view kept = std::string_view(text).substr(0, kHoverTextLength);
    const std::int32_t width = TextWidth(kept, font, 0);
    hoverText_ = kept;
    hoverY_ = y;
    // The margin is part of the stored width. On a display 800 wide, a text 50 wide asked for at x
    // 780 would end at 837, so the box moves to 800 - 50 - 7 = 743 and its right edge falls on
    // 800. Only x is adjusted, never y.
    hoverWidth_ = width + kHoverMargin;
    hoverHeight_ = kHoverHeight;
    hoverFont_ = font;
    // The box stays on the screen.
    hoverX_ = width_ >= x + width + kHoverMargin ? x : width_ - width - kHoverMargin;
    hoverPending_ = true;
    return true;
}

// Runs between two Flush2D calls in EndScene: the first puts out the ordinary 2D work, the second
// puts this box over it. It must run while the scene is open, or BorderedRectangle refuses.
// Clearing the pending flag makes each SetHoverText last for one frame.
void DisplaySystem::DrawHoverText() {
    BorderedRectangle(hoverX_, hoverY_, hoverX_ + hoverWidth_, hoverY_ + hoverHeight_, kHoverFill,
                      kHoverBorder);
    // White letters with their black shadow: the box beneath is light.
    Text(hoverText_, hoverFont_, hoverX_ + 3, hoverY_, -1, kWhite, FontSet::kShadowFlag, false);
    hoverPending_ = false;
}

// Shapes go out before the font queues, so queued text lies over rectangles queued in the same
// round. The cursor position is refreshed here too, which gives EndScene a current place for the
// software cursor.
bool DisplaySystem::Flush2D() {
    if (twoDee_) {
        twoDee_->Flush();
    }
    if (fonts_) {
        fonts_->DrawQueues();
    }
    UpdateCursorPosition();
    return true;
}

// The batch calls from here to FlushWorldLines go straight to the screen or world batcher without
// a NotReady test or log entry. EndScene flushes both batchers just before it closes the device
// scene.
void DisplaySystem::BeginScreenTriangles(RenderStateBlock* block, ResourceHandle texture) {
    screenBatcher_->BeginTriangles(block, texture);
}

void DisplaySystem::BeginScreenLines(RenderStateBlock* block, ResourceHandle texture) {
    screenBatcher_->BeginLines(block, texture);
}

void DisplaySystem::AddScreenLine(const ScreenVertex& a, const ScreenVertex& b) {
    screenBatcher_->AddLine(a, b);
}

void DisplaySystem::FlushScreenTriangles() {
    screenBatcher_->FlushTriangles();
}

void DisplaySystem::FlushScreenLines() {
    screenBatcher_->FlushLines();
}

void DisplaySystem::BeginWorldTriangles(RenderStateBlock* block, ResourceHandle texture) {
    worldBatcher_->BeginTriangles(block, texture);
}

void DisplaySystem::BeginWorldLines(RenderStateBlock* block, ResourceHandle texture) {
    worldBatcher_->BeginLines(block, texture);
}

void DisplaySystem::AddWorldTriangle(const WorldVertex& a, const WorldVertex& b, const WorldVertex& c) {
    worldBatcher_->AddTriangle(a, b, c);
}

void DisplaySystem::AddWorldQuad(const WorldVertex& a, const WorldVertex& b, const WorldVertex& c,
                                 const WorldVertex& d) {
    worldBatcher_->AddQuad(a, b, c, d);
}

void DisplaySystem::AddWorldLine(const WorldVertex& a, const WorldVertex& b) {
    worldBatcher_->AddLine(a, b);
}

void DisplaySystem::FlushWorldTriangles() {
    worldBatcher_->FlushTriangles();
}

void DisplaySystem::FlushWorldLines() {
    worldBatcher_->FlushLines();
}

// Like the other font calls, this tests only that a font set exists. With immediate false, as
// DrawHoverText passes it, the text waits for the font queues that Flush2D draws.
bool DisplaySystem::Text(std::string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
                         std::int32_t maxWidth, std::uint32_t colour, std::uint32_t flags, bool immediate) {
    return fonts_ && fonts_->Text(text, font, x, y, maxWidth, colour, flags, immediate);
}

bool DisplaySystem::TextW(std::u16string_view text, std::int32_t font, std::int32_t x, std::int32_t y,
                          std::int32_t maxWidth, std::uint32_t colour, std::uint32_t flags, bool immediate) {
    return fonts_ && fonts_->TextW(text, font, x, y, maxWidth, colour, flags, immediate);
}

std::int32_t DisplaySystem::TextWidth(std::string_view text, std::int32_t font, std::uint32_t flags) {
    return fonts_ ? fonts_->TextWidth(text, font, flags) : 0;
}

std::int32_t DisplaySystem::TextWidthW(std::u16string_view text, std::int32_t font, std::uint32_t flags) {
    return fonts_ ? fonts_->TextWidthW(text, font, flags) : 0;
}

// A missing font set gives -1 here, unlike the widths, which give 0.
std::int32_t DisplaySystem::FontHeight(std::int32_t font) const {
    return fonts_ ? fonts_->FontHeight(font) : -1;
}

std::string DisplaySystem::ListFonts() const {
    return fonts_ ? fonts_->ListFonts() : std::string();
}

}  // namespace client
