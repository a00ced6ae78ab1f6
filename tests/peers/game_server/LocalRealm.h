#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/peers/game_server/BuildQueueScript.h"
#include "tests/peers/game_server/ChatRoomScript.h"
#include "tests/peers/game_server/ConferenceScript.h"
#include "tests/peers/game_server/EighthHouseScript.h"
#include "tests/peers/game_server/GameFilesWire.h"
#include "tests/peers/game_server/OrderScript.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/StatusWire.h"
#include "tests/peers/game_server/VoyageScript.h"
#include "tests/peers/game_server/WorldScript.h"

// The running session the local realm's game servers play: who is online and
// visible, the player's lists, two stored messages and the figures.
namespace peers {

// A line the server speaks on a channel (bits 20-23 of a chat line's flags).
struct ServerLine {
    std::uint32_t channel = 0;
    std::string text;
};

struct LocalRealm {
    SessionFields session;
    StatusFields status;  // `waiting` is filled when sent
    // Said in turn, one with each answer to a status request: the helper
    // character's channels, so it has something to say in the game.
    std::vector<ServerLine> helperLines;
    // The Eighth House's rooms: the other member is one of the named players,
    // so the room's member list and its chat lines agree on who it is.
    ChatRoomScript::Settings rooms;
    // Conferences: who joins when invited.
    ConferenceScript::Settings conferences;
};

LocalRealm LocalRealmSession();

// The world the realm's game servers serve, and how its scripts answer.
struct LocalRealmWorld {
    std::int32_t player = 0;  // whose world it is
    WorldScript::Settings world;
    OrderScript::Settings orders;
    VoyageScript::Settings voyages;
    BuildQueueScript::Settings builds;
    EighthHouseScript::Settings house;
    // The player's objects in the world: the figures' object count.
    std::int32_t ownObjects = 0;
};

// The small world of player `player`, whose empire is `empire` (the name the
// log-on gave it), on the grid and home square of `setup`: the world's
// objects with the gate and the builders, its named players, every steering
// message with the session's count of players online, the ships sailing home
// to the home island, items built in their class's time (`buildSeconds`, from
// the class file served). The set-up's expected object count becomes the
// number of objects the player's first look at the home square brings.
LocalRealmWorld LocalRealmWorldFor(const LocalRealm& realm, std::int32_t player, const std::string& empire,
                                   SetupFields& setup, std::map<std::int32_t, std::int32_t> buildSeconds);

// A name entry (0x3071) for every player the world names, the own empire
// among them, online when the session lists the player as visible (the own
// empire always): the realm names its players once when the run begins, so
// the client knows them before it has to ask.
std::vector<Bytes> LocalRealmRoster(const LocalRealm& realm, const LocalRealmWorld& world);

// The build times of the class file among the files of `folder` (named
// "client.mal" in any case); nothing when it is missing or is no class file.
std::optional<std::map<std::int32_t, std::int32_t>> ServedBuildSeconds(const std::string& folder);

// The session's figures move on one step, as a running game's do between two
// pushes: objects held off and won (in all and today), the score and its best,
// now and then a place in the ranking. The empire's object count is the
// world's, and changes only with it.
void AdvanceFigures(ScoreBlockFields& score, std::uint32_t step);

// The 0x3000 of a server line: the herald speaking, the channel in the flags.
Bytes ServerLineMessage(const ServerLine& line);

}  // namespace peers
