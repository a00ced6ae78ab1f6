#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/peers/game_server/ChatRoomScript.h"
#include "tests/peers/game_server/ConferenceScript.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/StatusWire.h"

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

// The session's figures move on one step, as a running game's do between two
// pushes: objects held off and won (in all and today), the score and its best,
// now and then a place in the ranking.
void AdvanceFigures(ScoreBlockFields& score, std::uint32_t step);

// The 0x3000 of a server line: the herald speaking, the channel in the flags.
Bytes ServerLineMessage(const ServerLine& line);

}  // namespace peers
