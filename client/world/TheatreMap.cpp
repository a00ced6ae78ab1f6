// The status map (view 2): the whole theatre as a small 3D map, drawn and
// picked in one pass.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/world/ClientTheatre.h"
#include "client/world/EmpireCompass.h"
#include "client/world/EventCanvas.h"
#include "client/world/MapShapes.h"
#include "client/world/MotionController.h"
#include "core/BoundedString.h"
#include "core/LanguageDatabase.h"
#include "core/TextEdit.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

using platform::D3DXVECTOR3;

// These two change together: kRingStep is a full turn divided by kRingSteps, 6.2831853 / 64 =
// 0.0981747.
constexpr std::int32_t kRingSteps = 64;
constexpr float kRingStep = 0.09817469f;
constexpr std::int32_t kListTop = 280;
constexpr std::int32_t kListRow = 12;
constexpr std::int32_t kTextListHeader = 1850;
constexpr std::int32_t kTextMarker = 1834;
constexpr std::int32_t kMapFont = 2;
// DrawRestRing fills its ring at four turns a second, which completes one turn at exactly this
// time, so a new value here needs a new factor there.
constexpr double kRestSeconds = 0.25;
constexpr std::int32_t kWedges = 16;
// DrawMapMarkers flushes the 3D queue when it has less room than this, before it adds the next
// marker's triangles, shape and line.
constexpr std::int32_t kLowRoom = 20;

// Gives 0 for NaN, infinity and magnitudes of 1e9 and up, which keeps the cast inside the int32
// range. Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
std::int32_t Round(float value) {
    return std::isfinite(value) && std::fabs(value) < 1.0e9f ? static_cast<std::int32_t>(std::lround(value))
                                                             : 0;
}

// Null text gives an empty string. The count handed to zcpy is one above the limit, for the
// terminator, and is capped at the buffer size: a limit of 64 gives 65, and 127 or more gives 128.
std::string Capitalised(const char* text, std::size_t limit) {
    char buffer[128];
    core::zcpy(buffer, text != nullptr ? text : "",
               static_cast<std::int32_t>(std::min(limit + 1, sizeof buffer)));
    core::CapitaliseFirst(buffer);
    return buffer;
}

}  // namespace

// Leaves x and y as they were when it returns false, so callers test the result before using them.
// The front-of-camera test is needed because a point behind the eye can still project to plausible
// screen coordinates.
bool ClientTheatre::MapScreenPoint(const Vector3& point, std::int32_t& x, std::int32_t& y) const {
    DisplaySystem* display = services_.display;
    if (display == nullptr || !display->IsInFrontOfCamera(point)) {
        return false;
    }
    D3DXVECTOR3 projected = point;
    if (!display->ProjectToScreen(projected)) {
        return false;
    }
    x = Round(projected.x);
    y = Round(projected.y);
    return true;
}

// Runs once per DrawTheatreMap call, before DrawRestRing reads the clock, the count and the flag
// it keeps. A move, or -1 in either coordinate, restarts the clock. The first frame at a new
// position leaves the count at 0 and the next one makes it 1.
void ClientTheatre::TrackPointerRest(std::int32_t pointerX, std::int32_t pointerY) {
    if (pointerX != restX_ || pointerY != restY_ || pointerX == -1 || pointerY == -1) {
        restWatch_.Restart();
        unchangedFrames_ = 0;
        pointerUnchanged_ = false;
    } else {
        ++unchangedFrames_;
        pointerUnchanged_ = true;
    }
    restX_ = pointerX;
    restY_ = pointerY;
}

void ClientTheatre::DrawBearingRing(DisplaySystem& display) {
    // Half axes of the ring in map units, which differ when the theatre or its cells aren't
    // square. A width_ of 10 with cells 13 wide gives 13 * 13 - 65 = 104.
    const float r = static_cast<float>(width_ + 3) * mapValues_[0] - 65.0f;
    const float rh = static_cast<float>(height_ + 3) * mapValues_[1] - 65.0f;
    const D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
    for (std::int32_t step = 0; step < kRingSteps; ++step) {
        // Sine feeds x and cosine feeds y, so the angle starts at +y and turns towards +x,
        // clockwise when +y is up. Each label sits at the end of its step, a1, five units outside
        // the ring.
        const float a0 = static_cast<float>(step) * kRingStep;
        const float a1 = static_cast<float>(step + 1) * kRingStep;
        const D3DXVECTOR3 p0(r * std::sin(a0), rh * std::cos(a0), 0.0f);
        const D3DXVECTOR3 p1(r * std::sin(a1), rh * std::cos(a1), 0.0f);
        display.Triangle3D(centre, p0, p1, 0x80000020u);
        display.Line3D(p0, p1, 0x80002060u);
        std::int32_t x = 0;
        std::int32_t y = 0;
        if (MapScreenPoint(D3DXVECTOR3((r + 5.0f) * std::sin(a1), (rh + 5.0f) * std::cos(a1), 0.0f), x, y)) {
            char label[16];
            BearingRingLabel(step, label, sizeof label);
            display.Text(label, kMapFont, x - 10, y - 5, -1, 0xff0090e0u, 0, false);
        }
    }
    display.Flush2D();
    if (compass_ != nullptr) {
        compass_->Draw(centre, 2.6f * r);
    }
}

void ClientTheatre::DrawFocusMarker(DisplaySystem& display) {
    const float w = mapFocus_.x;
    const float v = mapFocus_.y;
    const float u = mapFocus_.z;
    const std::uint32_t cross = mapFocusClamped_ ? 0xc0f03000u : 0x804080e0u;
    const std::uint32_t letter = mapFocusClamped_ ? 0xc0f0a000u : 0x80c0c0c0u;
    const std::uint32_t pin = mapFocusClamped_ ? 0xc0f0a000u : 0x800000d0u;
    // Splits the quad along the diagonal from its first to its third corner, so the corners must
    // be given in order round the outline.
    auto quad = [&](float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                    std::uint32_t c) {
        display.Triangle3D(D3DXVECTOR3(x0, y0, u), D3DXVECTOR3(x1, y1, u), D3DXVECTOR3(x2, y2, u), c);
        display.Triangle3D(D3DXVECTOR3(x0, y0, u), D3DXVECTOR3(x2, y2, u), D3DXVECTOR3(x3, y3, u), c);
    };
    quad(w - 0.4f, v - 0.052f, w + 0.4f, v - 0.052f, w + 0.4f, v + 0.052f, w - 0.4f, v + 0.052f, cross);
    display.Triangle3D(D3DXVECTOR3(w - 0.12f, v - 0.53f, u), D3DXVECTOR3(w + 0.12f, v - 0.53f, u),
                       D3DXVECTOR3(w, v + 0.6f, u), cross);
    quad(w - 0.1f, v + 0.55f, w - 0.0333f, v + 0.55f, w - 0.0333f, v + 0.75f, w - 0.1f, v + 0.75f, letter);
    quad(w + 0.0333f, v + 0.55f, w + 0.1f, v + 0.55f, w + 0.1f, v + 0.75f, w + 0.0333f, v + 0.75f, letter);
    // The slanted stroke of the N, falling from upper left to lower right between the two
    // uprights.
    quad(w - 0.0333f, v + 0.75f, w + 0.0333f, v + 0.6667f, w + 0.0333f, v + 0.55f, w - 0.0333f, v + 0.6333f,
         letter);
    // Running both signs of side draws each triangle in both windings, so the pin shows from
    // either side even where back faces are culled.
    for (const float side : {-0.12f, 0.12f}) {
        display.Triangle3D(D3DXVECTOR3(w + side, v, u + 0.4f), D3DXVECTOR3(w - side, v, u + 0.4f),
                           D3DXVECTOR3(w, v, u - 0.55f), pin);
        display.Triangle3D(D3DXVECTOR3(w, v + side, u + 0.4f), D3DXVECTOR3(w, v - side, u + 0.4f),
                           D3DXVECTOR3(w, v, u - 0.55f), pin);
    }
    display.FlushThreeDee(true, 1);
}

// Draws one line for every two cells plus two spare: a height_ of 8 gives 8 / 2 + 2 = 6 rows,
// spanning 10 cell heights. Rows are laid from the bottom upwards and columns from the right edge
// leftwards.
void ClientTheatre::DrawMapGrid(DisplaySystem& display) {
    const float cw = mapValues_[0];
    const float ch = mapValues_[1];
    float y = -(ch / 2.0f + 65.0f);
    for (std::int32_t i = 0; i < height_ / 2 + 2; ++i, y += 2.0f * ch) {
        display.Line3D(D3DXVECTOR3(-(cw / 2.0f + 65.0f + cw), y, 0.0f),
                       D3DXVECTOR3(cw / 2.0f + 65.0f, y, 0.0f), 0x80001040u);
    }
    float x = cw / 2.0f + 65.0f;
    for (std::int32_t i = 0; i < width_ / 2 + 2; ++i, x -= 2.0f * cw) {
        display.Line3D(D3DXVECTOR3(x, -(ch / 2.0f + 65.0f), 0.0f),
                       D3DXVECTOR3(x, ch / 2.0f + 65.0f + ch, 0.0f), 0x80001040u);
    }
    display.FlushThreeDee(true, 1);
}

// DrawTheatreMap calls this twice: with squarePass before the islands, so the fills go out first,
// and with pointPass after the objects. Only the point pass can pick, and the first marker within
// 4 pixels wins. Without a hit, outMarker and the text position keep their values.
bool ClientTheatre::DrawMapMarkers(float cellWidth, float cellHeight, std::int32_t pointerX,
                                   std::int32_t pointerY, std::int32_t& outMarker, std::int32_t& textX,
                                   std::int32_t& textY, bool pointPass, bool squarePass) {
    DisplaySystem* display = services_.display;
    if (display == nullptr || database_ == nullptr) {
        return false;
    }
    const std::uint32_t ms = platform::clock().MilliTime();
    const bool cursor = display->CursorVisible();
    bool hit = false;
    MapMarker marker;
    // NextMarker takes true to start the walk and false to go on, and -1 ends it.
    for (std::int32_t id = database_->NextMarker(true, marker); id != -1;
         id = database_->NextMarker(false, marker)) {
        if (!display->ThreeDeeHasRoom(kLowRoom)) {
            display->FlushThreeDee(true, 1);
        }
        TheatrePosition at = marker.position;
        // Flag 0x10 drops the offset within the square and keeps only the square's coordinates.
        if ((marker.flags & 0x10u) != 0) {
            at.x = 0.0f;
            at.y = 0.0f;
            at.z = 0.0f;
        }
        const Vector3 point = StatusMapPoint(mapValues_.data(), at);
        const std::uint32_t colour = ClientDatabase::MarkerTypeColour(marker.type);
        if (squarePass && (marker.flags & 1u) != 0) {
            // Without flag 4 the fill has a steady alpha of 0x68, or 104. With it, ms / 8 % 256
            // repeats every 2048 ms and alpha swings between 0 and 128: near a quarter of the
            // cycle the sine is 1, which gives (1 + 1) * 64 = 128.
            std::uint32_t alpha = 0x68;
            if ((marker.flags & 4u) != 0) {
                const float phase = kTwoPi * static_cast<float>((ms / 8) % 256) / 255.0f;
                alpha = static_cast<std::uint32_t>((std::sin(phase) + 1.0f) * 64.0f) & 0xffu;
            }
            const std::uint32_t fill = (colour & 0xffffffu) | (alpha << 24);
            const Vector3 corner =
                StatusMapPoint(mapValues_.data(), TheatrePosition{0, 0, 0, at.squareX, at.squareY});
            const float hx = cellWidth / 2.0f;
            const float hy = cellHeight / 2.0f;
            display->Triangle3D(D3DXVECTOR3(corner.x - hx, corner.y - hy, 0.0f),
                                D3DXVECTOR3(corner.x + hx, corner.y - hy, 0.0f),
                                D3DXVECTOR3(corner.x + hx, corner.y + hy, 0.0f), fill);
            display->Triangle3D(D3DXVECTOR3(corner.x - hx, corner.y - hy, 0.0f),
                                D3DXVECTOR3(corner.x + hx, corner.y + hy, 0.0f),
                                D3DXVECTOR3(corner.x - hx, corner.y + hy, 0.0f), fill);
        }
        if (!pointPass) {
            continue;
        }
        std::int32_t x = 0;
        std::int32_t y = 0;
        // Testing hit first ends the search at the first marker under the pointer. x and y are
        // known to hold a projection only when onMarker is true, so the text position is set
        // inside that branch.
        const bool onMarker = !hit && cursor && MapScreenPoint(point, x, y) && std::abs(pointerX - x) <= 4 &&
                              std::abs(pointerY - y) <= 4;
        if (onMarker) {
            hit = true;
            outMarker = id;
            textX = x + 5;
            textY = y - 5;
        }
        // Flag 8 gives a marker of steady size without the vertical line; flag 2 doubles the size
        // here and in the pulsing case.
        if ((marker.flags & 8u) != 0) {
            display->ThreeDeeShape(MarkerShape(), &point, (marker.flags & 2u) != 0 ? 0.5f : 0.25f, colour);
            continue;
        }
        // The phase repeats every 4096 ms and the absolute sine swells twice in that time. The
        // size moves between 0.15 and 0.4, or between 0.3 and 0.8 with flag 2.
        const float phase = kTwoPi * static_cast<float>((ms / 16) % 256) / 255.0f;
        float size = std::fabs(std::sin(phase)) * 0.25f + 0.15f;
        size *= (marker.flags & 2u) != 0 ? 2.0f : 1.0f;
        display->ThreeDeeShape(MarkerShape(), &point, size, colour);
        const float d = onMarker ? 1.0f : 0.5f;
        display->TwoColorLine3D(D3DXVECTOR3(point.x, point.y, point.z - d),
                                D3DXVECTOR3(point.x, point.y, point.z + d), colour, 0xffffffffu);
    }
    return hit;
}

// Having no display counts as success; false is left for a square whose objects can't be counted.
// Flush2D sends out the queued 2D drawing first, so that the panel comes on top of it.
bool ClientTheatre::DrawSquareListing(std::int32_t square, const char* ownerName) {
    DisplaySystem* display = services_.display;
    if (display == nullptr) {
        return true;
    }
    display->Flush2D();
    DisplayEventCanvas canvas(*display);
    return DrawSquareListing(canvas, square, ownerName);
}

bool ClientTheatre::DrawSquareListing(EventCanvas& canvas, std::int32_t square, const char* ownerName) const {
    // Five rows of three counts. Row i starts at i * 3, so Vehicles, row 2, reads entries 6, 7 and
    // 8, and the last two are added together under Others.
    std::int32_t table[15] = {};
    if (!CountSquareObjects(square, table)) {
        return false;
    }
    const std::int32_t w = canvas.ViewWidth();
    canvas.FillRectangle(w - 226, 30, w - 27, 119, 0xa0100040u, 0xa0201000u);
    canvas.OpenCornerFrame(w - 226, 30, w - 26, 118, 0xff0090e0u);
    canvas.Frame(w - 225, 31, w - 27, 117, 0xff100040u);
    char title[128];
    // A null owner name prints as Unknown, and snprintf cuts a long one to fit the buffer.
    std::snprintf(title, sizeof title,
                  "Also in %s's grid square:", ownerName != nullptr ? ownerName : "Unknown");
    canvas.Text(title, w - 223, 34, 194, 0xff0090e0u);
    auto row = [&](std::int32_t y, const char* item, const std::string& yours, const std::string& others) {
        canvas.Text(item, w - 223, y, 100, 0xffd0d0d0u);
        canvas.Text(yours, w - 123, y, 50, 0xff00d000u);
        canvas.Text(others, w - 73, y, 50, 0xffd00000u);
    };
    row(47, "Item", "Yours", "Others");
    canvas.Line(w - 223, 59, w - 27, 59, 0xff00d000u, 0xffd00000u);
    static constexpr const char* kRows[] = {"Islands", "Buildings", "Vehicles", "Vurizu Relics",
                                            "Missile activity"};
    for (std::int32_t i = 0; i < 5; ++i) {
        // Per row: own, others and nature counts.
        const std::int32_t own = table[i * 3];
        const std::int32_t others = table[i * 3 + 1] + table[i * 3 + 2];
        row(60 + 11 * i, kRows[i], std::to_string(own), std::to_string(others));
    }
    return true;
}

void ClientTheatre::DrawHighlightSprite(const Vector3& point) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    DisplaySystem* display = services_.display;
    if (display == nullptr || !MapScreenPoint(point, x, y)) {
        return;
    }
    // The side grows from 16 to 47 pixels and snaps back every 512 ms. At 160 ms it is 160 / 16 %
    // 32 + 16 = 26.
    const std::int32_t side = static_cast<std::int32_t>((platform::clock().MilliTime() / 16) % 32) + 16;
    const std::int32_t left = x - side / 2;
    const std::int32_t top = y - side / 2;
    if (!highlightTexture_.IsNone()) {
        if (QuadBlitter* blitter = TheQuadBlitter()) {
            blitter->Blit(left, top, left + side, top + side, 0xff00ff00u, highlightTexture_, 0, 0, false,
                          true);
        }
    } else {
        display->Box(left, top, left + side, top + side, 0xff00ff00u, 0);
    }
}

// Draws in layers: bearing ring, focus marker, grid, square fills, islands, objects, point
// markers, event rows and last the hovered square. Picking happens on the way, and an island under
// the pointer beats an object. Only outMarker and outEvent are cleared here; outIsland, outObject
// and outListPicked are written on a hit alone, so the caller must set them beforehand.
bool ClientTheatre::DrawTheatreMap(std::int32_t pointerX, std::int32_t pointerY, std::int32_t& outIsland,
                                   AgentId& outObject, std::uint32_t options, AgentId* outListPicked,
                                   std::int32_t& outMarker, std::int32_t listBottom,
                                   AgentId highlightedObject, std::int32_t highlightedIsland,
                                   std::int32_t& outEvent, const ClassListDisplayMode& mode) {
    outMarker = -1;
    outEvent = -1;
    // Comes before the display test, so the pointer's rest is tracked even while nothing can be
    // drawn.
    TrackPointerRest(pointerX, pointerY);
    DisplaySystem* display = services_.display;
    if (display == nullptr) {
        return true;
    }
    const std::uint32_t ms = platform::clock().MilliTime();
    const bool cursor = display->CursorVisible();
    const std::int32_t screenWidth = display->Width();
    DrawBearingRing(*display);
    D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f);
    display->GetCameraPosition(eye);
    FocusFromCamera(eye, display->GetCameraDirection());
    DrawFocusMarker(*display);
    DrawMapGrid(*display);
    std::int32_t markerTextX = 0;
    std::int32_t markerTextY = 0;
    if ((options & kMapMarkers) != 0) {
        DrawMapMarkers(mapValues_[0], mapValues_[1], pointerX, pointerY, outMarker, markerTextX, markerTextY,
                       false, true);
        display->FlushThreeDee(true, 1);
    }
    // Islands.
    const float f = std::clamp(std::fabs(eye.z), 20.0f, 50.0f) * 0.02f;
    std::int32_t hoveredSquare = -1;
    std::int32_t hoverX = 0;
    std::int32_t hoverY = 0;
    std::string hoveredName;
    bool islandHovered = false;
    bool highlightDrawn = false;
    for (Island* island = islands_.Front(); island != nullptr; island = islands_.Next(island)) {
        TheatrePosition at;
        island->GetTheatrePosition(&at);
        const Vector3 point = StatusMapPoint(mapValues_.data(), at);
        std::uint32_t colour = OwnerMapColour(island->Owner(), true);
        std::uint32_t bright = OwnerColour(island->Owner());
        if (island->FlagByte() != 0) {
            colour = BlinkOn(ms, 0x400) ? 0xff900090u : 0xff9000f0u;
            bright = 0xffff00ffu;
        }
        std::int32_t x = 0;
        std::int32_t y = 0;
        const bool projected = MapScreenPoint(point, x, y);
        // The first island in list order within 5 pixels wins, since islandHovered shuts out the
        // rest. Its position goes to DrawRestRing, and its square and name go to
        // DrawHoveredSquare.
        if (!islandHovered && cursor && projected && std::abs(pointerX - x) < 6 &&
            std::abs(pointerY - y) < 6) {
            islandHovered = true;
            outIsland = island->Index();
            hoveredSquare = SquareIndex(at.squareX, at.squareY);
            hoverX = x;
            hoverY = y;
            hoveredName = Capitalised(island->Name(), 64);
            colour = bright;
        }
        // f follows the camera's z, so that shapes don't shrink away as it climbs: 0.4 at 20 or
        // less, 0.7 at 35 and 1.0 at 50 or more. A SizeValue of 5 at z 35 gives 5 * 0.13 * 0.7 =
        // 0.455.
        display->ThreeDeeShape(IslandShape(), &point, static_cast<float>(island->SizeValue()) * 0.13f * f,
                               colour);
        if (island->Index() == highlightedIsland) {
            DrawHighlightSprite(point);
            highlightDrawn = true;
        }
        if ((options & kMapIslandNames) != 0 && projected) {
            display->Text(Capitalised(island->Name(), 64), kMapFont, x + 4, y - 6, -1, bright, 0, false);
        }
    }
    const MapListResult list =
        DrawMapObjects(pointerX, pointerY, f, islandHovered, outObject, outListPicked, listBottom,
                       highlightedObject, highlightDrawn, mode, screenWidth);
    mapListed_ = list.listed;
    mapUnlisted_ = list.unlisted;
    // The hovered square comes from an island first and from an object otherwise; a hovered marker
    // found further down replaces either.
    if (!islandHovered && list.hovered != nullptr) {
        hoveredSquare = SquareIndex(list.hovered->SquareX(), list.hovered->SquareY());
        hoveredName = Capitalised(list.hovered->GetName(), 64);
    }
    if ((options & kMapMarkers) != 0) {
        DrawMapMarkers(mapValues_[0], mapValues_[1], pointerX, pointerY, outMarker, markerTextX, markerTextY,
                       true, false);
        display->FlushThreeDee(true, 1);
    }
    if ((options & kMapEvents) != 0) {
        display->Flush2D();
        DisplayEventCanvas canvas(*display);
        DrawEventRows(
            canvas, pointerX, pointerY, screenWidth - 202, 122, 5, outEvent,
            [&](const RecentEvent& entry, std::int32_t fromX, std::int32_t fromY, std::uint32_t colour) {
                std::int32_t x = 0;
                std::int32_t y = 0;
                // An event whose place lies behind the camera or doesn't project gets no
                // connecting line.
                if (MapScreenPoint(StatusMapPoint(mapValues_.data(), entry.position), x, y)) {
                    canvas.Line(fromX, fromY, x, y, colour, colour);
                }
            });
    }
    // outIsland may still hold the caller's own value, so -1 is passed unless this call found an
    // island under the pointer.
    DrawRestRing(islandHovered ? outIsland : -1, hoverX, hoverY);
    // Hover texts: a marker's wins over an object's.
    if (outMarker != -1) {
        char text[128];
        GetMarkerText(outMarker, text, static_cast<std::int32_t>(sizeof text));
        std::string line =
            std::string(text) + " (" + core::getANSIString(services_.languageSlot, kTextMarker) + ")";
        display->SetHoverText(markerTextX, markerTextY, line.substr(0, 127).c_str(), 0);
        const MapMarker* marker = database_ != nullptr ? database_->GetMarker(outMarker) : nullptr;
        if (marker != nullptr) {
            hoveredSquare = SquareIndex(marker->position.squareX, marker->position.squareY);
        }
    } else if (!list.hoverText.empty()) {
        display->SetHoverText(list.textX, list.textY, list.hoverText.c_str(), 0);
    }
    if (list.listPicked && outListPicked != nullptr) {
        display->SetHoverText(pointerX - 106, pointerY + 3, "Click to go to this object", 0);
    }
    // The listing is left out while a marker is hovered, because the square is then the marker's
    // while hoveredName may still belong to an island or object.
    DrawHoveredSquare(hoveredSquare, outMarker == -1, hoveredName);
    display->RenderParticleSystems(-1);
    return true;
}

// Draws the agents that are of kind 5 or carry kFlagListed, and builds the text list at the right
// edge in the same walk. Hits on map shapes and hits on list rows are picked separately. It needs
// a display, which DrawTheatreMap has tested before the call.
ClientTheatre::MapListResult ClientTheatre::DrawMapObjects(std::int32_t pointerX, std::int32_t pointerY,
                                                           float f, bool islandHovered, AgentId& outObject,
                                                           AgentId* outListPicked, std::int32_t listBottom,
                                                           AgentId highlightedObject, bool highlightDrawn,
                                                           const ClassListDisplayMode& mode,
                                                           std::int32_t screenWidth) {
    DisplaySystem& display = *services_.display;
    const std::uint32_t ms = platform::clock().MilliTime();
    const bool cursor = display.CursorVisible();
    MapListResult result;
    std::int32_t listY = kListTop;
    std::int32_t drawn = 0;
    std::int32_t matching = 0;
    std::int32_t listLeft = screenWidth - 14;
    for (Agent* agent = agents_.Front(); agent != nullptr; agent = agents_.Next(agent)) {
        const std::int32_t kind = agent->Kind();
        if (kind != 5 && (agent->Flags() & Agent::kFlagListed) == 0) {
            continue;
        }
        TheatrePosition at;
        agent->GetTheatrePosition(&at);
        const Vector3 point = StatusMapPoint(mapValues_.data(), at);
        std::uint32_t colour = OwnerMapColour(agent->Owner(), false);
        const ThreeDeeShapeRecord* shape = PyramidShape();
        if (kind == 2) {
            // Keeps only the top two bits of each colour channel, which gives a darker shade: 0xd0
            // becomes 0xc0 and 0x30 becomes 0.
            colour &= 0xffc0c0c0u;
            shape = agent->ClassId() == 56 ? TowerShape() : BlockShape();
        }
        std::int32_t x = 0;
        std::int32_t y = 0;
        const bool projected = MapScreenPoint(point, x, y);
        if (result.hovered == nullptr && !islandHovered && cursor && projected &&
            std::abs(pointerX - x) <= 4 && std::abs(pointerY - y) <= 4) {
            result.hovered = agent;
            outObject = agent->Id();
            result.textX = x + 5;
            result.textY = y - 5;
            colour = 0xffffffffu;
            result.hoverText = ObjectHoverText(*agent);
        }
        const MotionController* motion = agent->Motion();
        const bool moving = motion != nullptr && motion->GetStateFlag(0);
        if (moving) {
            const Vector3 velocity = agent->GetVelocity();
            const D3DXVECTOR3 end(point.x + 0.5f * velocity.x * mapValues_[3],
                                  point.y + 0.5f * velocity.y * mapValues_[4],
                                  (velocity.z - point.z) * mapValues_[5]);
            display.TwoColorLine3D(point, end, 0xffffffffu, 0xff404040u);
        }
        DrawTargetLine(*agent, point);
        display.ThreeDeeShape(shape, &point, (kind == 5 ? 0.35f : 0.2f) * f,
                              kind == 5 ? 0xff008028u : colour);
        // This by-value flag comes in true when an island already carries the highlight sprite,
        // and then no object gets one.
        if (!highlightDrawn && agent->Id() == highlightedObject) {
            DrawHighlightSprite(point);
            highlightDrawn = true;
        }
        if (!PassesClassListFilter(*agent, mode)) {
            continue;
        }
        // Counted before the tests for room and projection, so the objects that those tests drop
        // make up the unlisted number.
        ++matching;
        // Leaves space for the last row and the header beneath it. With listBottom at 400, rows
        // start at 280, 292 and so on up to 376, nine in all. An object that didn't project is
        // dropped as well, since its row needs x and y for the connecting line.
        if (listY >= listBottom - 23 || !projected) {
            continue;
        }
        std::string name = Capitalised(agent->GetName(), 56);
        if (moving) {
            name += " (m)";
        }
        const std::int32_t textWidth = display.TextWidth(name, kMapFont, 0);
        const std::int32_t left = screenWidth - textWidth - 18;
        // The upper bounds are exclusive, so a pointer on the border between two rows matches only
        // the lower one.
        const bool picked = !result.listPicked && cursor && pointerX >= left + 4 &&
                            pointerX < screenWidth - 10 && pointerY >= listY && pointerY < listY + kListRow;
        std::uint32_t start = 0x80000040u;
        std::uint32_t end = 0x80004090u;
        if (picked) {
            result.listPicked = true;
            if (outListPicked != nullptr) {
                *outListPicked = agent->Id();
            }
            // Pulses once a second. At ms % 1000 = 250 the wave reaches 256, one more than a byte
            // holds, and the clamp keeps it from spilling into the next colour channel; the start
            // colour is then 0x8000ffff.
            const float wave = std::sin(kTwoPi * static_cast<float>(ms % 1000) / 1000.0f) * 128.0f + 128.0f;
            const std::uint32_t byte = static_cast<std::uint32_t>(std::clamp(wave, 0.0f, 255.0f));
            start = 0x80000000u | (byte << 8) | byte;
            end = 0x800090d0u;
        }
        display.TwoColorLine(x, y, left, listY + 6, start, end);
        display.Text(name, kMapFont, left + 4, listY, -1, picked ? 0xff00ffffu : 0xff00d040u, 0, false);
        listLeft = std::min(listLeft, left + 4);
        listY += kListRow;
        ++drawn;
    }
    result.listed = drawn;
    result.unlisted = matching - drawn;
    if (drawn > 0) {
        std::string header = core::getANSIString(services_.languageSlot, kTextListHeader);
        core::ReplaceStarLong(header, drawn);
        core::ReplaceStarLong(header, matching - drawn);
        const std::int32_t width = display.TextWidth(header, kMapFont, 0);
        // The two rules reach left to the wider of the header and the longest row, whose text
        // start listLeft has tracked.
        const std::int32_t left = std::min(listLeft, screenWidth - 14 - width);
        display.Text(header, kMapFont, screenWidth - 14 - width, listY + 2, -1, 0xff80ffffu, 0, false);
        display.Line(left, listY, screenWidth - 14, listY, 0xffffffffu);
        display.Line(left, kListTop - 2, screenWidth - 14, kListTop - 2, 0xffffffffu);
    }
    return result;
}

// Own objects show their class in brackets, left empty if the class has no name. Owners 0 and -1
// give the bare object name, and for the rest the player is named, with Ally added where it
// applies. snprintf cuts the text at 255 characters.
std::string ClientTheatre::ObjectHoverText(Agent& agent) {
    char text[256];
    const std::int32_t owner = agent.Owner();
    if (owner == ownPlayer_) {
        const char* className = classes_.GetClassName(agent.ClassId());
        std::snprintf(text, sizeof text, "%s (%s)", agent.GetName(), className != nullptr ? className : "");
        return text;
    }
    if (owner == 0 || owner == -1) {
        return agent.GetName();
    }
    char name[49];
    GetPlayerDisplayName(owner, name, static_cast<std::int32_t>(sizeof name));
    std::snprintf(text, sizeof text, "%s (Owned by %s%s)", agent.GetName(), name,
                  IsAlly(owner) ? " - Ally" : "");
    return text;
}

// Draws nothing unless targetLines_ is on, the class is one of the four tested here, the state
// bits say it is aiming, the target is found and both ends project.
void ClientTheatre::DrawTargetLine(Agent& agent, const Vector3& point) {
    const std::int32_t c = agent.ClassId();
    if (!targetLines_ || (c != 57 && c != 63 && c != 97 && c != 119)) {
        return;
    }
    float values[4] = {};
    // The floats carry whole numbers: value 1 the state bits, value 2 the target's id and value 3
    // its revision. Refusing non-finite values and those beyond 2.0e9 keeps the casts below within
    // int32, which ends at 2147483647.
    for (std::int32_t i = 1; i < 4; ++i) {
        if (!agent.GetSVAR(i, values[i]) || !std::isfinite(values[i]) || std::fabs(values[i]) > 2.0e9f) {
            return;
        }
    }
    const auto bits = static_cast<std::int32_t>(values[1]);
    // The two-bit field must equal 01. Classes 97 and 63 keep it in bits 4 and 5, so 0x10 passes
    // and 0x30 doesn't; the other two use bits 2 and 3, so 4 passes and 12 doesn't.
    const bool aiming = (c == 97 || c == 63) ? (bits & 0x30) == 0x10 : (bits & 0x0c) == 4;
    Agent* target =
        aiming
            ? FindAgent(AgentId{static_cast<std::int32_t>(values[3]), static_cast<std::int32_t>(values[2])})
            : nullptr;
    TheatrePosition at;
    if (target == nullptr || !target->GetTheatrePosition(&at)) {
        return;
    }
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    if (MapScreenPoint(point, x0, y0) && MapScreenPoint(StatusMapPoint(mapValues_.data(), at), x1, y1)) {
        services_.display->ThickLine(x0, y0, x1, y1, 4, 12, 12, 0xa050a026u);
    }
}

void ClientTheatre::DrawRestRing(std::int32_t island, std::int32_t x, std::int32_t y) {
    // Only a theatre with its pop-up controller shows the pop-up and the ring.
    if (mapObjects_ == nullptr) {
        return;
    }
    // TrackPointerRest restarts this clock when the pointer moves, so it has to run earlier in the
    // same frame.
    const bool rested = restWatch_.Seconds() > kRestSeconds;
    if (island != -1 && rested) {
        mapObjects_->HoverIsland(island, x + 4, y + 5);
        return;
    }
    // Reached when no island is hovered or the rest is still too short: the controller is told
    // there is no island, and the ring may then show the wait.
    mapObjects_->HoverIsland(-1, -1, -1);
    DisplaySystem* display = services_.display;
    // Asking for more than one unchanged frame holds the ring back until the pointer has stayed
    // put for two frames running.
    if (island == -1 || !pointerUnchanged_ || unchangedFrames_ <= 1 || display == nullptr ||
        mapObjects_->IsShowingIsland(island)) {
        return;
    }
    // The part of the turn filled so far. At 0.125 s it is pi, and wedges 0 to 7 of the 16 pass
    // the test in the loop.
    const float reach = std::min(static_cast<float>(restWatch_.Seconds()) * 4.0f, 1.0f) * kTwoPi;
    // Half of a sixteenth of a turn less 0.02, which leaves a gap of 0.04 radians between
    // neighbouring wedges.
    const float half = kTwoPi / 32.0f - 0.02f;
    for (std::int32_t k = 0; k < kWedges; ++k) {
        const float a = static_cast<float>(k) * kTwoPi / kWedges;
        if (a + half > reach) {
            break;
        }
        // Screen y grows downwards, so the cosine is subtracted; the ring starts at the top and
        // fills clockwise. Each wedge has its tip 12 pixels from the centre and its base corners
        // at 28.
        display->Triangle(x + Round(12.0f * std::sin(a)), y - Round(12.0f * std::cos(a)),
                          x + Round(28.0f * std::sin(a - half)), y - Round(28.0f * std::cos(a - half)),
                          x + Round(28.0f * std::sin(a + half)), y - Round(28.0f * std::cos(a + half)),
                          0xff0050a0u);
    }
}

// A negative square, or one that SquareCoords rejects, draws nothing, so callers can pass -1 for
// no hover.
void ClientTheatre::DrawHoveredSquare(std::int32_t square, bool listing, const std::string& name) {
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    DisplaySystem* display = services_.display;
    if (display == nullptr || square < 0 || !SquareCoords(square, sx, sy)) {
        return;
    }
    const float cw = mapValues_[0];
    const float ch = mapValues_[1];
    // Square (0, 0) is centred at (-65, 65), columns step right and rows step down. With cells 10
    // wide and 10 high, square (2, 3) lies at (-45, 35).
    const D3DXVECTOR3 centre(static_cast<float>(sx) * cw - 65.0f, -(static_cast<float>(sy) * ch - 65.0f),
                             0.0f);
    display->ThreeDeeShape(SquareBoxShape(), &centre, cw, 0xff000000u);
    const float hx = cw / 2.0f;
    const float hy = ch / 2.0f;
    const D3DXVECTOR3 corners[4] = {{centre.x - hx, centre.y - hy, 0.0f},
                                    {centre.x + hx, centre.y - hy, 0.0f},
                                    {centre.x + hx, centre.y + hy, 0.0f},
                                    {centre.x - hx, centre.y + hy, 0.0f}};
    // The modulo joins the fourth corner back to the first and so closes the outline.
    for (int i = 0; i < 4; ++i) {
        display->Line3D(corners[i], corners[(i + 1) % 4], 0xff000070u);
    }
    display->FlushThreeDee(true, 1);
    if (listing) {
        // An empty name is passed on as null, which the panel's title shows as Unknown.
        DrawSquareListing(square, name.empty() ? nullptr : name.c_str());
    }
}

}  // namespace client
