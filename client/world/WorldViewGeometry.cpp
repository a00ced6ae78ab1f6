/*
 * Holds the arithmetic behind the world's maps and views: placing squares on a flat map, finding
 * where a view ray meets the map plane, bearings, range rings, line clipping, owner colours and
 * short texts. The functions keep no state and draw nothing; results go back by value or through
 * the caller's references and buffers. Odd input such as a non-finite float is mostly met by
 * clamping or a false answer, and ToPixel guards the conversions from float to pixel.
 */
#include "client/world/WorldViewGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace client {
namespace {

// The three tables share one row order, that of OwnerRow. The lookups index them without a range
// check, so a new relation needs an entry in each table.
constexpr std::uint32_t kOwnerColours[] = {0xff60ff50u, 0xfff09000u, 0xff4096ffu, 0xff00c080u, 0xffff6030u};
constexpr std::uint32_t kIslandMapColours[] = {0xff30c020u, 0xffc07000u, 0xff0020ffu, 0xff0080d0u,
                                               0xfff02000u};
constexpr std::uint32_t kObjectMapColours[] = {0xff00ffffu, 0xffffc000u, 0xffffff00u, 0xff0080d0u,
                                               0xffffff00u};

}  // namespace

// Converting a float outside the int32 range is undefined in C++, hence the limit of a thousand
// million either way. The negated comparison is also true for NaN, which therefore becomes the
// lower limit.
std::int32_t ToPixel(float value) {
    constexpr float kLimit = 1.0e9f;
    if (!(value > -kLimit)) {
        return static_cast<std::int32_t>(-kLimit);
    }
    return static_cast<std::int32_t>(std::min(value, kLimit));
}

// Bad sizes return an area holding only its centre, and FlatMapPoint then puts every place on that
// centre. The negated comparisons catch NaN as well as zero and negative sizes.
FlatMapArea MakeFlatMapArea(float centreX, float centreY, float halfSize, std::int32_t width,
                            std::int32_t height, float squareSize) {
    FlatMapArea area;
    area.centreX = centreX;
    area.centreY = centreY;
    if (!(halfSize > 0.0f) || !std::isfinite(halfSize) || width < 1 || height < 1 || !(squareSize > 0.0f) ||
        !std::isfinite(squareSize)) {
        return area;
    }
    area.halfSize = halfSize;
    area.cellWidth = 2.0f * halfSize / static_cast<float>(width);
    area.cellHeight = 2.0f * halfSize / static_cast<float>(height);
    area.squareSize = squareSize;
    return area;
}

void FlatMapPoint(const FlatMapArea& area, std::int32_t squareX, std::int32_t squareY, float x, float y,
                  std::int32_t& outX, std::int32_t& outY) {
    if (!area.Valid()) {
        outX = ToPixel(area.centreX);
        outY = ToPixel(area.centreY);
        return;
    }
    // With centre 100, half size 50 and ten squares across, a cell is 10 wide. Square 3 with an
    // offset of half a square gives 100 + 30 - 50 + 5 = 85. In y the offset is subtracted: the
    // same numbers give 75, because squares count down the screen while the offset inside one runs
    // up.
    outX = ToPixel(area.centreX + static_cast<float>(squareX) * area.cellWidth - area.halfSize +
                   x * area.cellWidth / area.squareSize);
    outY = ToPixel(area.centreY + static_cast<float>(squareY) * area.cellHeight - area.halfSize -
                   y * area.cellHeight / area.squareSize);
}

// Zero points up the screen and the angle grows clockwise: a target directly to the right gives a
// quarter turn. Adding a full turn to a tiny negative angle can round to the full turn itself, so
// the last line folds that back to 0 and the result stays below it.
float ScreenBearing(float fromX, float fromY, float toX, float toY) {
    float bearing = std::atan2(toX - fromX, fromY - toY);
    if (bearing < 0.0f) {
        bearing += kTwoPi;
    }
    return bearing >= kTwoPi ? 0.0f : bearing;
}

std::uint32_t OwnerColourFor(OwnerRow relation) {
    return kOwnerColours[static_cast<std::size_t>(relation)];
}

std::uint32_t OwnerMapColourFor(OwnerRow relation, bool island) {
    const std::size_t row = static_cast<std::size_t>(relation);
    return island ? kIslandMapColours[row] : kObjectMapColours[row];
}

// Only a ray parallel to the plane or a non-finite z fails; `focus` is then left alone although
// `clamped` is set. The line is followed in both directions, so a plane behind the eye still gives
// a point.
bool MapFocusFromRay(const Vector3& eye, const Vector3& direction, std::int32_t gridWidth,
                     std::int32_t gridHeight, float cellWidth, float cellHeight, Vector3& focus,
                     bool& clamped) {
    if (direction.z == 0.0f || !std::isfinite(direction.z) || !std::isfinite(eye.z)) {
        clamped = true;
        return false;
    }
    // The plane z = 0 with normal (0, 0, -1), met anywhere along the line.
    const float t = -eye.z / direction.z;
    float x = eye.x + t * direction.x;
    float y = eye.y + t * direction.y;
    // The halving is done in integers: a grid nine squares wide allows four cells either side of
    // the centre.
    const float limitX = static_cast<float>(gridWidth / 2) * cellWidth;
    const float limitY = static_cast<float>(gridHeight / 2) * cellHeight;
    const float clampedX = std::clamp(std::isfinite(x) ? x : 0.0f, -limitX, limitX);
    const float clampedY = std::clamp(std::isfinite(y) ? y : 0.0f, -limitY, limitY);
    // A NaN coordinate was replaced by 0 above and compares unequal to it, so it is reported as
    // clamped too.
    clamped = clampedX != x || clampedY != y;
    focus = Vector3(clampedX, clampedY, 0.0f);
    return true;
}

// `m` must hold at least six floats: the size of a square in x and y, a shift shared by both axes,
// then the scales for the offsets x, y and z. Square y and z change sign on the way.
Vector3 StatusMapPoint(const float* m, const TheatrePosition& p) {
    return Vector3(p.x * m[3] + (static_cast<float>(p.squareX) * m[0] - m[2]),
                   p.y * m[4] - (static_cast<float>(p.squareY) * m[1] - m[2]), -(p.z * m[5]));
}

bool ComputeRangeMapRings(float range, float squareSize, float zoom, std::int32_t gridWidth,
                          std::int32_t gridHeight, RangeMapRings& out) {
    if (!std::isfinite(range) || range < 0.0f || !std::isfinite(squareSize) || !(squareSize > 0.0f)) {
        return false;
    }
    // Any square of the grid lies within this many rings of any other.
    const double most = std::max<double>(1.0, static_cast<double>(std::max(gridWidth, gridHeight)) - 1.0);
    // With range 25000 and square size 1000 this is floor(2.5 + 1) = 3 rings on a large enough
    // grid; a zoom of 0.5 then shows ceil(1.5) = 2. The cap by grid size comes before the cast, so
    // a huge range cannot overflow the integer.
    const double reach = std::min(most, std::floor(static_cast<double>(range) * 0.1 / squareSize + 1.0));
    out.reach = static_cast<std::int32_t>(std::max(1.0, reach));
    const double fraction = std::isfinite(zoom) ? std::clamp(static_cast<double>(zoom), 0.0, 1.0) : 0.0;
    const double shown = std::ceil(static_cast<double>(out.reach) * fraction);
    out.shown = std::clamp(static_cast<std::int32_t>(shown), 1, out.reach);
    out.zoomable = out.reach > 1;
    return true;
}

// Only the end is moved; the start is taken to lie inside the box. From (0, 0) to (200, 100) in a
// box 100 wide and 40 high, the x limit gives (100, 50), then the bottom limit gives (80, 40). A
// vertical line has no slope and just has its y clamped.
std::int32_t ClipSegmentEnd(std::int32_t* outX, std::int32_t* outY, std::int32_t startX, std::int32_t startY,
                            std::int32_t endX, std::int32_t endY, std::int32_t left, std::int32_t top,
                            std::int32_t right, std::int32_t bottom) {
    std::int32_t x = endX;
    std::int32_t y = endY;
    if (endX == startX) {
        y = std::clamp(endY, std::min(top, bottom), std::max(top, bottom));
    } else {
        const float slope = static_cast<float>(endY - startY) / static_cast<float>(endX - startX);
        float dx = static_cast<float>(endX - startX);
        if (endX > right) {
            dx = static_cast<float>(right - startX);
        } else if (endX < left) {
            dx = static_cast<float>(left - startX);
        }
        float dy = dx * slope;
        const float sy = static_cast<float>(startY);
        if (sy + dy > static_cast<float>(bottom)) {
            dy = static_cast<float>(bottom) - sy;
            dx = slope != 0.0f ? dy / slope : dx;
        } else if (sy + dy < static_cast<float>(top)) {
            dy = static_cast<float>(top) - sy;
            dx = slope != 0.0f ? dy / slope : dx;
        }
        x = ToPixel(static_cast<float>(startX) + dx);
        y = ToPixel(sy + dy);
    }
    if (outX != nullptr) {
        *outX = x;
    }
    if (outY != nullptr) {
        *outY = y;
    }
    return y;
}

// The circle has 64 steps and the label names the end of a step, cut to whole degrees: step 0
// reads 005 and step 63 reads 359.
void BearingRingLabel(std::int32_t step, char* buffer, std::size_t size) {
    constexpr float kRingStep = 0.09817469f;
    constexpr float kLabelDegrees = 57.295f;
    const float angle = static_cast<float>(std::clamp(step, 0, 63) + 1) * kRingStep;
    std::snprintf(buffer, size, "%03ld", static_cast<long>(angle * kLabelDegrees));
}

// 3725 seconds read " (1h:02m.05s)", with the leading space so that it can follow a name. Negative
// times count as 0.
void FormatTravelTime(std::int32_t seconds, char* buffer, std::int32_t size) {
    if (buffer == nullptr || size < 1) {
        return;
    }
    const std::int32_t s = std::max(seconds, 0);
    std::snprintf(buffer, static_cast<std::size_t>(size), " (%ldh:%02ldm.%02lds)",
                  static_cast<long>(s / 3600), static_cast<long>(s / 60 % 60), static_cast<long>(s % 60));
}

// Works in place within `size` bytes: "Factory" becomes "Factories" and "Box" becomes "Boxes".
// Names of one character or none, and buffers without a terminator, stay as they are.
void AppendPluralEnding(char* name, std::int32_t size) {
    if (name == nullptr || size < 1) {
        return;
    }
    const std::size_t length = strnlen(name, static_cast<std::size_t>(size));
    if (length <= 1 || length >= static_cast<std::size_t>(size)) {
        return;
    }
    const char last = name[length - 1];
    const char* ending = "s";
    std::size_t keep = length;
    if (last == 's' || last == 'x' || last == 'S' || last == 'X') {
        ending = "es";
    } else if (last == 'y' || last == 'Y') {
        ending = "ies";
        keep = length - 1;
    }
    const std::size_t added = std::strlen(ending);
    // The whole ending and its terminator must fit, or the name is left unchanged: "Box" needs six
    // bytes.
    if (keep + added + 1 > static_cast<std::size_t>(size)) {
        return;
    }
    std::memcpy(name + keep, ending, added + 1);
}

}  // namespace client
