// The peer's sailing ships: an island or a trading route sent from the menu
// steers the ship stop by stop, the world learns where it got to, and route
// values out of range are refused.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/peers/game_server/OrderScript.h"
#include "tests/peers/game_server/RefusalCodes.h"
#include "tests/peers/game_server/VoyageScript.h"
#include "tests/peers/game_server/tests/ScriptTestSupport.h"

namespace {

using peers::Bytes;
using peers::VoyageScript;
using peertest::Bits;
using peertest::Command;
using peertest::FloatAt;
using peertest::I32At;
using peertest::TypeOf;
using Clock = VoyageScript::Clock;
using std::chrono::seconds;

// A route leg as the client packs it: the island in the low 13 bits.
float Leg(std::int32_t island, std::uint32_t resources = 0) {
    // Leg(5, 3) packs to 3 * 8192 + 5 = 24581. The integer becomes a float by value, which is
    // exact up to 2^24, so the island bits survive only while the whole stays within that.
    return static_cast<float>((resources << 13) | static_cast<std::uint32_t>(island));
}

// The leg count starts at bit 16 and the repeat value lies below it: Header(3, 1) is 3 * 65536 + 1
// = 196609. A repeat of 65536 or more would spill into the count.
float Header(std::uint32_t legs, std::uint32_t repeat) {
    return static_cast<float>((legs << 16) | repeat);
}

peers::IslandFields Island(std::int32_t index, float x, float y, std::int32_t squareX = 3) {
    peers::IslandFields island;
    island.index = index;
    island.offsets[0] = x;
    island.offsets[1] = y;
    island.squareX = squareX;
    island.squareY = 4;
    return island;
}

constexpr std::uint32_t kOnline = 3;

// One report to the world: a copy of the ship as it then was, and whether a goal came with it.
// Without a goal the ship lies still.
struct Moved {
    VoyageScript::Ship ship;
    bool underWay = false;
};

// A ship at (0, 0) of square (3, 4); islands 100 units east, 200 north and
// one a square to the west. 10 units a second, 1 second of slack; home, when
// it has one, is the island to the north, and three players are online.
struct Harbour {
    // Has to stay declared before script: members are built in this order, and Make puts a
    // reference to this vector into the callback that script keeps.
    std::vector<Moved> moved;
    VoyageScript script;

    explicit Harbour(std::int32_t home = -1) : script(Make(moved, home)) {}

    static VoyageScript::Settings Make(std::vector<Moved>& moved, std::int32_t home) {
        VoyageScript::Settings settings;
        settings.islands = {Island(5, 100.0f, 0.0f), Island(6, 0.0f, 200.0f), Island(8, 900.0f, 0.0f, 2)};
        VoyageScript::Ship ship;
        ship.slot = 19;
        ship.squareX = 3;
        ship.squareY = 4;
        settings.ships = {ship};
        settings.speed = 10.0f;
        settings.slack = seconds(1);
        settings.homeIsland = home;
        settings.playersOnline = kOnline;
        settings.moved = [&moved](const VoyageScript::Ship& s,
                                  const std::optional<peers::MoveGoalFields>& goal) {
            moved.push_back({s, goal.has_value()});
        };
        return settings;
    }
};

// Each case has four leg values, -1 marking an unused one, and then the header. Repeat 0 sails the
// legs once, 1 also goes back without calling twice at the far end, and 2 sails them twice. Values
// that break a rule must give no list at all, not a shortened one.
TEST(VoyageScriptTest, RouteValuesGiveTheStopsInSailingOrder) {
    const struct {
        const char* what;
        std::vector<float> values;
        std::optional<std::vector<std::int32_t>> stops;
    } cases[] = {
        {"one leg, once", {Leg(5, 3), -1.0f, -1.0f, -1.0f, Header(1, 0)}, std::vector<std::int32_t>{5}},
        {"there and back",
         {Leg(5), Leg(6), Leg(8), -1.0f, Header(3, 1)},
         std::vector<std::int32_t>{5, 6, 8, 6, 5}},
        {"twice round", {Leg(5), Leg(6), -1.0f, -1.0f, Header(2, 2)}, std::vector<std::int32_t>{5, 6, 5, 6}},
        {"the load flag and amount stay out of the island",
         {static_cast<float>(0x800000u | (15u << 19) | 6u), -1.0f, -1.0f, -1.0f, Header(1, 0)},
         std::vector<std::int32_t>{6}},
        {"no legs", {-1.0f, -1.0f, -1.0f, -1.0f, Header(0, 0)}, std::nullopt},
        {"five legs", {Leg(5), Leg(6), Leg(5), Leg(6), Header(5, 0)}, std::nullopt},
        {"a counted leg missing", {Leg(5), -1.0f, -1.0f, -1.0f, Header(2, 0)}, std::nullopt},
        {"a leg not a number", {std::nanf(""), -1.0f, -1.0f, -1.0f, Header(1, 0)}, std::nullopt},
        {"a fraction", {5.5f, -1.0f, -1.0f, -1.0f, Header(1, 0)}, std::nullopt},
        {"a header beyond 24 bits", {Leg(5), -1.0f, -1.0f, -1.0f, 16777216.0f * 4.0f}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> words;
        for (const float v : c.values) {
            words.push_back(Bits(v));
        }
        EXPECT_EQ(VoyageScript::RouteStops(words), c.stops) << c.what;
    }
    // Even a one-leg route needs all five values; a lone leg has no header to count it.
    EXPECT_EQ(VoyageScript::RouteStops({Bits(Leg(5))}), std::nullopt) << "too few values";
}

// Time is a value passed to Answer and Due, so the test moves the clock by hand. Due is called
// with rising times because reaching a stop changes the script's state: it moves the ship, drops
// the stop and sets out for the next.
TEST(VoyageScriptTest, ARouteSteersTheShipFromStopToStopUntilItsEnd) {
    Harbour harbour;
    const Clock::time_point start{};
    const std::optional<peers::ScriptAnswer> answer =
        harbour.script.Answer(Command(19, 36, {Leg(5), Leg(6), -1.0f, -1.0f, Header(2, 0)}), start);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->messages.size(), 3u);
    EXPECT_EQ(TypeOf(answer->messages[0]), peers::msg::kObjectOrderAccepted);
    EXPECT_EQ(TypeOf(answer->messages[1]), 0x3055);
    EXPECT_EQ(FloatAt(answer->messages[1], 16), 100.0f) << "toward the first leg's island";
    EXPECT_EQ(TypeOf(answer->messages[2]), 0x3056);
    EXPECT_EQ(harbour.script.StopsAhead(19), (std::vector<std::int32_t>{5, 6}));

    // 70 units to sail at 10 a second, and a second's slack.
    EXPECT_TRUE(harbour.script.Due(start + seconds(7)).empty());
    // A reached stop with another ahead returns just the steering pair; the acceptance is not
    // repeated. The ship halts 30 units short of an island, hence 100 - 30 = 70 units for this
    // leg.
    const std::vector<Bytes> next = harbour.script.Due(start + seconds(8));
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(FloatAt(next[0], 20), 200.0f) << "on toward the second island";
    const std::optional<VoyageScript::Ship> atFirst = harbour.script.Where(19);
    ASSERT_TRUE(atFirst);
    EXPECT_FLOAT_EQ(atFirst->offsets[0], 70.0f) << "short of the island on the side it came from";
    EXPECT_FLOAT_EQ(atFirst->offsets[1], 0.0f);

    // About 182 units on to the second island.
    EXPECT_TRUE(harbour.script.Due(start + seconds(27)).empty());
    // From (70, 0) to (0, 200) is about 211.9 units, less 30 is 181.9: some 18.2 seconds plus 1 of
    // slack, counted from second 8, ends near 27.2. So 27 is still too early and 28 is late
    // enough.
    EXPECT_EQ(harbour.script.StopsAhead(19), (std::vector<std::int32_t>{6}));
    EXPECT_TRUE(harbour.script.Due(start + seconds(28)).empty()) << "the last stop: nothing more to steer";
    EXPECT_TRUE(harbour.script.StopsAhead(19).empty());
    // Two stops give three reports: setting out, sailing on from the first island, and lying at
    // the last.
    ASSERT_EQ(harbour.moved.size(), 3u);
    EXPECT_FALSE(harbour.moved.back().underWay) << "the world keeps it lying at the last island";
    const VoyageScript::Ship& last = harbour.moved.back().ship;
    EXPECT_NEAR(std::hypot(last.offsets[0], last.offsets[1] - 200.0f), 30.0f, 0.01f);
}

TEST(VoyageScriptTest, AnIslandInTheNextSquareIsSailedToAcrossTheSquareEdge) {
    Harbour harbour;
    const Clock::time_point start{};
    ASSERT_TRUE(harbour.script.Answer(Command(19, 0, {8.0f, 0.0f, 0.0f}), start));
    // From (0, 0) of square 3 to (900, 0) of square 2: 100 units west.
    EXPECT_TRUE(harbour.script.Due(start + seconds(7)).empty());
    // 100 - 30 = 70 units take 7 seconds plus the slack. As Due returns nothing at a last stop,
    // the arrival shows only in Where and in the reports.
    EXPECT_TRUE(harbour.script.Due(start + seconds(8)).empty()) << "one stop: nothing more to steer";
    const std::optional<VoyageScript::Ship> there = harbour.script.Where(19);
    ASSERT_TRUE(there);
    // Sailing 70 west from offset 0 crosses the edge: with squares 1000 wide that is 930 in square
    // 2, 30 east of the island at 900. Square and offset have to change together.
    EXPECT_EQ(there->squareX, 2);
    EXPECT_FLOAT_EQ(there->offsets[0], 930.0f);
    ASSERT_EQ(harbour.moved.size(), 2u);
    EXPECT_TRUE(harbour.moved[0].underWay);
    EXPECT_FALSE(harbour.moved[1].underWay);
}

// Return home sails for the home island like any other island, and every
// steering message carries the count of players online, which the client
// shows as such.
TEST(VoyageScriptTest, ReturnHomeSailsForTheHomeIsland) {
    Harbour harbour(6);
    const Clock::time_point start{};
    // The order's own values are all zero and name no island; the target comes from homeIsland in
    // the settings.
    const std::optional<peers::ScriptAnswer> answer = harbour.script.Answer(Command(19, 7, {0, 0, 0}), start);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->messages.size(), 3u);
    EXPECT_EQ(TypeOf(answer->messages[0]), peers::msg::kObjectOrderAccepted);
    EXPECT_EQ(TypeOf(answer->messages[1]), 0x3055);
    EXPECT_EQ(FloatAt(answer->messages[1], 20), 200.0f) << "toward the home island";
    EXPECT_EQ(I32At(answer->messages[1], 4), static_cast<std::int32_t>(kOnline)) << "the players online";
    EXPECT_EQ(harbour.script.StopsAhead(19), (std::vector<std::int32_t>{6}));
    // 170 units at 10 a second, and a second's slack.
    EXPECT_TRUE(harbour.script.Due(start + seconds(18)).empty());
    const std::optional<VoyageScript::Ship> home = harbour.script.Where(19);
    ASSERT_TRUE(home);
    EXPECT_NEAR(std::hypot(home->offsets[0], home->offsets[1] - 200.0f), 30.0f, 0.01f);
    ASSERT_EQ(harbour.moved.size(), 2u);
    EXPECT_FALSE(harbour.moved.back().underWay);
}

// A refusal is an answer of one message with a code, while an empty answer passes the order on.
// The cases share one harbour, so a refused order that left a stop or a report behind would be
// noticed.
TEST(VoyageScriptTest, OrdersItCannotSailAreRefusedWithTheirReasonAndOthersLeftToTheOrderScript) {
    Harbour harbour;
    // The codes separate form from content: a NaN or a route without legs is out of range, whereas
    // well-formed values naming islands 70, 71 or 77, or a home that is not set, give
    // kNoSuchIsland.
    const struct {
        const char* what;
        peers::MessageSeen order;
        std::int32_t code;
    } refused[] = {
        {"an unknown island", Command(19, 0, {77.0f, 0.0f, 0.0f}), peers::refusal::kNoSuchIsland},
        {"an island not a whole number", Command(19, 0, {std::nanf(""), 0.0f, 0.0f}),
         peers::refusal::kOutOfRange},
        {"a route of unknown islands", Command(19, 36, {Leg(70), Leg(71), -1.0f, -1.0f, Header(2, 0)}),
         peers::refusal::kNoSuchIsland},
        {"a route with no legs", Command(19, 36, {-1.0f, -1.0f, -1.0f, -1.0f, Header(0, 1)}),
         peers::refusal::kOutOfRange},
        {"home without a home island", Command(19, 7, {0.0f, 0.0f, 0.0f}), peers::refusal::kNoSuchIsland},
    };
    for (const auto& c : refused) {
        const std::optional<peers::ScriptAnswer> answer = harbour.script.Answer(c.order);
        ASSERT_TRUE(answer) << c.what;
        ASSERT_EQ(answer->messages.size(), 1u) << c.what;
        EXPECT_EQ(TypeOf(answer->messages[0]), peers::msg::kObjectOrderRefused) << c.what;
        EXPECT_EQ(I32At(answer->messages[0], 20), c.code) << c.what;
        EXPECT_TRUE(harbour.script.StopsAhead(19).empty()) << c.what;
    }
    EXPECT_TRUE(harbour.moved.empty());
    // Island 5 exists and order 0 is a sailing order, so the slot alone decides here; the next
    // line keeps slot 19 and changes the order instead.
    EXPECT_FALSE(harbour.script.Answer(Command(20, 0, {5.0f, 0.0f, 0.0f}))) << "not one of its ships";
    EXPECT_FALSE(harbour.script.Answer(Command(19, 15, {5.0f, 0.0f, 0.0f}))) << "not a sailing order";
}

}  // namespace
