#pragma once

// A game-server stand-in scripted for a whole session.

#include <algorithm>
#include <atomic>
#include <cstdint>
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

// Everything the peer has written so far has reached the client's queue: a
// ping goes out behind it, and the client answers it only once it has read
// what came before. The client's next step handles it all.
inline bool PingThrough(peers::GameServerPeer& peer) {
    static std::atomic<std::uint32_t> next{0x7e570000};
    const std::uint32_t token = ++next;
    return peer.SendPing(token) && peer.WaitUntil([token](const std::vector<peers::ConnectionSeen>& seen) {
        return !seen.empty() && std::find(seen.back().pongTokens.begin(), seen.back().pongTokens.end(),
                                          token) != seen.back().pongTokens.end();
    });
}

// The peer has seen (and answered) `count` messages of the type.
inline bool SeenOfType(peers::GameServerPeer& peer, std::uint16_t type, std::size_t count) {
    return peer.WaitUntil([type, count](const std::vector<peers::ConnectionSeen>& seen) {
        return !seen.empty() && static_cast<std::size_t>(std::count_if(
                                    seen.back().messages.begin(), seen.back().messages.end(),
                                    [type](const peers::MessageSeen& m) { return m.type == type; })) >= count;
    });
}

}  // namespace peertest
