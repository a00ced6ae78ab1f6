#pragma once

// The run state on a whole application drawn by the GL device with the
// shipped assets, its records answered by the game-server peer's small world
// and session scripts through the session's dispatcher.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/shell/tests/GlDisplaySupport.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "tests/peers/game_server/GameServerWire.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/WorldScript.h"
#include "tests/peers/game_server/WorldWire.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace runtest {

class PeerServedRunFixture : public RunFixture {
protected:
    static constexpr std::int32_t kWidth = 1024;
    static constexpr std::int32_t kHeight = 768;
    static constexpr std::int32_t kOwnPlayer = 7;  // as the peer's small world has it
    // The peer's home island and its square (3, 4) in the 16 x 12 grid.
    static constexpr std::int32_t kHomeIsland = 5;
    static constexpr std::int32_t kHomeX = 3;
    static constexpr std::int32_t kHomeY = 4;

    PeerServedRunFixture()
        : world_(peers::WorldScript::SmallWorld(kOwnPlayer)), session_(peers::SessionFields{}) {}

    // The shipped assets on a GL display, before the run fixture's set-up.
    void InstallOnGl() {
        installed_.emplace(*this, kWidth, kHeight);
        ASSERT_EQ(installed_->Failure(), "");
    }
    // After the run fixture's set-up: the peer's 16 x 12 grid, and the menu
    // knows the world and the player, as the negotiation leaves them.
    void JoinSmallWorld() {
        ASSERT_TRUE(MakeSmallWorld(16, 12));
        Front().Connection().ownPlayer = kOwnPlayer;
        Session().AttachPieMenu(kOwnPlayer);
    }

    // The scripts' answer to one record the client sent; nothing when none answers.
    virtual std::optional<std::vector<peers::Bytes>> Answer(const peers::MessageSeen& seen) {
        if (peers::SessionScript::Answers(seen.type)) {
            return session_.Answer(seen).messages;
        }
        if (std::optional<peers::ScriptAnswer> answer = world_.Answer(seen)) {
            return answer->messages;
        }
        return std::nullopt;
    }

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

    // A frame stepped and served; its picture.
    testsupport::Picture Frame() {
        Step();
        Serve();
        return testsupport::DisplayTestHarness::Capture(*display->Device());
    }

    // The run entered on the negotiated home square, its islands and objects
    // served, at noon so that the sky is lit.
    void EnterRunAtHomeAtNoon() {
        client::GameSession& session = Session();
        session.Views().Home().island = kHomeIsland;
        client::NegotiatedSession& negotiated = Front().Negotiated();
        negotiated.homeSquareX = kHomeX;
        negotiated.homeSquareY = kHomeY;
        negotiated.homeSquareIndex = kHomeX + kHomeY * 16;
        EnterRun();
        ServeSquare(negotiated.homeSquareIndex);
        session.Theatre()->SetGameClock(12 * 3600, 10);
    }

    std::optional<shelltest::ShippedAssetsOnGl> installed_;
    peers::WorldScript world_;
    peers::SessionScript session_;
};

}  // namespace runtest
