/*
 * Runs a theatre against a game server peer over a local connection and checks both directions.
 * What the peer sends reaches Route while WaitFor drains the network client; Route passes body
 * messages to the theatre and counts them, and the tests wait for that count before they look at
 * the body. Requests travel the other way through NetworkLink, and SeenOfType searches what the
 * peer received. SetUp connects before it builds the theatre, and TearDown drops the theatre
 * before it closes the connection.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "client/shell/NetworkClient.h"
#include "client/shell/NetworkLink.h"
#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/tests/NetworkDrain.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/WorldWire.h"
#include "tests/support/LogCapture.h"

namespace {

using client::Agent;
using client::AgentId;

class WorldPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer_.Start());
        platform::TransportSettings settings;
        // Whatever port the client asks for, it is sent to the one the peer really has, which is
        // why the peer must be started first.
        settings.portMap = [this](std::uint16_t) { return peer_.port(); };
        network_ = std::make_unique<client::NetworkClient>(std::move(settings));
        ASSERT_TRUE(network_->Connect("127.0.0.1", 1, 7, 1234, "0123456789abcdef0123456789abcdef"));
        // Route sets connected_ when record 0x1002 arrives, and records are handed over only while
        // WaitFor drains. theatre_ is still null here, so the peer must not send body messages
        // before SetUp ends.
        ASSERT_TRUE(WaitFor([this] { return connected_; }));
        link_ = std::make_unique<client::NetworkLink>([this] { return network_.get(); });
        client::WorldServices services = world_.Services();
        // Replaces the recording link of WorldFolder, so requests leave over the connection and
        // world_.link stays empty.
        services.link = link_.get();
        theatre_ = std::make_unique<client::ClientTheatre>(worldtest::SmallWorld(), services);
        ASSERT_TRUE(theatre_->IsReady());
    }

    void TearDown() override {
        theatre_.reset();
        network_->Close();
    }

    // The run state's routing of the body messages, one record at a time.
    static bool Route(const client::GameMessage& record, void* argument) {
        // Route is static because DrainUntil takes a plain function with an argument, and the
        // fixture travels in that argument.
        auto* self = static_cast<WorldPeerTest*>(argument);
        if (record.type() == 0x1002) {
            self->connected_ = true;
        } else if (record.type() >= 0x30E0 && record.type() <= 0x30E4) {
            self->theatre_->ProcessAgentEvent(record.bytes());
            // Counted after processing, so a test that sees the new count also sees the effect on
            // the body. Refused messages count too.
            ++self->bodyMessages_;
        }
        return true;
    }

    template <typename Condition>
    bool WaitFor(Condition condition) {
        return worldtest::DrainUntil(*network_, this, &Route, condition);
    }

    std::vector<peers::MessageSeen> SeenOfType(std::uint16_t type) {
        std::vector<peers::MessageSeen> seen;
        for (const auto& connection : peer_.Connections()) {
            for (const auto& message : connection.messages) {
                if (message.type == type) {
                    seen.push_back(message);
                }
            }
        }
        return seen;
    }

    testsupport::LogCapture log_;
    peers::GameServerPeer peer_;
    std::unique_ptr<client::NetworkClient> network_;
    std::unique_ptr<client::NetworkLink> link_;
    worldtest::WorldFolder world_;
    // Declared after link_ and world_, whose addresses it was given, so it is also destroyed
    // before them.
    std::unique_ptr<client::ClientTheatre> theatre_;
    bool connected_ = false;
    int bodyMessages_ = 0;
};

TEST_F(WorldPeerTest, BodyMessagesMoveTheAddressedBodyAndFaultyOnesAreDropped) {
    constexpr std::uint32_t kPhysics = Agent::kFlagMobile | Agent::kFlagPhysics;
    // The pair {4, 9} is rev and slot, the address that the peer's messages must carry to reach
    // this body.
    Agent* crate = theatre_->CreateLocalAgent(2, kPhysics, {4, 9}, 7, client::TheatrePosition{0, 0, 0, 1, 1},
                                              client::kIdentityQuaternion, 0);
    ASSERT_NE(crate, nullptr);
    // Drops what making the crate logged, so that the empty log expected later speaks for the
    // three messages alone.
    log_.Clear();

    peers::BodyStateFields state;
    state.mode = 3;
    state.position[0] = 12.5;
    state.position[2] = -3.0;
    state.velocity[1] = 4.0;
    state.orientation[2] = 0.0f;
    state.orientation[3] = 2.0f;  // normalised on arrival
    state.contactTriangle = 17;
    peers::BodyControlFields controls;
    controls.flags[8] = 1;       // spinA
    controls.values[7] = 0.75f;  // yawRate
    // The first two messages carry the same state, so spinA and yawRate are what proves that the
    // full one was read. The ignored type must change nothing and log nothing, but Route still
    // counts it, hence the wait for 3.
    const std::vector<peers::Bytes> messages = {
        peers::BodyMessage(peers::msg::kBodyMotion, 4, 9, state),
        peers::BodyFullStateMessage(4, 9, controls, state),
        peers::BodyMessage(peers::msg::kBodyIgnored, 4, 9, state),
    };
    for (const auto& message : messages) {
        ASSERT_TRUE(peer_.SendMessage(message));
    }
    ASSERT_TRUE(WaitFor([this] { return bodyMessages_ == 3; }));
    client::DynamicsBody* body = crate->Body();
    EXPECT_DOUBLE_EQ(body->position.x, 12.5);
    EXPECT_DOUBLE_EQ(body->velocity.y, 4.0);
    EXPECT_EQ(body->mode, client::DynamicsBody::kModeRest);
    EXPECT_EQ(body->contactTriangle, 17);
    EXPECT_FLOAT_EQ(body->orientation.w, 1.0f);
    EXPECT_TRUE(body->spinA);
    EXPECT_FLOAT_EQ(body->yawRate, 0.75f);
    EXPECT_FLOAT_EQ(crate->GetPosition().x, 12.5f);
    EXPECT_TRUE(log_.Codes().empty());

    peers::BodyStateFields elsewhere = state;
    // An x of 99 makes a wrongly accepted message visible: the body would leave 12.5.
    elsewhere.position[0] = 99.0;
    const struct {
        const char* name;
        peers::Bytes message;
        std::uint32_t code;
    } faulty[] = {
        {"short", peers::BodyMessage(peers::msg::kBodyDeviation, 4, 9, elsewhere, peers::BodyFault::Short),
         client::kLogAgentBodyRefused},
        {"bad mode",
         peers::BodyMessage(peers::msg::kBodyOrientation, 4, 9, elsewhere, peers::BodyFault::BadMode),
         client::kLogAgentBodyRefused},
        {"short full state", peers::BodyFullStateMessage(4, 9, controls, elsewhere, peers::BodyFault::Short),
         client::kLogAgentBodyRefused},
        {"unknown agent", peers::BodyMessage(peers::msg::kBodyMotion, 5, 9, elsewhere),
         client::kLogAgentBodyMessage},
    };
    // The last case names slot 9, which is occupied, but rev 5 instead of 4. It is dropped under a
    // different log code, so the slot alone does not address an agent.
    for (const auto& fault : faulty) {
        log_.Clear();
        const int before = bodyMessages_;
        ASSERT_TRUE(peer_.SendMessage(fault.message)) << fault.name;
        ASSERT_TRUE(WaitFor([&] { return bodyMessages_ == before + 1; })) << fault.name;
        EXPECT_EQ(log_.CountOf(fault.code), 1u) << fault.name;
        EXPECT_DOUBLE_EQ(body->position.x, 12.5) << fault.name;
    }
}

TEST_F(WorldPeerTest, RequestsArriveByteExactOncePerPendingState) {
    Agent* person =
        theatre_->CreateLocalAgent(3, Agent::kFlagAppearance, {6, 21}, 8,
                                   client::TheatrePosition{0, 0, 0, 2, 2}, client::kIdentityQuaternion, 0);
    ASSERT_NE(person, nullptr);
    char buffer[64];
    // Asked twice on purpose: while the first answer is pending, the second call must not send
    // another request.
    theatre_->GetPlayerDisplayName(33, buffer, sizeof buffer);
    theatre_->GetPlayerDisplayName(33, buffer, sizeof buffer);
    person->GetName();
    person->GetName();
    // The profile was asked for when the object was made; asking again sends nothing.
    EXPECT_TRUE(person->EnsureAppearanceProfile());
    // Anything more would reach the peer before a marker sent after it.
    const std::uint8_t marker[8] = {0x0B, 0x30, 8, 0, 0, 0, 0, 0};
    ASSERT_TRUE(network_->Send(marker, false));
    // Messages on one connection arrive in order, so once the marker is the last one seen, each
    // earlier request has been recorded and the counts below are final.
    ASSERT_TRUE(peer_.WaitUntil([](const std::vector<peers::ConnectionSeen>& seen) {
        return !seen.empty() && !seen.back().messages.empty() && seen.back().messages.back().type == 0x300B;
    }));

    const auto players = SeenOfType(peers::msg::kPlayerNameRequest);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(peers::PlayerNameRequested(players[0]), 33);
    // Type 0x3070 and the size 12 come lowest byte first, and the player number 33 stands at
    // offset 8.
    EXPECT_EQ(players[0].bytes, (peers::Bytes{0x70, 0x30, 12, 0, 0, 0, 0, 0, 33, 0, 0, 0}));

    for (std::uint16_t type : {peers::msg::kAgentNameRequest, peers::msg::kAppearanceRequest}) {
        const auto seen = SeenOfType(type);
        // One of each, although GetName was called twice and the profile was asked for again after
        // creation.
        ASSERT_EQ(seen.size(), 1u) << std::hex << type;
        const auto agent = peers::AgentRequested(seen[0]);
        ASSERT_TRUE(agent) << std::hex << type;
        EXPECT_EQ(agent->rev, 6);
        EXPECT_EQ(agent->slot, 21);
        EXPECT_EQ(seen[0].bytes.size(), 16u);
    }
}

}  // namespace
