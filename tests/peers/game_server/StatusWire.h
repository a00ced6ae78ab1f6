#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tests/peers/game_server/GameServerWire.h"
#include "tests/peers/game_server/SessionScript.h"  // the session's message types

// The server's status records and notices as the documented layouts give
// them: the status record with its score block, server values, effect
// events, the home island and delivery results; each can be spoiled on purpose.
// And the client's notification choices the status record carries back.
namespace peers {

namespace msg {
inline constexpr std::uint16_t kDeliveryResult = 0x3001;
inline constexpr std::uint16_t kDeliveryResultWide = 0x300C;
inline constexpr std::uint16_t kServerValues = 0x302E;
inline constexpr std::uint16_t kHomeIsland = 0x306A;
inline constexpr std::uint16_t kEffectEvent = 0x3090;
inline constexpr std::uint16_t kUnknownPush = 0x30F7;
}  // namespace msg

enum class PushFault {
    None,
    Short,        // the last bytes the record needs are missing
    OverCount,    // a count or text runs past the record (a name without its terminator)
    UnknownType,  // the same bytes under a type the client does not know
};

// The 53-byte score block by the fields the client shows.
struct ScoreBlockFields {
    std::uint32_t won = 0;
    std::uint16_t wonToday = 0;
    std::uint32_t held = 0;
    std::uint16_t heldToday = 0;
    std::int16_t balance[2] = {0, 0};
    std::uint16_t streak = 0;
    std::int16_t lost = 0;
    std::uint16_t islands = 0;
    std::int32_t lastAttacker = -1;
    std::int32_t objects = 0;  // 0: no score yet
    std::int32_t score = 0;
    std::int32_t highest = 0;
    std::int32_t rank = -1;
    std::int32_t above = -1;
    std::int32_t below = -1;
    std::uint8_t blocked = 0;
};

struct StatusFields {
    std::int32_t value = -1;  // downtime during a shutdown, else the first server value
    std::int32_t playersOnline = 0;
    std::int16_t waiting = 0;
    std::int16_t sessionValue1 = 0;
    std::int16_t shutdownMinutes = 0;
    std::int32_t shutdownReason = 0;
    std::uint8_t friendsOnline = 0, friendsTotal = 0, alliesOnline = 0, alliesTotal = 0;
    std::int32_t masks[3] = {0, 0, 0};
    std::int16_t sessionValue2 = 0;
    std::uint8_t watchedOnline = 0, watchedTotal = 0;
    ScoreBlockFields score;
};

Bytes ScoreBlock(const ScoreBlockFields& fields);
// 0x3028, 97 bytes.
Bytes StatusRecord(const StatusFields& fields, PushFault fault = PushFault::None);
// 0x302E, 16 bytes.
Bytes ServerValues(std::int32_t first, std::int32_t second, PushFault fault = PushFault::None);
// 0x3090, 36 bytes.
struct EffectFields {
    std::int32_t kind = 0;
    float x = 0, y = 0, z = 0;
    std::int32_t square = 0;
    float a = 0, b = 0;
};
Bytes EffectEvent(const EffectFields& fields, PushFault fault = PushFault::None);
// 0x306A, 12 bytes.
Bytes HomeIsland(std::int32_t island, PushFault fault = PushFault::None);
// 0x3001 (48-byte name) or 0x300C (48 UTF-16 units), then the result.
Bytes DeliveryResult(std::int32_t player, const std::string& name, std::int32_t result, bool wide,
                     PushFault fault = PushFault::None);
// 0x3014, 12 bytes.
Bytes AttemptReply(std::int32_t result);

// The notification masks of the e-mail, queued-message and SMS columns, in
// the order the settings record and the status record carry them.
using NotificationMasks = std::array<std::int32_t, 3>;
// 0x3025 from the client, 155 bytes: parameter 0, the count 3, the three masks, zeros.
inline constexpr std::size_t kNotificationSettingsLength = 155;
inline constexpr std::int32_t kNotificationMaskCount = 3;
Bytes NotificationSettings(const NotificationMasks& masks);
// The masks of a settings record; nothing for another type, length, parameter or count.
std::optional<NotificationMasks> ReadNotificationSettings(std::span<const std::uint8_t> record);

}  // namespace peers
