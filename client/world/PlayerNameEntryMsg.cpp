/*
 * Decodes a player name message, taking the name up to its first zero byte.
 */
#include "client/world/PlayerNameEntryMsg.h"

#include <algorithm>

#include "platform/base/ByteReader.h"

namespace client {

std::optional<PlayerNameEntryMsg> PlayerNameEntryMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    in.skip(2);
    PlayerNameEntryMsg out;
    out.status = in.i32();
    out.player = in.i32();
    out.online = in.u8() != 0;
    // The length check comes before subspan, whose offset must lie within the message.
    if (!in.ok() || type != kType || message.size() <= kNameOffset) {
        return std::nullopt;
    }
    const auto name = message.subspan(kNameOffset);
    const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
    // Without a terminator the name may be cut short, so nothing is returned.
    if (end == name.end()) {
        return std::nullopt;
    }
    out.name.assign(name.begin(), end);
    return out;
}

}  // namespace client
