// The flat maps of the whole theatre: the status page's overview map, the
// distance-and-bearing map and the pie menu's range map, with the marker
// cells all three fill.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/world/ClientTheatre.h"
#include "client/world/EventCanvas.h"
#include "client/world/WorldLogCodes.h"
#include "core/BoundedString.h"
#include "core/ClientMessageLog.h"
#include "core/LanguageDatabase.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr std::int32_t kTextEvents = 260;
constexpr std::int32_t kTextPickedPlace = 1839;
constexpr std::uint32_t kMarkerMask = 1;

// A canvas that draws nothing: the maps still pick without a display.
class NoCanvas final : public EventCanvas {
public:
    void FillRectangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t,
                       std::uint32_t) override {}
    void Frame(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t) override {}
    void Line(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t) override {
    }
    void Text(std::string_view, std::int32_t, std::int32_t, std::int32_t, std::uint32_t) override {}
    void HoverText(std::int32_t, std::int32_t, std::string_view) override {}
    // False makes ProjectToScreen return before it uses the coordinates or the zero view size.
    bool Project(const Vector3&, float&, float&) override { return false; }
    std::int32_t ViewWidth() const override { return 0; }
    std::int32_t ViewHeight() const override { return 0; }
};

// The pulsing blue byte of the frames.
std::uint32_t PulseBlue(std::uint32_t milliseconds) {
    // The phase moves on every 16 ms and starts again after 256 steps, about 4.1 seconds. Since
    // the sine's sign is dropped, the blue swells twice in that time. At 1024 ms the step is 64,
    // the sine almost 1 and the result 191.
    const float phase = kTwoPi * static_cast<float>((milliseconds / 16) % 256) / 255.0f;
    return static_cast<std::uint32_t>(std::fabs(std::sin(phase)) * 192.0f) & 0xffu;
}

bool Contains(std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top, std::int32_t right,
              std::int32_t bottom) {
    // Right and bottom are outside the range, so callers that want to include those edges pass
    // them plus one.
    return x >= left && x < right && y >= top && y < bottom;
}

std::string IslandName(const Island& island) {
    char name[64];
    core::zcpy(name, island.Name(), sizeof name);
    return name;
}

// Runs draw exactly once, with or without a display, so results that draw writes through
// references are set either way. The canvas lives only for that call and must not be kept.
template <typename Draw>
void WithCanvas(DisplaySystem* display, Draw draw) {
    if (display != nullptr) {
        DisplayEventCanvas canvas(*display);
        draw(canvas);
    } else {
        NoCanvas canvas;
        draw(canvas);
    }
}

}  // namespace

// False means that marker, context or database is missing. A marker outside the shown squares, or
// cells without a positive size, is skipped with true. The negated comparisons also catch NaN
// sizes.
bool DrawMarkerCell(const MapMarker* marker, MarkerCellContext* context) {
    if (marker == nullptr || context == nullptr || context->database == nullptr) {
        return false;
    }
    const TheatrePosition& at = marker->position;
    if (at.squareX < context->firstX || at.squareX > context->lastX || at.squareY < context->firstY ||
        at.squareY > context->lastY || !(context->cellWidth > 0.0f) || !(context->cellHeight > 0.0f)) {
        return true;
    }
    const float cw = context->cellWidth;
    const float ch = context->cellHeight;
    // Each edge is worked out from the square number rather than from the neighbouring cell, so
    // rounding does not add up across the map. The extra pixel leaves a gap between cells: with
    // left 100, cells 10 wide and square 3 of 0, the fill runs from 131 to 140.
    const std::int32_t left =
        context->left + ToPixel(static_cast<float>(at.squareX - context->firstX) * cw) + 1;
    const std::int32_t right =
        context->left + ToPixel(static_cast<float>(at.squareX - context->firstX + 1) * cw);
    const std::int32_t top =
        context->top + ToPixel(static_cast<float>(at.squareY - context->firstY) * ch) + 1;
    const std::int32_t bottom =
        context->top + ToPixel(static_cast<float>(at.squareY - context->firstY + 1) * ch);
    // Halves red, green and blue in one step. The mask removes the bit each channel receives from
    // its neighbour and empties the top byte for the value added below: 0xff8040 becomes 0x7f4020.
    std::uint32_t colour = (ClientDatabase::MarkerTypeColour(marker->type) >> 1) & 0x7f7f7fu;
    // Only the colour bits go to zero. The top byte is still set afterwards, so a blinking cell
    // turns black instead of being left out.
    if ((marker->flags & 4u) != 0 && BlinkOn(context->milliseconds, 0x200)) {
        colour = 0;
    }
    colour |= context->blitted ? 0xc0000000u : 0x40000000u;
    if (context->canvas != nullptr) {
        context->canvas->FillRectangle(left, top, right, bottom, colour, colour);
    }
    return true;
}

// The first and last squares are both inclusive, which is why callers pass width_ - 1 and height_
// - 1. The context is a local that the callback holds by reference, so it serves only during the
// ForEachMarker call.
void ClientTheatre::DrawMarkerCells(EventCanvas& canvas, const FlatMapArea& area, std::int32_t firstX,
                                    std::int32_t firstY, std::int32_t lastX, std::int32_t lastY,
                                    std::int32_t left, std::int32_t top, bool blitted) {
    MarkerCellContext context;
    context.database = database_.get();
    context.firstX = firstX;
    context.firstY = firstY;
    context.lastX = lastX;
    context.lastY = lastY;
    context.cellWidth = area.cellWidth;
    context.cellHeight = area.cellHeight;
    context.left = left;
    context.top = top;
    context.blitted = blitted;
    context.canvas = &canvas;
    // Read once for the whole pass, so all blinking markers change together.
    context.milliseconds = platform::clock().MilliTime();
    if (context.database == nullptr) {
        return;
    }
    context.database->ForEachMarker(
        kMarkerMask, [&context](const MapMarker& marker) { return DrawMarkerCell(&marker, &context); });
}

// Picks the canvas and hands over to the overload below. Without a display nothing is drawn, but
// hoveredEvent is still worked out.
bool ClientTheatre::DrawOverviewMap(std::int32_t pointerX, std::int32_t pointerY, std::int32_t centreX,
                                    std::int32_t centreY, std::int32_t halfSize, std::int32_t panelTop,
                                    std::int32_t panelRight, std::int32_t panelHeight,
                                    std::int32_t& hoveredEvent) {
    bool drawn = true;
    WithCanvas(services_.display, [&](EventCanvas& canvas) {
        drawn = DrawOverviewMap(canvas, pointerX, pointerY, centreX, centreY, halfSize, panelTop, panelRight,
                                panelHeight, hoveredEvent);
    });
    return drawn;
}

bool ClientTheatre::DrawOverviewMap(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                    std::int32_t centreX, std::int32_t centreY, std::int32_t halfSize,
                                    std::int32_t panelTop, std::int32_t panelRight, std::int32_t panelHeight,
                                    std::int32_t& hoveredEvent) {
    // Set before anything can be skipped, so an invalid area or a panel without rows reports no
    // event.
    hoveredEvent = -1;
    const FlatMapArea area = MakeFlatMapArea(static_cast<float>(centreX), static_cast<float>(centreY),
                                             static_cast<float>(halfSize), width_, height_, squareSize_);
    const std::uint32_t ms = platform::clock().MilliTime();
    std::string hover;
    if (area.Valid()) {
        const std::int32_t h = ToPixel(area.halfSize);
        // The grid starts half a cell up and left of the map's corner, which centres each cell on
        // the point where a position with zero offsets lands. With centre 200, half size 100 and
        // cells 20 wide, the first cell spans about 90 to 110 around that point at 100.
        DrawMarkerCells(canvas, area, 0, 0, width_ - 1, height_ - 1,
                        centreX - ToPixel(area.cellWidth / 2.0f) - h,
                        centreY - ToPixel(area.cellHeight / 2.0f) - h, false);
        for (Island* island = islands_.Front(); island != nullptr; island = islands_.Next(island)) {
            const Vector3 at = island->GetPosition();
            std::int32_t x = 0;
            std::int32_t y = 0;
            FlatMapPoint(area, island->SquareX(), island->SquareY(), at.x, at.y, x, y);
            const std::int32_t half = ToPixel(static_cast<float>(island->SizeValue()) * 0.5f);
            // The mask keeps the top byte and limits each colour channel to 0x7f, so islands look
            // darker here than on the bearing map.
            canvas.FillRectangle(x - half, y - half, x + half, y + half,
                                 OwnerMapColour(island->Owner(), true) & 0xff7f7f7fu,
                                 OwnerMapColour(island->Owner(), true) & 0xff7f7f7fu);
            // The first island in list order under the pointer wins. Adding one to the far edges
            // keeps an island whose half size rounds to zero selectable on its single pixel.
            if (hover.empty() &&
                Contains(pointerX, pointerY, x - half, y - half, x + half + 1, y + half + 1)) {
                hover = IslandName(*island);
            }
        }
        canvas.Frame(centreX - h, centreY - h, centreX + h, centreY + h, 0xff006000u | PulseBlue(ms));
    }
    // A zero in any of the three panel values leaves the event panel out. The panel's frame and
    // heading don't depend on the map area, only the list does.
    if (panelTop != 0 && panelRight != 0 && panelHeight != 0) {
        const std::int32_t left = panelRight - 182;
        const std::int32_t bottom = panelTop + panelHeight - 3;
        canvas.FillRectangle(left, panelTop, panelRight - 4, bottom, 0xff000040u, 0xff000040u);
        canvas.Line(left, panelTop, left, bottom, 0xff000080u, 0xff000080u);
        canvas.Text(core::getANSIString(services_.languageSlot, kTextEvents), left + 2, panelTop,
                    panelRight - 4 - left - 2, 0xff00ffffu);
        canvas.Line(left, panelTop + 13, panelRight - 4, panelTop + 13, 0xff00ffffu, 0xff00ffffu);
        // The 16 pixels cover the heading above the rows. In a low panel the difference turns
        // negative, and the maximum brings it back to zero; the list is then skipped entirely,
        // including its text for no events.
        const std::int32_t rows = std::max(0, (bottom - panelTop - 16) / kEventRowStep);
        if (rows > 0 && area.Valid()) {
            MapPlacement map;
            map.originX = area.centreX - area.halfSize;
            map.originY = area.centreY - area.halfSize;
            map.cellWidth = area.cellWidth;
            map.cellHeight = area.cellHeight;
            // Pixels per unit inside a square: cells 20 wide over a square size of 1000 give 0.02,
            // the factor DrawEventList applies to x.
            map.scaleX = area.cellWidth / area.squareSize;
            map.scaleY = area.cellHeight / area.squareSize;
            DrawEventList(canvas, pointerX, pointerY, left + 2, panelTop + 15, rows, map, hoveredEvent);
        }
    }
    // Drawn last so that neither the islands nor the panel cover the name.
    if (!hover.empty()) {
        canvas.HoverText(pointerX + 8, pointerY + 3, hover);
    }
    return true;
}

// Same split as for the overview map: the object's pixel position, the bearing and the distance
// are computed even when there is no display.
bool ClientTheatre::DrawBearingMap(std::int32_t pointerX, std::int32_t pointerY, std::int32_t centreX,
                                   std::int32_t centreY, std::int32_t halfSize, const AgentId* object,
                                   std::int32_t& objectX, std::int32_t& objectY, float& bearing,
                                   float& distance) {
    bool drawn = true;
    WithCanvas(services_.display, [&](EventCanvas& canvas) {
        drawn = DrawBearingMap(canvas, pointerX, pointerY, centreX, centreY, halfSize, object, objectX,
                               objectY, bearing, distance);
    });
    return drawn;
}

// objectX and objectY are reset to -1, but bearing and distance are written only if the object is
// found, has a position and the pointer is inside the inner frame. Otherwise they keep the
// caller's values.
bool ClientTheatre::DrawBearingMap(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                   std::int32_t centreX, std::int32_t centreY, std::int32_t halfSize,
                                   const AgentId* object, std::int32_t& objectX, std::int32_t& objectY,
                                   float& bearing, float& distance) {
    objectX = -1;
    objectY = -1;
    const FlatMapArea area = MakeFlatMapArea(static_cast<float>(centreX), static_cast<float>(centreY),
                                             static_cast<float>(halfSize), width_, height_, squareSize_);
    if (!area.Valid()) {
        return true;
    }
    const std::uint32_t ms = platform::clock().MilliTime();
    const std::int32_t h = ToPixel(area.halfSize);
    // The backdrop has to come first; the marker cells then go over it with the stronger top byte
    // that blitted selects.
    canvas.FillRectangle(centreX - h, centreY - h, centreX + h, centreY + h, 0x80300030u, 0x80300030u);
    DrawMarkerCells(canvas, area, 0, 0, width_ - 1, height_ - 1, centreX - ToPixel(area.cellWidth / 2.0f) - h,
                    centreY - ToPixel(area.cellHeight / 2.0f) - h, true);
    std::string hover;
    for (Island* island = islands_.Front(); island != nullptr; island = islands_.Next(island)) {
        const Vector3 at = island->GetPosition();
        std::int32_t x = 0;
        std::int32_t y = 0;
        FlatMapPoint(area, island->SquareX(), island->SquareY(), at.x, at.y, x, y);
        // The factor is 0.7 against 0.5 on the overview map, so islands appear larger here and are
        // easier to point at.
        const std::int32_t half = ToPixel(static_cast<float>(island->SizeValue()) * 0.7f);
        const std::uint32_t colour = OwnerMapColour(island->Owner(), true);
        canvas.FillRectangle(x - half, y - half, x + half, y + half, colour, colour);
        if (hover.empty() && Contains(pointerX, pointerY, x - half, y - half, x + half + 1, y + half + 1)) {
            hover = IslandName(*island);
        }
    }
    // The frame lies two cells inside the map's edge: half size 100 and cells 10 wide give 80. On
    // a map only a few cells across this can reach zero or less, which the pointer test below
    // checks for.
    const std::int32_t inner = h - ToPixel(2.0f * area.cellWidth);
    const std::uint32_t frame = 0xff600000u | PulseBlue(ms);
    const std::int32_t l = centreX - inner;
    const std::int32_t t = centreY - inner;
    const std::int32_t r = centreX + inner;
    const std::int32_t b = centreY + inner;
    // Four strips one pixel thick, laid inside the same l, t, r, b bounds that decide whether the
    // pointer is measured.
    canvas.FillRectangle(l, t, r, t + 1, frame, frame);
    canvas.FillRectangle(l, b - 1, r, b, frame, frame);
    canvas.FillRectangle(l, t, l + 1, b, frame, frame);
    canvas.FillRectangle(r - 1, t, r, b, frame, frame);
    TheatrePosition position;
    const Agent* agent = object != nullptr ? FindAgent(*object) : nullptr;
    if (agent != nullptr && agent->GetTheatrePosition(&position)) {
        // Happens before the pointer test, so the caller learns the object's pixel position even
        // while the pointer is elsewhere.
        FlatMapPoint(area, position.squareX, position.squareY, position.x, position.y, objectX, objectY);
        if (inner > 0 && Contains(pointerX, pointerY, l, t, r, b)) {
            const float dx = static_cast<float>(pointerX - objectX);
            const float dy = static_cast<float>(pointerY - objectY);
            const float pixels = std::sqrt(dx * dx + dy * dy);
            canvas.FillRectangle(pointerX - 1, pointerY - 1, pointerX + 2, pointerY + 2, 0xffffffffu,
                                 0xffffffffu);
            canvas.Line(pointerX + 1, pointerY + 1, objectX, objectY, 0xffffff00u, 0xff008000u);
            // Pixels become squares, then world units, then ten times that. Offsets of 18 and 24
            // pixels give 30; with cells 10 wide and a square size of 1000 that is 3 squares, 3000
            // units and a distance of 30000. The cell width serves for both directions.
            distance = pixels / area.cellWidth * squareSize_ * 10.0f;
            bearing = ScreenBearing(static_cast<float>(objectX), static_cast<float>(objectY),
                                    static_cast<float>(pointerX), static_cast<float>(pointerY));
        }
    }
    if (!hover.empty()) {
        canvas.HoverText(pointerX + 8, pointerY + 3, hover);
    }
    return true;
}

}  // namespace client
