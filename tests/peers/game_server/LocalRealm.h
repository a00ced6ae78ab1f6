#pragma once

#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/StatusWire.h"

// The running session the local realm's game servers play: who is online and
// visible, the player's lists, two stored messages and the figures.
namespace peers {

struct LocalRealm {
    SessionFields session;
    StatusFields status;  // `waiting` is filled when sent
};

LocalRealm LocalRealmSession();

// The session's figures move on one step, as a running game's do between two
// pushes: objects held off and won (in all and today), the score and its best,
// now and then a place in the ranking.
void AdvanceFigures(ScoreBlockFields& score, std::uint32_t step);

}  // namespace peers
