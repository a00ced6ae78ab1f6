// The pie menu's orders against the game-server peer over loopback: each
// order leaves byte for byte as its record, each answer reaches the status
// line and ends its wait, and the peer's faults are dropped and logged.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <span>
#include <vector>

#include "client/orders/PieManager.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/RunState.h"
#include "client/shell/RunValues.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/UiTexts.h"
#include "client/world/ClientTheatre.h"
#include "client/world/MalClassTable.h"
#include "client/world/MotionController.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/OrderScript.h"
#include "tests/peers/game_server/WorldScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using client::AgentId;
using client::PieManager;
using peers::OrderFault;

constexpr std::int32_t kOwn = 7;
constexpr std::int32_t kRefusal = peers::refusal::kNotNow;
// Of the peer's small world: the player's runner, tug and hall, and islands.
constexpr AgentId kRunner{1, 11};
constexpr AgentId kTug{1, 19};
constexpr AgentId kHall{1, 10};
constexpr std::int32_t kHomeReach = 5;
constexpr std::int32_t kSaltmarsh = 6;
constexpr std::int32_t kCinderHolm = 7;
constexpr client::PieEntry kStop{640, 1, 15, 0};

std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// An order record as the peer expects it: the header, the places, the code
// and the values.
peers::Bytes Expected(std::uint16_t type, std::uint32_t parameter, std::span<const std::int32_t> words) {
    peers::WireBytes payload;
    for (const std::int32_t word : words) {
        payload.i32(word);
    }
    return peers::GameMessage(type, parameter, payload.bytes());
}

class PieOrderPeerTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    void TearDown() override {
        application.reset();
        peer_.reset();
    }

    // Logs on, enters the run state and takes in the home square's islands and objects.
    void Enter(OrderFault fault) {
        negotiation_ = std::make_unique<peers::NegotiationScript>(peers::NegotiationScript::Settings{});
        peers::WorldScript::Settings world = peers::WorldScript::SmallWorld(kOwn);
        peers::OrderScript::Settings orders;
        orders.islands = world.islands;
        orders.refusedOrders = {36};
        orders.refusedIslands = {kCinderHolm};
        orders.refusalCode = kRefusal;
        orders.fault = fault;
        orders_ = std::make_unique<peers::OrderScript>(orders);
        world_ = std::make_unique<peers::WorldScript>(world);
        peer_ = peers::StartOnGamePort(static_cast<int>(::getpid()) + 31);
        ASSERT_NE(peer_, nullptr);
        peer_->SetResponder([this](const peers::MessageSeen& message) {
            if (std::optional<peers::ScriptAnswer> answer = orders_->Answer(message)) {
                return *answer;
            }
            if (std::optional<peers::ScriptAnswer> answer = world_->Answer(message)) {
                return *answer;
            }
            return negotiation_->Answer(message);
        });
        AutoLogonTo(peer_->port());
        MakeFrontEndApplication();
        ASSERT_TRUE(StepUntilState(client::kStateRun));
        client::ClientTheatre& theatre = *Session().Theatre();
        ASSERT_TRUE(theatre.RequestGridSquare(3, 4));
        ASSERT_TRUE(StepUntil([&] {
            return theatre.GetIsland(kSaltmarsh) != nullptr && theatre.FindAgent(kRunner) != nullptr &&
                   theatre.FindAgent(kTug) != nullptr && theatre.FindAgent(kHall) != nullptr;
        }));
        // Cinder Holm lies in the next square.
        ASSERT_TRUE(theatre.RequestGridSquare(4, 4));
        ASSERT_TRUE(StepUntil([&] { return theatre.GetIsland(kCinderHolm) != nullptr; }));
        log.Take();
    }

    PieManager& Pie() { return *Session().Services().pieMenu; }
    // Selects the objects (the first replaces the selection) and offers one entry.
    void Offer(std::initializer_list<AgentId> objects, client::PieEntry entry) {
        bool first = true;
        for (const AgentId object : objects) {
            ASSERT_TRUE(Pie().SelectObject(object, first ? PieManager::kReplace : PieManager::kToggle));
            first = false;
        }
        ASSERT_TRUE(Pie().LoadEntries(std::span<const client::PieEntry>(&entry, 1)));
    }
    // The runner is told to stop (order 15): one object, the agent command.
    void StopRunner() {
        Offer({kRunner}, kStop);
        ASSERT_TRUE(Pie().ExecuteOrder(0, -1, {0, -1}));
    }
    void OfferIsland(std::int32_t island, std::int32_t kind) {
        ASSERT_TRUE(Pie().OpenIslandMenu(island));
        const client::PieEntry entry{649, kind, 0, 0};
        ASSERT_TRUE(Pie().LoadEntries(std::span<const client::PieEntry>(&entry, 1)));
    }
    // Waits until the peer has taken `count` orders.
    bool OrdersTaken(std::size_t count) {
        return StepUntil([&] { return orders_->Orders().size() >= count; });
    }
    peers::Bytes LastOrder() const { return orders_->Orders().back().bytes; }

    testsupport::LogCapture log;
    std::unique_ptr<peers::NegotiationScript> negotiation_;
    std::unique_ptr<peers::OrderScript> orders_;
    std::unique_ptr<peers::WorldScript> world_;
    std::unique_ptr<peers::GameServerPeer> peer_;
};

TEST_F(PieOrderPeerTest, ObjectOrdersLeaveByteExactAndTheirRepliesReachTheStatusLine) {
    Enter(OrderFault::None);
    // One object: the agent command.
    StopRunner();
    EXPECT_TRUE(Pie().ObjectOrderPending());
    ASSERT_TRUE(OrdersTaken(1));
    const std::int32_t stop[] = {1, 11, 15, 0, 0, 0};
    EXPECT_EQ(LastOrder(), Expected(0x3040, 0, stop));
    ASSERT_TRUE(StepUntil([&] { return !Pie().ObjectOrderPending(); }));
    EXPECT_EQ(Pie().StatusText(), client::UiText(502));
    EXPECT_FALSE(Pie().StatusIsError());

    // Three objects: one 0x3046 with the ten places; the peer steers them to the island.
    Offer({kRunner, kTug, kHall}, client::PieEntry{642, 1, 0, 0});
    ASSERT_TRUE(Pie().ExecuteOrder(0, kSaltmarsh, {0, -1}));
    ASSERT_TRUE(OrdersTaken(2));
    std::vector<std::int32_t> multi = {1, 11, 1, 19, 1, 10};
    for (int place = 3; place < 10; ++place) {
        multi.insert(multi.end(), {0, -1});
    }
    multi.insert(multi.end(), {0, static_cast<std::int32_t>(Bits(6.0f)), 0, 0, 0, 0});
    EXPECT_EQ(LastOrder(), Expected(0x3046, 0, multi));
    client::Agent* runner = Session().Theatre()->FindAgent(kRunner);
    ASSERT_TRUE(StepUntil([&] {
        return !Pie().ObjectOrderPending() && runner->Motion() != nullptr &&
               runner->Motion()->goalPosition.x == -260.0f;
    }));
    EXPECT_EQ(Pie().StatusText(), client::UiText(502));

    // An extended order the peer refuses: 0x3044, and the refusal's text with the error mark.
    Offer({kTug}, kStop);
    ASSERT_TRUE(Pie().SendOrder(36, Bits(1.5f), Bits(-1.0f), Bits(-1.0f), Bits(-1.0f), 0x10001u, true));
    ASSERT_TRUE(OrdersTaken(3));
    const std::int32_t route[] = {1,
                                  19,
                                  36,
                                  static_cast<std::int32_t>(Bits(1.5f)),
                                  static_cast<std::int32_t>(Bits(-1.0f)),
                                  static_cast<std::int32_t>(Bits(-1.0f)),
                                  static_cast<std::int32_t>(Bits(-1.0f)),
                                  0x10001};
    EXPECT_EQ(LastOrder(), Expected(0x3044, 0, route));
    ASSERT_TRUE(StepUntil([&] { return Pie().StatusIsError(); }));
    EXPECT_EQ(Pie().StatusText(), client::GameSession::ErrorText(kRefusal));
    for (const std::uint32_t code : log.TakeCodes()) {
        EXPECT_NE(code, client::kLogBadRunRecord);
    }
}

TEST_F(PieOrderPeerTest, IslandOrdersLeaveByteExactAndTheirRepliesEndTheirWait) {
    Enter(OrderFault::None);
    // The home island: 0x3068, accepted with 0x306A.
    OfferIsland(kSaltmarsh, 6);
    ASSERT_TRUE(Pie().ExecuteOrder(0, kSaltmarsh, {0, -1}));
    EXPECT_TRUE(Pie().HomeIslandOrderPending());
    ASSERT_TRUE(OrdersTaken(1));
    const std::int32_t home[] = {kSaltmarsh};
    EXPECT_EQ(LastOrder(), Expected(0x3068, 0, home));
    ASSERT_TRUE(StepUntil([&] { return !Pie().HomeIslandOrderPending(); }));
    EXPECT_EQ(Session().Views().Home().island, kSaltmarsh);
    EXPECT_EQ(Pie().StatusText(), client::UiText(6));
    EXPECT_FALSE(Pie().StatusIsError());

    // The flag on a refused island: 0x3080 with the flag, refused with 0x3081.
    OfferIsland(kCinderHolm, 8);
    ASSERT_TRUE(Pie().ExecuteOrder(0, kCinderHolm, {0, -1}));
    ASSERT_TRUE(OrdersTaken(2));
    const std::int32_t flagOn[] = {kCinderHolm};
    EXPECT_EQ(LastOrder(), Expected(0x3080, 1, flagOn));
    ASSERT_TRUE(StepUntil([&] { return !Pie().IslandFlagOrderPending(); }));
    EXPECT_EQ(Pie().StatusText(), client::GameSession::ErrorText(kRefusal));
    EXPECT_TRUE(Pie().StatusIsError());

    // The flag off, accepted with 0x3082.
    OfferIsland(kHomeReach, 2);
    ASSERT_TRUE(Pie().ExecuteOrder(0, kHomeReach, {0, -1}));
    ASSERT_TRUE(OrdersTaken(3));
    const std::int32_t flagOff[] = {kHomeReach};
    EXPECT_EQ(LastOrder(), Expected(0x3080, 0, flagOff));
    ASSERT_TRUE(StepUntil([&] { return !Pie().IslandFlagOrderPending(); }));
    EXPECT_EQ(Pie().StatusText(), client::UiText(6));
    EXPECT_FALSE(Pie().StatusIsError());
    EXPECT_EQ(orders_->Malformed(), 0);
}

// Every own ship of the home square has its travel figures from its class,
// the mail packet too: "Go to an island" opens its range map for it.
TEST_F(PieOrderPeerTest, EveryOwnShipHasTravelFiguresAndTheRunnerPicksAnIsland) {
    constexpr std::uint32_t kMobile = 0x1;
    Enter(OrderFault::None);
    client::ClientTheatre& theatre = *Session().Theatre();
    std::int32_t ships = 0;
    for (const peers::WorldObject& o : peers::WorldScript::SmallWorld(kOwn).objects) {
        if (o.fields.owner != kOwn || (o.fields.flags & kMobile) == 0) {
            continue;
        }
        ++ships;
        const client::Agent* ship = theatre.FindAgent({o.fields.rev, o.fields.slot});
        ASSERT_NE(ship, nullptr) << o.name;
        float speed = 0.0f;
        float range = 0.0f;
        float endurance = 0.0f;
        EXPECT_TRUE(ship->GetTravelRange(speed, range, endurance)) << o.name;
    }
    EXPECT_GE(ships, 3);
    Offer({kRunner}, client::PieEntry{642, 1, 0, 0, 0x1});
    Pie().Drawn().hitCode = 0;
    EXPECT_TRUE(Pie().HandleInput(0, -1, {0, -1}));
    EXPECT_EQ(Pie().ActiveEntry(), 0);
    EXPECT_FALSE(Pie().StatusIsError());
}

// A short or unknown answer is dropped with its log code and the order keeps
// waiting; silence keeps it waiting too.
TEST_F(PieOrderPeerTest, ShortUnknownOrMissingAnswersLeaveTheOrderWaiting) {
    const struct {
        OrderFault fault;
        std::uint32_t code;  // 0: nothing logged
    } cases[] = {{OrderFault::Short, client::kLogBadRunRecord},
                 {OrderFault::UnknownType, client::kLogRecordNotHandled},
                 {OrderFault::Silence, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        Enter(c.fault);
        StopRunner();
        OfferIsland(kSaltmarsh, 6);
        ASSERT_TRUE(Pie().ExecuteOrder(0, kSaltmarsh, {0, -1}));
        ASSERT_TRUE(OrdersTaken(2));
        if (c.code != 0) {
            ASSERT_TRUE(StepUntil([&] { return log.CountOf(c.code) >= 2; }));
        } else {
            StepFor(std::chrono::milliseconds(300));
            // The world's own records may still log (its landscapes are not served).
            EXPECT_EQ(log.CountOf(client::kLogBadRunRecord), 0u);
            EXPECT_EQ(log.CountOf(client::kLogRecordNotHandled), 0u);
        }
        EXPECT_TRUE(Pie().HomeIslandOrderPending());
        EXPECT_NE(Session().Views().Home().island, kSaltmarsh);
        EXPECT_EQ(Pie().StatusText(), client::UiText(1851));
        TearDown();
    }
}

TEST_F(PieOrderPeerTest, AnEarlyCloseLosesTheConnection) {
    Enter(OrderFault::EarlyClose);
    StopRunner();
    ASSERT_TRUE(StepUntilState(client::kStateQuit));
}

// The menu waits for one answer per kind of order and cannot tell whose it
// is: an answer naming an object or island it does not know still ends the
// wait, and an error code no table holds reads "Unknown Error".
TEST_F(PieOrderPeerTest, AnswersNamingTheUnknownStillEndTheWait) {
    Enter(OrderFault::UnknownObject);
    StopRunner();
    ASSERT_TRUE(StepUntil([&] { return !Pie().ObjectOrderPending(); }));
    EXPECT_EQ(Pie().StatusText(), client::UiText(502));
    TearDown();

    Enter(OrderFault::UnknownIsland);
    OfferIsland(kSaltmarsh, 6);
    ASSERT_TRUE(Pie().ExecuteOrder(0, kSaltmarsh, {0, -1}));
    ASSERT_TRUE(StepUntil([&] { return !Pie().HomeIslandOrderPending(); }));
    EXPECT_EQ(Session().Views().Home().island, -1);  // an island nobody has is no home
    TearDown();

    Enter(OrderFault::UnknownCode);
    StopRunner();
    ASSERT_TRUE(StepUntil([&] { return !Pie().ObjectOrderPending(); }));
    EXPECT_EQ(Pie().StatusText(), "Unknown Error");
    EXPECT_TRUE(Pie().StatusIsError());
}

// Cargo moves only from a ship whose menu offers the transfer: every own
// ship of the small world that holds cargo has a class with those entries.
TEST(PieOrderWorldTest, EveryOwnShipThatHoldsCargoOffersTheTransfer) {
    constexpr std::uint32_t kHolds = 0x80;
    constexpr std::int32_t kTransferOrder = 56;
    std::int32_t ships = 0;
    for (const peers::WorldObject& o : peers::WorldScript::SmallWorld(kOwn).objects) {
        if (o.fields.owner != kOwn || (o.fields.flags & kHolds) == 0) {
            continue;
        }
        ++ships;
        const auto entries = PieManager::EntriesOfClass(o.fields.classId);
        EXPECT_TRUE(
            std::ranges::any_of(entries, [](const client::PieEntry& e) { return e.order == kTransferOrder; }))
            << o.name << " (class " << int{o.fields.classId} << ")";
    }
    EXPECT_GE(ships, 2);  // one to give, one to take
}

// Every own ship of the small world is of a class the shipped class file
// names, with a menu of orders: none reads "Unknown object" with no menu.
TEST(PieOrderWorldTest, EveryOwnShipIsOfANamedClassWithOrders) {
    constexpr std::uint32_t kMobile = 0x1;
    client::MalClassTable classes;
    ASSERT_TRUE(classes.Load("client.MAL", (testsupport::SourceDir() / "assets").string()));
    std::int32_t ships = 0;
    for (const peers::WorldObject& o : peers::WorldScript::SmallWorld(kOwn).objects) {
        if (o.fields.owner != kOwn || (o.fields.flags & kMobile) == 0) {
            continue;
        }
        ++ships;
        EXPECT_FALSE(classes.IsUnused(o.fields.classId))
            << o.name << " (class " << int{o.fields.classId} << ")";
        EXPECT_FALSE(PieManager::EntriesOfClass(o.fields.classId).empty()) << o.name;
    }
    EXPECT_GE(ships, 3);
}

}  // namespace
