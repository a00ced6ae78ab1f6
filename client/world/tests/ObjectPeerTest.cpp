/*
 * Runs a client theatre against scripted game server peers and checks what server records do to
 * the islands and objects it holds. The first three tests go over a loopback connection: requests
 * leave through the network link, the script answers them, and answers reach the theatre only
 * while the test drains the connection. They therefore wait on counters or stored state before
 * checking results. Good answers must be applied, while faulty ones must leave existing state
 * untouched. The last test feeds the script's answers straight to the record router, with no
 * connection.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string_view>
#include <thread>

#include "client/shell/GameMessageHeader.h"
#include "client/shell/NetworkClient.h"
#include "client/shell/NetworkLink.h"
#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/WorldRecordRows.h"
#include "client/world/tests/NetworkDrain.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/WorldScript.h"
#include "tests/peers/game_server/WorldWire.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace std::chrono_literals;
using client::Agent;
using client::AgentId;
using peers::Bytes;
using peers::WireFault;
using peers::WorldFault;

constexpr std::int32_t kOwn = 7;
constexpr std::int32_t kEnemy = 12;

// The served world fits the tests' 4 x 3 grid: square (1, 1) holds an owned
// and a foreign island, the player's steered runner, a foreign hall with a
// keeper and a mast docked to the hall.
peers::WorldScript::Settings TestWorld(WorldFault fault) {
    // Everything lies in square (1, 1). The push test requests square (2, 2) instead, so its
    // object totals count only the objects it makes itself.
    peers::WorldScript::Settings world;
    world.gridWidth = 4;
    world.gridHeight = 3;
    world.fault = fault;
    peers::IslandFields home;
    home.index = 2;
    home.owner = kOwn;
    home.name = "Home Reach";
    // Two numbers share one entry: 1 in the low six bits and 2 shifted above them, giving 1 + 128
    // = 129.
    home.furniture[0] = 1 | (2 << 6);
    home.squareX = 1;
    home.squareY = 1;
    // A copy, so the second island keeps the first one's furniture and square, and only the fields
    // set below differ.
    peers::IslandFields other = home;
    other.index = 3;
    other.owner = kEnemy;
    other.name = "Cinder Holm";
    other.offsets[0] = 300.0f;
    world.islands = {home, other};

    // Position and name derive from the slot, so slot 21 sits at offset 21 and is called "Object
    // 21", the name the first test waits for. Revision 1 together with the slot forms the id that
    // tests look up, such as {1, 21}.
    const auto object = [](std::int32_t slot, std::int16_t owner, std::uint8_t classId, std::uint32_t flags) {
        peers::WorldObject o;
        o.fields.rev = 1;
        o.fields.slot = slot;
        o.fields.owner = owner;
        o.fields.operation = 1;
        o.fields.classId = classId;
        o.fields.flags = flags;
        o.fields.squareX = 1;
        o.fields.squareY = 1;
        o.fields.offsets[0] = static_cast<float>(slot);
        o.name = "Object " + std::to_string(slot);
        return o;
    };
    peers::WorldObject runner = object(20, kOwn, 1, Agent::kFlagMobile | Agent::kFlagListed);
    // The first two numbers are the runner's own id, {1, 20}. The 3 near the end is the value the
    // first test reads back as goalValue.
    runner.goal = peers::MoveGoalFields{1, 20, {250.0f, 40.0f, 0.0f}, 2, 1, 25.0f, 3, 5};
    peers::WorldObject hall = object(21, kEnemy, 3, 0);
    peers::WorldObject keeper = object(22, kEnemy, 3, Agent::kFlagAppearance);
    // The content is a plain filler; the first test checks only the resulting appearance state,
    // not these bytes.
    keeper.appearance = std::vector<std::uint8_t>(44, 9);
    peers::WorldObject mast = object(23, kEnemy, 3, 0);
    // The docked object {1, 23} comes first and its host {1, 21} second. Swapping the pairs would
    // dock the hall to the mast and fail the Host() check.
    mast.dock = peers::DockFields{0, 1, 23, 1, 21, 0, {0.0f, 0.0f, -12.0f}};
    world.objects = {runner, hall, keeper, mast};
    world.players = {{kEnemy, "Cinder League"}};
    return world;
}

// A connected client and theatre over a peer that serves TestWorld. Records
// reach the world through the run state's hooks.
class Loopback {
public:
    explicit Loopback(WorldFault fault) : script_(TestWorld(fault)) {}

    // Builds the chain from the server end inward: peer, connection, link, theatre. Each step
    // needs the one before it, and the first failure returns false. Tests must stop on false,
    // because the accessors dereference theatre_ unchecked.
    bool Start() {
        if (!peer_.Start()) {
            return false;
        }
        // A message the script has no answer for gets an empty answer instead of failing the
        // responder. The lambda keeps a pointer to this object, so a Loopback must stay where it
        // was built.
        peer_.SetResponder([this](const peers::MessageSeen& message) {
            return script_.Answer(message).value_or(peers::ScriptAnswer{});
        });
        platform::TransportSettings settings;
        // Whatever port the client asks for, the map returns the one the peer actually listens on,
        // so the port 1 given to Connect below is only a placeholder.
        settings.portMap = [this](std::uint16_t) { return peer_.port(); };
        network_ = std::make_unique<client::NetworkClient>(std::move(settings));
        // The wait runs only if Connect returned true. Its condition turns true when Route sees
        // the 0x1002 message, so the theatre is not built before the client has been told it is
        // connected.
        if (!network_->Connect("127.0.0.1", 1, kOwn, 1234, "0123456789abcdef0123456789abcdef") ||
            !WaitFor([this] { return connected_; })) {
            return false;
        }
        link_ = std::make_unique<client::NetworkLink>([this] { return network_.get(); });
        client::WorldServices services = world_.Services();
        // Replaces the link supplied by the fixture, so the theatre's requests travel over the
        // connection. The last test keeps the fixture's link and reads the sent messages from it.
        services.link = link_.get();
        theatre_ = std::make_unique<client::ClientTheatre>(worldtest::SmallWorld(), services);
        return theatre_->IsReady();
    }

    // The theatre goes first because it was given a raw pointer to link_, which in turn looks up
    // network_. The null check covers a Start() that failed before the client was made.
    ~Loopback() {
        theatre_.reset();
        if (network_ != nullptr) {
            network_->Close();
        }
    }

    // Returns whether the condition came true within the limit. Incoming records are handed to
    // Route during this call, so a test that merely sleeps would see no change in the counters or
    // the theatre. Needs network_ to be set, hence a Start() that got that far.
    template <typename Condition>
    bool WaitFor(Condition condition, std::chrono::milliseconds limit = 10s) {
        return worldtest::DrainUntil(*network_, this, &Route, condition, limit);
    }

    // Sends one record and waits until the client has routed it.
    bool Push(const Bytes& message) {
        // The count is taken before sending, so the record cannot slip in ahead of it. Any routed
        // record ends the wait, not just this one, so no other answer may be outstanding when Push
        // is called.
        const int before = routed_;
        return peer_.SendMessage(message) && WaitFor([&] { return routed_ > before; });
    }

    client::ClientTheatre& theatre() { return *theatre_; }
    peers::GameServerPeer& peer() { return peer_; }
    peers::WorldScript& script() { return script_; }
    int routed() const { return routed_; }
    int unserved() const { return unserved_; }
    bool lost() const { return lost_; }

private:
    // Static because the drain takes a plain function and an untyped argument, which is the
    // Loopback itself. The message type picks one of three paths: connected, connection lost, or a
    // world record for the theatre.
    static bool Route(const client::GameMessage& record, void* argument) {
        auto* self = static_cast<Loopback*>(argument);
        const std::uint16_t type = record.type();
        if (type == 0x1002) {
            self->connected_ = true;
        } else if (type < client::GameMessageHeader::kFirstServerType) {
            self->lost_ = true;
        } else {
            // Uses the same row table and router as the last test, so both check the same dispatch
            // of record types to handlers.
            const client::WorldRecordResult result =
                client::RouteWorldRecord(client::WorldRecordRows(), self->theatre_.get(), record.bytes());
            if (result == client::WorldRecordResult::UnknownType ||
                result == client::WorldRecordResult::Unserved) {
                ++self->unserved_;
            }
            // Counts a record whatever its result, including one the handler dropped. Push relies
            // on this: a faulty record still raises the count and ends the wait.
            ++self->routed_;
        }
        return true;
    }

    // Declared before peer_, and so destroyed after it, because the peer's responder reads the
    // script.
    peers::WorldScript script_;
    peers::GameServerPeer peer_;
    std::unique_ptr<client::NetworkClient> network_;
    std::unique_ptr<client::NetworkLink> link_;
    worldtest::WorldFolder world_;
    std::unique_ptr<client::ClientTheatre> theatre_;
    bool connected_ = false;
    // Set by any message below the first server type other than 0x1002. The early close case waits
    // for it.
    bool lost_ = false;
    // World records seen so far; connection messages are not included.
    int routed_ = 0;
    // The part of routed_ that found no handler, either because the type is unknown or because its
    // row is unserved.
    int unserved_ = 0;
};

TEST(ObjectPeerTest, ASquareRequestBringsItsIslandsObjectsAndOrders) {
    testsupport::LogCapture log;
    Loopback loop(WorldFault::None);
    ASSERT_TRUE(loop.Start());
    client::ClientTheatre& theatre = loop.theatre();
    ASSERT_TRUE(theatre.RequestGridSquare(1, 1));
    // The list, four objects, the runner's goal and request, the mast's dock,
    // and the keeper's profile asked for at its creation.
    ASSERT_TRUE(loop.WaitFor([&] { return loop.routed() >= 9; })) << loop.routed();
    // Zero shows that each record so far had a handler; a count of nine alone would also be
    // reached by records nobody took.
    EXPECT_EQ(loop.unserved(), 0);

    ASSERT_NE(theatre.GetIsland(2), nullptr);
    EXPECT_STREQ(theatre.GetIsland(3)->Name(), "Cinder Holm");
    EXPECT_EQ(theatre.AgentTotal(), 4);
    Agent* runner = theatre.FindAgent({1, 20});
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(runner->Motion(), nullptr);
    EXPECT_EQ(runner->Motion()->goalValue, 3);
    EXPECT_TRUE(runner->Motion()->IsMoving());
    EXPECT_EQ(theatre.FindAgent({1, 23})->Host(), (AgentId{1, 21}));
    // State 2 follows a served profile. The push test expects 3 once the server reports the
    // profile missing.
    EXPECT_EQ(theatre.FindAgent({1, 22})->AppearanceState(), 2);
    // Foreign objects of a requested square stay; the square is asked for once.
    EXPECT_TRUE(theatre.RequestGridSquare(1, 1));

    // Names: an object's, a player's, and a rename of an own object.
    Agent* hall = theatre.FindAgent({1, 21});
    // Called for its effect, not its result: the name is not known yet, and asking for it is what
    // brings the answer awaited below. The player name on the next lines works the same way.
    hall->GetName();
    char buffer[64];
    theatre.GetPlayerDisplayName(kEnemy, buffer, sizeof buffer);
    ASSERT_TRUE(theatre.RenameAgent({1, 20}, "Sea Wolf"));
    // Other records of the square may still be on their way: wait for the three answers themselves.
    ASSERT_TRUE(loop.WaitFor([&] {
        // StoredName is compared through string_view so that the characters are compared, not the
        // pointers.
        return std::string_view(hall->StoredName()) == "Object 21" &&
               std::string_view(runner->StoredName()) == "Sea Wolf" &&
               theatre.GetPlayerName(kEnemy, buffer, sizeof buffer);
    }));
    EXPECT_STREQ(hall->GetName(), "Object 21");
    EXPECT_STREQ(runner->GetName(), "Sea Wolf");
    ASSERT_TRUE(theatre.GetPlayerName(kEnemy, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Cinder League");

    // Orders and island flags reach the server byte for byte.
    EXPECT_TRUE(theatre.SendAgentCMD({1, 20}, 57, 1, 2, 3));
    // Command 58 is refused on the client. The later check for exactly one command at the peer
    // proves that nothing was sent for it.
    EXPECT_FALSE(theatre.SendAgentCMD({1, 20}, 58, 0, 0, 0));
    EXPECT_TRUE(theatre.SetIslandFlag(2, 1));
    // The answers to the order and to the flag have no handler here, so they show up in the
    // unserved count, which the earlier check found at 0.
    ASSERT_TRUE(loop.WaitFor([&] { return loop.unserved() >= 2; }));  // the accepted answers
    // The peer notes a message once it has answered it.
    ASSERT_TRUE(loop.peer().WaitUntil(
        [](const std::vector<peers::ConnectionSeen>& seen) {
            bool command = false;
            bool flag = false;
            for (const auto& connection : seen) {
                for (const auto& message : connection.messages) {
                    command = command || peers::CommandSent(message).has_value();
                    flag = flag || message.type == peers::msg::kIslandFlag;
                }
            }
            return command && flag;
        },
        10s));
    // Collects all matches, not just the first, so a duplicate order or flag message would fail
    // the size checks.
    std::vector<peers::CommandSeen> commands;
    std::vector<peers::MessageSeen> flags;
    for (const auto& connection : loop.peer().Connections()) {
        for (const auto& message : connection.messages) {
            if (auto command = peers::CommandSent(message)) {
                commands.push_back(*command);
            }
            if (message.type == peers::msg::kIslandFlag) {
                flags.push_back(message);
            }
        }
    }
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].command, 57u);
    EXPECT_EQ(commands[0].agent.slot, 20);
    EXPECT_EQ(commands[0].values, (std::vector<std::uint32_t>{1, 2, 3}));
    ASSERT_EQ(flags.size(), 1u);
    // SetIslandFlag(2, 1) travels as parameter 1, the flag value, with island 2 as the requested
    // number.
    EXPECT_EQ(flags[0].parameter, 1u);
    EXPECT_EQ(peers::NumberRequested(flags[0]), 2);
}

TEST(ObjectPeerTest, FaultyAnswersAreDroppedAndNothingStoredIsLost) {
    // Each case gets its own peer, client and log, so nothing carries over from one fault to the
    // next.
    const struct {
        const char* name;
        WorldFault fault;
        std::uint32_t code;  // 0: none expected
    } cases[] = {
        {"short", WorldFault::Short, client::kLogWorldIslandList},
        {"over-count", WorldFault::OverCount, client::kLogWorldIslandList},
        {"unknown type", WorldFault::UnknownType, 0},
        {"silence", WorldFault::Silence, 0},
        {"early close", WorldFault::EarlyClose, 0},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        Loopback loop(c.fault);
        ASSERT_TRUE(loop.Start()) << c.name;
        client::ClientTheatre& theatre = loop.theatre();
        // What the client holds before it asks: an island and an object of its own.
        client::IslandListRecord kept;
        kept.index = 9;
        kept.owner = kOwn;
        kept.name = "Kept";
        kept.squareX = 1;
        kept.squareY = 1;
        ASSERT_TRUE(theatre.CreateIslandFS(kept)) << c.name;
        ASSERT_NE(
            theatre.CreateLocalAgent(3, 0, {4, 40}, kOwn, {5, 6, 0, 1, 1}, client::kIdentityQuaternion, 0),
            nullptr);
        ASSERT_TRUE(theatre.RequestGridSquare(1, 1)) << c.name;
        switch (c.fault) {
            case WorldFault::Short:
            case WorldFault::UnknownType:
                // Eight is one fewer than the nine records of a good answer: with no keeper
                // created, its profile is not requested. Waiting for nine here would run into the
                // time limit.
                ASSERT_TRUE(loop.WaitFor([&] { return loop.routed() >= 8; })) << c.name;
                break;
            case WorldFault::OverCount:
                ASSERT_TRUE(loop.WaitFor([&] { return loop.routed() >= 8; })) << c.name;
                break;
            case WorldFault::EarlyClose:
                ASSERT_TRUE(loop.WaitFor([&] { return loop.lost(); })) << c.name;
                break;
            default:
                // The condition is never true, so this drains for the full 300 ms and gives an
                // unexpected record time to arrive before the count is checked.
                loop.WaitFor([] { return false; }, 300ms);
                EXPECT_EQ(loop.routed(), 0) << c.name;
                break;
        }
        if (c.code != 0) {
            EXPECT_GE(log.CountOf(c.code), 1u) << c.name;
        }
        EXPECT_NE(theatre.GetIsland(9), nullptr) << c.name;
        EXPECT_EQ(theatre.GetIsland(2), nullptr) << c.name << ": a faulty list creates nothing";
        EXPECT_NE(theatre.FindAgent({4, 40}), nullptr) << c.name;
        // The low bit set by the request stays set even when the answer was faulty or never came.
        EXPECT_EQ(theatre.SquareFlag(1, 1) & 1, 1) << c.name;
        if (c.fault == WorldFault::Short || c.fault == WorldFault::UnknownType) {
            // The one object is the local {4, 40}. The total is checked just for these two faults;
            // the over-count case makes no claim about objects.
            EXPECT_EQ(theatre.AgentTotal(), 1) << c.name << ": no object from a faulty answer";
        }
    }
}

// Records the server pushes on its own, each whole and then each faulty.
TEST(ObjectPeerTest, PushedRecordsApplyAndFaultyOnesAreDroppedAndLogged) {
    testsupport::LogCapture log;
    Loopback loop(WorldFault::None);
    ASSERT_TRUE(loop.Start());
    client::ClientTheatre& theatre = loop.theatre();
    // Requested first because foreign objects are kept only in a requested square, and the keeper
    // is foreign. The end of the test shows one refused after the square is removed.
    ASSERT_TRUE(theatre.RequestGridSquare(2, 2));
    Agent* runner = theatre.CreateLocalAgent(1, Agent::kFlagMobile | Agent::kFlagLinks, {1, 50}, kOwn,
                                             {10, 20, 0, 2, 2}, client::kIdentityQuaternion, 0);
    Agent* keeper = theatre.CreateLocalAgent(3, Agent::kFlagAppearance, {1, 51}, kEnemy, {0, 0, 0, 2, 2},
                                             client::kIdentityQuaternion, 0);
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(keeper, nullptr);
    // The keeper asked for its profile when it was made: its answer is routed
    // before the pushes, or one push's wait would end on it.
    ASSERT_TRUE(loop.WaitFor([&] { return loop.routed() >= 1; }));

    peers::ObjectFields moved;
    moved.rev = 1;
    moved.slot = 50;
    moved.owner = kOwn;
    // Operation 3 is applied here to objects that already exist, moving the runner from 10 to 33.
    // The served world uses operation 1 for objects the client does not have yet.
    moved.operation = 3;
    moved.classId = 1;
    moved.flags = Agent::kFlagMobile | Agent::kFlagLinks;
    moved.squareX = 2;
    moved.squareY = 2;
    moved.offsets[0] = 33.0f;
    peers::ExtendedObjectFields placed;
    placed.rev = 1;
    placed.slot = 51;
    placed.owner = kEnemy;
    placed.operation = 3;
    placed.classId = 3;
    placed.flags = Agent::kFlagAppearance;
    placed.squareX = 2;
    placed.squareY = 2;
    placed.offsets[1] = 44.0;
    placed.scale = 3.0f;
    // A header followed by one value, 0.5, which GetCondition later returns as the condition. The
    // over-counted record below carries 0.9 in its place, so a wrongly accepted one would show.
    const std::vector<float> values = {peers::ValueHeader(1, 0, 1), 0.5f};
    const float east[3] = {1.0f, 0.0f, 0.0f};
    peers::MoveGoalFields goal{1, 50, {1.0f, 2.0f, 0.0f}, 2, 2, 5.0f, 8, 3};
    peers::DockFields dock{0, 1, 51, 1, 50, 0, {0.0f, 1.0f, 0.0f}};

    // The order matters: the steer record must follow the goal, since the test checks that
    // steering clears it. Each push is routed before the next is sent.
    for (const Bytes& message :
         {peers::ObjectMessage(moved), peers::ExtendedObjectMessage(placed),
          peers::ObjectValuesMessage(1, 50, values), peers::AgentNameMessage(1, 50, "Swift"),
          peers::GlobalVariablesMessage(1, 50, 4.0f, 5.0f), peers::AppearanceMissingMessage(1, 51),
          peers::MoveGoalMessage(goal), peers::MoveRequestMessage(1, 50, 0x11),
          peers::SteerMessage(1, 50, east, 0), peers::DockMessage(dock)}) {
        ASSERT_TRUE(loop.Push(message));
    }
    EXPECT_EQ(loop.unserved(), 0);
    EXPECT_FLOAT_EQ(runner->GetPosition().x, 33.0f);
    EXPECT_FLOAT_EQ(keeper->GetPosition().y, 44.0f);
    EXPECT_FLOAT_EQ(keeper->Scale(), 3.0f);
    float condition = 0.0f;
    float maximum = 0.0f;
    ASSERT_TRUE(runner->GetCondition(condition, maximum));
    EXPECT_FLOAT_EQ(condition, 0.5f);
    EXPECT_STREQ(runner->StoredName(), "Swift");
    float gsvar = 0.0f;
    // Index 1 reads the second of the two pushed variables, so 4.0 and 5.0 give 5.0.
    ASSERT_TRUE(runner->GetGSVAR(1, gsvar));
    EXPECT_FLOAT_EQ(gsvar, 5.0f);
    EXPECT_EQ(keeper->AppearanceState(), 3);
    EXPECT_EQ(runner->Motion()->goalMode, 0) << "the steer order dropped the goal";
    EXPECT_EQ(keeper->Host(), (AgentId{1, 50}));

    // Each faulty record: dropped, logged under its handler's code, nothing changed.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Changed before the table below is built, because the messages take their field values at
    // that point. If a faulty record were applied, the position would read 99 instead of 33 or 44.
    moved.offsets[0] = 99.0f;
    placed.offsets[1] = 99.0;
    const float bad[3] = {kNaN, 0.0f, 0.0f};
    const struct {
        const char* name;
        Bytes message;
        std::uint32_t code;
    } faulty[] = {
        {"short object", peers::ObjectMessage(moved, WireFault::Short), client::kLogWorldAgentOp},
        {"short extended object", peers::ExtendedObjectMessage(placed, WireFault::Short),
         client::kLogWorldAgentOp},
        {"over-counted values",
         peers::ObjectValuesMessage(1, 50, {peers::ValueHeader(1, 0, 1), 0.9f}, WireFault::OverCount),
         client::kLogWorldValues},
        {"values of an unknown object", peers::ObjectValuesMessage(2, 50, values),
         client::kLogWorldValuesObject},
        {"short name", peers::AgentNameMessage(1, 50, "Cut", WireFault::Short), client::kLogWorldAgentRecord},
        {"short variables", peers::GlobalVariablesMessage(1, 50, 9.0f, 9.0f, WireFault::Short),
         client::kLogWorldAgentRecord},
        {"short profile", peers::AppearanceProfileMessage(1, 51, {}, WireFault::Short),
         client::kLogWorldAgentRecord},
        {"short missing profile", peers::AppearanceMissingMessage(1, 51, WireFault::Short),
         client::kLogWorldAgentRecord},
        {"short goal", peers::MoveGoalMessage(goal, WireFault::Short), client::kLogWorldAgentRecord},
        {"short request", peers::MoveRequestMessage(1, 50, 0x02, WireFault::Short),
         client::kLogWorldAgentRecord},
        {"steer not a number", peers::SteerMessage(1, 50, bad, 0), client::kLogWorldAgentRecord},
        {"short dock", peers::DockMessage(dock, WireFault::Short), client::kLogWorldAgentRecord},
        {"short island list", peers::IslandListMessage({}, WireFault::Short), client::kLogWorldIslandList},
        {"player name without its end", peers::PlayerNameMessage(0, kEnemy, true, "Cinder", WireFault::Short),
         client::kLogWorldPlayerName},
        {"landscape name without its end",
         peers::LandscapeRequestMessage(10, "green_isle.land", WireFault::Short),
         client::kLogWorldLandscapeRequest},
        {"short square removal", peers::SquareRemovalMessage(10, 0, WireFault::Short),
         client::kLogWorldAgentRecord},
    };
    for (const auto& f : faulty) {
        // Cleared for each record so that the count of exactly 1 belongs to this record alone.
        log.Clear();
        ASSERT_TRUE(loop.Push(f.message)) << f.name;
        if (f.code != 0) {
            EXPECT_EQ(log.CountOf(f.code), 1u) << f.name;
        }
        EXPECT_FLOAT_EQ(runner->GetPosition().x, 33.0f) << f.name;
        EXPECT_FLOAT_EQ(keeper->GetPosition().y, 44.0f) << f.name;
        // Reads the values again each time; reusing the earlier result would hide a change made by
        // this record.
        ASSERT_TRUE(runner->GetCondition(condition, maximum));
        EXPECT_FLOAT_EQ(condition, 0.5f) << f.name;
        EXPECT_STREQ(runner->StoredName(), "Swift") << f.name;
        EXPECT_TRUE(runner->Motion()->IsMoving()) << f.name;
        // Two objects remaining also shows that the short square removal removed nothing.
        EXPECT_EQ(theatre.AgentTotal(), 2) << f.name;
    }
    // An unknown type is nobody's: it changes nothing either.
    const int unserved = loop.unserved();
    ASSERT_TRUE(loop.Push(peers::ObjectMessage(moved, WireFault::UnknownType)));
    EXPECT_EQ(loop.unserved(), unserved + 1);
    EXPECT_FLOAT_EQ(runner->GetPosition().x, 33.0f);

    // The square's removal takes both objects; later foreign objects stay out.
    ASSERT_TRUE(loop.Push(peers::SquareRemovalMessage(10)));
    EXPECT_EQ(theatre.AgentTotal(), 0);
    // Operation 1 would bring in a new object, so the total staying at 0 shows that the removed
    // square refuses it, not that an update found no target.
    placed.operation = 1;
    ASSERT_TRUE(loop.Push(peers::ExtendedObjectMessage(placed)));
    EXPECT_EQ(theatre.AgentTotal(), 0);
}

}  // namespace

namespace {

// The standalone server's world, answered without a network, fits the grid
// and tables of the session set-up it negotiates.
TEST(ObjectPeerTest, TheServedSmallWorldFitsItsSessionSetUp) {
    testsupport::LogCapture log;
    worldtest::WorldFolder folder;
    client::TheatreSetup setup = worldtest::SmallWorld();
    // The sizes replace the fixture's smaller grid. The width of 16 must match the one used in the
    // square numbers below, and player 1 is the same number given to the script's SmallWorld.
    setup.gridWidth = 16;
    setup.gridHeight = 12;
    setup.agentTableSize = 512;
    setup.islandTableSize = 128;
    setup.playerTableSize = 64;
    setup.ownPlayer = 1;
    client::ClientTheatre theatre(setup, folder.Services());
    ASSERT_TRUE(theatre.IsReady());
    peers::WorldScript::Settings settings = peers::WorldScript::SmallWorld(1);
    peers::WorldScript script(settings);
    // Squares 66, 67 and 68. Each splits back into column and row by the width: 66 % 16 = 2 and 66
    // / 16 = 4, so the three are neighbours in row 4.
    for (std::int32_t square : {2 + 4 * 16, 3 + 4 * 16, 4 + 4 * 16}) {
        ASSERT_TRUE(theatre.RequestGridSquare(square % 16, square / 16));
        // The fixture's link keeps what the theatre sends. The last entry must be read right after
        // the request, since routing the answers may make the theatre send more.
        peers::MessageSeen request =
            peers::DecodeMessage(std::span<const std::uint8_t>(folder.link.sent.back()));
        const std::optional<peers::ScriptAnswer> answer = script.Answer(request);
        ASSERT_TRUE(answer);
        for (const Bytes& message : answer->messages) {
            // The type is in the first two bytes, low byte first: 0x02, 0x10 reads as 0x1002. It
            // is used only to name the record when a check fails.
            const std::uint16_t type = static_cast<std::uint16_t>(message[0] | (message[1] << 8));
            const client::WorldRecordResult result =
                client::RouteWorldRecord(client::WorldRecordRows(), &theatre, message);
            ASSERT_NE(result, client::WorldRecordResult::UnknownType) << std::hex << type;
            ASSERT_NE(result, client::WorldRecordResult::Unserved) << std::hex << type;
        }
    }
    EXPECT_EQ(theatre.IslandTotal(), 4);
    ASSERT_NE(theatre.GetIsland(5), nullptr);
    EXPECT_EQ(theatre.GetIsland(5)->Owner(), 1);
    // Equal totals mean that every object of the script lies in the three requested squares and
    // was accepted.
    EXPECT_EQ(theatre.AgentTotal(), static_cast<std::int32_t>(settings.objects.size()));
    EXPECT_EQ(theatre.FindAgent({1, 11})->Motion()->goalMode, 1);
    EXPECT_EQ(theatre.FindAgent({1, 14})->Host(), (AgentId{1, 10}));
    EXPECT_NE(theatre.FindAgent({1, 12})->Body(), nullptr);
    ASSERT_NE(theatre.FindAgent({1, 20}), nullptr);
    EXPECT_EQ(theatre.FindAgent({1, 20})->ClassId(), 56);
    EXPECT_EQ(theatre.FindAgent({1, 20})->Kind(), 2) << "a building";
    EXPECT_NE(theatre.LandscapeForSquare(3 + 4 * 16), nullptr);
    // A record can reach its handler and still be dropped, which the result checks in the loop
    // would not reveal. These three log codes staying at zero covers that case.
    EXPECT_EQ(log.CountOf(client::kLogWorldAgentOp), 0u);
    EXPECT_EQ(log.CountOf(client::kLogWorldIslandList), 0u);
    EXPECT_EQ(log.CountOf(client::kLogWorldAgentRecord), 0u);
}

}  // namespace
