// The gate's orders as the stand-in server carries them out: water exchanged
// for moss, moss and water given to another player or to the House, the
// paid services, and each refusal with the code that says why.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/peers/game_server/EighthHouseScript.h"
#include "tests/peers/game_server/RefusalCodes.h"
#include "tests/peers/game_server/tests/ScriptTestSupport.h"

namespace {

using peers::EighthHouseScript;
using peertest::Command;
using peertest::I32At;
using peertest::TypeOf;
namespace refusal = peers::refusal;

constexpr std::int32_t kGateSlot = 60;

TEST(EighthHouseScriptTest, EachOrderChangesTheAmountsByItsRuleOrIsRefusedWithItsReason) {
    // NaN compares false with everything, so it is neither below zero nor above the stock. The
    // case using it shows that such a gift is refused as out of range and leaves the amounts
    // alone.
    const float nan = std::nanf("");
    const struct {
        const char* what;
        float water;
        float moss;
        std::uint32_t order;
        // The meaning depends on the order. For 47 and 48 moss comes first and water second, the
        // reverse of the amounts above, and 47 adds the receiving player: {4, 8, 12} takes 4 moss
        // and 8 water for player 12.
        std::vector<float> values;
        std::int32_t code;  // 0: accepted
        // In the exchange, 40 water adds 4.5 moss, which fits eight water to one moss, 5, less a
        // tenth. The intelligence order takes 64 water, from 100 to 36, and the packet 19.5 moss,
        // from 20 to 0.5.
        float waterAfter;
        float mossAfter;
    } cases[] = {
        {"all the water exchanged, a tenth kept", 40.0f, 5.0f, 30, {0, 0, 0}, 0, 0.0f, 9.5f},
        {"no water to exchange", 0.0f, 5.0f, 30, {0, 0, 0}, refusal::kNotEnough, 0.0f, 5.0f},
        {"a gift of moss and water", 40.0f, 5.0f, 48, {3.0f, 16.0f, 0}, 0, 24.0f, 2.0f},
        {"a gift of water alone", 40.0f, 5.0f, 48, {0.0f, 40.0f, 0}, 0, 0.0f, 5.0f},
        {"a gift beyond the moss", 40.0f, 5.0f, 48, {6.0f, 0.0f, 0}, refusal::kNotEnough, 40.0f, 5.0f},
        {"a gift of nothing", 40.0f, 5.0f, 48, {0.0f, 0.0f, 0}, refusal::kOutOfRange, 40.0f, 5.0f},
        {"a negative gift", 40.0f, 5.0f, 48, {-1.0f, 2.0f, 0}, refusal::kOutOfRange, 40.0f, 5.0f},
        {"a gift not a number", 40.0f, 5.0f, 48, {nan, 2.0f, 0}, refusal::kOutOfRange, 40.0f, 5.0f},
        {"a transfer to another player", 40.0f, 5.0f, 47, {4.0f, 8.0f, 12.0f}, 0, 32.0f, 1.0f},
        {"a transfer beyond the water",
         40.0f,
         5.0f,
         47,
         {0.0f, 41.0f, 12.0f},
         refusal::kNotEnough,
         40.0f,
         5.0f},
        {"a transfer to oneself", 40.0f, 5.0f, 47, {1.0f, 0.0f, 7.0f}, refusal::kNoSuchPlayer, 40.0f, 5.0f},
        {"a transfer to nobody", 40.0f, 5.0f, 47, {1.0f, 0.0f, 0.0f}, refusal::kNoSuchPlayer, 40.0f, 5.0f},
        {"a transfer to a stranger",
         40.0f,
         5.0f,
         47,
         {1.0f, 0.0f, 99.0f},
         refusal::kNoSuchPlayer,
         40.0f,
         5.0f},
        {"intelligence paid in water", 100.0f, 5.0f, 28, {802.0f, -1.0f, 0}, 0, 36.0f, 5.0f},
        {"intelligence unpaid", 40.0f, 5.0f, 28, {802.0f, -1.0f, 0}, refusal::kNotEnough, 40.0f, 5.0f},
        {"a packet bought with moss", 40.0f, 20.0f, 8, {29.0f, 0.0f, 1.0f}, 0, 40.0f, 0.5f},
        {"a packet unpaid", 40.0f, 5.0f, 8, {29.0f, 0.0f, 1.0f}, refusal::kNotEnough, 40.0f, 5.0f},
        {"no such object for sale",
         400.0f,
         50.0f,
         8,
         {3.0f, 0.0f, 1.0f},
         refusal::kOutOfRange,
         400.0f,
         50.0f},
        {"an order the gate does not know", 40.0f, 5.0f, 33, {0, 0, 0}, refusal::kUnknownOrder, 40.0f, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EighthHouseScript::Settings settings;
        settings.first = c.water;
        settings.second = c.moss;
        // Transfers are accepted to listed players. The cases refuse 99, a stranger, and 0,
        // nobody, with the same code as the player's own number, 7.
        settings.players = {3, 12};
        // A fresh house for each case, so no amounts carry over from one row to the next.
        EighthHouseScript house(settings);
        const std::optional<peers::ScriptAnswer> answer = house.Answer(Command(kGateSlot, c.order, c.values));
        // Even order 33, which the gate does not know, must get an answer, and that answer is a
        // refusal with its own code.
        ASSERT_TRUE(answer.has_value());
        ASSERT_FALSE(answer->messages.empty());
        const peers::Bytes& reply = answer->messages.front();
        // Code 0 doubles as the mark of acceptance in the table, which works as long as no refusal
        // code is 0.
        EXPECT_EQ(TypeOf(reply), c.code == 0 ? peers::msg::kOrderAccepted : peers::msg::kOrderRefused);
        if (c.code != 0) {
            EXPECT_EQ(I32At(reply, 20), c.code);
        }
        // Both amounts are compared after refusals too, so an order that took one part before
        // finding the other short would fail. The comparison allows for float rounding, since
        // amounts such as a tenth have no exact binary form.
        EXPECT_FLOAT_EQ(house.First(), c.waterAfter);
        EXPECT_FLOAT_EQ(house.Second(), c.mossAfter);
    }
}

}  // namespace
