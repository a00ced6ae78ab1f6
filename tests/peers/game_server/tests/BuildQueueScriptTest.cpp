// The peer's builders and cargo ships: the queue's variables, the orders that
// change them, the item that leaves the queue after its time, the transfer
// between two ships, and the spoilt updates.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/peers/game_server/BuildQueueScript.h"
#include "tests/peers/game_server/OrderScript.h"
#include "tests/peers/game_server/RefusalCodes.h"
#include "tests/peers/game_server/tests/ScriptTestSupport.h"

namespace {

using peers::BuildQueueScript;
using peers::Bytes;
using peertest::Command;
using peertest::FloatAt;
using peertest::TypeOf;
using Clock = BuildQueueScript::Clock;

// Builds the settings the tests in this file start from: player 7, one builder in slot 30 holding
// the given queue, and two ships, 31 with cargo and 32 empty. Tests that need something else
// change the returned settings before constructing the script, because the script takes them by
// value or by move. The slot numbers recur as literals in the orders below, so changing one here
// means changing those too.
BuildQueueScript::Settings OneYard(std::vector<std::int32_t> items, bool shortQueue = false) {
    BuildQueueScript::Settings settings;
    settings.ownPlayer = 7;
    BuildQueueScript::Builder yard;
    yard.slot = 30;
    yard.shortQueue = shortQueue;
    yard.items = std::move(items);
    settings.builders = {yard};
    BuildQueueScript::Ship a;
    a.slot = 31;
    a.cargo = {40000.0f, 0, 0, 0, 0, 8000.0f};
    BuildQueueScript::Ship b;
    b.slot = 32;
    settings.ships = {a, b};
    // At speed level 2, four times as fast: 5, 6 and 7 seconds; the reduced
    // packet (29) a third of its 60 over four.
    settings.buildSeconds = {{51, 20}, {128, 24}, {57, 28}, {29, 60}};
    settings.gameSpeed = 2;
    return settings;
}

TEST(BuildQueueScriptTest, AnItemTakesItsClasssTimeOverTheSpeedFactor) {
    // The speed levels here divide the time by 1, 2, 4 and 8 for levels 0 to 3. Class 51 has 20
    // seconds: 10 at level 1, 5 at level 2, and 2.5 cut down to 2 at level 3. Level 4 falls back
    // to the undivided 20. Upgrade 252 has no entry of its own in the table and takes the 24
    // seconds of class 128, so 6 at level 2.
    const struct {
        const char* what;
        std::int32_t item;
        std::int32_t gameSpeed;
        std::chrono::seconds time;
    } cases[] = {
        {"a class", 51, 2, std::chrono::seconds(5)},
        {"another class", 57, 2, std::chrono::seconds(7)},
        {"an upgrade takes its class's time", 252, 2, std::chrono::seconds(6)},
        {"a reduced class a third", 29, 2, std::chrono::seconds(5)},
        {"a class without a time", 99, 2, std::chrono::seconds(0)},
        {"normal speed", 51, 0, std::chrono::seconds(20)},
        {"speed level 1", 51, 1, std::chrono::seconds(10)},
        {"speed level 3, whole seconds", 51, 3, std::chrono::seconds(2)},
        {"an unknown speed level", 51, 4, std::chrono::seconds(20)},
    };
    // Each case builds its own script, since the speed is fixed in the settings before
    // construction.
    for (const auto& c : cases) {
        BuildQueueScript::Settings settings = OneYard({});
        settings.gameSpeed = c.gameSpeed;
        EXPECT_EQ(BuildQueueScript(std::move(settings)).BuildTime(c.item), c.time) << c.what;
    }
}

TEST(BuildQueueScriptTest, QueuesArePackedThreeCodesToAVariable) {
    // The first code is the lowest byte, the next is multiplied by 256 and the third by 65536, so
    // 51, 57, 58 give 51 + 14592 + 3801088 = 3815731. Three byte-sized codes stay below 2^24,
    // where a float still holds every integer exactly; that is why the values can be compared for
    // equality. The fourth code opens the next variable.
    EXPECT_EQ(BuildQueueScript::Pack({51, 57, 58, 51}, false),
              (std::array<float, 4>{51.0f + 57 * 256 + 58 * 65536, 51.0f, 0.0f, 0.0f}));
    // With the short queue the same packing starts at the third variable and leaves the first two
    // at zero.
    EXPECT_EQ(BuildQueueScript::Pack({1, 2, 3, 4}, true),
              (std::array<float, 4>{0.0f, 0.0f, 1.0f + 2 * 256 + 3 * 65536, 4.0f}));
}

TEST(BuildQueueScriptTest, OrdersChangeTheQueueAndAnswerWithItsVariables) {
    const struct {
        const char* what;
        std::vector<std::int32_t> before;
        std::uint32_t command;
        // For order 44 the first value picks the action (0 up, 1 down, 2 remove) and the second is
        // the zero-based position. Moving position 2 up in {51, 57, 58} swaps 57 and 58, and so
        // does moving position 1 down. Position 1 may not move up, because it would displace the
        // item at the head, yet the head itself may be removed.
        std::vector<float> values;
        bool accepted;
        std::vector<std::int32_t> after;
        std::int32_t code = 0;  // of a refusal
    } cases[] = {
        {"build", {51}, 8, {57, 57, 0}, true, {51, 57}},
        {"build on a full queue",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         8,
         {57, 57, 0},
         false,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         peers::refusal::kQueueFull},
        {"build no class", {51}, 8, {300, 300, 0}, false, {51}, peers::refusal::kOutOfRange},
        {"move up", {51, 57, 58}, 44, {0, 2, 0}, true, {51, 58, 57}},
        {"move up the next item",
         {51, 57, 58},
         44,
         {0, 1, 0},
         false,
         {51, 57, 58},
         peers::refusal::kOutOfRange},
        {"move down", {51, 57, 58}, 44, {1, 1, 0}, true, {51, 58, 57}},
        {"remove", {51, 57, 58}, 44, {2, 0, 0}, true, {57, 58}},
        {"remove past the end", {51}, 44, {2, 3, 0}, false, {51}, peers::refusal::kOutOfRange},
        {"clear", {51, 57}, 10, {0, 0, 0}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildQueueScript script(OneYard(c.before));
        const std::optional<peers::ScriptAnswer> answer = script.Answer(Command(30, c.command, c.values));
        ASSERT_TRUE(answer.has_value());
        // Checked for refusals as well, where the expected queue equals the one before: a refused
        // order must leave no trace.
        EXPECT_EQ(script.Queue(30), c.after);
        // An accepted order brings the acceptance and then the new variables, a refusal a single
        // message. This has to be an ASSERT, as the code below indexes the second message.
        ASSERT_EQ(answer->messages.size(), c.accepted ? 2u : 1u);
        EXPECT_EQ(TypeOf(answer->messages[0]),
                  c.accepted ? peers::msg::kObjectOrderAccepted : peers::msg::kObjectOrderRefused);
        if (!c.accepted) {
            // The refusal's reason is an integer at byte 20, the offset where a values message has
            // its first float.
            EXPECT_EQ(peertest::I32At(answer->messages[0], 20), c.code);
        }
        if (c.accepted) {
            const Bytes& values = answer->messages[1];
            EXPECT_EQ(TypeOf(values), peers::msg::kObjectValues);
            EXPECT_EQ(FloatAt(values, 16), peers::ValueHeader(3, 0, 4));
            // The expected variables come from Pack on the expected queue, so this checks the
            // message's layout, with the header at byte 16 and four floats from byte 20. The
            // packing itself is pinned with literal numbers in the test of Pack above.
            const std::array<float, 4> packed = BuildQueueScript::Pack(c.after, false);
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(FloatAt(values, 20 + 4 * i), packed[i]) << i;
            }
        }
    }
    // Another object's orders are the order script's.
    BuildQueueScript script(OneYard({}));
    // No value at all, as opposed to a refusal, is how the script says that an order is not its
    // own to answer.
    EXPECT_FALSE(script.Answer(Command(99, 8, {57, 57, 0})).has_value());
}

TEST(BuildQueueScriptTest, TheFirstItemEntersTheWorldAfterItsTimeThenTheNextStarts) {
    BuildQueueScript::Settings settings = OneYard({});
    // Declared before the script so that it outlives the callback, which holds it by reference.
    std::vector<std::pair<peers::ObjectFields, std::string>> made;
    settings.made = [&made](const peers::ObjectFields& object, const std::string& name) {
        made.emplace_back(object, name);
    };
    BuildQueueScript script(std::move(settings));
    const Clock::time_point start = Clock::now();
    // The three orders carry the same instant, and later times are passed to Due by hand, so the
    // test never sleeps. The items then run one after another: 51 until second 5, upgrade 252 for
    // 6 more until 11, and 57 for 7 more until 18. Each end is probed one second early and then
    // exactly on time.
    for (const float item : {51.0f, 252.0f, 57.0f}) {
        ASSERT_TRUE(script.Answer(Command(30, 8, {item, item, 0}), start).has_value());
    }
    EXPECT_TRUE(script.Due(start + std::chrono::seconds(4)).empty());
    const std::vector<Bytes> done = script.Due(start + std::chrono::seconds(5));
    // A finished class yields two messages, the queue's new variables first and then the new
    // object.
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(TypeOf(done[0]), peers::msg::kObjectValues);
    EXPECT_EQ(TypeOf(done[1]), peers::msg::kObject);
    EXPECT_EQ(script.Queue(30), (std::vector<std::int32_t>{252, 57}));
    // An upgrade leaves the queue without a new object.
    EXPECT_TRUE(script.Due(start + std::chrono::seconds(10)).empty());
    const std::vector<Bytes> upgrade = script.Due(start + std::chrono::seconds(11));
    ASSERT_EQ(upgrade.size(), 1u);
    EXPECT_EQ(script.Queue(30), (std::vector<std::int32_t>{57}));
    EXPECT_TRUE(script.Due(start + std::chrono::seconds(17)).empty());
    ASSERT_EQ(script.Due(start + std::chrono::seconds(18)).size(), 2u);
    // The world is told of each new object by name, and they do not stand on one spot.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].first.classId, 51);
    EXPECT_EQ(made[0].first.slot, 400);
    EXPECT_EQ(made[0].second, "New build 1");
    EXPECT_EQ(made[1].first.classId, 57);
    // Slots and name numbers are used up by new objects alone: the upgrade between the two took
    // neither, so 57 gets slot 401 and the name "New build 2".
    EXPECT_EQ(made[1].first.slot, 401);
    EXPECT_EQ(made[1].second, "New build 2");
    EXPECT_NE(made[0].first.offsets[0], made[1].first.offsets[0]);
}

TEST(BuildQueueScriptTest, AQueueTimedFromTheFirstLookWaitsForIt) {
    BuildQueueScript::Settings settings = OneYard({51, 57});
    settings.timeFromFirstLook = true;
    BuildQueueScript script(std::move(settings));
    const Clock::time_point start = Clock::now();
    // However much time passes, nothing is finished before someone has looked at the square.
    EXPECT_TRUE(script.Due(start + std::chrono::hours(1)).empty());
    const Clock::time_point look = start + std::chrono::hours(2);
    // The look itself starts the clock, so the first item is due 5 seconds after it, whatever the
    // hour before.
    ASSERT_EQ(script.ValuesInSquare(0, 0, look).size(), 3u);  // the yard's values and both ships'
    EXPECT_TRUE(script.Due(look + std::chrono::seconds(4)).empty());
    EXPECT_EQ(script.Due(look + std::chrono::seconds(5)).size(), 2u);
    // A second look does not restart the next item's time.
    (void)script.ValuesInSquare(0, 0, look + std::chrono::seconds(9));
    // Item 57 began at second 5 and is due at 12. Had the look at second 9 restarted it, it would
    // be due at 16 and the next check would fail.
    EXPECT_TRUE(script.Due(look + std::chrono::seconds(11)).empty());
    EXPECT_EQ(script.Due(look + std::chrono::seconds(12)).size(), 2u);
    EXPECT_TRUE(script.Queue(30).empty());
}

TEST(BuildQueueScriptTest, ATransferMovesUpToTheAmountOfEachChosenResource) {
    BuildQueueScript script(OneYard({}));
    // To ship 32 (check 1), resources 0 and 5, 25 tonnes each.
    const auto answer = script.Answer(Command(31, 56, {32, 1, 33, 25, 0}));
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->messages.size(), 3u);
    EXPECT_EQ(TypeOf(answer->messages[0]), peers::msg::kObjectOrderAccepted);
    // The third value, 33, is a bit mask: 1 + 32 selects resources 0 and 5. The amount of 25
    // tonnes is 25000 units and applies to each resource separately. Resource 0 drops from 40000
    // to 15000, while resource 5 has just 8000 and moves entirely instead of causing a refusal.
    EXPECT_EQ(script.Cargo(31), (std::array<float, 6>{15000.0f, 0, 0, 0, 0, 0}));
    EXPECT_EQ(script.Cargo(32), (std::array<float, 6>{25000.0f, 0, 0, 0, 0, 8000.0f}));
    // To itself or without resources: refused, nothing moves.
    for (const std::vector<float>& values :
         {std::vector<float>{31, 1, 1, 5, 0}, std::vector<float>{32, 1, 0, 5, 0}}) {
        const auto refused = script.Answer(Command(31, 56, values));
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(TypeOf(refused->messages[0]), peers::msg::kObjectOrderRefused);
    }
    // The script is the one that made the transfer, so ship 32 must still hold exactly what that
    // left it.
    EXPECT_EQ(script.Cargo(32)[0], 25000.0f);
}

TEST(BuildQueueScriptTest, FaultsSpoilTheUpdates) {
    BuildQueueScript script(OneYard({51}));
    // A copy, not a reference: the vector that ValuesInSquare returns is gone at the end of this
    // statement. It serves as the unspoilt length for the comparison below.
    const Bytes good = script.ValuesInSquare(0, 0).front();
    script.SetFault(peers::ValuesFault::Short);
    EXPECT_EQ(script.ValuesInSquare(0, 0).front().size(), good.size() - 1);
    script.SetFault(peers::ValuesFault::UnknownType);
    EXPECT_EQ(TypeOf(script.ValuesInSquare(0, 0).front()), 0x30FD);
    script.SetFault(peers::ValuesFault::NotFinite);
    EXPECT_TRUE(std::isnan(FloatAt(script.ValuesInSquare(0, 0).front(), 20)));
    script.SetFault(peers::ValuesFault::Over24Bits);
    // 16777216 is 2^24. Three packed codes of at most 255 reach 16777215, so a value from here up
    // cannot be a packed queue variable.
    EXPECT_GE(FloatAt(script.ValuesInSquare(0, 0).front(), 20), 16777216.0f);
    EXPECT_EQ(peers::ValuesFaultNamed("values-over-count"), peers::ValuesFault::OverCount);
    // An unknown name gives no fault at all rather than falling back to some default.
    EXPECT_FALSE(peers::ValuesFaultNamed("values-unknown").has_value());
}

}  // namespace
