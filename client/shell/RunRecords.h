#pragma once

// The run state's own server records and the requests it sends. Offsets count
// from the header's first byte; integers are little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "client/shell/GameMessage.h"
#include "client/shell/GameMessageHeader.h"
#include "client/world/WorldTypes.h"

namespace client {

// A record that carries a server error code and nothing else the client reads
// (refusals of notification, privacy and name changes, the next message).
template <std::uint16_t Type, std::size_t CodeOffset>
struct ErrorCodeMsg {
    static constexpr std::uint16_t kType = Type;
    static constexpr std::uint16_t kMinLength = CodeOffset + 4;
    static_assert(CodeOffset >= 8, "the code lies after the header");

    std::uint32_t parameter = 0;
    std::int32_t code = 0;

    static std::optional<ErrorCodeMsg> Read(const GameMessage& record);
};

inline constexpr std::uint16_t kNotificationRefusedType = 0x3026;
inline constexpr std::uint16_t kNoMessageType = 0x302C;
inline constexpr std::uint16_t kPrivacyRefusedType = 0x3032;
inline constexpr std::uint16_t kNameRefusedType = 0x3077;

using NotificationRefusedMsg = ErrorCodeMsg<kNotificationRefusedType, 8>;
using NoMessageMsg = ErrorCodeMsg<kNoMessageType, 8>;  // parameter: messages still waiting
using PrivacyRefusedMsg = ErrorCodeMsg<kPrivacyRefusedType, 16>;
using NameRefusedMsg = ErrorCodeMsg<kNameRefusedType, 16>;

// Records that are their header alone.
template <std::uint16_t Type>
struct HeaderOnlyMsg {
    static constexpr std::uint16_t kType = Type;
    static constexpr std::uint16_t kMinLength = GameMessageHeader::kSize;
};

inline constexpr std::uint16_t kNotificationAcceptedType = 0x3027;
inline constexpr std::uint16_t kListRefusedType = 0x30A1;

using NotificationAcceptedMsg = HeaderOnlyMsg<kNotificationAcceptedType>;
using ListRefusedMsg = HeaderOnlyMsg<kListRefusedType>;  // the request for players online was refused

// Granted view change: the new view and its value (the square for views 3 and 7).
struct ViewChangedMsg {
    static constexpr std::uint16_t kType = 0x3021;
    static constexpr std::uint16_t kMinLength = 16;

    std::int32_t view = 0;
    std::int32_t value = 0;

    static std::optional<ViewChangedMsg> Read(const GameMessage& record);
};

struct ViewRefusedMsg {
    static constexpr std::uint16_t kType = 0x3022;
    static constexpr std::uint16_t kMinLength = 20;  // view at 8, error code at 16

    std::int32_t view = 0;
    std::int32_t code = 0;

    static std::optional<ViewRefusedMsg> Read(const GameMessage& record);
};

struct HomeIslandMsg {
    static constexpr std::uint16_t kType = 0x306A;
    static constexpr std::uint16_t kMinLength = 12;

    std::int32_t island = -1;

    static std::optional<HomeIslandMsg> Read(const GameMessage& record);
};

// The result of a chat message sent to a player, 8-bit and UTF-16 forms.
struct DeliveryResultMsg {
    static constexpr std::uint16_t kType = 0x3001;
    static constexpr std::uint16_t kWideType = 0x300C;
    static constexpr std::size_t kPlayerOffset = 12;
    static constexpr std::size_t kNameOffset = 16;
    static constexpr std::size_t kNameChars = 48;
    static constexpr std::uint16_t kMinLength = kNameOffset + kNameChars + 4;
    static constexpr std::uint16_t kWideMinLength = kNameOffset + 2 * kNameChars + 4;
    static_assert(kMinLength == 68 && kWideMinLength == 116, "the result follows the name");

    std::int32_t player = 0;
    std::u16string name;
    std::int32_t result = 0;

    // Either form; nothing when the name has no terminator inside its field.
    static std::optional<DeliveryResultMsg> Read(const GameMessage& record);
};

// The server's answer to a change of the player's lists (packed, 21 bytes).
struct FriendResultMsg {
    static constexpr std::uint16_t kType = 0x30A4;
    static constexpr std::uint16_t kMinLength = 21;

    std::int32_t code = 0;
    bool accepted = false;
    std::int32_t operation = 0;
    std::int32_t player = 0;

    static std::optional<FriendResultMsg> Read(const GameMessage& record);
};

// The answer to the status request: counts, masks, shutdown notice and the
// score block (97 bytes read; the server may send more).
struct StatusRecordMsg {
    static constexpr std::uint16_t kType = 0x3028;
    static constexpr std::uint16_t kMinLength = 97;
    static constexpr std::size_t kScoreOffset = 44;
    static constexpr std::size_t kScoreBlockSize = 53;
    static_assert(kScoreOffset + kScoreBlockSize == kMinLength, "the score block ends the record");

    struct Count {
        std::int32_t online = 0;
        std::int32_t total = 0;
    };

    std::int32_t value = 0;  // downtime while a shutdown is announced, else the first server value
    std::int32_t onlinePlayers = 0;
    std::int32_t waiting = 0;
    std::int32_t sessionValue1 = 0;
    std::int32_t shutdownMinutes = 0;
    std::int32_t shutdownReason = 0;
    std::array<Count, 3> counts{};  // friends, allies, watched
    std::array<std::int32_t, 3> masks{};
    std::int32_t sessionValue2 = 0;
    std::array<std::uint8_t, kScoreBlockSize> scoreBlock{};

    static std::optional<StatusRecordMsg> Read(const GameMessage& record);
};

struct ServerValuesMsg {
    static constexpr std::uint16_t kType = 0x302E;
    static constexpr std::uint16_t kMinLength = 16;

    std::int32_t first = 0;
    std::int32_t second = 0;

    static std::optional<ServerValuesMsg> Read(const GameMessage& record);
};

// The online-status bits as the server has them.
struct WebVisibilityMsg {
    static constexpr std::uint16_t kType = 0x3031;
    static constexpr std::uint16_t kMinLength = 12;

    bool bit0 = false;
    bool bit1 = false;
    bool webVisible = false;

    static std::optional<WebVisibilityMsg> Read(const GameMessage& record);
};

// The answer to the status page's one-time request: below 100 success, else an error code.
struct AttemptReplyMsg {
    static constexpr std::uint16_t kType = 0x3014;
    static constexpr std::uint16_t kMinLength = 12;

    std::int32_t result = 0;

    static std::optional<AttemptReplyMsg> Read(const GameMessage& record);
};

// Something that happened in the world: a sound and particle effect by kind.
// The two values are checked to be finite and within the int32 range, so
// each can be cut to an integer.
struct EffectEventMsg {
    static constexpr std::uint16_t kType = 0x3090;
    static constexpr std::uint16_t kMinLength = 36;

    std::int32_t kind = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::int32_t square = -1;
    float a = 0.0f;
    float b = 0.0f;

    static std::optional<EffectEventMsg> Read(const GameMessage& record);
};

// The server's answer to an object order (the pie menu's, or in view 6 the
// Eighth House's): the object and the order value, and for a refusal its
// error code.
template <std::uint16_t Type, bool Accepted>
struct OrderReplyMsg {
    static constexpr std::uint16_t kType = Type;
    static constexpr bool kAccepted = Accepted;
    // object at 8, order value at 16; a refusal's error code at 20
    static constexpr std::uint16_t kMinLength = Accepted ? 20 : 24;

    AgentId object{0, AgentId::kNone};
    std::int32_t order = 0;
    std::int32_t code = 0;

    static std::optional<OrderReplyMsg> Read(const GameMessage& record);
};

inline constexpr std::uint16_t kOrderAcceptedType = 0x3041;
inline constexpr std::uint16_t kOrderRefusedType = 0x3042;

using OrderAcceptedMsg = OrderReplyMsg<kOrderAcceptedType, true>;
using OrderRefusedMsg = OrderReplyMsg<kOrderRefusedType, false>;

// The answer to an island order: the island, for a refusal the error code at
// 12, and for the flag orders the flag in the parameter.
template <std::uint16_t Type, bool Accepted>
struct IslandReplyMsg {
    static constexpr std::uint16_t kType = Type;
    static constexpr bool kAccepted = Accepted;
    static constexpr std::uint16_t kMinLength = Accepted ? 12 : 16;

    std::int32_t island = -1;
    std::int32_t code = 0;
    bool flag = false;

    static std::optional<IslandReplyMsg> Read(const GameMessage& record);
};

inline constexpr std::uint16_t kIslandOrderRefusedType = 0x3069;  // the home island was refused
inline constexpr std::uint16_t kIslandFlagRefusedType = 0x3081;
inline constexpr std::uint16_t kIslandFlagAcceptedType = 0x3082;

using IslandOrderRefusedMsg = IslandReplyMsg<kIslandOrderRefusedType, false>;
using IslandFlagRefusedMsg = IslandReplyMsg<kIslandFlagRefusedType, false>;
using IslandFlagAcceptedMsg = IslandReplyMsg<kIslandFlagAcceptedType, true>;

// Sent by the client: the online status and web visibility.
struct OnlineStatusMsg {
    static constexpr std::uint16_t kType = 0x3030;
    static constexpr std::uint16_t kLength = 16;
    static std::array<std::uint8_t, kLength> Build(bool bit0, bool bit1, bool webVisible);
};

struct NotificationSettingsMsg {
    static constexpr std::uint16_t kType = 0x3025;
    static constexpr std::uint16_t kLength = 155;
    static std::array<std::uint8_t, kLength> Build(std::int32_t mask1, std::int32_t mask2,
                                                   std::int32_t mask3);
};

// The header alone with the attempt count as its parameter.
struct AttemptRequestMsg {
    static constexpr std::uint16_t kType = 0x3013;
    static std::array<std::uint8_t, 8> Build(std::int32_t attempts);
};

// Sent by the client.
struct ViewChangeMsg {
    static constexpr std::uint16_t kType = 0x3020;
    static constexpr std::uint16_t kLength = 16;
    static std::array<std::uint8_t, kLength> Build(std::int32_t view, std::int32_t value);
};

struct ListRequestMsg {
    static constexpr std::uint16_t kType = 0x30A0;
    static constexpr std::uint16_t kLength = 12;
    static std::array<std::uint8_t, kLength> Build(std::int32_t kind);
};

struct FriendOperationMsg {
    static constexpr std::uint16_t kType = 0x30A3;
    static constexpr std::uint16_t kLength = 16;
    static std::array<std::uint8_t, kLength> Build(std::int32_t operation, std::int32_t player);
};

// A bare header with parameter 0: the status and message-count requests.
std::array<std::uint8_t, 8> HeaderOnlyRecord(std::uint16_t type);

inline constexpr std::uint16_t kStatusRequestType = 0x3029;
inline constexpr std::uint16_t kWaitingCountRequestType = 0x300B;
inline constexpr std::uint16_t kFetchMessageType = 0x302B;

}  // namespace client
