#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace client {

// A list of players the server sends (0x30A2): mark bits in the header's
// parameter, the list kind, the count and the players.
struct PlayerListMsg {
    static constexpr std::uint16_t kType = 0x30A2;
    static constexpr std::size_t kMinLength = 16;
    static constexpr std::size_t kPlayersOffset = 16;
    static constexpr std::int32_t kMaxCount = 32;

    std::uint32_t marks = 0;
    std::int32_t kind = 0;
    std::int32_t count = 0;
    std::vector<std::int32_t> players;

    // Nothing when the count is negative or the message lacks its players.
    // A count above 32 is read (it is refused by the lists that store it).
    static std::optional<PlayerListMsg> Read(std::span<const std::uint8_t> message);
};

}  // namespace client
