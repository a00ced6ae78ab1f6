#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace client {

// The server's word that a grid square's landscape is a file (0x30D0): the
// square at offset 8, the placement at 28, the file name from 40 to its
// terminator.
struct LandscapeRequestMsg {
    static constexpr std::uint16_t kType = 0x30D0;
    static constexpr std::size_t kNameOffset = 40;
    static constexpr std::size_t kMinLength = kNameOffset + 1;  // an empty name is its terminator

    std::int32_t square = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::string fileName;

    // Nothing for another type, a message shorter than its layout, a name not
    // terminated inside the message or a placement that is not finite.
    static std::optional<LandscapeRequestMsg> Read(std::span<const std::uint8_t> message);
};

}  // namespace client
