#include "client/shell/GameMessageHeader.h"

#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace client {

std::optional<GameMessageHeader> GameMessageHeader::Read(std::span<const std::uint8_t> bytes) {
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

bool GameMessageHeader::WriteTo(std::span<std::uint8_t> out) const {
    platform::ByteWriter writer(out.first(out.size() < kSize ? out.size() : kSize));
    writer.u16(type);
    writer.u16(length);
    writer.u32(parameter);
    return writer.ok();
}

}  // namespace client
