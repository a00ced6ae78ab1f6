/*
 * Sails the peer's own ships from stop to stop. Answer turns an order into a list of stops, stores
 * it as the ship's voyage and returns the steering for the first leg; Due puts ships whose leg
 * time is up at their stop and steers them on. Both go through SetOut, which picks the next stop
 * and times the leg. settings_.ships and voyages_ share one index, and mutex_ guards both.
 */
#include "tests/peers/game_server/VoyageScript.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "tests/peers/game_server/OrderScript.h"
#include "tests/peers/game_server/RefusalCodes.h"

namespace peers {
namespace {

constexpr std::uint32_t kMoveBits = 0x11;  // under way, toward the goal
constexpr std::int32_t kMaxLegs = 4;
constexpr float kWordLimit = 16777216.0f;  // a float holds whole numbers exactly below 2^24

// A whole number carried as a float, below 2^24; nothing otherwise.
std::optional<std::uint32_t> Word24(std::uint32_t word) {
    // The word holds the bits of a float, not an integer: 0x40A00000 is 5.0 and gives 5.
    const float value = std::bit_cast<float>(word);
    if (!std::isfinite(value) || value < 0.0f || value >= kWordLimit || std::floor(value) != value) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

// voyages_ is sized from settings_, as the parameter has been moved from by then; this needs
// settings_ to be declared before voyages_.
VoyageScript::VoyageScript(Settings settings)
    : settings_(std::move(settings)), voyages_(settings_.ships.size()) {}

std::optional<std::vector<std::int32_t>> VoyageScript::RouteStops(const std::vector<std::uint32_t>& values) {
    if (values.size() < 5) {
        return std::nullopt;
    }
    const std::optional<std::uint32_t> header = Word24(values[4]);
    if (!header) {
        return std::nullopt;
    }
    // The header packs the leg count from bit 16 up and the repeat count in its low byte: 196609
    // is 0x030001, three legs with repeat 1. The limit of four keeps the leg index below the
    // header's own place, 4.
    const auto legCount = static_cast<std::int32_t>(*header >> 16);
    const std::uint32_t repeat = *header & 0xFF;
    if (legCount < 1 || legCount > kMaxLegs) {
        return std::nullopt;
    }
    std::vector<std::int32_t> legs;
    for (std::int32_t i = 0; i < legCount; ++i) {
        const std::optional<std::uint32_t> leg = Word24(values[static_cast<std::size_t>(i)]);
        if (!leg) {
            return std::nullopt;
        }
        legs.push_back(static_cast<std::int32_t>(*leg & 0x1FFF));
    }
    std::vector<std::int32_t> stops = legs;
    // Repeat 1 sails legs 5, 6, 8 as 5, 6, 8, 6, 5, and adds nothing to a single leg. Repeat 0
    // sails the legs once, repeat 2 twice.
    if (repeat == 1) {
        stops.insert(stops.end(), legs.rbegin() + 1, legs.rend());
    } else {
        for (std::uint32_t pass = 1; pass < repeat; ++pass) {
            stops.insert(stops.end(), legs.begin(), legs.end());
        }
    }
    return stops;
}

const IslandFields* VoyageScript::FindIsland(std::int32_t index) const {
    return IslandNumbered(settings_.islands, index);
}

// Needs a voyage at index and mutex_ held. The ship's stored position is the start of the leg and
// stays unchanged until Due moves it.
bool VoyageScript::SetOut(std::size_t index, Clock::time_point now, std::vector<Bytes>& messages) {
    Voyage& voyage = *voyages_[index];
    Ship& ship = settings_.ships[index];
    // Stops that name no island are passed by.
    while (!voyage.stops.empty() && FindIsland(voyage.stops.front()) == nullptr) {
        voyage.stops.erase(voyage.stops.begin());
    }
    if (voyage.stops.empty()) {
        voyages_[index].reset();
        return false;
    }
    const IslandFields& island = *FindIsland(voyage.stops.front());
    MoveGoalFields goal;
    goal.rev = ship.rev;
    goal.slot = ship.slot;
    std::copy(std::begin(island.offsets), std::end(island.offsets), goal.goal);
    goal.squareX = island.squareX;
    goal.squareY = island.squareY;
    goal.radius = settings_.arrivalRadius;
    goal.online = settings_.playersOnline;
    messages.push_back(MoveGoalMessage(goal));
    messages.push_back(MoveRequestMessage(ship.rev, ship.slot, kMoveBits));
    const float dx = static_cast<float>(island.squareX - ship.squareX) * settings_.squareSize +
                     island.offsets[0] - ship.offsets[0];
    const float dy = static_cast<float>(island.squareY - ship.squareY) * settings_.squareSize +
                     island.offsets[1] - ship.offsets[1];
    // With the default settings a stop 180 units away leaves 150 to sail, 30 seconds at speed 5,
    // so the leg ends 33 seconds from now with the slack. The floor of 0.1 keeps a zero speed from
    // dividing.
    const float sail = std::max(0.0f, std::hypot(dx, dy) - settings_.arrivalRadius);
    const auto seconds = std::chrono::duration<float>(sail / std::max(settings_.speed, 0.1f));
    voyage.legEnds = now + std::chrono::duration_cast<Clock::duration>(seconds) + settings_.slack;
    // Runs with mutex_ held, so the callback must not call a method here that locks it.
    if (settings_.moved) {
        settings_.moved(ship, goal);
    }
    return true;
}

std::optional<ScriptAnswer> VoyageScript::Answer(const MessageSeen& message, Clock::time_point now) {
    const std::optional<CommandSeen> command = CommandSent(message);
    if (!command ||
        (command->command != kGoToIsland && command->command != kReturnHome && command->command != kRoute)) {
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(
        settings_.ships.begin(), settings_.ships.end(),
        [&command](const Ship& s) { return s.rev == command->agent.rev && s.slot == command->agent.slot; });
    if (found == settings_.ships.end()) {
        return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(found - settings_.ships.begin());
    std::optional<std::vector<std::int32_t>> stops;
    if (command->command == kRoute) {
        stops = RouteStops(command->values);
    } else if (command->command == kReturnHome) {
        stops = std::vector<std::int32_t>{settings_.homeIsland};
    } else if (const std::optional<std::uint32_t> island = Word24(command->values.at(0))) {
        stops = std::vector<std::int32_t>{static_cast<std::int32_t>(*island)};
    }
    ScriptAnswer answer;
    const auto order = static_cast<std::int32_t>(command->command);
    // Refused values leave an earlier voyage running; an order without a known island, which
    // SetOut finds out below, ends it.
    if (!stops) {
        std::fprintf(stderr, "voyage: order %d for slot %d refused: values out of range\n", order,
                     found->slot);
        answer.messages.push_back(ObjectOrderReply(false, command->agent, order, refusal::kOutOfRange));
        return answer;
    }
    // A new order replaces the voyage under way.
    voyages_[index] = Voyage{*stops, now};
    // SetOut has to run first because its result decides the reply, yet the reply goes out before
    // the steering; hence the separate list.
    std::vector<Bytes> steering;
    const bool known = SetOut(index, now, steering);
    answer.messages.push_back(
        ObjectOrderReply(known, command->agent, order, known ? 0 : refusal::kNoSuchIsland));
    answer.messages.insert(answer.messages.end(), steering.begin(), steering.end());
    return answer;
}

std::vector<Bytes> VoyageScript::Due(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    std::vector<Bytes> messages;
    for (std::size_t i = 0; i < voyages_.size(); ++i) {
        // A ship makes at most one stop per call, and its next leg is timed from now.
        if (!voyages_[i] || now < voyages_[i]->legEnds) {
            continue;
        }
        Ship& ship = settings_.ships[i];
        const IslandFields& island = *FindIsland(voyages_[i]->stops.front());
        // The ship stops short of the island, on the side it came from.
        const float dx = static_cast<float>(ship.squareX - island.squareX) * settings_.squareSize +
                         ship.offsets[0] - island.offsets[0];
        const float dy = static_cast<float>(ship.squareY - island.squareY) * settings_.squareSize +
                         ship.offsets[1] - island.offsets[1];
        const float length = std::hypot(dx, dy);
        // Coming from 150 units away with a radius of 30, keep is 0.2 and the ship lies 30 units
        // off. A ship already within the radius stays where it is.
        const float keep = length > settings_.arrivalRadius ? settings_.arrivalRadius / length : 1.0f;
        ship.squareX = island.squareX;
        ship.squareY = island.squareY;
        ship.offsets[0] = island.offsets[0] + dx * keep;
        ship.offsets[1] = island.offsets[1] + dy * keep;
        voyages_[i]->stops.erase(voyages_[i]->stops.begin());
        // SetOut reports a new goal itself, so moved is called here only when no stop is left.
        if (!SetOut(i, now, messages) && settings_.moved) {
            settings_.moved(ship, std::nullopt);
        }
    }
    return messages;
}

std::optional<VoyageScript::Ship> VoyageScript::Where(std::int32_t slot) const {
    std::lock_guard lock(mutex_);
    for (const Ship& ship : settings_.ships) {
        if (ship.slot == slot) {
            return ship;
        }
    }
    return std::nullopt;
}

// Empty for an unknown slot and for a ship without a voyage.
std::vector<std::int32_t> VoyageScript::StopsAhead(std::int32_t slot) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < settings_.ships.size(); ++i) {
        if (settings_.ships[i].slot == slot && voyages_[i]) {
            return voyages_[i]->stops;
        }
    }
    return {};
}

}  // namespace peers
