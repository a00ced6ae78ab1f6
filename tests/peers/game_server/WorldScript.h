#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/WorldWire.h"

namespace peers {

// Ways the world's answers go wrong on purpose.
enum class WorldFault {
    None,
    Short,        // every answer loses its last byte
    OverCount,    // counted answers (island lists) claim one record more
    UnknownType,  // answers go out as 0x30FD
    Silence,      // requests get no answer
    EarlyClose,   // the connection drops after the first request, unanswered
};

// A script's answer under its fault: nothing when silent, a dropped
// connection when closing, else the messages each spoiled by `fault`.
ScriptAnswer FaultedAnswer(std::vector<Bytes> messages, WireFault fault, bool silent, bool close);

// Name as used on the standalone program's command line; nothing when unknown.
std::optional<WorldFault> WorldFaultNamed(const std::string& name);

// One object of the served world.
struct WorldObject {
    ObjectFields fields;
    std::string name;
    std::optional<std::vector<std::uint8_t>> appearance;  // 44 bytes when it has one
    std::optional<MoveGoalFields> goal;                   // sent after the object: it is steered
    std::optional<DockFields> dock;                       // sent after the object: it rides its host
};

// What a survey object reports when told to survey (agent command 11): the
// island it stands by and the amounts, as the kind-1 survey line's text
// after the island's name ("420 t wood, 75 t coal").
struct SurveyReport {
    std::int32_t island = -1;
    std::string amounts;
};

// A small world served square by square: a square request gets the square's
// islands and objects, name and appearance requests get their answers,
// orders and island flags are accepted. Thread-safe; the peer thread asks it.
class WorldScript {
public:
    struct Settings {
        std::int32_t gridWidth = 16;
        std::int32_t gridHeight = 12;
        WorldFault fault = WorldFault::None;
        std::vector<IslandFields> islands;
        std::vector<WorldObject> objects;
        std::map<std::int32_t, std::string> players;     // player number -> name
        std::map<std::int32_t, std::string> landscapes;  // square index -> landscape file
        std::map<std::int32_t, SurveyReport> surveyors;  // object slot -> its report
        std::uint32_t playersOnline = 0;                 // the count each steering message carries
    };

    explicit WorldScript(Settings settings);

    // A few islands with names and furniture around the home square (3, 4)
    // of a 16 x 12 grid, the player's objects and others' objects (classes of
    // the shipped class file), one steered between goals, one body falling
    // onto the landscape of its square, a docked part and the players' names;
    // owners of every kind (own, another player, a third player, nature,
    // unclaimed), a foreign object under way, and own foundry and tug. The
    // watchtower by Home Reach surveys it.
    static Settings SmallWorld(std::int32_t ownPlayer);

    // Nothing when the message is none of the world's requests.
    std::optional<ScriptAnswer> Answer(const MessageSeen& message);
    // A new connection starts afresh: a fault that dropped an earlier one plays again.
    void NewConnection();

    // Answers from now on go wrong this way (after the world was taken in).
    void SetFault(WorldFault fault);

    // An object that came into the world later (one bought at the gate):
    // served with its square from now on, in place of one with its slot.
    void AddObject(const ObjectFields& fields, const std::string& name = "");
    // An object that moved: served from now on at its new place, steered
    // toward `goal` when it has one; nothing for an unknown object.
    void MoveObject(std::int32_t rev, std::int32_t slot, std::int32_t squareX, std::int32_t squareY,
                    const float offsets[3], const std::optional<MoveGoalFields>& goal);

    // Every world request seen, in order (type and first number or slot).
    std::vector<std::pair<std::uint16_t, std::int32_t>> Seen() const;

private:
    ScriptAnswer Finish(std::vector<Bytes> messages);
    ScriptAnswer OnSquare(std::int32_t square);
    // The order's acceptance, and a survey object's report after it.
    ScriptAnswer OnCommand(const CommandSeen& command);
    const WorldObject* FindObject(std::int32_t rev, std::int32_t slot) const;

    mutable std::mutex mutex_;
    Settings settings_;
    std::vector<std::pair<std::uint16_t, std::int32_t>> seen_;
    bool closed_ = false;
};

}  // namespace peers
