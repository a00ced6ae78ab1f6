// The pie menu's range map: the squares round one object, how far it can
// travel, the islands it can reach, a route and a picked place.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/world/ClientTheatre.h"
#include "client/world/EventCanvas.h"
#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"
#include "core/LanguageDatabase.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

// 80 steps make 4.5 degrees each. The value divides a float in Disc, so the angle is not cut to
// whole steps.
constexpr std::int32_t kDiscSteps = 80;
// The text has stars to fill: first the distance, then the bearing.
constexpr std::int32_t kTextPickedPlace = 1839;
// Upper limit for reading options.route; a shorter route ends at the first -1.
constexpr std::int32_t kRouteStops = 5;

// An ellipse as triangles round (x, y) in one colour, with its rim.
void Disc(EventCanvas& canvas, float x, float y, float rx, float ry, std::uint32_t fill, std::uint32_t rim) {
    for (std::int32_t i = 0; i < kDiscSteps; ++i) {
        // Angle 0 points up and angles grow clockwise, because sine goes to x and cosine is taken
        // from y, which grows downwards on screen. Each step ends at the angle where the next
        // begins, so the triangles meet without gaps.
        const float a0 = kTwoPi * static_cast<float>(i) / kDiscSteps;
        const float a1 = kTwoPi * static_cast<float>(i + 1) / kDiscSteps;
        const std::int32_t x0 = ToPixel(x + rx * std::sin(a0));
        const std::int32_t y0 = ToPixel(y - ry * std::cos(a0));
        const std::int32_t x1 = ToPixel(x + rx * std::sin(a1));
        const std::int32_t y1 = ToPixel(y - ry * std::cos(a1));
        canvas.Triangle(ToPixel(x), ToPixel(y), x0, y0, x1, y1, fill);
        canvas.Line(x0, y0, x1, y1, rim, rim);
    }
}

// Every channel above 48 lowered by 48; alpha kept.
std::uint32_t Dimmed(std::uint32_t colour) {
    std::uint32_t out = colour & 0xff000000u;
    for (const std::uint32_t shift : {0u, 8u, 16u}) {
        const std::uint32_t channel = (colour >> shift) & 0xffu;
        // For example 0xff8020ff becomes 0xff5020cf: 128 drops to 80, 32 stays, 255 drops to 207.
        out |= (channel > 48 ? channel - 48 : channel) << shift;
    }
    return out;
}

}  // namespace

// Wraps the display in a canvas and hands over to the overload that does the drawing. Without a
// display it returns false and leaves result untouched.
bool ClientTheatre::DrawRangeMap(std::int32_t pointerX, std::int32_t pointerY, std::int32_t left,
                                 std::int32_t top, AgentId object, std::int32_t width, std::int32_t height,
                                 RangeMapResult& result, const RangeMapOptions& options,
                                 const char* actionText) {
    if (services_.display == nullptr) {
        return false;
    }
    DisplayEventCanvas canvas(*services_.display);
    return DrawRangeMap(canvas, pointerX, pointerY, left, top, object, width, height, result, options,
                        actionText);
}

// Gives the distance the agent can still travel. Unless the options supply a range, the agent's
// own range is scaled by its fuel: 20000 with 30 of 40 left gives 15000. If the fuel cannot be
// read or its capacity is 0, the full range stands.
bool ClientTheatre::RangeOf(const Agent& agent, const RangeMapOptions& options, float& range) const {
    if ((options.flags & RangeMapOptions::kGivenRange) != 0) {
        range = options.range;
    } else {
        if (!agent.GetOwnRange(range)) {
            return false;
        }
        float amount = 0.0f;
        float capacity = 0.0f;
        if (agent.GetResource(agent.FuelResource(), amount, capacity) && capacity > 0.0f) {
            range = range * amount / capacity;
        }
    }
    // Checked for both sources, since the range goes on to scale the circle's radii, and NaN or
    // infinity has no pixel position.
    if (!std::isfinite(range) || range < 0.0f) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogViewRangeRefused, 0,
                                           "range map: range %f refused", static_cast<double>(range));
    }
    return true;
}

// Draws from back to front: grid, disc, range circle, object, markers, islands, route, heading,
// picked place and last the hover text. The result reports what the pointer is on: kind -1 for
// nothing, 0 for an island, 1 for a free place. Islands and free places exclude each other through
// kPointPick.
bool ClientTheatre::DrawRangeMap(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                 std::int32_t left, std::int32_t top, AgentId object, std::int32_t width,
                                 std::int32_t height, RangeMapResult& result, const RangeMapOptions& options,
                                 const char* actionText) {
    // Set before the first return, so a failed call cannot leave an earlier pick in place.
    result.kind = -1;
    result.island = -1;
    result.reservedB = -1;
    Agent* agent = FindAgent(object);
    float range = 0.0f;
    TheatrePosition at;
    if (agent == nullptr || !RangeOf(*agent, options, range) || !agent->GetTheatrePosition(&at)) {
        return false;
    }
    RangeMapRings rings;
    if (!ComputeRangeMapRings(range, squareSize_, options.zoom, width_, height_, rings)) {
        return false;
    }
    result.zoomable = rings.zoomable ? 1 : 0;
    // An odd number of cells puts the object's square in the middle: 3 rings give 7 cells, each 50
    // pixels wide on a map of 350.
    const std::int32_t cells = 2 * rings.shown + 1;
    const float cw = static_cast<float>(width) / static_cast<float>(cells);
    const float ch = static_cast<float>(height) / static_cast<float>(cells);
    // A map of size 0 draws and measures nothing.
    if (!(cw > 0.0f) || !(ch > 0.0f)) {
        return true;
    }
    const std::uint32_t ms = platform::clock().MilliTime();
    // The drawn size is taken from the cells after rounding, and the edges, centre and clipping
    // below all use it, so they agree with each other.
    const std::int32_t d = ToPixel(static_cast<float>(cells) * cw);
    const std::int32_t c = ToPixel(static_cast<float>(cells) * ch);
    const float cx = static_cast<float>(left) + static_cast<float>(d) / 2.0f;
    const float cy = static_cast<float>(top) + static_cast<float>(c) / 2.0f;
    const bool inside = pointerX >= left && pointerX < left + d && pointerY >= top && pointerY < top + c;
    // The range counts ten to one unit of position, hence the tenth. A range of 20000 with squares
    // of 1000 and cells of 50 pixels gives 2000 / 1000 * 50 = 100 pixels. DrawRangeIslands
    // multiplies distances by 10 for the same reason.
    const float ix = range * 0.1f / squareSize_ * cw;
    const float iy = range * 0.1f / squareSize_ * ch;
    // Runs to cells inclusive, because the last cell needs a closing line too.
    for (std::int32_t i = 0; i <= cells; ++i) {
        const std::int32_t x = left + ToPixel(static_cast<float>(i) * cw);
        const std::int32_t y = top + ToPixel(static_cast<float>(i) * ch);
        canvas.Line(x, top, x, top + c + 1, 0xff000080u, 0xff000080u);
        canvas.Line(left, y, left + d, y, 0xff000080u, 0xff000080u);
    }
    Disc(canvas, cx, cy, static_cast<float>(d) / 2.0f, static_cast<float>(c) / 2.0f, 0x80000028u,
         inside ? 0x800080d0u : 0x80002060u);
    // Offsets count from the middle of a square, which for the object's own square is the map's
    // centre. The y offset grows upwards, so it is subtracted.
    const float ox = cx + at.x * cw / squareSize_;
    const float oy = cy - at.y * ch / squareSize_;
    result.objectX = ToPixel(ox);
    result.objectY = ToPixel(oy);
    const std::uint32_t red = BlinkOn(ms, 0x200) ? 0xffff0000u : 0xff800000u;
    // Zoomed in, the range reaches past the squares shown: the circle stays on the map.
    const bool circleConfined = canvas.PushViewport(left, top, left + d, top + c);
    Disc(canvas, ox, oy, ix, iy, 0x48200000u, red);
    // Popped only if the push succeeded, to keep the canvas's viewports paired.
    if (circleConfined) {
        canvas.PopViewport();
    }
    // Climbs from 0 to 255 and starts over every 4096 milliseconds, which makes the cross pulse.
    // Both colours have an empty blue byte, so the value can be put in with an or.
    const std::uint32_t blue = (ms / 16) % 256;
    for (const auto& [dx, dy] : {std::pair{-15, 0}, std::pair{15, 0}, std::pair{0, -15}, std::pair{0, 15}}) {
        canvas.Line(result.objectX, result.objectY, result.objectX + dx, result.objectY + dy,
                    0xff800000u | blue, 0x40306000u | blue);
    }
    const std::int32_t mx = ToPixel(cx);
    const std::int32_t my = ToPixel(cy);
    canvas.Text("N", mx - 4, top, -1, 0xffffffffu);
    canvas.Text("E", left + d - 10, my - 8, -1, 0xffffffffu);
    canvas.Text("S", mx - 4, top + c - 16, -1, 0xffffffffu);
    canvas.Text("W", left + 2, my - 8, -1, 0xffffffffu);
    // These bounds may lie outside the grid near its edge. DrawMarkerCells gets them as they are,
    // together with the map's left and top corner.
    const std::int32_t firstX = at.squareX - rings.shown;
    const std::int32_t firstY = at.squareY - rings.shown;
    const std::int32_t lastX = at.squareX + rings.shown;
    const std::int32_t lastY = at.squareY + rings.shown;
    FlatMapArea area;
    area.cellWidth = cw;
    area.cellHeight = ch;
    area.squareSize = squareSize_;
    const bool confined = canvas.PushViewport(left, top, left + d, top + c);
    DrawMarkerCells(canvas, area, firstX, firstY, lastX, lastY, left, top, false);
    if (confined) {
        canvas.PopViewport();
    }
    RangeMapPlace place;
    place.cellWidth = cw;
    place.cellHeight = ch;
    place.centreX = cx;
    place.centreY = cy;
    place.objectX = ox;
    place.objectY = oy;
    place.at = at;
    // Limited to the grid for the island search. An object in column 1 with 3 rings has firstX -2
    // and starts here at 0.
    place.firstX = std::max(firstX, 0);
    place.firstY = std::max(firstY, 0);
    place.lastX = std::min(lastX, width_ - 1);
    place.lastY = std::min(lastY, height_ - 1);
    std::string hover;
    std::int32_t hoverX = pointerX + 8;
    std::int32_t hoverY = pointerY + 10;
    // May set the hover text, its height and the island in result; the steps below build on that.
    DrawRangeIslands(canvas, pointerX, pointerY, place, *agent, range, options, actionText, result, hover,
                     hoverY);
    const std::int32_t right = left + d;
    const std::int32_t bottom = top + c;
    if ((options.flags & RangeMapOptions::kRoute) != 0) {
        DrawRoute(canvas, place, left, top, right, bottom, width, options, ms);
    }
    if ((options.flags & RangeMapOptions::kHeading) != 0) {
        std::int32_t ex = 0;
        std::int32_t ey = 0;
        // The heading is in radians, clockwise from north. The line aims at the rim of the range
        // circle and is cut at the map's edge, since zooming in can put the rim outside.
        ClipSegmentEnd(&ex, &ey, result.objectX, result.objectY, ToPixel(ox + ix * std::sin(options.heading)),
                       ToPixel(oy - iy * std::cos(options.heading)), left, top, right, bottom);
        canvas.Line(result.objectX, result.objectY, ex, ey, 0xff006000u, 0xff006000u);
    }
    if ((options.flags & RangeMapOptions::kPointPick) != 0 && inside) {
        const float bearing =
            ScreenBearing(ox, oy, static_cast<float>(pointerX), static_cast<float>(pointerY));
        const float dx = static_cast<float>(pointerX) - ox;
        const float dy = static_cast<float>(pointerY) - oy;
        const float pixels = std::sqrt(dx * dx + dy * dy);
        // Places at or beyond the rim are not offered, so kind stays -1 there. A radius of 0
        // offers nothing.
        if (pixels < ix) {
            std::int32_t ex = 0;
            std::int32_t ey = 0;
            ClipSegmentEnd(&ex, &ey, result.objectX, result.objectY, ToPixel(ox + ix * std::sin(bearing)),
                           ToPixel(oy - iy * std::cos(bearing)), left, top, right, bottom);
            // The small box marks where the bearing meets the range circle or the map's edge; the
            // larger blinking one marks the picked place itself.
            canvas.FillRectangle(ex - 2, ey - 2, ex + 2, ey + 2, 0xff00f040u, 0xff00f040u);
            canvas.Frame(ex - 2, ey - 2, ex + 2, ey + 2, 0xff000000u);
            canvas.Line(result.objectX, result.objectY, ex, ey, 0xff00d000u, 0xff00d000u);
            const std::int32_t px = ToPixel(ox + pixels * std::sin(bearing));
            const std::int32_t py = ToPixel(oy - pixels * std::cos(bearing));
            const std::uint32_t blink = BlinkOn(ms, 0x200) ? 0xffffff00u : 0xffff0000u;
            canvas.FillRectangle(px - 4, py - 4, px + 4, py + 4, blink, blink);
            canvas.Frame(px - 4, py - 4, px + 4, py + 4, 0xff000000u);
            result.kind = 1;
            result.bearing = bearing;
            // Turns pixels back into range units: 50 pixels of a 100-pixel radius with range 20000
            // is 10000.
            result.distance = pixels / (ix > 0.0f ? ix : 0.001f) * range;
            hoverX = pointerX + 10;
            hoverY = pointerY + 10;
            std::string text = core::getANSIString(services_.languageSlot, kTextPickedPlace);
            // The stars are filled in order, so the distance in kilometres must come before the
            // bearing, which is turned from radians into degrees.
            core::ReplaceStarFloat(text, result.distance * 0.001f, 2);
            core::ReplaceStarFloat(text, bearing * 57.29578f, 0);
            hover = text + TravelTimeText(*agent, result.distance);
        }
    }
    // Drawn last so that nothing covers it, and cut to 255 bytes.
    if (result.kind != -1 && !hover.empty()) {
        canvas.HoverText(hoverX, hoverY, hover.substr(0, 255));
    }
    return true;
}

// Returns the travel time as text, or an empty string if the agent has no usable figures or the
// distance is not below its total range. The negated comparisons also send NaN to the empty
// result.
std::string ClientTheatre::TravelTimeText(const Agent& agent, float distance) const {
    float speed = 0.0f;
    float rangeTotal = 0.0f;
    float endurance = 0.0f;
    if (!agent.GetTravelRange(speed, rangeTotal, endurance) || !(rangeTotal > 0.0f) ||
        !(distance < rangeTotal)) {
        return {};
    }
    // Time is taken as proportional to distance: 5000 of 20000 with an endurance of 3600 gives 900
    // seconds.
    const double seconds = static_cast<double>(distance) / rangeTotal * endurance;
    char text[40];
    // Converting a double too large for 32 bits is undefined, so from 2.0e9 on the value 0 is
    // formatted instead.
    FormatTravelTime(seconds < 2.0e9 ? static_cast<std::int32_t>(seconds) : 0, text, sizeof text);
    return text;
}

// Places a theatre position on the map relative to the object's square. Rows of squares run down
// the screen while offsets inside a square run up, hence the different signs. With cells of 50
// pixels and squares of 1000, a place two squares further in x and y with offsets of 500 lies 100
// + 25 pixels right and 100 - 25 pixels below the centre.
Vector3 ClientTheatre::RangeMapPoint(const RangeMapPlace& place, const TheatrePosition& where) const {
    return Vector3(place.centreX + where.x * place.cellWidth / squareSize_ -
                       static_cast<float>(place.at.squareX - where.squareX) * place.cellWidth,
                   place.centreY - static_cast<float>(place.at.squareY - where.squareY) * place.cellHeight -
                       where.y * place.cellHeight / squareSize_,
                   0.0f);
}

// Draws the islands in view and, unless a free place is being picked, selects the one under the
// pointer. The caller must have set result.kind to -1, as any other value blocks the selection.
void ClientTheatre::DrawRangeIslands(EventCanvas& canvas, std::int32_t pointerX, std::int32_t pointerY,
                                     const RangeMapPlace& place, const Agent& agent, float range,
                                     const RangeMapOptions& options, const char* actionText,
                                     RangeMapResult& result, std::string& hover, std::int32_t& hoverY) {
    const bool pointPick = (options.flags & RangeMapOptions::kPointPick) != 0;
    const bool given = (options.flags & RangeMapOptions::kGivenRange) != 0;
    for (Island* island = islands_.Front(); island != nullptr; island = islands_.Next(island)) {
        if (island->SquareX() < place.firstX || island->SquareX() > place.lastX ||
            island->SquareY() < place.firstY || island->SquareY() > place.lastY) {
            continue;
        }
        TheatrePosition where;
        island->GetTheatrePosition(&where);
        const Vector3 point = RangeMapPoint(place, where);
        const std::int32_t x = ToPixel(point.x);
        const std::int32_t y = ToPixel(point.y);
        const std::int32_t half = island->SizeValue();
        // While a free place is being picked, islands cannot be chosen and are shown darker.
        const std::uint32_t colour =
            pointPick ? Dimmed(OwnerMapColour(island->Owner(), true)) : OwnerMapColour(island->Owner(), true);
        canvas.FillRectangle(x - half, y - half, x + half, y + half, colour, colour);
        // Small islands are easier to hit with one pixel more on each side: a half size of 2
        // reacts from x - 3 to x + 3.
        const std::int32_t grow = half < 3 ? 1 : 0;
        // The first island in list order wins where several overlap. Later ones are still drawn,
        // since the fill comes before this test.
        if (pointPick || result.kind != -1 || pointerX < x - half - grow || pointerX > x + half + grow ||
            pointerY < y - half - grow || pointerY > y + half + grow) {
            continue;
        }
        result.kind = 0;
        result.island = island->Index();
        canvas.Frame(x - half - 2, y - half - 2, x + half + 2, y + half + 1, 0xffffffffu);
        float distance = 0.0f;
        Distance(&place.at, &where, distance);
        // Brought to the scale of the range, where ten units make one unit of distance.
        const float units = 10.0f * distance;
        // An island exactly at the range still counts as reachable.
        const bool reachable = !(units > range);
        const std::uint32_t line = reachable ? 0xffffffffu : 0xffff0000u;
        canvas.Line(ToPixel(place.objectX), ToPixel(place.objectY), x, y, line, line);
        hoverY = y > ToPixel(place.objectY) ? pointerY - 10 : pointerY + 10;
        char text[256];
        if (given) {
            const char* action = actionText != nullptr ? actionText : "Click to move to this island";
            if (reachable) {
                std::snprintf(text, sizeof text, "Island %s; %.2fkm away - %s", island->Name(),
                              static_cast<double>(units * 0.001f), action);
            } else {
                std::snprintf(text, sizeof text, "Island out of range");
                // With a given range an island too far away cannot be chosen. Kind stays 0, so the
                // caller still shows the text saying why. With the agent's own range the island
                // remains chosen, as a direction to head for.
                result.island = -1;
            }
        } else {
            const char* action = actionText != nullptr ? actionText
                                 : reachable           ? "Click to move to this island"
                                                       : "Island out of range, click to head towards";
            std::snprintf(text, sizeof text, "%s; %.2fkm - %s", island->Name(),
                          static_cast<double>(units * 0.001f), action);
            core::CapitaliseFirst(text);
        }
        hover = text;
        // A time is added only where the trip fits the range. It may still be empty if
        // TravelTimeText has no figures.
        if (reachable) {
            hover += TravelTimeText(agent, units);
        }
    }
}

// Joins the route's stops with lines, starting at the object. Each leg begins where the last one
// ended, so fromX and fromY carry the state through the loop.
void ClientTheatre::DrawRoute(EventCanvas& canvas, const RangeMapPlace& place, std::int32_t left,
                              std::int32_t top, std::int32_t right, std::int32_t bottom, std::int32_t width,
                              const RangeMapOptions& options, std::uint32_t milliseconds) {
    std::int32_t fromX = ToPixel(place.objectX);
    std::int32_t fromY = ToPixel(place.objectY);
    std::int32_t firstX = 0;
    std::int32_t firstY = 0;
    bool any = false;
    for (std::int32_t stop = 0; stop < kRouteStops && options.route[stop] != -1; ++stop) {
        const Island* island = GetIsland(options.route[stop]);
        TheatrePosition where;
        if (island == nullptr || !island->GetTheatrePosition(&where)) {
            // A stop without a usable island is passed over and the line runs on to the next one.
            // The numbers come from the place in the route, so 1 and 3 can appear without 2.
            continue;
        }
        const Vector3 point = RangeMapPoint(place, where);
        std::int32_t x = 0;
        std::int32_t y = 0;
        // A stop off the map is replaced by the point where its leg meets the edge, and the next
        // leg starts from there.
        ClipSegmentEnd(&x, &y, fromX, fromY, ToPixel(point.x), ToPixel(point.y), left, top, right, bottom);
        std::uint32_t colour = 0xff0000b0u;
        if ((options.flags & RangeMapOptions::kBlinkHighlighted) != 0 &&
            island->Index() == options.highlightedIsland) {
            colour = BlinkOn(milliseconds, 0x200) ? 0xff00ffffu : 0xff0050ffu;
        }
        canvas.Line(fromX, fromY, x, y, colour, colour);
        if ((options.flags & RangeMapOptions::kNumberStops) != 0) {
            const std::int32_t boxLeft = left + width - 18;
            // The boxes stand 20 pixels apart down the right side: the first at top + 3, the third
            // at top + 43. A thin line ties each to its stop.
            const std::int32_t boxTop = top + 3 + 20 * stop;
            canvas.FillRectangle(boxLeft, boxTop, boxLeft + 16, boxTop + 16, 0xff000000u, 0xff000000u);
            canvas.Line(x, y, boxLeft, boxTop + 8, 0x80404040u, 0xff000000u);
            canvas.Text(std::to_string(stop + 1), boxLeft + 4, boxTop + 2, -1, 0xffffff00u);
        }
        // Remembers the first stop actually drawn, which need not be the first in the route.
        if (!any) {
            firstX = x;
            firstY = y;
            any = true;
        }
        fromX = x;
        fromY = y;
    }
    // Closing leads back to that first stop and not to the object. If no stop could be drawn,
    // there is nothing to close.
    if (any && (options.flags & RangeMapOptions::kCloseRoute) != 0) {
        canvas.Line(fromX, fromY, firstX, firstY, 0xff0000b0u, 0xff0000b0u);
    }
}

}  // namespace client
