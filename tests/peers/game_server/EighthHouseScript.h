#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/GameServerWire.h"
#include "tests/peers/game_server/MarketScript.h"
#include "tests/peers/game_server/WorldWire.h"

namespace peers {

namespace msg {
inline constexpr std::uint16_t kOrderAccepted = 0x3041;
inline constexpr std::uint16_t kOrderRefused = 0x3042;
inline constexpr std::uint16_t kHouseAmounts = 0x3043;
inline constexpr std::uint16_t kNewsItems = 0x3045;
}  // namespace msg

// The class of the player's gate.
inline constexpr std::uint8_t kGateClass = 80;

// Ways the Eighth House's answers go wrong on purpose.
enum class HouseFault {
    None,
    ShortAmounts,  // the amounts lose their last byte
    OverCount,     // the news claims one item more than it holds
    NonFinite,     // the first amount is not a number
    OtherAgent,    // replies name another agent than the gate
    Silence,       // orders get no answer
    EarlyClose,    // the connection drops at the first order, unanswered
};

// Name as used on the standalone program's command line; nothing when unknown.
std::optional<HouseFault> HouseFaultNamed(const std::string& name);

// 0x3043, 28 bytes: the gate, the two amounts and the news count.
Bytes HouseAmounts(std::int32_t rev, std::int32_t slot, float first, float second, std::uint32_t news);
// 0x3041 and 0x3042, 24 bytes: the agent, the order and (refused) the error code.
Bytes OrderReply(bool accepted, std::int32_t rev, std::int32_t slot, std::uint32_t order,
                 std::int32_t code = 0);

// The name the server's intelligence reports come under.
inline constexpr const char* kHouseSpeaker = "Eighth House";
// A bought piece of intelligence: a server chat line (0x3000) with what it tells.
Bytes IntelligenceReport(std::int32_t code, std::int32_t target);

// One news item as the server sends it (28 bytes).
struct NewsItemFields {
    std::uint32_t time = 0;
    std::int32_t acting = -1;
    std::int32_t other = -1;
    std::int32_t kind = 0;
    float value = 0.0f;
    std::int32_t headline = 0;
};
// 0x3045: the count at 8, the section at 12, the shown flag at 16, the items from 21.
Bytes NewsItems(std::uint32_t section, const std::vector<NewsItemFields>& items, bool overCount = false);

// The player's gate: the gate command (37) or its view request lets the
// player in with two amounts and the market's quotes; orders through the
// gate are paid from the amounts, or refused with a code of RefusalCodes.h
// when they cannot be; water is exchanged for moss (30), moss and water go
// to another player (47) or to the House (48); intelligence (28) brings its
// report as a server chat line; a newspaper order brings its
// items, a market order (55) its purchase reports before the acceptance, and
// an object bought from the catalogue appears beside the gate. Answers before
// the world's script, which accepts every other order. Thread-safe.
class EighthHouseScript {
public:
    struct Settings {
        std::int32_t ownPlayer = 7;
        // The other players of the game a transfer may go to; empty takes any.
        std::set<std::int32_t> players;
        std::int32_t gateRev = 1;
        std::int32_t gateSlot = 60;
        float first = 40.0f;  // water
        float second = 5.0f;  // crystal moss
        std::uint32_t news = 2;
        HouseFault fault = HouseFault::None;
        // The gate as an object of the world, sent with each grant of the
        // view so that the player finds it without having looked at its square.
        std::optional<ObjectFields> gateObject;
        // The market's resources and faults (MarketScript.h).
        MarketScript::Settings market;
        // Told of each object bought from the catalogue as it is placed, so
        // that the world serves it with its square from then on.
        std::function<void(const ObjectFields&)> placed;
    };

    explicit EighthHouseScript(Settings settings);

    // Nothing when the message is not for the Eighth House.
    std::optional<ScriptAnswer> Answer(const MessageSeen& message);
    // A new connection starts outside the House, so it is told no quotes
    // until it enters; a fault that dropped an earlier one plays again. The
    // amounts and what was bought stay.
    void NewConnection();
    // The orders seen, in order.
    std::vector<std::uint32_t> Orders() const;
    // The three values of each order seen, as sent.
    std::vector<std::vector<std::uint32_t>> OrderValues() const;
    float First() const;
    float Second() const;
    // The objects bought from the catalogue, as placed in the world.
    std::vector<ObjectFields> Bought() const;
    // The market's quotes of the moment, as sent with each grant of the view
    // and every 30 seconds; the prices move a step. None while the player is
    // not in the Eighth House: only its visitors are told the prices.
    std::vector<Bytes> MarketQuotes();

    static constexpr std::uint32_t kEnterCommand = 37;
    static constexpr std::int32_t kHouseView = 6;
    static constexpr std::uint32_t kCatalogueOrder = 8;
    // Bought objects take slots from here on.
    static constexpr std::int32_t kFirstBoughtSlot = 90;

private:
    ScriptAnswer OnOrder(std::uint32_t order, std::uint32_t value1, std::uint32_t value2,
                         std::uint32_t value3);
    // Each gives 0 when done, else the refusal's code and changes nothing.
    std::int32_t BuyObject(const std::vector<std::uint32_t>& values, ScriptAnswer& answer);
    std::int32_t ExchangeWater();
    std::int32_t Give(float moss, float water);
    std::int32_t Transfer(float moss, float water, float player);
    Bytes Amounts() const;
    ScriptAnswer Grant();
    std::vector<NewsItemFields> Edition() const;
    bool Pay(float price);

    mutable std::mutex mutex_;
    Settings settings_;
    std::vector<std::uint32_t> orders_;
    std::vector<std::vector<std::uint32_t>> values_;
    std::vector<std::int32_t> bribed_;  // headlines a bribe took out of the paper
    std::vector<ObjectFields> bought_;
    MarketScript market_;
    bool closed_ = false;
    bool inHouse_ = false;
};

}  // namespace peers
