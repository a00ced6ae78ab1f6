/*
 * Packs a name fragment into one 60-byte search record.
 */
#include "client/ingame/FindPlayerMsg.h"

#include "platform/base/ByteWriter.h"

namespace client {

std::vector<std::uint8_t> FindPlayerMsg::Build(std::string_view name) {
    platform::ByteWriter out;
    out.u16(kType);
    out.u16(kLength);
    out.u32(0);
    // A 50-character fragment is cut to 46 here; an empty one is accepted.
    out.fixedText(name.substr(0, kNameSize - 2), kNameSize);
    out.i32(0);
    return out.take();
}

}  // namespace client
