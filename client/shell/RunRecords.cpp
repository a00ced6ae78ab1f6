/*
 * Turns the run state's records from bytes into typed messages and builds the ones the client
 * sends. Each Read checks type and length, reads the fields in wire order and tests the reader
 * once at the end, so a caller gets either a complete message or nullopt. Each Build starts from a
 * zeroed record with its header in place and writes the body from byte 8. Templates cover records
 * that differ only in type, code position or outcome, and they are instantiated here for the types
 * in use. Nothing is kept between calls.
 */
#include "client/shell/RunRecords.h"

#include <cmath>

#include "client/ui/Widget.h"
#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace client {
namespace {

// Makes an N-byte record with the header written and the rest zero. N also goes into the header as
// the record's length, so it must fit in 16 bits and be no smaller than the header.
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

// `parameter` is at byte 4 and the code at CodeOffset, counted from the start of the record. With
// an offset of 8 the seek changes nothing, as the reader is already there; with 16 it skips bytes
// 8 to 15.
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

// Read is defined in this source file, so other sources can link only against the instantiations
// listed here. A new type or offset needs its own line.
template struct ErrorCodeMsg<kNotificationRefusedType, 8>;
template struct ErrorCodeMsg<kNoMessageType, 8>;
template struct ErrorCodeMsg<kPrivacyRefusedType, 16>;
template struct ErrorCodeMsg<kNameRefusedType, 16>;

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
    // Skips bytes 12 to 15, between the view and the code.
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

// Both outcomes hold the object and the order in bytes 8 to 19, with `rev` ahead of `id`. Only a
// refusal carries a code, at byte 20; an accepted reply leaves `code` at its default.
template <std::uint16_t Type, bool Accepted>
std::optional<OrderReplyMsg<Type, Accepted>> OrderReplyMsg<Type, Accepted>::Read(const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, 8);
    OrderReplyMsg message;
    message.object.rev = reader.i32();
    message.object.id = reader.i32();
    message.order = reader.i32();
    if (!Accepted) {
        message.code = reader.i32();
    }
    if (!reader.ok()) {
        return std::nullopt;
    }
    return message;
}

template struct OrderReplyMsg<kOrderAcceptedType, true>;
template struct OrderReplyMsg<kOrderRefusedType, false>;

template <std::uint16_t Type, bool Accepted>
std::optional<IslandReplyMsg<Type, Accepted>> IslandReplyMsg<Type, Accepted>::Read(
    const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    // Starts at 4, not 8, because the flag travels in the header's parameter. The island follows
    // at 8 and a refusal's code at 12.
    platform::ByteReader reader = ReaderAt(record, 4);
    IslandReplyMsg message;
    message.flag = reader.u32() != 0;
    message.island = reader.i32();
    if (!Accepted) {
        message.code = reader.i32();
    }
    if (!reader.ok()) {
        return std::nullopt;
    }
    return message;
}

template struct IslandReplyMsg<kIslandOrderRefusedType, false>;
template struct IslandReplyMsg<kIslandFlagRefusedType, false>;
template struct IslandReplyMsg<kIslandFlagAcceptedType, true>;

// One decoder for two record types, told apart by the header's type. The narrow name is widened so
// that callers see one form.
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
        message.name = WidenAnsi(reader.fixedText(kNameChars));
    }
    // Read in sequence, not by seeking, because its position depends on whether the name field was
    // narrow or wide.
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
    // A single byte with no padding after it, so `operation` starts at byte 13 and `player` at 17.
    // Copying the record over an aligned struct would misread both.
    message.accepted = reader.u8() != 0;
    message.operation = reader.i32();
    message.player = reader.i32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    return message;
}

std::optional<StatusRecordMsg> StatusRecordMsg::Read(const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, 4);
    StatusRecordMsg message;
    message.value = reader.i32();
    message.onlinePlayers = reader.i32();
    message.waiting = reader.i16();
    // Skips bytes 14 and 15, left after the 16-bit waiting count at 12.
    reader.seek(16);
    message.sessionValue1 = reader.i16();
    message.shutdownMinutes = reader.i16();
    message.shutdownReason = reader.i32();
    message.counts[0].online = reader.u8();
    message.counts[0].total = reader.u8();
    // The allies' pair comes total first.
    message.counts[1].total = reader.u8();
    message.counts[1].online = reader.u8();
    for (std::int32_t& mask : message.masks) {
        mask = reader.i32();
    }
    message.sessionValue2 = reader.i16();
    message.counts[2].online = reader.u8();
    message.counts[2].total = reader.u8();
    // Copied as raw bytes, as many as the message's own array holds.
    reader.bytes(message.scoreBlock.data(), message.scoreBlock.size());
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

std::optional<ServerValuesMsg> ServerValuesMsg::Read(const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, 8);
    ServerValuesMsg message;
    message.first = reader.i32();
    message.second = reader.i32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    return message;
}

// Unpacks the same three bits that OnlineStatusMsg::Build packs. A value of 5 gives bit0 and
// webVisible set and bit1 clear; higher bits are ignored.
std::optional<WebVisibilityMsg> WebVisibilityMsg::Read(const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, 8);
    const std::uint32_t bits = reader.u32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    WebVisibilityMsg message;
    message.bit0 = (bits & 1u) != 0;
    message.bit1 = (bits & 2u) != 0;
    message.webVisible = (bits & 4u) != 0;
    return message;
}

std::optional<AttemptReplyMsg> AttemptReplyMsg::Read(const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, 8);
    AttemptReplyMsg message;
    message.result = reader.i32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    return message;
}

namespace {

// A float that can be cut to an int32 without leaving its range.
bool FitsInteger(float value) {
    // 2147483647 has no exact float and rounds up to 2147483648, so the upper bound must be a
    // strict comparison with that value. The largest float accepted is 2147483520. The lower bound
    // is strict too and refuses -2147483648 itself, though it would fit.
    return std::isfinite(value) && value > -2147483648.0f && value < 2147483648.0f;
}

}  // namespace

std::optional<EffectEventMsg> EffectEventMsg::Read(const GameMessage& record) {
    if (record.type() != kType || record.size() < kMinLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = ReaderAt(record, 8);
    EffectEventMsg message;
    message.kind = reader.i32();
    message.x = reader.f32();
    message.y = reader.f32();
    message.z = reader.f32();
    message.square = reader.i32();
    message.a = reader.f32();
    message.b = reader.f32();
    // `a` and `b` must fit an int32, as cutting an out-of-range float to an integer is undefined.
    // The position needs only to be finite.
    if (!reader.ok() || !FitsInteger(message.a) || !FitsInteger(message.b) || !std::isfinite(message.x) ||
        !std::isfinite(message.y) || !std::isfinite(message.z)) {
        return std::nullopt;
    }
    return message;
}

std::array<std::uint8_t, OnlineStatusMsg::kLength> OnlineStatusMsg::Build(bool bit0, bool bit1,
                                                                          bool webVisible) {
    auto out = Header<kLength>(kType);
    platform::ByteWriter writer(std::span<std::uint8_t>(out).subspan(8));
    // Bits 1, 2 and 4 in argument order: true, false, true gives 5.
    writer.u32((bit0 ? 1u : 0u) | (bit1 ? 2u : 0u) | (webVisible ? 4u : 0u));
    return out;
}

std::array<std::uint8_t, NotificationSettingsMsg::kLength> NotificationSettingsMsg::Build(
    std::int32_t mask1, std::int32_t mask2, std::int32_t mask3) {
    auto out = Header<kLength>(kType);
    platform::ByteWriter writer(std::span<std::uint8_t>(out).subspan(8));
    writer.i32(3);
    writer.i32(mask1);
    writer.i32(mask2);
    writer.i32(mask3);
    return out;
}

// The count travels in the header's parameter, so the record is the header alone. A negative count
// keeps its bit pattern in the unsigned field: -1 is sent as 0xFFFFFFFF.
std::array<std::uint8_t, 8> AttemptRequestMsg::Build(std::int32_t attempts) {
    std::array<std::uint8_t, 8> out{};
    const GameMessageHeader header{kType, 8, static_cast<std::uint32_t>(attempts)};
    header.WriteTo(out);
    return out;
}

// Puts the view at byte 8 and the value at 12, where ViewChangedMsg::Read finds them in the
// server's grant.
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

// For requests whose type says everything; the parameter is sent as 0.
std::array<std::uint8_t, 8> HeaderOnlyRecord(std::uint16_t type) {
    return Header<8>(type);
}

}  // namespace client
