#pragma once

#include "tests/peers/game_server/ChatRoomScript.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/StatusWire.h"

// The running session the local realm's game servers play: who is online and
// visible, the player's lists, two stored messages and the figures.
namespace peers {

struct LocalRealm {
    SessionFields session;
    StatusFields status;  // `waiting` is filled when sent
    // The Eighth House's rooms: the other member is one of the named players,
    // so the room's member list and its chat lines agree on who it is.
    ChatRoomScript::Settings rooms;
};

LocalRealm LocalRealmSession();

}  // namespace peers
