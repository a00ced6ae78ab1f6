// The local realm's session agrees with itself: the lists a player asks for
// hold as many players as its figures count, and every listed player has a
// name, or the chat's side panel and the status page's List buttons come up
// empty beside "3 players online".
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/peers/game_server/BuildQueueScript.h"
#include "tests/peers/game_server/ChatWire.h"
#include "tests/peers/game_server/GameServerWire.h"
#include "tests/peers/game_server/LocalRealm.h"
#include "tests/peers/game_server/WorldScript.h"
#include "tests/peers/game_server/tests/ScriptTestSupport.h"

namespace {

using peertest::Command;
using peertest::I32At;
using peertest::TypeOf;

constexpr std::int32_t kPlayer = 1;
constexpr std::int32_t kTug = 19;
constexpr std::int32_t kHall = 10;

// A 12-byte request with one number at 8 (a square, a player).
peers::MessageSeen Request(std::uint16_t type, std::int32_t number) {
    peers::WireBytes payload;
    payload.i32(number);
    return peers::DecodeMessage(peers::GameMessage(type, 0, payload.bytes()));
}

// The realm's world for the demo player, as the standalone server builds it.
struct Served {
    peers::LocalRealm realm = peers::LocalRealmSession();
    peers::SetupFields setup;
    peers::LocalRealmWorld world = peers::LocalRealmWorldFor(realm, kPlayer, "Demo Empire", setup, {});

    std::int32_t HomeSquare() const { return setup.homeSquareX + setup.homeSquareY * setup.gridWidth; }
};

TEST(LocalRealmTest, ListsMatchTheFiguresAndAreNamed) {
    const peers::LocalRealm realm = peers::LocalRealmSession();
    const peers::SessionFields& session = realm.session;
    struct Case {
        const char* name;
        std::int32_t kind;
        std::int32_t count;
    };
    const Case cases[] = {
        {"visible players", 0, realm.status.playersOnline},
        {"chat partners", 9, realm.status.playersOnline},
        {"friends", 1, realm.status.friendsTotal},
        {"friends online", 2, realm.status.friendsOnline},
        {"allies", 3, realm.status.alliesTotal},
        {"allies online", 4, realm.status.alliesOnline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = session.lists.find(c.kind);
        ASSERT_NE(list, session.lists.end());
        EXPECT_EQ(static_cast<std::int32_t>(list->second.size()), c.count);
        for (const std::int32_t player : list->second) {
            EXPECT_TRUE(session.playerNames.contains(player)) << player;
        }
    }
    EXPECT_EQ(session.onlinePlayers, realm.status.playersOnline);
}

// A conference can be held with anyone who is about: each named player but
// the offline ally joins when invited and greets it; the ally stays invited.
TEST(LocalRealmTest, EveryoneAboutJoinsAConferenceWhenInvited) {
    const peers::LocalRealm realm = peers::LocalRealmSession();
    peers::ConferenceScript script(realm.conferences);
    constexpr std::int32_t kInvite = 1;
    constexpr std::int32_t kJoined = 3;
    constexpr std::int32_t kOffline = 4;  // Cy
    for (const auto& [player, name] : realm.session.playerNames) {
        SCOPED_TRACE(name);
        peers::WireBytes request;
        request.i32(kInvite).i32(0).i32(player).zeros(16);
        const peers::ScriptAnswer answer = script.Answer(
            peers::DecodeMessage(peers::GameMessage(peers::msg::kConferenceRequest, 0, request.bytes())));
        bool joined = false;
        for (const peers::Bytes& message : answer.messages) {
            if (peertest::TypeOf(message) == peers::msg::kConferenceEvent && message[8] == kJoined &&
                message[16] == player) {
                joined = true;
            }
        }
        EXPECT_EQ(joined, player != kOffline);
    }
}

// Pushed again and again, the figures keep moving the way a game's do, so the
// windows that compare them show live changes.
TEST(LocalRealmTest, PushedFiguresMoveOnAndStaySane) {
    peers::ScoreBlockFields score = peers::LocalRealmSession().status.score;
    bool rankMoved = false;
    for (std::uint32_t step = 0; step < 10; ++step) {
        SCOPED_TRACE(step);
        const peers::ScoreBlockFields before = score;
        peers::AdvanceFigures(score, step);
        EXPECT_GT(score.held, before.held);
        EXPECT_GE(score.won, before.won);
        EXPECT_GT(score.score, before.score);
        EXPECT_GE(score.highest, score.score);
        EXPECT_LE(score.wonToday, score.won);
        EXPECT_LE(score.heldToday, score.held);
        EXPECT_EQ(score.objects, before.objects) << "the empire's objects are the world's";
        EXPECT_GE(score.rank, 0);
        rankMoved = rankMoved || score.rank != before.rank;
    }
    EXPECT_GT(score.won, peers::LocalRealmSession().status.score.won);
    EXPECT_TRUE(rankMoved);
}

// The helper character says only the server's lines of channels 6, 8, 11
// and 15: on any other channel the realm's lines would never reach it.
TEST(LocalRealmTest, HelperLinesGoOutAsServerLinesOnTheHelpersChannels) {
    const peers::LocalRealm realm = peers::LocalRealmSession();
    ASSERT_FALSE(realm.helperLines.empty());
    for (const peers::ServerLine& line : realm.helperLines) {
        SCOPED_TRACE(line.text);
        EXPECT_TRUE(line.channel == 6 || line.channel == 8 || line.channel == 11 || line.channel == 15);
        const peers::Bytes record = peers::ServerLineMessage(line);
        const auto read = peers::ReadClientChat(peers::DecodeMessage(record));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->fields.flags, line.channel << 20);
        EXPECT_EQ(read->fields.sender, 0);
        EXPECT_EQ(read->text, line.text);  // whole, not cut at the record's field
    }
}

// The rooms send members as numbers and chat lines with names: the room's
// other member must be the player its name belongs to, in the session's
// names and in the world's, or the participants line names someone else.
TEST(LocalRealmTest, TheRoomsOtherMemberGoesByItsOwnName) {
    const peers::LocalRealm realm = peers::LocalRealmSession();
    const std::string name(realm.rooms.memberName.begin(), realm.rooms.memberName.end());
    const auto named = realm.session.playerNames.find(realm.rooms.member);
    ASSERT_NE(named, realm.session.playerNames.end());
    EXPECT_EQ(named->second, name);
    // The world's own players keep theirs where both name a number.
    const auto world = peers::WorldScript::SmallWorld(1).players;
    if (const auto taken = world.find(realm.rooms.member); taken != world.end()) {
        EXPECT_EQ(taken->second, name);
    }
}

// The ships whose cargo the realm keeps are served as mobile objects that
// hold cargo (0x80): without it the client has no holds and no range for
// them, so the range map stays empty and a transfer to one is refused as a
// target without resources.
TEST(LocalRealmTest, TheCargoShipsAreServedAsShipsWithHolds) {
    const peers::WorldScript::Settings world = peers::WorldScript::SmallWorld(1);
    const peers::BuildQueueScript::Settings cargo = peers::BuildQueueScript::HomeRealm(1);
    ASSERT_FALSE(cargo.ships.empty());
    for (const peers::BuildQueueScript::Ship& ship : cargo.ships) {
        const auto served = std::find_if(world.objects.begin(), world.objects.end(), [&ship](const auto& o) {
            return o.fields.rev == ship.rev && o.fields.slot == ship.slot;
        });
        ASSERT_NE(served, world.objects.end()) << ship.slot;
        EXPECT_EQ(served->fields.flags & 0x81u, 0x81u) << ship.slot;
        EXPECT_EQ(served->fields.squareX, ship.squareX) << ship.slot;
        EXPECT_EQ(served->fields.squareY, ship.squareY) << ship.slot;
    }
}

// The realm names its players when the run begins: everyone the world names,
// the own empire by the log-on's name, online as the session sees them.
TEST(LocalRealmTest, TheRosterNamesTheOwnEmpireAndEveryNamedPlayer) {
    const Served served;
    std::map<std::int32_t, std::pair<std::string, bool>> named;
    for (const peers::Bytes& entry : peers::LocalRealmRoster(served.realm, served.world)) {
        ASSERT_EQ(TypeOf(entry), peers::msg::kPlayerName);
        ASSERT_GT(entry.size(), 13u);
        EXPECT_EQ(I32At(entry, 4), 0) << "a name found";
        named[I32At(entry, 8)] = {std::string(reinterpret_cast<const char*>(entry.data()) + 13),
                                  entry[12] != 0};
    }
    ASSERT_TRUE(named.contains(kPlayer));
    EXPECT_EQ(named[kPlayer], std::make_pair(std::string("Demo Empire"), true));
    for (const auto& [player, name] : served.realm.session.playerNames) {
        ASSERT_TRUE(named.contains(player)) << player;
        EXPECT_EQ(named[player].first, name);
    }
    EXPECT_TRUE(named[3].second);   // Ada is in sight
    EXPECT_FALSE(named[4].second);  // Cy is offline
}

// The mail packet is a ship like the others: it takes its holds, and so the
// fuel and range the client's range map needs, from its class.
TEST(LocalRealmTest, TheMailPacketIsServedWithHoldsLikeTheOtherShips) {
    const Served served;
    const auto swift = std::find_if(served.world.world.objects.begin(), served.world.world.objects.end(),
                                    [](const peers::WorldObject& o) { return o.name == "Swift"; });
    ASSERT_NE(swift, served.world.world.objects.end());
    EXPECT_EQ(swift->fields.flags & 0x81u, 0x81u);
}

// The client takes the header parameter of every steering record (0x3055)
// as the count of players online: the realm's say how many are.
TEST(LocalRealmTest, EverySteeringRecordCarriesTheCountOfPlayersOnline) {
    const Served served;
    peers::WorldScript world(served.world.world);
    peers::VoyageScript voyages(served.world.voyages);
    peers::OrderScript orders(served.world.orders);
    const struct {
        const char* what;
        std::optional<peers::ScriptAnswer> answer;
    } sources[] = {
        {"the home square's ships under way",
         world.Answer(Request(peers::msg::kSquareRequest, served.HomeSquare()))},
        {"a ship sent to an island", voyages.Answer(Command(kTug, 0, {6.0f, 0.0f, 0.0f}))},
        {"a ship sent home", voyages.Answer(Command(kTug, 7, {0.0f, 0.0f, 0.0f}))},
        {"another object sent to an island", orders.Answer(Command(kHall, 0, {6.0f, 0.0f, 0.0f}))},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.what);
        ASSERT_TRUE(source.answer.has_value());
        int steering = 0;
        for (const peers::Bytes& message : source.answer->messages) {
            if (TypeOf(message) == peers::msg::kMoveGoal) {
                ++steering;
                EXPECT_EQ(I32At(message, 4), served.realm.status.playersOnline);
            }
        }
        EXPECT_GT(steering, 0);
    }
}

// The loading bar runs over the objects the set-up declares: the client
// loads the world from its home square, so the declared count is what that
// square brings, or the bar stalls short and only the stall rule ends it.
TEST(LocalRealmTest, TheSetUpDeclaresTheObjectsTheHomeSquareBrings) {
    const Served served;
    peers::WorldScript world(served.world.world);
    const std::optional<peers::ScriptAnswer> square =
        world.Answer(Request(peers::msg::kSquareRequest, served.HomeSquare()));
    ASSERT_TRUE(square.has_value());
    const auto objects =
        std::count_if(square->messages.begin(), square->messages.end(),
                      [](const peers::Bytes& m) { return TypeOf(m) == peers::msg::kObject; });
    EXPECT_EQ(served.setup.expectedObjects, objects);
    EXPECT_GT(objects, 0);
    // The figures count the empire's objects, all of them at home, not a number of their own.
    EXPECT_GT(served.world.ownObjects, 0);
    EXPECT_LT(served.world.ownObjects, objects);
}

// The own empire goes by the name the launcher shows for the account, and
// "Return home" sails for the set-up's home island.
TEST(LocalRealmTest, TheEmpireIsTheLogOnsAndItsShipsSailHome) {
    const Served served;
    peers::WorldScript world(served.world.world);
    const std::optional<peers::ScriptAnswer> name =
        world.Answer(Request(peers::msg::kPlayerNameRequest, kPlayer));
    ASSERT_TRUE(name.has_value());
    ASSERT_EQ(name->messages.size(), 1u);
    const peers::Bytes& named = name->messages[0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(named.data()) + 13), "Demo Empire");
    EXPECT_EQ(served.world.voyages.homeIsland, served.setup.homeIsland);
    peers::VoyageScript voyages(served.world.voyages);
    const std::optional<peers::ScriptAnswer> home = voyages.Answer(Command(kTug, 7, {0.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(home.has_value());
    EXPECT_EQ(TypeOf(home->messages.front()), peers::msg::kObjectOrderAccepted);
    EXPECT_EQ(voyages.StopsAhead(kTug), std::vector<std::int32_t>{served.setup.homeIsland});
}

// A ship called home stops on a ring round the home island, on the side it
// came from. The gate stands clear of every such stop (from each island and
// from where the ships start) by more than a label's reach, so the detail
// view never writes the two names over each other.
TEST(LocalRealmTest, TheGateStandsClearOfWhereShipsStopAtHome) {
    const Served served;
    const peers::VoyageScript::Settings& voyages = served.world.voyages;
    const auto island =
        std::find_if(voyages.islands.begin(), voyages.islands.end(),
                     [&](const peers::IslandFields& i) { return i.index == voyages.homeIsland; });
    ASSERT_NE(island, voyages.islands.end());
    const auto gate = std::find_if(served.world.world.objects.begin(), served.world.world.objects.end(),
                                   [](const peers::WorldObject& o) { return o.name == "Tide Gate"; });
    ASSERT_NE(gate, served.world.world.objects.end());
    ASSERT_EQ(gate->fields.squareX, island->squareX);
    ASSERT_EQ(gate->fields.squareY, island->squareY);
    // Where each comes from, in the home square's units.
    std::vector<std::pair<std::string, std::array<float, 2>>> origins;
    for (const peers::IslandFields& other : voyages.islands) {
        if (other.index != voyages.homeIsland) {
            origins.push_back(
                {"island " + std::to_string(other.index),
                 {static_cast<float>(other.squareX - island->squareX) * voyages.squareSize + other.offsets[0],
                  static_cast<float>(other.squareY - island->squareY) * voyages.squareSize +
                      other.offsets[1]}});
        }
    }
    for (const peers::VoyageScript::Ship& ship : voyages.ships) {
        origins.push_back(
            {"ship " + std::to_string(ship.slot),
             {static_cast<float>(ship.squareX - island->squareX) * voyages.squareSize + ship.offsets[0],
              static_cast<float>(ship.squareY - island->squareY) * voyages.squareSize + ship.offsets[1]}});
    }
    ASSERT_GE(origins.size(), 4u);
    constexpr float kLabelReach = 20.0f;
    for (const auto& [name, from] : origins) {
        const float dx = from[0] - island->offsets[0];
        const float dy = from[1] - island->offsets[1];
        const float length = std::hypot(dx, dy);
        const float keep = length > voyages.arrivalRadius ? voyages.arrivalRadius / length : 1.0f;
        const float stopX = island->offsets[0] + dx * keep;
        const float stopY = island->offsets[1] + dy * keep;
        EXPECT_GT(std::hypot(stopX - gate->fields.offsets[0], stopY - gate->fields.offsets[1]), kLabelReach)
            << "a ship from " << name << " stops at (" << stopX << ", " << stopY << ")";
    }
}

}  // namespace
