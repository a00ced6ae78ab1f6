/*
 * Decodes two server records, the gate amounts and a newspaper section, from raw bytes into plain
 * structs. Both readers take the fields in wire order, skip the bytes they have no use for, and
 * test the reader's state and the record type before anything is returned. A record that fails a
 * test gives an empty optional, so callers get a whole record or nothing.
 */
#include "client/eighthhouse/EighthHouseRecords.h"

#include <cmath>

#include "platform/base/ByteReader.h"

namespace client {

std::optional<EighthHouseAmountsMsg> EighthHouseAmountsMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    in.skip(2);
    EighthHouseAmountsMsg out;
    out.parameter = in.u32();
    out.gate.rev = in.i32();
    out.gate.id = in.i32();
    out.first = in.f32();
    out.second = in.f32();
    out.newItems = in.u32();
    // One test after all the reads covers a message that ended early in any of them. The finite
    // test keeps NaN and infinity out of the later price comparisons.
    if (!in.ok() || type != kType || !std::isfinite(out.first) || !std::isfinite(out.second)) {
        return std::nullopt;
    }
    return out;
}

std::optional<NewsItemsMsg> NewsItemsMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    in.skip(6);
    const std::uint32_t count = in.u32();
    NewsItemsMsg out;
    out.section = in.u32();
    out.shown = in.u8() != 0;
    // The flag at 16 is one byte, so 17 bytes are read by now; skipping 21 - 17 = 4 brings the
    // reader to the first item.
    in.skip(kItemsOffset - 17);
    // The count is checked before memory is reserved for it. Dividing the remaining bytes avoids
    // the overflow that count * 28 could have in 32 bits: with 60 bytes left, 60 / 28 = 2, so a
    // count of 3 is refused. A count of 0 passes and gives an empty list.
    if (!in.ok() || type != kType || count > in.remaining() / NewsItemRecord::kSize) {
        return std::nullopt;
    }
    out.items.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        NewsItemRecord item;
        item.time = in.u32();
        item.actingPlayer = in.i32();
        item.otherPlayer = in.i32();
        item.kind = in.i32();
        // The four bytes at 16 within the item are not kept, but must be skipped so that the value
        // is read at 20 and each item takes its full 28 bytes.
        in.skip(4);
        item.value = in.f32();
        item.headlineNumber = in.i32();
        out.items.push_back(item);
    }
    if (!in.ok()) {
        return std::nullopt;
    }
    return out;
}

}  // namespace client
