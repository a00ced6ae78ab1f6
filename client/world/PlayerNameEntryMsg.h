#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace client {

// A player's name from the server (0x3071): the status in the header's
// parameter, the player at 8, the online flag at 12, the name from 13 to its
// terminator.
struct PlayerNameEntryMsg {
    static constexpr std::uint16_t kType = 0x3071;
    static constexpr std::size_t kNameOffset = 13;
    static constexpr std::size_t kMinLength = kNameOffset + 1;  // an empty name is its terminator
    static constexpr std::int32_t kStatusInvalidPlayer = 1;
    static constexpr std::int32_t kStatusIgnore = 3;

    std::int32_t status = 0;
    std::int32_t player = 0;
    bool online = false;
    std::string name;

    // Nothing for another type, a message shorter than its layout or a name
    // not terminated inside the message.
    static std::optional<PlayerNameEntryMsg> Read(std::span<const std::uint8_t> message);
};

}  // namespace client
