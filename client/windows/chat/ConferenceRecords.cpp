/*
 * Turns conference requests, events and texts into the byte records exchanged with the server, and
 * back. The builders write a header and fields into a zeroed buffer of fixed size; the readers
 * check size and type first, then take the fields in the order they lie in the record. The two
 * text forms share the header check and the leading fields and part at the text itself. A reader
 * that runs short gives nothing rather than a half-filled struct.
 */
#include "client/windows/chat/ConferenceRecords.h"

#include <algorithm>

#include "core/TextConvert.h"
#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace client {
namespace {

constexpr std::size_t kHeaderSize = 8;

// The header's type; nothing when the bytes are too short or the type is another.
bool HasType(platform::ByteReader& reader, std::uint16_t type, std::size_t minimum) {
    // A longer record passes, and what lies past the known fields is left unread.
    if (reader.size() < minimum) {
        return false;
    }
    const std::uint16_t found = reader.u16();
    // These two are consumed without being compared, which leaves the reader at offset 8, on the
    // first field.
    reader.u16();
    reader.u32();
    return reader.ok() && found == type;
}

std::optional<ConferenceTextMsg> ReadFields(platform::ByteReader& reader) {
    ConferenceTextMsg text;
    text.kind = reader.i32();
    text.conference = reader.i32();
    text.player = reader.i32();
    text.extra = reader.i32();
    // Header and four values end at offset 24, so 40 - 24 = 16 bytes are passed over to reach the
    // text.
    reader.view(ConferenceTextMsg::kTextOffset - 24);
    if (!reader.ok()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::array<std::uint8_t, ConferenceRequestMsg::kLength> ConferenceRequestMsg::Build(
    ConferenceRequestKind kind, std::int32_t conference, std::int32_t player) {
    // The zero fill supplies the tail: the writes end at 8 + 12 = 20, and the other 16 of the 36
    // bytes stay zero.
    std::array<std::uint8_t, kLength> record{};
    platform::ByteWriter writer(record);
    writer.u16(kType);
    writer.u16(static_cast<std::uint16_t>(kLength));
    writer.u32(0);
    writer.i32(static_cast<std::int32_t>(kind));
    writer.i32(conference);
    writer.i32(player);
    return record;
}

std::optional<ConferenceEventMsg> ConferenceEventMsg::Read(std::span<const std::uint8_t> bytes) {
    platform::ByteReader reader(bytes);
    if (!HasType(reader, kType, kMinLength)) {
        return std::nullopt;
    }
    ConferenceEventMsg event;
    event.code = reader.i32();
    event.conference = reader.i32();
    event.player = reader.i32();
    event.error = reader.i32();
    if (!reader.ok()) {
        return std::nullopt;
    }
    return event;
}

std::optional<ConferenceTextMsg> ConferenceTextMsg::Read(std::span<const std::uint8_t> bytes) {
    platform::ByteReader reader(bytes);
    if (!HasType(reader, kType, kLength)) {
        return std::nullopt;
    }
    std::optional<ConferenceTextMsg> text = ReadFields(reader);
    const std::span<const std::uint8_t> field = reader.view(kTextUnits);
    // Has to come before the loop, which indexes the field without asking the reader again.
    if (!text || !reader.ok()) {
        return std::nullopt;
    }
    // Widened byte for byte, up to the terminator or the end of the field.
    for (std::size_t i = 0; i < kMaxAnsiChars && field[i] != 0; ++i) {
        text->text.push_back(static_cast<char16_t>(field[i]));
    }
    return text;
}

std::optional<ConferenceTextMsg> ConferenceTextMsg::ReadWide(std::span<const std::uint8_t> bytes) {
    platform::ByteReader reader(bytes);
    if (!HasType(reader, kWideType, kWideLength)) {
        return std::nullopt;
    }
    std::optional<ConferenceTextMsg> text = ReadFields(reader);
    if (!text) {
        return std::nullopt;
    }
    // A text that fills all 256 units without a zero is taken whole; the terminator is optional.
    for (std::size_t i = 0; i < kTextUnits; ++i) {
        const auto unit = static_cast<char16_t>(reader.u16());
        if (!reader.ok()) {
            return std::nullopt;
        }
        if (unit == 0) {
            break;
        }
        text->text.push_back(unit);
    }
    return text;
}

std::vector<std::uint8_t> ConferenceTextMsg::BuildLine(std::int32_t conference, std::int32_t player,
                                                       std::u16string_view text) {
    const bool ansi = core::IsAnsiOnlyW(text);
    const std::size_t length = ansi ? kLength : kWideLength;
    std::vector<std::uint8_t> record(length, 0);
    platform::ByteWriter writer(record);
    writer.u16(ansi ? kType : kWideType);
    writer.u16(static_cast<std::uint16_t>(length));
    writer.u32(0);
    writer.i32(kConferenceLine);
    writer.i32(conference);
    writer.i32(player);
    // The cap leaves a zero from the fill above behind the text: 256 - 255 = 1 unit in the 8-bit
    // form, 256 - 254 = 2 in the wide one. Longer text is cut.
    const std::size_t kept = std::min(text.size(), ansi ? kMaxAnsiChars : kMaxWideSendChars);
    for (std::size_t i = 0; i < kept; ++i) {
        if (ansi) {
            record[kTextOffset + i] = static_cast<std::uint8_t>(text[i]);
        } else {
            // Low byte first: 0x4E2D is stored as 2D 4E.
            record[kTextOffset + 2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
            record[kTextOffset + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
        }
    }
    return record;
}

}  // namespace client
