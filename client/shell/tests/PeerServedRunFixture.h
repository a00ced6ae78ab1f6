#pragma once

// The run state on a whole application whose records go to the game-server
// peer's scripts: their answers come back through the session's dispatcher.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "client/shell/tests/RunTestSupport.h"
#include "tests/peers/game_server/GameServerWire.h"
#include "tests/peers/game_server/WorldWire.h"

namespace runtest {

class PeerServedRunFixture : public RunFixture {
protected:
    // The scripts' answer to one record the client sent; nothing when none answers.
    virtual std::optional<std::vector<peers::Bytes>> Answer(const peers::MessageSeen& seen) = 0;

    // What the client sent goes to the scripts, until the client asks nothing more.
    void Serve() {
        for (int round = 0; round < 8 && !sent.empty(); ++round) {
            std::vector<std::vector<std::uint8_t>> requests;
            requests.swap(sent);
            for (const auto& request : requests) {
                const peers::MessageSeen seen = peers::DecodeMessage(request);
                for (const peers::Bytes& bytes : Answer(seen).value_or(std::vector<peers::Bytes>{})) {
                    EXPECT_TRUE(Dispatch(client::GameMessage::CopyOf(bytes))) << std::hex << seen.type;
                }
            }
        }
    }

    // The peer's answer to the client's request for a square. The world's own
    // requests go out through the network, which these tests do not have.
    void ServeSquare(std::int32_t square) {
        std::vector<std::uint8_t> request(12, 0);
        request[0] = static_cast<std::uint8_t>(peers::msg::kSquareRequest);
        request[1] = static_cast<std::uint8_t>(peers::msg::kSquareRequest >> 8);
        request[2] = 12;
        for (int i = 0; i < 4; ++i) {
            request[8 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(square) >> (8 * i));
        }
        sent.push_back(std::move(request));
        Serve();
    }
};

}  // namespace runtest
