/*
 * Converts negotiation and chat records between their byte layout and the structs the client works
 * with. The Build functions start from a zeroed, fixed-length array with its header filled in and
 * write their own fields over it. The Read functions step through the payload in wire order and
 * return nullopt when the record is too short or a count or length does not fit, so callers get a
 * complete struct or none.
 */
#include "client/shell/NegotiationRecords.h"

#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace client {
namespace {

// N is both the array size and the length written into the header, so it must fit in 16 bits.
// Bytes that a caller does not overwrite go out as zero.
template <std::size_t N>
std::array<std::uint8_t, N> HeaderOnly(std::uint16_t type) {
    std::array<std::uint8_t, N> out{};
    const GameMessageHeader header{type, static_cast<std::uint16_t>(N), 0};
    header.WriteTo(out);
    return out;
}

// A reader over the record positioned after the header.
platform::ByteReader PayloadReader(const GameMessage& record) {
    // Nothing is checked here; each Read tests the record's size, the reader's state or both
    // before it returns a result.
    platform::ByteReader reader(record.bytes());
    reader.skip(GameMessageHeader::kSize);
    return reader;
}

}  // namespace

std::array<std::uint8_t, ConnectMeExMsg::kLength> ConnectMeExMsg::Build(std::int32_t languageNumber) {
    auto out = HeaderOnly<kLength>(kType);
    // The span covers just the four bytes of the language field, which keeps the writer away from
    // the header.
    platform::ByteWriter writer(std::span<std::uint8_t>(out).subspan(kLanguageOffset, 4));
    writer.i32(languageNumber);
    return out;
}

std::array<std::uint8_t, ConnectMsg::kLength> ConnectMsg::Build() {
    return HeaderOnly<kLength>(kType);
}

std::array<std::uint8_t, GameFileRequestMsg::kLength> GameFileRequestMsg::Build(
    const std::string& listedName) {
    auto out = HeaderOnly<kLength>(kType);
    platform::ByteWriter writer(std::span<std::uint8_t>(out).subspan(kNameOffset, kNameSize));
    writer.fixedText(listedName, kNameSize);
    return out;
}

std::array<std::uint8_t, GameFilesDoneMsg::kLength> GameFilesDoneMsg::Build() {
    return HeaderOnly<kLength>(kType);
}

std::optional<GameFileListMsg> GameFileListMsg::Read(const GameMessage& record) {
    platform::ByteReader reader = PayloadReader(record);
    const std::int32_t count = reader.i32();
    // Moves from the end of the 4-byte count to the first entry.
    reader.skip(kEntriesOffset - kCountOffset - 4);
    // The count is checked before memory is reserved for it. With 100 bytes left and entries of
    // 40, at most 2 are accepted, since the division rounds down. The negative test must come
    // before the cast, which would turn -1 into a huge number.
    if (!reader.ok() || count < 0 ||
        static_cast<std::size_t>(count) > reader.remaining() / GameFileEntry::kSize) {
        return std::nullopt;
    }
    GameFileListMsg list;
    list.entries.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        GameFileEntry entry;
        entry.name = reader.fixedText(GameFileEntry::kNameSize);
        entry.crc = reader.u32();
        entry.size = reader.u32();
        entry.flag = reader.u8();
        list.entries.push_back(std::move(entry));
    }
    if (!reader.ok()) {
        return std::nullopt;
    }
    return list;
}

std::optional<GameFileChunkMsg> GameFileChunkMsg::Read(const GameMessage& record) {
    platform::ByteReader reader = PayloadReader(record);
    // The offset is measured from the start of the record, and the reader already stands behind
    // the header, so the header size is taken off.
    reader.skip(kLastOffset - GameMessageHeader::kSize);
    GameFileChunkMsg chunk;
    chunk.last = reader.u8() != 0;
    const std::uint32_t length = reader.u32();
    // A chunk that claims more data than the record still holds is refused whole, not shortened.
    if (!reader.ok() || length > reader.remaining()) {
        return std::nullopt;
    }
    chunk.data = reader.view(length);
    return chunk;
}

std::optional<SessionSetupMsg> SessionSetupMsg::Read(const GameMessage& record) {
    // A longer record is accepted; what follows the known fields is not read.
    if (record.size() < kLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = PayloadReader(record);
    SessionSetupMsg setup;
    setup.statusText = reader.fixedText(kStatusTextSize);
    // Read even when it will not be used, because the reader has to move past it. The flag that
    // decides whether it counts comes near the end of the record.
    const std::string shortText = reader.fixedText(kShortTextSize);
    reader.skip(14);
    setup.team = reader.i16();
    // Braces matter here: their elements are evaluated from left to right, so the six reads follow
    // the wire order. Arguments in a plain function call would have no such guarantee.
    setup.date = {reader.i32(), reader.i32(), reader.i32(), reader.i32(), reader.i32(), reader.i32()};
    setup.shownBeforeDate = reader.i32();
    setup.gameSeconds = reader.i32();
    setup.ticksPerSecond = reader.i32();
    setup.playerTableSize = reader.i32();
    setup.homeIsland = reader.i32();
    reader.seek(kHomeIslandOffset);
    // The raw block runs through the two 4-byte home square coordinates, hence the + 8.
    const auto home = reader.view(kHomeSquareOffset + 8 - kHomeIslandOffset);
    setup.homeIslandRecord.assign(home.begin(), home.end());
    // The block just taken ended 8 bytes further on, so the reader goes back to read the
    // coordinates again as numbers.
    reader.seek(kHomeSquareOffset);
    setup.homeSquareX = reader.i32();
    setup.homeSquareY = reader.i32();
    setup.sessionNumber = reader.i32();
    setup.gridWidth = reader.i32();
    setup.gridHeight = reader.i32();
    setup.squareSize = reader.f32();
    setup.scale = reader.f32();
    setup.agentTableSize = reader.i32();
    setup.islandTableSize = reader.i32();
    setup.race = reader.i32();
    setup.versionMajor = reader.i32();
    setup.versionMinor = reader.i32();
    setup.expectedObjects = reader.i32();
    setup.statusTotal = reader.i32();
    setup.statusMode = reader.i16();
    setup.gameRowValue = reader.i16();
    setup.staffLimit = reader.i32();
    setup.gameNumber = reader.i16();
    setup.flags = reader.u8();
    setup.suppression = reader.u8();
    if (!reader.ok()) {
        return std::nullopt;
    }
    if (setup.flags & kFlagShortTextValid) {
        setup.shortText = shortText;
    }
    return setup;
}

std::optional<ChatMsg> ChatMsg::Read(const GameMessage& record) {
    if (record.size() < kLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = PayloadReader(record);
    ChatMsg chat;
    chat.flags = reader.u32();
    chat.sender = reader.i32();
    chat.destination = reader.i32();
    chat.reference[0] = reader.i32();
    chat.reference[1] = reader.i32();
    chat.value = reader.i32();
    reader.seek(kNameOffset);
    chat.senderName = reader.fixedText(kNameSize);
    chat.text = reader.fixedText(kTextSize);
    // A text that fills its whole field has no terminator and is refused. In a field of 32, 31
    // characters pass and 32 do not.
    if (!reader.ok() || chat.senderName.size() >= kNameSize || chat.text.size() >= kTextSize) {
        return std::nullopt;
    }
    return chat;
}

std::optional<WideChatMsg> WideChatMsg::Read(const GameMessage& record) {
    if (record.size() < kLength) {
        return std::nullopt;
    }
    platform::ByteReader reader = PayloadReader(record);
    WideChatMsg chat;
    chat.flags = reader.u32();
    chat.sender = reader.i32();
    chat.destination = reader.i32();
    chat.reference[0] = reader.i32();
    chat.reference[1] = reader.i32();
    chat.value = reader.i32();
    chat.language = reader.i32();
    reader.seek(kNameOffset);
    chat.senderName = reader.fixedTextW(kNameChars);
    chat.text = reader.fixedTextW(kTextChars);
    // These limits count characters, not bytes; as in ChatMsg, a completely filled field is
    // refused.
    if (!reader.ok() || chat.senderName.size() >= kNameChars || chat.text.size() >= kTextChars) {
        return std::nullopt;
    }
    return chat;
}

}  // namespace client
