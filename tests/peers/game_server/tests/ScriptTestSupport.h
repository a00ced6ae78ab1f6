// What the peer's script tests build and read: the client's command message
// as the peer's own decoder sees it, and the little-endian fields of answers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/peers/game_server/OrderScript.h"

namespace peertest {

inline std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// An object command with its values; more than three go out extended.
inline peers::MessageSeen Command(std::int32_t slot, std::uint32_t command,
                                  const std::vector<float>& values) {
    peers::WireBytes p;
    p.i32(1).i32(slot).u32(command);
    for (const float v : values) {
        p.u32(Bits(v));
    }
    return peers::DecodeMessage(peers::GameMessage(
        values.size() > 3 ? peers::msg::kExtendedCommand : peers::msg::kCommand, 0, p.bytes()));
}

inline std::uint16_t TypeOf(const peers::Bytes& message) {
    return static_cast<std::uint16_t>(message[0] | (message[1] << 8));
}

inline std::int32_t I32At(const peers::Bytes& message, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(message[offset + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

inline float FloatAt(const peers::Bytes& message, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(message[offset + i]) << (8 * i);
    }
    return std::bit_cast<float>(value);
}

}  // namespace peertest
