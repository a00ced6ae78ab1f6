#include "client/shell/ConnectData.h"

#include "platform/base/ByteWriter.h"

namespace client {

std::array<std::uint8_t, ConnectData::kSize> ConnectData::Encode() const {
    std::array<std::uint8_t, kSize> out{};
    platform::ByteWriter writer(out);
    // Any other length is not a digest we made: send an empty field instead.
    writer.fixedText(digest.size() == kDigestLength ? digest : std::string(), kDigestFieldSize);
    writer.i32(customer);
    writer.i32(player);
    writer.i32(server);
    writer.i32(versionMinor);
    writer.i32(versionMajor);
    return out;
}

}  // namespace client
