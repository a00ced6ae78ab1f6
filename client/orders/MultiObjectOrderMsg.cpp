/*
 * Writes one order for up to ten objects as a record of fixed length: an 8-byte head, ten places
 * of 8 bytes, the code and five values.
 */
#include "client/orders/MultiObjectOrderMsg.h"

#include <algorithm>

#include "platform/base/ByteWriter.h"

namespace client {

std::array<std::uint8_t, MultiObjectOrderMsg::kLength> MultiObjectOrderMsg::Build(
    const std::array<AgentId, kPlaces>& objects, std::int32_t code,
    const std::array<std::uint32_t, 5>& values) {
    platform::ByteWriter out;
    out.u16(kType);
    out.u16(kLength);
    out.u32(0);
    // A free place still takes its 8 bytes, which keeps the code at offset 8 + 10 * 8 = 88.
    for (const AgentId& object : objects) {
        out.i32(object.IsNone() ? 0 : object.rev);
        out.i32(object.IsNone() ? AgentId::kNone : object.id);
    }
    out.i32(code);
    for (const std::uint32_t value : values) {
        out.u32(value);
    }
    const std::vector<std::uint8_t> bytes = out.take();
    std::array<std::uint8_t, kLength> record{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    return record;
}

}  // namespace client
