#pragma once

// The arithmetic of the world views' maps, kept apart from their drawing so
// that each rule can be checked without a display: where a square lands on a
// flat map, bearings, the status map's focus from the camera ray, the range
// map's rings and the scanner's mapping.

#include <cstddef>
#include <cstdint>

#include "client/world/WorldTypes.h"

namespace client {

inline constexpr float kTwoPi = 6.2831853f;

// The six values the agent class list window selects and the status map's
// object list filters by.
struct ClassListDisplayMode {
    std::int32_t reserved = 0;
    std::int32_t classFilter = -1;
    std::int32_t kindFilter = -1;
    std::int32_t mode = 1;
    std::int32_t parameter = 0;
    std::int32_t threshold = 0;

    constexpr bool operator==(const ClassListDisplayMode&) const = default;
};

// A screen coordinate truncated to whole pixels; a value beyond what a
// screen holds (or not a number) is clamped before the conversion.
std::int32_t ToPixel(float value);

// A flat map of the whole grid in a square area of the screen.
struct FlatMapArea {
    float centreX = 0.0f;
    float centreY = 0.0f;
    float halfSize = 0.0f;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float squareSize = 0.0f;

    // False for an area of size 0, an empty grid or a square of size 0: such a
    // map draws and measures nothing.
    bool Valid() const { return cellWidth > 0.0f && cellHeight > 0.0f && squareSize > 0.0f; }
};

// The map of a grid of `width` x `height` squares with half-size `halfSize`
// round (centreX, centreY); not Valid() when anything is 0 or not finite.
FlatMapArea MakeFlatMapArea(float centreX, float centreY, float halfSize, std::int32_t width,
                            std::int32_t height, float squareSize);

// A place on a flat map, truncated to whole pixels.
void FlatMapPoint(const FlatMapArea& area, std::int32_t squareX, std::int32_t squareY, float x, float y,
                  std::int32_t& outX, std::int32_t& outY);

// Radians from north, clockwise, in [0, 2 pi), from (fromX, fromY) towards
// (toX, toY) on a screen whose y grows downwards.
float ScreenBearing(float fromX, float fromY, float toX, float toY);

// Owner rows of the colour tables, tested in this order.
enum class OwnerRow : std::int32_t { kOwn = 0, kAlly = 1, kUnclaimed = 2, kNature = 3, kOther = 4 };
std::uint32_t OwnerColourFor(OwnerRow relation);
std::uint32_t OwnerMapColourFor(OwnerRow relation, bool island);

// The status map's focus from the camera: the line through the eye along its
// direction (both ways) meets the map plane z = 0. False and `focus` kept when
// the line runs parallel to the plane; else the point clamped to the map,
// `clamped` telling whether it had to be.
bool MapFocusFromRay(const Vector3& eye, const Vector3& direction, std::int32_t gridWidth,
                     std::int32_t gridHeight, float cellWidth, float cellHeight, Vector3& focus,
                     bool& clamped);

// A place of the theatre on the status map (the theatre's MapDrawingValues).
Vector3 StatusMapPoint(const float* mapValues, const TheatrePosition& position);

// The squares a range map shows round its object.
struct RangeMapRings {
    // Rings the range reaches (m) and rings shown at the zoom (n, 1..m).
    std::int32_t reach = 1;
    std::int32_t shown = 1;
    bool zoomable = false;
};

// False for a range or square size that is negative, zero-sized or not
// finite. The rings never exceed what the grid holds, so a huge range cannot
// ask for more squares than exist.
bool ComputeRangeMapRings(float range, float squareSize, float zoom, std::int32_t gridWidth,
                          std::int32_t gridHeight, RangeMapRings& out);

// Moves the end of a segment that leaves the rectangle back onto its edge
// along the segment; the end's y. Null outs are skipped.
std::int32_t ClipSegmentEnd(std::int32_t* outX, std::int32_t* outY, std::int32_t startX, std::int32_t startY,
                            std::int32_t endX, std::int32_t endY, std::int32_t left, std::int32_t top,
                            std::int32_t right, std::int32_t bottom);

// " (%ldh:%02ldm.%02lds)" for `seconds`.
void FormatTravelTime(std::int32_t seconds, char* buffer, std::int32_t size);
// The status map's bearing label at the end of ring step `step` (of 64): whole degrees, three digits.
void BearingRingLabel(std::int32_t step, char* buffer, std::size_t size);

// Makes a class name plural: "es" after s or x, a final y becomes "ies",
// otherwise "s"; a name of one character stays as it is.
void AppendPluralEnding(char* name, std::int32_t size);

// The blink phase of the millisecond clock: true while `bit` is set.
inline bool BlinkOn(std::uint32_t milliseconds, std::uint32_t bit) {
    return (milliseconds & bit) != 0;
}

}  // namespace client
