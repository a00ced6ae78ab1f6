/*
 * Turns a ConnectedMsg into its fixed 124-byte queue record and back, with WriteTo and Read
 * sharing the offsets the header declares.
 */
#include "client/shell/InternalRecords.h"

#include "core/BoundedString.h"
#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace client {

bool ConnectedMsg::WriteTo(GameMessage& record) const {
    // The caller supplies the buffer, for example from NewMessage(kType, kLength); any other size
    // is refused before a byte is written.
    if (record.size() != kLength) {
        return false;
    }
    auto bytes = record.bytes();
    const GameMessageHeader header{kType, kLength, 0};
    if (!header.WriteTo(bytes)) {
        return false;
    }
    core::zcpy(reinterpret_cast<char*>(bytes.data() + kEmpireNameOffset), empireName.c_str(),
               static_cast<std::int32_t>(kEmpireNameSize));
    core::zcpy(reinterpret_cast<char*>(bytes.data() + kSessionNameOffset), sessionName.c_str(),
               static_cast<std::int32_t>(kSessionNameSize));
    platform::ByteWriter count(bytes.subspan(kCountOffset));
    count.i32(this->count);
    return count.ok();
}

std::optional<ConnectedMsg> ConnectedMsg::Read(const GameMessage& record) {
    // The record's size and its length must both be 124, so the fields read below all lie inside
    // the record.
    if (record.size() != kLength || record.type() != kType || record.length() != kLength) {
        return std::nullopt;
    }
    platform::ByteReader reader(record.bytes());
    reader.skip(kEmpireNameOffset);
    ConnectedMsg message;
    message.empireName = reader.fixedText(kEmpireNameSize);
    message.sessionName = reader.fixedText(kSessionNameSize);
    message.count = reader.i32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    return message;
}

}  // namespace client
