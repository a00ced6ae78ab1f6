#include "client/shell/RunRecords.h"

#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace client {
namespace {

template <std::size_t N>
std::array<std::uint8_t, N> Header(std::uint16_t type) {
    std::array<std::uint8_t, N> out{};
    const GameMessageHeader header{type, static_cast<std::uint16_t>(N), 0};
    header.WriteTo(out);
    return out;
}

// A reader at `offset` of the record; failed when the record is shorter.
platform::ByteReader ReaderAt(const GameMessage& record, std::size_t offset) {
    platform::ByteReader reader(record.bytes());
    reader.seek(offset);
    return reader;
}

}  // namespace

template <std::uint16_t Type, std::size_t CodeOffset>
std::optional<ErrorCodeMsg<Type, CodeOffset>> ErrorCodeMsg<Type, CodeOffset>::Read(
    const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, 4);
    ErrorCodeMsg message;
    message.parameter = reader.u32();
    reader.seek(CodeOffset);
    message.code = reader.i32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    return message;
}

template struct ErrorCodeMsg<0x3026, 8>;
template struct ErrorCodeMsg<0x302C, 8>;
template struct ErrorCodeMsg<0x3032, 16>;
template struct ErrorCodeMsg<0x3077, 16>;

std::optional<ViewChangedMsg> ViewChangedMsg::Read(const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, 8);
    ViewChangedMsg message;
    message.view = reader.i32();
    message.value = reader.i32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    return message;
}

std::optional<ViewRefusedMsg> ViewRefusedMsg::Read(const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, 8);
    ViewRefusedMsg message;
    message.view = reader.i32();
    reader.seek(16);
    message.code = reader.i32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    return message;
}

std::optional<HomeIslandMsg> HomeIslandMsg::Read(const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, 8);
    HomeIslandMsg message;
    message.island = reader.i32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    return message;
}

std::optional<SquareKickoutMsg> SquareKickoutMsg::Read(const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, 8);
    SquareKickoutMsg message;
    message.square = reader.i32();
    message.code = reader.i32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    return message;
}

std::optional<DeliveryResultMsg> DeliveryResultMsg::Read(const GameMessage& record) {
    const bool wide = record.type() == kWideType;
    if ((!wide && record.type() != kType) || record.size() < (wide ? kWideMinLength : kMinLength)) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, kPlayerOffset);
    DeliveryResultMsg message;
    message.player = reader.i32();
    if (wide) {
        message.name = reader.fixedTextW(kNameChars);
    } else {
        for (const char byte : reader.fixedText(kNameChars)) {
            message.name.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
        }
    }
    message.result = reader.i32();
    // A name that fills its whole field has no terminator: the sender wrote past it.
    if (!reader.ok() || message.name.size() >= kNameChars) {
        return std::nullopt;
    }
    return message;
}

std::optional<FriendResultMsg> FriendResultMsg::Read(const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, 8);
    FriendResultMsg message;
    message.code = reader.i32();
    message.accepted = reader.u8() != 0;
    message.operation = reader.i32();
    message.player = reader.i32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    return message;
}

std::array<std::uint8_t, FriendOperationMsg::kLength> FriendOperationMsg::Build(std::int32_t operation,
                                                                                std::int32_t player) {
    auto out = Header<kLength>(kType);
    platform::ByteWriter writer(std::span<std::uint8_t>(out).subspan(8));
    writer.i32(operation);
    writer.i32(player);
    return out;
}

std::array<std::uint8_t, ViewChangeMsg::kLength> ViewChangeMsg::Build(std::int32_t view, std::int32_t value) {
    auto out = Header<kLength>(kType);
    platform::ByteWriter writer(std::span<std::uint8_t>(out).subspan(8));
    writer.i32(view);
    writer.i32(value);
    return out;
}

std::array<std::uint8_t, ListRequestMsg::kLength> ListRequestMsg::Build(std::int32_t kind) {
    auto out = Header<kLength>(kType);
    platform::ByteWriter writer(std::span<std::uint8_t>(out).subspan(8));
    writer.i32(kind);
    return out;
}

std::array<std::uint8_t, 8> HeaderOnlyRecord(std::uint16_t type) {
    return Header<8>(type);
}

}  // namespace client
