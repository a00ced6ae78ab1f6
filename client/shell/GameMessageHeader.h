#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/base/ByteReader.h"

namespace client {

// The 8 bytes at the start of every game message: u16 type, u16 total length
// (header included), u32 parameter, all little-endian.
struct GameMessageHeader {
    static constexpr std::size_t kSize = 8;
    // What a message from the server may carry.
    static constexpr std::uint16_t kFirstServerType = 0x3000;
    static constexpr std::uint16_t kLastServerType = 0x30FF;
    static constexpr std::uint16_t kMaxLength = 4096;

    std::uint16_t type = 0;
    std::uint16_t length = 0;
    std::uint32_t parameter = 0;

    // The header at the start of bytes; nothing when fewer than 8 bytes are there.
    // Inline: the receive path reads one header per message.
    static std::optional<GameMessageHeader> Read(std::span<const std::uint8_t> bytes) {
        platform::ByteReader reader(bytes);
        GameMessageHeader header;
        header.type = reader.u16();
        header.length = reader.u16();
        header.parameter = reader.u32();
        if (!reader.ok()) {
            return std::nullopt;
        }
        return header;
    }
    // Writes the 8 bytes at the start of out; false when out is shorter.
    bool WriteTo(std::span<std::uint8_t> out) const;
};

}  // namespace client
