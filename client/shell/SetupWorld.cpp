/*
 * Checks the sizes in a session set-up message and keeps those needed to place islands and convert
 * square indices. Create is the gate: the range checks and the index arithmetic rely on the bounds
 * it enforces.
 */
#include "client/shell/SetupWorld.h"

#include <cmath>

namespace client {

std::unique_ptr<SetupWorld> SetupWorld::Create(const SessionSetupMsg& setup) {
    // Zero is refused and the limit itself accepted, so a grid side may be 1 to 4096. The largest
    // grid then has 16777216 squares, which keeps square indices well within int32.
    const auto within = [](std::int32_t value, std::int32_t limit) { return value > 0 && value <= limit; };
    // The isfinite tests are needed beside the sign tests: NaN compares false with 0 and infinity
    // is above it, so both would get past "<= 0" alone.
    if (!within(setup.gridWidth, kMaxGridSide) || !within(setup.gridHeight, kMaxGridSide) ||
        !within(setup.playerTableSize, kMaxTable) || !within(setup.islandTableSize, kMaxTable) ||
        !within(setup.agentTableSize, kMaxTable) || !std::isfinite(setup.squareSize) ||
        setup.squareSize <= 0.0f || !std::isfinite(setup.scale) || setup.scale <= 0.0f) {
        return nullptr;
    }
    auto world = std::make_unique<SetupWorld>();
    world->width_ = setup.gridWidth;
    world->height_ = setup.gridHeight;
    world->players_ = setup.playerTableSize;
    world->islands_ = setup.islandTableSize;
    world->agents_ = setup.agentTableSize;
    return world;
}

bool SetupWorld::CreateIslandFS(std::int32_t island, std::int32_t squareX, std::int32_t squareY) const {
    return island >= 0 && island < islands_ && squareX >= 0 && squareX < width_ && squareY >= 0 &&
           squareY < height_;
}

void SetupWorld::SetGameClock(std::int32_t seconds, std::int32_t ticksPerSecond) {
    gameSeconds_ = seconds;
    ticksPerSecond_ = ticksPerSecond;
}

// Undoes SquareIndex, which is x + y * width: with a width of 100, square 205 gives x 5 and y 2. A
// world not made by Create has width 0 and yields 0, 0 instead of dividing by zero.
void SetupWorld::SquareCoords(std::int32_t square, std::int32_t& x, std::int32_t& y) const {
    x = width_ > 0 ? square % width_ : 0;
    y = width_ > 0 ? square / width_ : 0;
}

}  // namespace client
