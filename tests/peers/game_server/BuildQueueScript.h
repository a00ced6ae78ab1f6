#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/WorldScript.h"
#include "tests/peers/game_server/WorldWire.h"

// Builders that keep their construction queue in their four server variables
// and ships that carry cargo: the queue changes on the build (8), queue-edit
// (44) and clear (10) orders, the first item leaves the queue into the world
// after its build time (the class's, over the game's speed factor, as the
// construction panel shows it), and a cargo transfer (56) between two own
// ships moves the amounts. Answers before the order script, for its own
// objects only.
namespace peers {

// Ways the value updates go wrong on purpose.
enum class ValuesFault {
    None,
    Short,        // every update loses its last byte
    OverCount,    // updates claim one word more than they hold
    UnknownType,  // updates go out as 0x30FD
    NotFinite,    // the queue's first variable is not a number
    Over24Bits,   // the queue's first variable does not fit 24 bits
};

// Name as used on the standalone program's command line; nothing when unknown.
std::optional<ValuesFault> ValuesFaultNamed(const std::string& name);

class BuildQueueScript {
public:
    using Clock = std::chrono::steady_clock;

    struct Builder {
        std::int32_t rev = 1;
        std::int32_t slot = 0;
        std::int32_t squareX = 0;
        std::int32_t squareY = 0;
        float offsets[3] = {};
        bool shortQueue = false;  // 4 places in variables 2 and 3, else 12 from variable 0
        std::vector<std::int32_t> items;
    };
    struct Ship {
        std::int32_t rev = 1;
        std::int32_t slot = 0;
        std::int32_t squareX = 0;
        std::int32_t squareY = 0;
        std::array<float, 6> cargo{};  // kilograms
    };
    struct Settings {
        std::int32_t ownPlayer = 1;
        std::vector<Builder> builders;
        std::vector<Ship> ships;
        // Seconds to build each class (integer key 23 of the class file the
        // server serves); a class without one is built at once.
        std::map<std::int32_t, std::int32_t> buildSeconds;
        // The game's speed level: 1, 2 and 3 build 2, 4 and 8 times as fast.
        std::int32_t gameSpeed = 0;
        std::int32_t firstNewSlot = 400;  // slots of the objects the builders make
        // The first items' time runs from when their builder's values are
        // first sent, not from the start: a player who arrives late still
        // finds the queue the world began with.
        bool timeFromFirstLook = false;
        ValuesFault fault = ValuesFault::None;
        // Told of each object a builder makes, with its name, so that the
        // world keeps it and names it when asked.
        std::function<void(const ObjectFields&, const std::string&)> made;
    };

    explicit BuildQueueScript(Settings settings);

    // The local realm's: the player's windmill on the home island (slot 22)
    // with two items queued, and the tug (19) and launch (21) lying side by
    // side, the tug with timber and moss aboard.
    static Settings HomeRealm(std::int32_t ownPlayer);
    // The windmill as an object of the served world.
    static WorldObject BuilderObject(const Builder& builder, std::int32_t ownPlayer);

    // Orders for its builders and ships; nothing for any other message.
    std::optional<ScriptAnswer> Answer(const MessageSeen& message, Clock::time_point now = Clock::now());
    // The values of its objects in a square (after the square's objects).
    std::vector<Bytes> ValuesInSquare(std::int32_t squareX, std::int32_t squareY,
                                      Clock::time_point now = Clock::now());
    // After the world's answer to a square request: the values of its objects there.
    void AddSquareValues(const MessageSeen& message, std::int32_t gridWidth, ScriptAnswer& answer);
    // Items whose time is up: the builder's new queue and the new object.
    std::vector<Bytes> Due(Clock::time_point now);

    void SetFault(ValuesFault fault);
    std::vector<std::int32_t> Queue(std::int32_t slot) const;
    std::array<float, 6> Cargo(std::int32_t slot) const;
    // The variables as the server sends them.
    static std::array<float, 4> Pack(const std::vector<std::int32_t>& items, bool shortQueue);
    // How long an item of the queue takes: its class's time (an upgrade's is
    // the time of the class it is offered with, a reduced class's a third),
    // divided by the speed factor.
    std::chrono::seconds BuildTime(std::int32_t item) const;

private:
    Bytes QueueValues(const Builder& builder) const;
    Bytes CargoValues(const Ship& ship) const;
    Builder* FindBuilder(std::int32_t rev, std::int32_t slot);
    Ship* FindShip(std::int32_t rev, std::int32_t slot);
    void StartNext(Builder& builder, Clock::time_point now);

    mutable std::mutex mutex_;
    Settings settings_;
    std::vector<std::optional<Clock::time_point>> readyAt_;  // per builder: the first item's end
    std::vector<bool> seen_;                                 // per builder: its values were sent
    std::int32_t nextSlot_;
};

}  // namespace peers
