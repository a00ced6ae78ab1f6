/*
 * Plays a game server's part for player orders in tests: it decodes an incoming order, decides
 * whether to accept it and builds the reply messages, with faults on request. Answer is the entry
 * point; it parses by message type into an OrderSeen, logs it and hands it to OnIslandOrder or
 * OnObjectOrder, and Finish then applies the wire-level faults to what they built. The free
 * functions parse and build single messages and keep no state. The order log, the malformed count
 * and the closed flag share one mutex, and after a simulated drop NewConnection has to run before
 * orders are answered again.
 */
#include "tests/peers/game_server/OrderScript.h"

#include <bit>
#include <cmath>
#include <map>

#include "tests/peers/game_server/WorldScript.h"

namespace peers {
namespace {

// Only the two faults that alter finished bytes map to a wire fault. Silence and EarlyClose reach
// FaultedAnswer as separate flags in Finish, and the unknown-name faults are applied while a reply
// is built, so they count as None here.
WireFault WireFaultOf(OrderFault fault) {
    switch (fault) {
        case OrderFault::Short:
            return WireFault::Short;
        case OrderFault::UnknownType:
            return WireFault::UnknownType;
        default:
            return WireFault::None;
    }
}

// An island index carried as a float value; nothing for a fraction, an
// infinity or a number out of range.
std::optional<std::int32_t> IslandValue(std::uint32_t word) {
    const float value = std::bit_cast<float>(word);
    // The bounds come before the cast because converting a NaN, an infinity or a float too large
    // for the integer is undefined. Whole numbers up to a million are exact in a float, so
    // 0x40400000, which is 3.0, gives 3, while 3.5 gives nothing.
    if (!std::isfinite(value) || value < 0.0f || value > 1.0e6f || std::floor(value) != value) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

Bytes IslandReply(std::uint16_t type, std::uint32_t parameter, std::int32_t island, bool refused,
                  std::int32_t code) {
    WireBytes payload;
    payload.i32(island);
    if (refused) {
        payload.i32(code);
    }
    return GameMessage(type, parameter, payload.bytes());
}

}  // namespace

std::vector<AgentSeen> MultiOrderSeen::Agents() const {
    std::vector<AgentSeen> used;
    for (const AgentSeen& place : places) {
        // MultiOrderSent lets a negative slot through only for an empty place, so this test drops
        // the empties, wherever they stand, and keeps the rest in order.
        if (place.slot >= 0) {
            used.push_back(place);
        }
    }
    return used;
}

std::optional<MultiOrderSeen> MultiOrderSent(const MessageSeen& message) {
    // The size includes the 8-byte header: 8 + 10 * 8 + 4 + 5 * 4 = 112, so the reads below use up
    // exactly the whole message.
    if (message.type != msg::kMultiObjectOrder || message.bytes.size() != MultiOrderSeen::kLength ||
        !message.lengthMatches || message.parameter != 0) {
        return std::nullopt;
    }
    WireCursor in(message.bytes);
    in.take(8);
    MultiOrderSeen seen;
    for (AgentSeen& place : seen.places) {
        place.rev = in.i32();
        place.slot = in.i32();
        // Only the exact pair 0 and -1 marks a free place; any other negative slot makes the whole
        // order unreadable instead of losing one object.
        const bool empty = place.rev == 0 && place.slot == -1;
        if (!empty && place.slot < 0) {
            return std::nullopt;
        }
    }
    seen.order = in.i32();
    for (std::uint32_t& value : seen.values) {
        value = in.u32();
    }
    return in.failed() ? std::nullopt : std::optional<MultiOrderSeen>(seen);
}

Bytes ObjectOrderReply(bool accepted, AgentSeen object, std::int32_t order, std::int32_t code) {
    WireBytes payload;
    payload.i32(object.rev).i32(object.slot).i32(order);
    if (!accepted) {
        payload.i32(code);
    }
    return GameMessage(accepted ? msg::kObjectOrderAccepted : msg::kObjectOrderRefused, 0, payload.bytes());
}

Bytes HomeIslandReply(bool accepted, std::int32_t island, std::int32_t code) {
    return accepted ? HomeIsland(island) : IslandReply(msg::kHomeIslandRefused, 0, island, true, code);
}

Bytes IslandFlagReply(bool accepted, std::int32_t island, bool flag, std::int32_t code) {
    return IslandReply(accepted ? msg::kIslandFlagAccepted : msg::kIslandFlagRefused, flag ? 1 : 0, island,
                       !accepted, code);
}

std::optional<OrderFault> OrderFaultNamed(const std::string& name) {
    // OrderFault::None has no entry, so "none" gives nothing, just as a misspelt name does.
    static const std::map<std::string, OrderFault> kNames = {
        {"order-short", OrderFault::Short},
        {"order-unknown-type", OrderFault::UnknownType},
        {"order-silence", OrderFault::Silence},
        {"order-close", OrderFault::EarlyClose},
        {"order-unknown-object", OrderFault::UnknownObject},
        {"order-unknown-island", OrderFault::UnknownIsland},
        {"order-unknown-code", OrderFault::UnknownCode},
    };
    const auto found = kNames.find(name);
    return found == kNames.end() ? std::nullopt : std::optional<OrderFault>(found->second);
}

OrderScript::OrderScript(Settings settings) : settings_(std::move(settings)) {}

std::vector<OrderSeen> OrderScript::Orders() const {
    std::lock_guard lock(mutex_);
    return orders_;
}

int OrderScript::Malformed() const {
    std::lock_guard lock(mutex_);
    return malformed_;
}

const IslandFields* IslandNumbered(const std::vector<IslandFields>& islands, std::int32_t index) {
    // With duplicate indexes the first entry wins. The pointer refers into the caller's vector and
    // holds only while that vector is left unchanged.
    for (const IslandFields& island : islands) {
        if (island.index == index) {
            return &island;
        }
    }
    return nullptr;
}

const IslandFields* OrderScript::FindIsland(std::int32_t index) const {
    return IslandNumbered(settings_.islands, index);
}

ScriptAnswer OrderScript::Finish(std::vector<Bytes> messages) {
    return FaultedAnswer(std::move(messages), WireFaultOf(settings_.fault),
                         settings_.fault == OrderFault::Silence, settings_.fault == OrderFault::EarlyClose);
}

std::vector<Bytes> OrderScript::OnObjectOrder(const OrderSeen& order) {
    // front() needs at least one object, which Answer ensures: a command brings one, and a
    // selection without used places counts as malformed. The reply to a selection names only its
    // first object. This is a copy, so the UnknownObject fault below changes the reply but not the
    // objects steered.
    AgentSeen named = order.agents.front();
    const bool refused =
        settings_.fault == OrderFault::UnknownCode || settings_.refusedOrders.contains(order.order);
    const std::int32_t code =
        settings_.fault == OrderFault::UnknownCode ? kUnknownCode : settings_.refusalCode;
    if (settings_.fault == OrderFault::UnknownObject) {
        named.slot = kUnknownSlot;
    }
    std::vector<Bytes> messages{ObjectOrderReply(!refused, named, order.order, code)};
    // The emptiness test also guards values[0] below.
    if (refused || order.order != kGoToIsland || order.values.empty()) {
        return messages;
    }
    // The target travels as a float. An order whose value is no whole number or names no listed
    // island keeps its acceptance but steers nothing.
    const std::optional<std::int32_t> index = IslandValue(order.values[0]);
    const IslandFields* island = index ? FindIsland(*index) : nullptr;
    if (island == nullptr) {
        return messages;
    }
    // Every object of the order sets out for the island.
    for (const AgentSeen& agent : order.agents) {
        MoveGoalFields goal;
        goal.rev = agent.rev;
        goal.slot = agent.slot;
        for (int i = 0; i < 3; ++i) {
            goal.goal[i] = island->offsets[i];
        }
        goal.squareX = island->squareX;
        goal.squareY = island->squareY;
        goal.radius = 30.0f;
        goal.online = settings_.playersOnline;
        // Goal first, then request, for each object and after the acceptance: a selection of three
        // yields 1 + 3 * 2 = 7 messages.
        messages.push_back(MoveGoalMessage(goal));
        messages.push_back(MoveRequestMessage(agent.rev, agent.slot, 0x11));
    }
    return messages;
}

std::vector<Bytes> OrderScript::OnIslandOrder(const OrderSeen& order, std::uint32_t parameter) {
    // The decision uses the real index; the UnknownIsland fault below swaps only the number echoed
    // in the reply.
    const bool known = FindIsland(order.order) != nullptr;
    const bool refused = !known || settings_.refusedIslands.contains(order.order) ||
                         settings_.fault == OrderFault::UnknownCode;
    // The fault's code comes first, then the reason: with islands 1 and 2 listed, index 7 gives
    // 504 even if it is also in refusedIslands, while a refused 2 gives refusalCode. An accepted
    // order ignores the code.
    const std::int32_t code = settings_.fault == OrderFault::UnknownCode ? kUnknownCode
                              : known                                    ? settings_.refusalCode
                                                                         : refusal::kNoSuchIsland;
    const std::int32_t island = settings_.fault == OrderFault::UnknownIsland ? kUnknownIsland : order.order;
    if (order.type == msg::kIslandRequest) {
        return {HomeIslandReply(!refused, island, code)};
    }
    return {IslandFlagReply(!refused, island, parameter != 0, code)};
}

void OrderScript::NewConnection() {
    std::lock_guard lock(mutex_);
    closed_ = false;
}

std::optional<ScriptAnswer> OrderScript::Answer(const MessageSeen& message) {
    // Held until the reply is built, so logging and answering form one step. The private helpers
    // rely on it and take no lock; calling Orders or Malformed from them would lock the same mutex
    // twice.
    std::lock_guard lock(mutex_);
    OrderSeen order;
    order.type = message.type;
    order.bytes = message.bytes;
    bool wellFormed = false;
    switch (message.type) {
        case msg::kCommand:
        case msg::kExtendedCommand:
            if (const std::optional<CommandSeen> command = CommandSent(message)) {
                order.agents = {command->agent};
                order.order = static_cast<std::int32_t>(command->command);
                order.values = command->values;
                wellFormed = true;
            }
            break;
        case msg::kMultiObjectOrder:
            if (const std::optional<MultiOrderSeen> multi = MultiOrderSent(message)) {
                order.agents = multi->Agents();
                order.order = multi->order;
                order.values.assign(multi->values.begin(), multi->values.end());
                wellFormed = !order.agents.empty();
            }
            break;
        case msg::kIslandRequest:
        case msg::kIslandFlag:
            if (const std::optional<std::int32_t> island = NumberRequested(message)) {
                order.order = *island;
                wellFormed =
                    message.type == msg::kIslandRequest ? message.parameter == 0 : message.parameter <= 1;
            }
            break;
        default:
            // Nothing means the message is not an order at all; the empty ScriptAnswer below means
            // it was one but gets no reply.
            return std::nullopt;
    }
    // This precedes the malformed count and the log, so orders arriving after the simulated drop
    // change neither.
    if (closed_) {
        return ScriptAnswer{};
    }
    if (!wellFormed) {
        ++malformed_;
        return ScriptAnswer{};
    }
    // Logged before refusals and faults are decided, so refused, silenced and dropped orders show
    // up in Orders too.
    orders_.push_back(order);
    if (settings_.fault == OrderFault::EarlyClose) {
        closed_ = true;
    }
    const bool islandOrder = message.type == msg::kIslandRequest || message.type == msg::kIslandFlag;
    return Finish(islandOrder ? OnIslandOrder(order, message.parameter) : OnObjectOrder(order));
}

}  // namespace peers
