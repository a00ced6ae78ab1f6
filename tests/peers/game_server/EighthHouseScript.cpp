/*
 * Plays the server's side of a house entered through the player's gate, for a client under test.
 * Answer takes a client message, leaves what does not concern the gate to others, and turns the
 * rest into records to send: Grant for entering, BuyObject for catalogue purchases and OnOrder for
 * the other orders. Payments come out of the two amounts in settings_, and an accepted order is
 * followed by the new amounts. The public methods take mutex_ and the private ones rely on it
 * being held, so a private method must not call a public one.
 */
#include "tests/peers/game_server/EighthHouseScript.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "tests/peers/game_server/ChatWire.h"
#include "tests/peers/game_server/RefusalCodes.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/WorldWire.h"

namespace peers {
namespace {

constexpr std::uint32_t kExchangeWater = 30;
constexpr std::uint32_t kTransfer = 47;
constexpr std::uint32_t kGift = 48;
// Water buys an eighth of its weight in moss, of which the House keeps a tenth.
constexpr float kMossPerWater = 0.125f;
constexpr float kAfterFee = 0.9f;

// Writes the bit pattern of the float as it stands and hands back the same builder, so calls can
// be nested or chained in field order.
WireBytes& F32(WireBytes& out, float value) {
    return out.u32(std::bit_cast<std::uint32_t>(value));
}

// What an order costs in the second amount (the first pays eight times as much).
float PriceOf(std::uint32_t order, float value1) {
    switch (order) {
        case 28:
            return 8.0f;
        case 29:
            return 4.0f;
        case 49: {
            static constexpr float kSections[] = {2.0f, 15.0f, 10.0f, 1.0f};
            // The fraction is dropped, so a value of 1.0 picks 15; a kind outside the table costs
            // 1.
            const auto kind = static_cast<std::int32_t>(value1);
            return kind >= 0 && kind < 4 ? kSections[kind] : 1.0f;
        }
        // Comes to exactly 5 when paid from the first amount.
        case 51:
            return 5.0f / 8.0f;
        // A new paid order needs its own case above, because Pay lets a price of zero through.
        default:
            return 0.0f;
    }
}

// The catalogue's prices in the second amount, by class, as the class file
// the peer serves has them (the catalogue's own where it has none).
struct CataloguePrice {
    std::int32_t classId;
    float price;
};
constexpr CataloguePrice kCataloguePrices[] = {
    {91, 200.0f}, {29, 19.5f},   {35, 45.0f},   {26, 24.2f},  {28, 25.8f},  {84, 40.0f}, {46, 35.0f},
    {37, 65.0f},  {101, 140.0f}, {124, 100.0f}, {81, 150.0f}, {39, 21.0f},  {38, 22.0f}, {40, 25.5f},
    {85, 26.0f},  {42, 32.0f},   {41, 38.0f},   {43, 120.0f}, {83, 100.0f},
};
constexpr std::int32_t kHeavyTransport = 2;  // the extra value of the transport at its alternate price
constexpr float kHeavyTransportPrice = 33.0f;

std::optional<float> CatalogueCost(std::int32_t classId, std::int32_t extra) {
    // Must come before the table, which also lists class 26 and would give 24.2 whatever the extra
    // value.
    if (classId == 26 && extra == kHeavyTransport) {
        return kHeavyTransportPrice;
    }
    for (const CataloguePrice& entry : kCataloguePrices) {
        if (entry.classId == classId) {
            return entry.price;
        }
    }
    // BuyObject turns a missing price into an out-of-range refusal, so an unlisted class cannot be
    // had for nothing.
    return std::nullopt;
}

// The papers' stamps fall inside the realm's game, which began on 1 January 2004.
constexpr std::uint32_t kGameStart = 1072915200;  // 2004-01-01 00:00 UTC
constexpr std::int32_t kSoldRelic = 91;           // the class a travelling salesman sold

// A float from the client as a whole number; -1 when it is none.
std::int32_t Whole(float value) {
    // The bound keeps the conversion within 32 bits, and infinities and NaN fail the first test.
    // The fraction is cut towards zero, so 7.9 gives 7.
    return std::isfinite(value) && std::abs(value) < 1.0e6f ? static_cast<std::int32_t>(value) : -1;
}

// What a piece of intelligence tells, by its item code; `target` is the chosen player.
std::string ReportOf(std::int32_t code, std::int32_t target) {
    const std::string player = "player " + std::to_string(target);
    switch (code) {
        case 800:
            return "The player ranked just above you has a score of 1840.";
        case 801:
            return "The player ranked just below you has a score of 960.";
        case 802:
            return "14 islands of the map are still unclaimed.";
        case 1200:
            return "The highest score, 4120, is held by player 12.";
        case 1201:
            return "A good remote island for a colony lies at square 12, 9.";
        case 1202:
            return "A battle is being fought near square 5, 6.";
        case 2400:
            return "The ranking places " + player + " third.";
        case 2401:
            return "The score of " + player + " is 2210.";
        case 4800:
            return "The empire of " + player + " holds 14 objects on 2 islands; it last attacked player 7.";
        case 4801:
            return "One of the islands of " + player + " lies at square 4, 11.";
        // Also reached by the -1 that Whole gives for a code that is no usable number.
        default:
            return "Nothing is known about that.";
    }
}

}  // namespace

Bytes IntelligenceReport(std::int32_t code, std::int32_t target) {
    ChatFields server;
    server.sender = 0;  // the server speaking
    return ChatMessage(server, kHouseSpeaker, ReportOf(code, target));
}

// The name "none" yields HouseFault::None, while an unknown name yields no value, so a caller can
// tell a chosen absence of faults from a typing error.
std::optional<HouseFault> HouseFaultNamed(const std::string& name) {
    static const std::pair<const char*, HouseFault> kNames[] = {
        {"none", HouseFault::None},
        {"short-amounts", HouseFault::ShortAmounts},
        {"over-count", HouseFault::OverCount},
        {"non-finite", HouseFault::NonFinite},
        {"other-agent", HouseFault::OtherAgent},
        {"silence", HouseFault::Silence},
        {"early-close", HouseFault::EarlyClose},
    };
    for (const auto& [text, fault] : kNames) {
        if (name == text) {
            return fault;
        }
    }
    return std::nullopt;
}

Bytes HouseAmounts(std::int32_t rev, std::int32_t slot, float first, float second, std::uint32_t news) {
    WireBytes payload;
    payload.i32(rev).i32(slot);
    F32(F32(payload, first), second).u32(news);
    return GameMessage(msg::kHouseAmounts, 0, payload.bytes());
}

// Both outcomes share one layout and differ in the message type, so the code field is present in
// an acceptance too.
Bytes OrderReply(bool accepted, std::int32_t rev, std::int32_t slot, std::uint32_t order, std::int32_t code) {
    WireBytes payload;
    payload.i32(rev).i32(slot).u32(order).i32(code);
    return GameMessage(accepted ? msg::kOrderAccepted : msg::kOrderRefused, 0, payload.bytes());
}

Bytes NewsItems(std::uint32_t section, const std::vector<NewsItemFields>& items, bool overCount) {
    WireBytes payload;
    // Only the claimed count grows with overCount; the items written stay the same, so 13 items
    // are announced as 14.
    payload.u32(static_cast<std::uint32_t>(items.size() + (overCount ? 1 : 0))).u32(section).u8(1).zeros(4);
    for (const NewsItemFields& item : items) {
        payload.u32(item.time).i32(item.acting).i32(item.other).i32(item.kind).zeros(4);
        F32(payload, item.value).i32(item.headline);
    }
    return GameMessage(msg::kNewsItems, 0, payload.bytes());
}

EighthHouseScript::EighthHouseScript(Settings settings) : settings_(settings), market_(settings.market) {}

// Returns a copy made under the lock, so the caller can walk through it while further orders
// arrive.
std::vector<std::uint32_t> EighthHouseScript::Orders() const {
    std::lock_guard lock(mutex_);
    return orders_;
}

std::vector<std::vector<std::uint32_t>> EighthHouseScript::OrderValues() const {
    std::lock_guard lock(mutex_);
    return values_;
}

float EighthHouseScript::First() const {
    std::lock_guard lock(mutex_);
    return settings_.first;
}

float EighthHouseScript::Second() const {
    std::lock_guard lock(mutex_);
    return settings_.second;
}

std::vector<ObjectFields> EighthHouseScript::Bought() const {
    std::lock_guard lock(mutex_);
    return bought_;
}

// Mode 1 pays from the second amount, mode 2 eight times as much from the first.
std::int32_t EighthHouseScript::BuyObject(const std::vector<std::uint32_t>& values, ScriptAnswer& answer) {
    // The three values read below are the class, the extra value and the mode, each a float
    // carried as raw bits.
    if (values.size() < 3) {
        return refusal::kOutOfRange;
    }
    const float classValue = std::bit_cast<float>(values[0]);
    const float extra = std::bit_cast<float>(values[1]);
    const float mode = std::bit_cast<float>(values[2]);
    // The ranges are written as negated tests so that NaN, which fails every comparison, is
    // refused as well. The limit of 256 makes the class fit the single byte it is stored in.
    if (!(classValue >= 0.0f && classValue < 256.0f) || !(extra >= 0.0f && extra < 1000.0f) ||
        (mode != 1.0f && mode != 2.0f)) {
        return refusal::kOutOfRange;
    }
    const std::optional<float> price =
        CatalogueCost(static_cast<std::int32_t>(classValue), static_cast<std::int32_t>(extra));
    if (!price) {
        return refusal::kOutOfRange;
    }
    // The mode decides which amount pays, with no falling back to the other as in Pay. A price of
    // 33 takes 33 from the second amount in mode 1, or 264 from the first in mode 2.
    if (mode == 1.0f && settings_.second >= *price) {
        settings_.second -= *price;
    } else if (mode == 2.0f && settings_.first >= *price * 8.0f) {
        settings_.first -= *price * 8.0f;
    } else {
        return refusal::kNotEnough;
    }
    // Beside the gate, on its square.
    ObjectFields object;
    object.flags = 0x2;
    object.rev = 1;
    // Nothing is ever taken out of bought_, so its size gives each purchase a fresh slot: 90, then
    // 91, and so on.
    object.slot = kFirstBoughtSlot + static_cast<std::int32_t>(bought_.size());
    object.owner = static_cast<std::int16_t>(settings_.ownPlayer);
    object.classId = static_cast<std::uint8_t>(classValue);
    // Without a gate object the purchase stands on square 3, 4, with offsets counted from zero.
    object.squareX = settings_.gateObject ? settings_.gateObject->squareX : 3;
    object.squareY = settings_.gateObject ? settings_.gateObject->squareY : 4;
    const float gateX = settings_.gateObject ? settings_.gateObject->offsets[0] : 0.0f;
    const float gateY = settings_.gateObject ? settings_.gateObject->offsets[1] : 0.0f;
    object.offsets[0] = gateX + 30.0f;
    object.offsets[1] = gateY;
    if (Sails(object.classId)) {
        StandSailing(object);
    }
    // The object has to be finished by now, since the list, the callback and the client's record
    // all take it as it stands here.
    bought_.push_back(object);
    // The callback runs while mutex_ is held. It must not call this script's public methods, as
    // the mutex is not recursive.
    if (settings_.placed) {
        settings_.placed(object);
    }
    answer.messages.push_back(ObjectMessage(object));
    return 0;
}

std::vector<Bytes> EighthHouseScript::MarketQuotes() {
    std::lock_guard lock(mutex_);
    // Returns before the market is asked, so a call from outside the House does not touch market_.
    if (!inHouse_) {
        return {};
    }
    return market_.Quotes();
}

Bytes EighthHouseScript::Amounts() const {
    // Only the number sent is spoiled; settings_.first keeps its real value, so payments still
    // work under this fault.
    const float first =
        settings_.fault == HouseFault::NonFinite ? std::numeric_limits<float>::quiet_NaN() : settings_.first;
    Bytes amounts =
        HouseAmounts(settings_.gateRev, settings_.gateSlot, first, settings_.second, settings_.news);
    return settings_.fault == HouseFault::ShortAmounts ? WithFault(std::move(amounts), WireFault::Short)
                                                       : amounts;
}

ScriptAnswer EighthHouseScript::Grant() {
    // From here on MarketQuotes has something to tell, until the player asks for another view or a
    // new connection begins.
    inHouse_ = true;
    ScriptAnswer answer;
    if (settings_.gateObject) {
        answer.messages.push_back(ObjectMessage(*settings_.gateObject));
    }
    answer.messages.push_back(ViewChangedRecord(kHouseView, 0));
    answer.messages.push_back(Amounts());
    for (Bytes& quote : market_.Quotes()) {
        answer.messages.push_back(std::move(quote));
    }
    return answer;
}

std::vector<NewsItemFields> EighthHouseScript::Edition() const {
    // Every kind, some about the player's own empire.
    std::vector<NewsItemFields> items;
    const std::int32_t own = settings_.ownPlayer;
    for (std::int32_t kind = 0; kind <= 12; ++kind) {
        // Kinds 0, 3, 6, 9 and 12 have the player acting and the others have player 12 acting.
        // Kinds 5 and 6 name no second party.
        const bool ownDeed = kind % 3 == 0;
        // The headline number is derived from the kind and not from the position, so taking one
        // item out leaves the numbers and times of the others unchanged.
        if (std::find(bribed_.begin(), bribed_.end(), 100 + kind) != bribed_.end()) {
            continue;
        }
        // Nine days into the game, an hour apart.
        items.push_back({kGameStart + 9u * 86400u + 3600u * static_cast<std::uint32_t>(kind),
                         ownDeed ? own : 12, kind == 5 || kind == 6 ? -1 : (ownDeed ? 12 : own), kind,
                         kind == 9 ? static_cast<float>(kSoldRelic) : 2.0f, 100 + kind});
    }
    return items;
}

// Takes the whole price from one amount and never splits it, trying the second first. Starting
// with 40 and 5, a price of 4 leaves 40 and 1; the next leaves 8 and 1, as 32 comes from the
// first; a third is refused.
bool EighthHouseScript::Pay(float price) {
    if (settings_.second >= price) {
        settings_.second -= price;
        return true;
    }
    if (settings_.first >= price * 8.0f) {
        settings_.first -= price * 8.0f;
        return true;
    }
    return false;
}

void EighthHouseScript::NewConnection() {
    std::lock_guard lock(mutex_);
    inHouse_ = false;
    // Left set, this would make Answer swallow the orders of the new connection too. The recorded
    // orders and the bribed headlines are kept.
    closed_ = false;
}

// No value means the message is not for this script; an empty ScriptAnswer means it was taken and
// nothing is to be sent. The two must not be swapped, or a deliberate silence would look like a
// message left to others.
std::optional<ScriptAnswer> EighthHouseScript::Answer(const MessageSeen& message) {
    std::lock_guard lock(mutex_);
    WireCursor view(message.bytes);
    // Skips the message header, so that reading starts at the payload.
    view.take(8);
    // Handled ahead of the fault checks, so Silence and EarlyClose affect orders but not view
    // requests.
    if (message.type == msg::kViewChange) {
        const std::int32_t asked = view.i32();
        if (view.failed()) {
            return std::nullopt;
        }
        if (asked == kHouseView) {
            return Grant();
        }
        inHouse_ = false;  // leaving; the session's script grants the other view
        return std::nullopt;
    }
    const std::optional<CommandSeen> command = CommandSent(message);
    // Both parts of the agent must match the gate; a command for another agent is neither recorded
    // nor answered here.
    if (!command || command->agent.rev != settings_.gateRev || command->agent.slot != settings_.gateSlot) {
        return std::nullopt;
    }
    // Orders that still arrive after the drop are swallowed without being recorded.
    if (closed_) {
        return ScriptAnswer{};
    }
    // Recorded before the faults act, so an order that gets no answer still shows in Orders. Both
    // lists grow together, and one index fits both.
    orders_.push_back(command->command);
    values_.push_back(command->values);
    if (settings_.fault == HouseFault::EarlyClose) {
        closed_ = true;
        ScriptAnswer answer;
        answer.drop = true;
        return answer;
    }
    if (settings_.fault == HouseFault::Silence) {
        return ScriptAnswer{};
    }
    if (command->command == kEnterCommand) {
        return Grant();
    }
    const std::vector<std::uint32_t>& values = command->values;
    if (command->command == kCatalogueOrder) {
        ScriptAnswer answer;
        // Collected apart because the object's record has to follow the reply and the amounts,
        // which are built only once the outcome is known.
        ScriptAnswer placed;
        const std::int32_t code = BuyObject(values, placed);
        const bool accepted = code == 0;
        answer.messages.push_back(OrderReply(
            accepted, settings_.fault == HouseFault::OtherAgent ? settings_.gateRev + 1 : settings_.gateRev,
            settings_.gateSlot, kCatalogueOrder, code));
        if (accepted) {
            answer.messages.push_back(Amounts());
            answer.messages.insert(answer.messages.end(), placed.messages.begin(), placed.messages.end());
        }
        return answer;
    }
    // Values the client left out are passed as zero bits, which read as 0.0 when taken for a
    // float.
    return OnOrder(command->command, values.size() > 0 ? values[0] : 0u, values.size() > 1 ? values[1] : 0u,
                   values.size() > 2 ? values[2] : 0u);
}

// Moss and water leave the player's amounts, all or nothing: 0, or the refusal's code.
std::int32_t EighthHouseScript::Give(float moss, float water) {
    // A negative gift would raise the player's own amounts, and NaN would slip past the
    // comparisons below. One of the two may be zero, but not both.
    if (!std::isfinite(moss) || !std::isfinite(water) || moss < 0.0f || water < 0.0f ||
        (moss == 0.0f && water == 0.0f)) {
        return refusal::kOutOfRange;
    }
    // Both amounts are checked before either is reduced, so a refusal leaves them untouched.
    if (moss > settings_.second || water > settings_.first) {
        return refusal::kNotEnough;
    }
    settings_.second -= moss;
    settings_.first -= water;
    return 0;
}

std::int32_t EighthHouseScript::Transfer(float moss, float water, float player) {
    const std::int32_t to = Whole(player);
    const bool known = settings_.players.empty() || settings_.players.contains(to);
    // The test for less than 1 also catches the -1 from Whole. The receiver is checked before the
    // amounts, so an unknown player is the reported reason even when the amounts are wrong too.
    if (to < 1 || to == settings_.ownPlayer || !known) {
        return refusal::kNoSuchPlayer;
    }
    return Give(moss, water);
}

std::int32_t EighthHouseScript::ExchangeWater() {
    if (!(settings_.first > 0.0f)) {
        return refusal::kNotEnough;
    }
    // With 40 of water this adds 40 * 0.125 * 0.9 = 4.5 of moss. The water is cleared only
    // afterwards, as the sum depends on it.
    settings_.second += settings_.first * kMossPerWater * kAfterFee;
    settings_.first = 0.0f;
    return 0;
}

ScriptAnswer EighthHouseScript::OnOrder(std::uint32_t order, std::uint32_t value1, std::uint32_t value2,
                                        std::uint32_t value3) {
    ScriptAnswer answer;
    const std::int32_t rev =
        settings_.fault == HouseFault::OtherAgent ? settings_.gateRev + 1 : settings_.gateRev;
    const float value = std::bit_cast<float>(value1);
    // Stands for any order without a case below, which is then refused.
    std::int32_t code = refusal::kUnknownOrder;
    switch (order) {
        case kExchangeWater:
            code = ExchangeWater();
            break;
        case kTransfer:
            code = Transfer(value, std::bit_cast<float>(value2), std::bit_cast<float>(value3));
            break;
        case kGift:
            code = Give(value, std::bit_cast<float>(value2));
            break;
        case 28:
        case 29:
        case 49:
        case 51:
            code = Pay(PriceOf(order, value)) ? 0 : refusal::kNotEnough;
            break;
        case MarketScript::kBuyOrder: {
            // Paid like the other orders: from the second amount, else eight times from the first.
            std::vector<Bytes> reports =
                market_.Buy(value1, value2, [this](float cost) -> std::optional<std::array<float, 2>> {
                    // Remembered so that a comparison after Pay shows which amount was charged.
                    // The pair returned holds the second amount's share, then the first's: a cost
                    // of 4 gives 4 and 0, or 0 and 32.
                    const float second = settings_.second;
                    if (!Pay(cost)) {
                        return std::nullopt;
                    }
                    return second != settings_.second ? std::array<float, 2>{cost, 0.0f}
                                                      : std::array<float, 2>{0.0f, cost * 8.0f};
                });
            // An empty list of reports is the only sign that the purchase failed.
            code = reports.empty() ? refusal::kNotEnough : 0;
            for (Bytes& report : reports) {
                answer.messages.push_back(std::move(report));
            }
            break;
        }
        default:
            break;
    }
    const bool accepted = code == 0;
    answer.messages.push_back(OrderReply(accepted, rev, settings_.gateSlot, order, code));
    if (accepted) {
        answer.messages.push_back(Amounts());
        // Has to happen before Edition is called below, or the item would still be in the paper. A
        // value of 103 removes the item of kind 3.
        if (order == 51) {
            // The bribed item leaves the paper, which comes again without it.
            bribed_.push_back(static_cast<std::int32_t>(value));
        }
        if (order == 28) {
            answer.messages.push_back(IntelligenceReport(Whole(value), Whole(std::bit_cast<float>(value2))));
        }
        if (order == 49 || order == 51) {
            // Order 49 carries the section in its first value; order 51 has the headline there and
            // the section in its second.
            const float section = order == 49 ? value : std::bit_cast<float>(value2);
            answer.messages.push_back(NewsItems(static_cast<std::uint32_t>(section), Edition(),
                                                settings_.fault == HouseFault::OverCount));
        }
    }
    return answer;
}

}  // namespace peers
