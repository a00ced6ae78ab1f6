#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/WorldWire.h"

// Own ships sailing where the in-world menu sends them: to one island (order
// 0), home (order 7) or along a trading route's islands (order 36). The peer keeps where each
// ship is; when a leg's sailing time is up the ship lies at that island and
// is steered on to the next. Answers before the order script, for its own
// ships only.
namespace peers {

class VoyageScript {
public:
    using Clock = std::chrono::steady_clock;

    struct Ship {
        std::int32_t rev = 1;
        std::int32_t slot = 0;
        std::int32_t squareX = 0;
        std::int32_t squareY = 0;
        float offsets[3] = {};
    };
    struct Settings {
        std::vector<IslandFields> islands;
        std::vector<Ship> ships;
        float squareSize = 1000.0f;
        // Units a second: the slowest ship's top speed, so that no ship is
        // steered on before it reached its stop.
        float speed = 5.0f;
        float arrivalRadius = 30.0f;            // the ship stops this far from the island
        std::chrono::milliseconds slack{3000};  // turning and getting under way
        std::int32_t homeIsland = -1;           // where "return home" sails to; -1 none
        std::uint32_t playersOnline = 0;        // the count each steering message carries
        // A ship reached a stop (the world keeps it there) or set out (its goal).
        std::function<void(const Ship&, const std::optional<MoveGoalFields>&)> moved;
    };

    static constexpr std::uint32_t kGoToIsland = 0;
    static constexpr std::uint32_t kReturnHome = 7;
    static constexpr std::uint32_t kRoute = 36;

    explicit VoyageScript(Settings settings);

    // Orders 0, 7 and 36 for its ships; nothing for any other message.
    std::optional<ScriptAnswer> Answer(const MessageSeen& message, Clock::time_point now = Clock::now());
    // Ships whose leg is done: the steering toward their next stop.
    std::vector<Bytes> Due(Clock::time_point now);

    std::optional<Ship> Where(std::int32_t slot) const;
    // The islands still ahead of a ship, the one it sails to first.
    std::vector<std::int32_t> StopsAhead(std::int32_t slot) const;

    // The islands a route order's five values ask for, in sailing order:
    // the legs, then back to the first for a repeat count of 1, or the legs
    // that many times over; nothing when a value is not a whole number that
    // fits 24 bits or the leg count is not 1 to 4.
    static std::optional<std::vector<std::int32_t>> RouteStops(const std::vector<std::uint32_t>& values);

private:
    struct Voyage {
        std::vector<std::int32_t> stops;
        Clock::time_point legEnds;
    };

    const IslandFields* FindIsland(std::int32_t index) const;
    // Sets out for the first stop; false when no stop is a known island.
    bool SetOut(std::size_t ship, Clock::time_point now, std::vector<Bytes>& messages);

    mutable std::mutex mutex_;
    Settings settings_;
    std::vector<std::optional<Voyage>> voyages_;  // per ship
};

}  // namespace peers
