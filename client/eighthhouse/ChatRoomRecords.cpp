/*
 * Converts the chat room messages between raw bytes and structs. The readers walk a record from
 * front to back, skip what the page doesn't use and test the reader once at the end, so a short
 * record gives nothing instead of a half-filled struct. The builders start from a zeroed buffer of
 * the full length and fill in the header and, for chat, the text.
 */
#include "client/eighthhouse/ChatRoomRecords.h"

#include <algorithm>

#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace client {
namespace {

// A field of `count` characters of `width` bytes each: the characters before
// the first zero, never past the field.
std::u16string ReadField(platform::ByteReader& in, std::size_t count, bool wide, bool& terminated) {
    std::u16string text;
    terminated = false;
    // Reads the whole field even after the terminator, because the next field starts at a fixed
    // offset behind it.
    for (std::size_t i = 0; i < count; ++i) {
        const auto c = static_cast<char16_t>(wide ? in.u16() : in.u8());
        if (c == 0) {
            terminated = true;
        }
        if (!terminated) {
            text.push_back(c);
        }
    }
    return text;
}

// 12 + 48 = 60 for single-byte text and 12 + 96 = 108 for wide text. With 256 characters after
// that, the records come to 316 and 620 bytes, which are kLength and kWideLength.
constexpr std::size_t kTextOffset(bool wide) {
    return 12 + (wide ? 2 : 1) * RoomChatMsg::kNameChars;
}

// Writes the 8 bytes the outgoing records begin with: type at 0, length at 2, parameter at 4.
void WriteHeader(platform::ByteWriter& out, std::uint16_t type, std::size_t length, std::uint32_t parameter) {
    out.u16(type);
    out.u16(static_cast<std::uint16_t>(length));
    out.u32(parameter);
}

}  // namespace

std::optional<RoomChatMsg> RoomChatMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    const bool wide = type == kWideType;
    if (type != kType && !wide) {
        return std::nullopt;
    }
    // Skips the length field; whether the record is long enough is judged by in.ok() below.
    in.skip(2);
    RoomChatMsg out;
    out.sender = in.u32();
    out.kind = in.i16();
    out.flags = in.u16();
    bool nameEnds = false;
    bool textEnds = false;
    out.name = ReadField(in, kNameChars, wide, nameEnds);
    out.text = ReadField(in, kTextChars, wide, textEnds);
    if (!in.ok()) {
        return std::nullopt;
    }
    out.unterminated = !nameEnds || !textEnds;
    return out;
}

std::vector<std::uint8_t> RoomChatMsg::Build(std::u16string_view text) {
    // At most 255 units are sent, so the last place of the zeroed field remains as terminator.
    const std::u16string_view sent = text.substr(0, std::min(text.size(), kTextChars - 1));
    // A single unit above 0xFF makes the whole record wide: U+00E9 alone still goes out in one
    // byte, U+0142 doesn't.
    const bool wide = std::any_of(sent.begin(), sent.end(), [](char16_t c) { return c > 0xFF; });
    const std::size_t length = wide ? kWideLength : kLength;
    std::vector<std::uint8_t> record(length, 0);
    platform::ByteWriter out(record);
    WriteHeader(out, wide ? kWideType : kType, length, 0);
    // Sender, kind, flags and name stay zero from the client.
    std::size_t at = kTextOffset(wide);
    for (const char16_t c : sent) {
        // Low byte first, so U+0142 is written as 42 01.
        record[at++] = static_cast<std::uint8_t>(c & 0xFF);
        if (wide) {
            record[at++] = static_cast<std::uint8_t>(c >> 8);
        }
    }
    return record;
}

std::optional<RoomTableMsg> RoomTableMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    // With the type's 2 bytes this reaches 12. The 32 flags then end at 44 and the 32 counts at
    // 76, which is kMinLength.
    in.skip(10);
    RoomTableMsg out;
    for (bool& open : out.open) {
        open = in.u8() != 0;
    }
    for (std::uint8_t& members : out.members) {
        members = in.u8();
    }
    if (!in.ok() || type != kType) {
        return std::nullopt;
    }
    return out;
}

std::optional<RoomStateMsg> RoomStateMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    in.skip(6);
    RoomStateMsg out;
    out.open = in.u8() != 0;
    // The flag at 8 ends at 9, and the skip leads to `unused` at 13. The places follow at 17 and
    // end at 17 + 24 * 4 = 113.
    in.skip(4);
    out.unused = in.i32();
    for (std::int32_t& place : out.places) {
        place = in.i32();
    }
    if (!in.ok() || type != kType) {
        return std::nullopt;
    }
    return out;
}

std::optional<RoomErrorMsg> RoomErrorMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    in.skip(6);
    RoomErrorMsg out;
    out.code = in.u32();
    if (!in.ok() || type != kType) {
        return std::nullopt;
    }
    return out;
}

std::array<std::uint8_t, RoomCommandMsg::kLength> RoomCommandMsg::Build(std::uint32_t command) {
    std::array<std::uint8_t, kLength> record{};
    platform::ByteWriter out(record);
    // The command travels in the header's parameter, so the header's 8 bytes are the whole record.
    WriteHeader(out, kType, kLength, command);
    return record;
}

}  // namespace client
