#pragma once

#include <cstdint>
#include <memory>

#include "client/shell/NegotiationRecords.h"
#include "client/shell/ShellSeams.h"

namespace client {

// The world the session set-up builds until the client theatre exists: the
// grid, the tables' sizes and the game clock, checked against sane limits.
class SetupWorld final : public WorldSeam {
public:
    static constexpr std::int32_t kMaxGridSide = 4096;
    static constexpr std::int32_t kMaxTable = 1 << 20;

    // Null when the set-up's sizes cannot make a world.
    static std::unique_ptr<SetupWorld> Create(const SessionSetupMsg& setup);

    // The home island in its list form; false when it does not fit the world.
    bool CreateIslandFS(std::int32_t island, std::int32_t squareX, std::int32_t squareY) const;
    std::int32_t SquareIndex(std::int32_t x, std::int32_t y) const { return x + y * width_; }
    void SetGameClock(std::int32_t seconds, std::int32_t ticksPerSecond);

    double GameClockSeconds() const override { return gameSeconds_; }
    void SquareCoords(std::int32_t square, std::int32_t& x, std::int32_t& y) const override;
    std::int32_t GridWidth() const override { return width_; }
    std::int32_t GridHeight() const override { return height_; }
    std::int32_t PlayerTableSize() const override { return players_; }
    std::int32_t IslandTableSize() const { return islands_; }

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t players_ = 0;
    std::int32_t islands_ = 0;
    std::int32_t agents_ = 0;
    double gameSeconds_ = 0.0;
    std::int32_t ticksPerSecond_ = 0;
};

}  // namespace client
