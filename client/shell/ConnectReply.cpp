/*
 * Decodes the server's connect reply in two ways: a strict parse of the whole record, and a read
 * of the result code alone, which also works on replies of another size.
 */
#include "client/shell/ConnectReply.h"

#include "platform/base/ByteReader.h"

namespace client {

std::optional<ConnectReply> ConnectReply::Parse(std::span<const std::uint8_t> data) {
    if (data.size() != kSize) {
        return std::nullopt;
    }
    platform::ByteReader reader(data);
    ConnectReply reply;
    reply.status = reader.u8();
    // Status byte plus three skipped bytes put the result at offset 4, kResultOffset.
    reader.skip(3);
    reply.result = reader.i32();
    reply.empireName = reader.fixedText(kEmpireNameSize);
    reply.count = reader.i32();
    reply.sessionName = reader.fixedText(kSessionNameSize);
    if (!reader.ok()) {
        return std::nullopt;
    }
    return reply;
}

std::optional<std::int32_t> ConnectReply::ResultCode(std::span<const std::uint8_t> data) {
    platform::ByteReader reader(data);
    reader.skip(kResultOffset);
    const std::int32_t result = reader.i32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    return result;
}

}  // namespace client
