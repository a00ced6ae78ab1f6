#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "tests/peers/game_server/GameServerWire.h"

// The world's records as the server writes and reads them, from the
// documented layouts: the body messages 0x30E0 to 0x30E4 and the requests
// for a player's name, an object's name and an appearance profile.
namespace peers {

namespace msg {
inline constexpr std::uint16_t kBodyMotion = 0x30E0;
inline constexpr std::uint16_t kBodyFullState = 0x30E1;
inline constexpr std::uint16_t kBodyDeviation = 0x30E2;
inline constexpr std::uint16_t kBodyOrientation = 0x30E3;
inline constexpr std::uint16_t kBodyIgnored = 0x30E4;
inline constexpr std::uint16_t kPlayerNameRequest = 0x3070;
inline constexpr std::uint16_t kAgentNameRequest = 0x3074;
inline constexpr std::uint16_t kAppearanceRequest = 0x30B8;
}  // namespace msg

// The packed 94-byte state of a free-moving body.
struct BodyStateFields {
    std::uint8_t mode = 1;
    float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    double position[3] = {};
    double velocity[3] = {};
    double pendingForce[3] = {};
    std::uint8_t restCount = 0;
    std::int32_t contactTriangle = -1;
};

// The ten flags, ten values and spin of a full-state message.
struct BodyControlFields {
    std::uint8_t flags[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    float values[10] = {};
    float spin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// Ways a body message is wrong on purpose.
enum class BodyFault {
    None,
    Short,    // the state's last 10 bytes are missing
    BadMode,  // mode 4
};

// 0x30E0, 0x30E2, 0x30E3 (110 bytes) or 0x30E4 (the agent alone) for agent {rev, slot}.
Bytes BodyMessage(std::uint16_t type, std::int32_t rev, std::int32_t slot, const BodyStateFields& state,
                  BodyFault fault = BodyFault::None);
// 0x30E1 (176 bytes).
Bytes BodyFullStateMessage(std::int32_t rev, std::int32_t slot, const BodyControlFields& controls,
                           const BodyStateFields& state, BodyFault fault = BodyFault::None);

// What a 0x3070 asks: the player number; nothing when it is not one or is not 12 bytes.
std::optional<std::int32_t> PlayerNameRequested(const MessageSeen& message);

struct AgentSeen {
    std::int32_t rev = 0;
    std::int32_t slot = 0;
};
// The agent a 0x3074 or 0x30B8 names; nothing for another type or a length other than 16.
std::optional<AgentSeen> AgentRequested(const MessageSeen& message);

}  // namespace peers
