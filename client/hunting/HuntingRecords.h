#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "client/world/WorldTypes.h"

namespace client {

// The records of the hunting mode. Each decoder takes the whole record
// (header included) and gives nothing when it is shorter than its layout;
// the caller logs and drops it.
inline constexpr std::size_t kHuntingHeaderLength = 8;

// Sent once to start the mode: header only.
struct ARStartMsg {
    static constexpr std::uint16_t kType = 0x30B0;
    static constexpr std::uint16_t kLength = 8;
    static std::vector<std::uint8_t> Build();
};

// The player's own agent.
struct AROwnAgentMsg {
    static constexpr std::uint16_t kType = 0x30B1;
    static constexpr std::size_t kMinLength = 16;
    AgentId agent;
    static std::optional<AROwnAgentMsg> Read(std::span<const std::uint8_t> record);
};

// The server could not recover the profile: its error code.
struct ARProfileFailureMsg {
    static constexpr std::uint16_t kType = 0x30B2;
    static constexpr std::size_t kMinLength = 12;
    std::int32_t error = 0;
    static std::optional<ARProfileFailureMsg> Read(std::span<const std::uint8_t> record);
};

// A package assigned to an agent: two signed 16-bit numbers.
struct ARPackageMsg {
    static constexpr std::uint16_t kType = 0x30F0;
    static constexpr std::size_t kMinLength = 20;
    AgentId agent;
    std::int32_t number1 = 0;
    std::int32_t number2 = 0;
    static std::optional<ARPackageMsg> Read(std::span<const std::uint8_t> record);
};

// One action message acknowledged: header only.
struct ARActionAckMsg {
    static constexpr std::uint16_t kType = 0x30F2;
    static constexpr std::size_t kMinLength = kHuntingHeaderLength;
};

// An action the player's input maps to.
struct ARActionMsg {
    static constexpr std::uint16_t kType = 0x30F1;
    static constexpr std::uint16_t kLength = 52;
    // Where the action came from.
    static constexpr std::int32_t kSourceChild = 0;
    static constexpr std::int32_t kSourceParent = 1;
    static constexpr std::int32_t kSourcePlayer = 2;

    std::int32_t source = kSourcePlayer;
    AgentId child;  // source 0 only; otherwise check 0, slot -1
    std::uint32_t sequence = 0;
    std::int32_t action = 0;
    std::array<float, 3> direction{};
    float targetSlot = 0.0f;
    float targetCheck = 0.0f;

    std::vector<std::uint8_t> Build() const;
};

// The list request of "/who": list kind 0.
struct ARListRequestMsg {
    static constexpr std::uint16_t kType = 0x30A0;
    static constexpr std::uint16_t kLength = 12;
    static std::vector<std::uint8_t> Build();
};

// The emote flag of a chat line's flags word.
inline constexpr std::uint32_t kARChatFlagEmote = 1u << 16;

// The type of a record; 0 when it has no header.
std::uint16_t HuntingRecordType(std::span<const std::uint8_t> record);

}  // namespace client
