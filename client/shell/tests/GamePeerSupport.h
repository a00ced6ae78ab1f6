#pragma once

// A game-server stand-in scripted for a whole session.

#include <memory>

#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/SessionScript.h"

namespace peertest {

// On a port of its own: the running session's requests go to `session`,
// everything else to `negotiation`; both outlive the peer. Null when no port was free.
inline std::unique_ptr<peers::GameServerPeer> StartScriptedPeer(int seed,
                                                                peers::NegotiationScript& negotiation,
                                                                peers::SessionScript& session) {
    std::unique_ptr<peers::GameServerPeer> peer = peers::StartOnGamePort(seed);
    if (peer) {
        peer->SetResponder([&negotiation, &session](const peers::MessageSeen& message) {
            return peers::SessionScript::Answers(message.type) ? session.Answer(message)
                                                               : negotiation.Answer(message);
        });
    }
    return peer;
}

}  // namespace peertest
