/*
 * Turns raw server messages into structs. Each reader takes the fixed fields in wire order and
 * only then tests the type and whether the bytes sufficed, giving nothing on a mismatch.
 */
#include "client/world/SquareMsgs.h"

#include "platform/base/ByteReader.h"

namespace client {

std::optional<IslandListMsg> IslandListMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    in.skip(6);
    IslandListMsg out;
    out.count = in.i32();
    // Dividing the remaining bytes, rather than multiplying a count from the wire, cannot
    // overflow: with 300 bytes left, 300 / 112 gives 2, so a count of 3 is refused before any
    // memory is reserved.
    if (!in.ok() || type != kType || out.count < 0 ||
        static_cast<std::size_t>(out.count) > in.remaining() / IslandListRecord::kSize) {
        return std::nullopt;
    }
    out.records.reserve(static_cast<std::size_t>(out.count));
    for (std::int32_t i = 0; i < out.count; ++i) {
        std::optional<IslandListRecord> record = IslandListRecord::Read(in.view(IslandListRecord::kSize));
        if (!record) {
            return std::nullopt;
        }
        out.records.push_back(std::move(*record));
    }
    return out;
}

std::optional<SquareEmptiedMsg> SquareEmptiedMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    in.skip(6);
    SquareEmptiedMsg out;
    out.square = in.i32();
    out.code = in.i32();
    if (!in.ok() || type != kType) {
        return std::nullopt;
    }
    return out;
}

}  // namespace client
