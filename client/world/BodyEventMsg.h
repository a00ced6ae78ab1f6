#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "client/world/DynamicsBody.h"
#include "client/world/WorldTypes.h"

namespace client {

// A body message of a free-moving agent (0x30E0 to 0x30E4): the agent at
// offset 8, then what its dynamics body takes.
struct BodyEventMsg {
    static constexpr std::uint16_t kMotion = 0x30E0;
    static constexpr std::uint16_t kFullState = 0x30E1;
    static constexpr std::uint16_t kDeviation = 0x30E2;
    static constexpr std::uint16_t kOrientation = 0x30E3;
    static constexpr std::uint16_t kIgnored = 0x30E4;
    static constexpr std::size_t kPayloadOffset = 16;
    static constexpr std::size_t kIgnoredLength = kPayloadOffset;  // the agent alone
    static constexpr std::size_t kStateLength = kPayloadOffset + MotionState::kSize;
    static constexpr std::size_t kFullStateLength = kPayloadOffset + BodyControls::kSize + MotionState::kSize;
    static_assert(kStateLength == 110 && kFullStateLength == 176);

    std::uint16_t type = 0;
    AgentId agent;
    std::optional<BodyControls> controls;  // full state only
    std::optional<MotionState> state;      // every type but 0x30E4

    // Applied only whole: nothing for another type, a short message, a bad
    // mode, numbers that are not finite or a zero quaternion.
    static std::optional<BodyEventMsg> Read(std::span<const std::uint8_t> message);
};

}  // namespace client
