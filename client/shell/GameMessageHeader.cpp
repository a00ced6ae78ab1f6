/*
 * Writes a header's three fields through a writer limited to 8 bytes, and reports whether they all
 * fitted.
 */
#include "client/shell/GameMessageHeader.h"

#include "platform/base/ByteWriter.h"

namespace client {

bool GameMessageHeader::WriteTo(std::span<std::uint8_t> out) const {
    platform::ByteWriter writer(out.first(out.size() < kSize ? out.size() : kSize));
    writer.u16(type);
    writer.u16(length);
    writer.u32(parameter);
    return writer.ok();
}

}  // namespace client
