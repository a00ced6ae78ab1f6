/*
 * Decodes a player list message, refusing it unless all the players it announces are present.
 */
#include "client/world/PlayerListMsg.h"

#include "platform/base/ByteReader.h"

namespace client {

std::optional<PlayerListMsg> PlayerListMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    if (in.u16() != kType) {
        return std::nullopt;
    }
    in.skip(2);
    PlayerListMsg list;
    list.marks = in.u32();
    list.kind = in.i32();
    list.count = in.i32();
    // Dividing avoids overflow and bounds the reserve below: 11 bytes left hold at most 2 players.
    if (!in.ok() || list.count < 0 || static_cast<std::size_t>(list.count) > in.remaining() / 4) {
        return std::nullopt;
    }
    list.players.reserve(static_cast<std::size_t>(list.count));
    for (std::int32_t i = 0; i < list.count; ++i) {
        list.players.push_back(in.i32());
    }
    return list;
}

}  // namespace client
