#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/RefusalCodes.h"
#include "tests/peers/game_server/StatusWire.h"
#include "tests/peers/game_server/WorldWire.h"

// The orders a player gives from the in-world menu and the server's answers:
// object orders (one object or a selection), the home island and the island
// flag, each accepted or refused.
namespace peers {

namespace msg {
inline constexpr std::uint16_t kObjectOrderAccepted = 0x3041;
inline constexpr std::uint16_t kObjectOrderRefused = 0x3042;
inline constexpr std::uint16_t kMultiObjectOrder = 0x3046;
inline constexpr std::uint16_t kHomeIslandRefused = 0x3069;
inline constexpr std::uint16_t kIslandFlagRefused = 0x3081;
inline constexpr std::uint16_t kIslandFlagAccepted = 0x3082;
}  // namespace msg

// A 0x3046 order for up to ten objects: 112 bytes, the ten places at 8
// (check and slot each; an empty place is check 0, slot -1), the order at 88
// and five 32-bit values from 92.
struct MultiOrderSeen {
    static constexpr std::size_t kLength = 112;
    static constexpr std::size_t kPlaces = 10;

    std::array<AgentSeen, kPlaces> places{};
    std::int32_t order = 0;
    std::array<std::uint32_t, 5> values{};

    // The used places, in list order.
    std::vector<AgentSeen> Agents() const;
};
// Nothing unless the type, the length (header and body), the zero parameter
// and every place (a used one has a slot of 0 or more) hold.
std::optional<MultiOrderSeen> MultiOrderSent(const MessageSeen& message);

// 0x3041 (20 bytes: the object at 8, the order at 16) or 0x3042 (24 bytes,
// the error code at 20).
Bytes ObjectOrderReply(bool accepted, AgentSeen object, std::int32_t order, std::int32_t code = 0);
// 0x306A (12 bytes, the island at 8; StatusWire's HomeIsland) or 0x3069 (16
// bytes, the error code at 12).
Bytes HomeIslandReply(bool accepted, std::int32_t island, std::int32_t code = 0);
// 0x3082 (12 bytes) or 0x3081 (16 bytes, the error code at 12); the flag in the parameter.
Bytes IslandFlagReply(bool accepted, std::int32_t island, bool flag, std::int32_t code = 0);

// Ways the answers to orders go wrong on purpose.
enum class OrderFault {
    None,
    Short,          // every answer loses its last byte
    UnknownType,    // answers go out as 0x30FD
    Silence,        // orders get no answer
    EarlyClose,     // the connection drops at the first order, unanswered
    UnknownObject,  // object replies name an object nobody has
    UnknownIsland,  // island replies name an island nobody has
    UnknownCode,    // every order is refused with an error code no table holds
};

// The island of that index in the list; nothing when none has it.
const IslandFields* IslandNumbered(const std::vector<IslandFields>& islands, std::int32_t index);

// Name as used on the standalone program's command line; nothing when unknown.
std::optional<OrderFault> OrderFaultNamed(const std::string& name);

// One order as the server took it.
struct OrderSeen {
    std::uint16_t type = 0;
    std::vector<AgentSeen> agents;  // none for island orders
    std::int32_t order = 0;         // the island for island orders
    std::vector<std::uint32_t> values;
    Bytes bytes;  // the whole message as it came
};

// Answers the orders: an object order (0x3040, 0x3044 or 0x3046) is
// accepted with 0x3041 unless its code is refused (0x3042); an object sent to
// a known island (order 0) is steered there; the home island request 0x3068
// gets 0x306A for a known island and 0x3069 otherwise; the island flag 0x3080
// gets 0x3082 or, for a refused island or an unknown one, 0x3081. An unknown
// island is refused as such, anything else refused with `refusalCode`. Malformed
// orders are counted and not answered. Thread-safe; answers before the
// world's script.
class OrderScript {
public:
    struct Settings {
        std::vector<IslandFields> islands;
        std::set<std::int32_t> refusedOrders;         // order codes refused
        std::set<std::int32_t> refusedIslands;        // islands whose flag and home are refused
        std::int32_t refusalCode = refusal::kNotNow;  // for the refused orders and islands
        std::uint32_t playersOnline = 0;              // the count each steering message carries
        OrderFault fault = OrderFault::None;
    };

    explicit OrderScript(Settings settings);

    // Nothing when the message is none of the orders.
    std::optional<ScriptAnswer> Answer(const MessageSeen& message);
    // A new connection starts afresh: a fault that dropped an earlier one plays again.
    void NewConnection();
    std::vector<OrderSeen> Orders() const;
    // Orders that did not have their layout.
    int Malformed() const;

    static constexpr std::int32_t kUnknownCode = 7777;
    static constexpr std::int32_t kUnknownIsland = 9999;
    static constexpr std::int32_t kUnknownSlot = 99999;
    static constexpr std::int32_t kGoToIsland = 0;

private:
    std::vector<Bytes> OnObjectOrder(const OrderSeen& order);
    std::vector<Bytes> OnIslandOrder(const OrderSeen& order, std::uint32_t parameter);
    const IslandFields* FindIsland(std::int32_t index) const;
    ScriptAnswer Finish(std::vector<Bytes> messages);

    mutable std::mutex mutex_;
    Settings settings_;
    std::vector<OrderSeen> orders_;
    int malformed_ = 0;
    bool closed_ = false;
};

}  // namespace peers
