/*
 * Builds the server's file, set-up and chat records for the negotiation, and reads the name out of
 * a file request. Each builder fills a body in wire order and lets GameMessage put the header in
 * front, so the order of the calls is the layout. Optional claimed counts and lengths let a record
 * contradict its own contents.
 */
#include "tests/peers/game_server/GameFilesWire.h"

#include <algorithm>
#include <cstring>

namespace peers {

std::uint32_t PeerFileCrc(std::span<const std::uint8_t> data) {
    // The start value is treated as a finished CRC, so it is inverted before going on and the
    // result inverted again. Empty data therefore gives kFileCrcStart itself.
    std::uint32_t crc = ~kFileCrcStart;
    for (const std::uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // All ones when the lowest bit is set, otherwise zero, so the polynomial is applied
            // without a branch.
            const std::uint32_t mask = 0u - (crc & 1u);
            crc = (crc >> 1) ^ (0xEDB88320u & mask);
        }
    }
    return ~crc;
}

namespace {

Bytes WithHeader(std::uint16_t type, WireBytes& body) {
    return GameMessage(type, 0, body.bytes());
}

WireBytes& WideField(WireBytes& out, const std::u16string& text, std::size_t characters) {
    // One place is kept for the terminating zero: a field of 48 holds at most 47 units, and the
    // rest is filled with zeros.
    const std::size_t used = std::min(text.size(), characters - 1);
    for (std::size_t i = 0; i < characters; ++i) {
        out.u16(i < used ? static_cast<std::uint16_t>(text[i]) : 0);
    }
    return out;
}

WireBytes& ChatPrefix(WireBytes& out, std::int32_t senderPlayer) {
    return out.u32(0).i32(senderPlayer).i32(-1).i32(0).i32(-1).i32(-1);
}

}  // namespace

Bytes FileListMessage(const std::vector<ListedFile>& files, std::optional<std::int32_t> claimedCount) {
    WireBytes body;
    // A claimed count changes this number alone; the entries written are still those of the list.
    body.i32(claimedCount.value_or(static_cast<std::int32_t>(files.size()))).zeros(16);
    for (const ListedFile& file : files) {
        // Name, terminator, checksum, size and flag make up 63 + 1 + 4 + 4 + 1 = 73 bytes.
        body.field(file.name, 63).u8(0).u32(file.crc).u32(file.size).u8(file.flag);
    }
    return WithHeader(msg::kFileList, body);
}

Bytes FileChunkMessage(bool last, std::span<const std::uint8_t> data,
                       std::optional<std::uint32_t> claimedLength) {
    WireBytes body;
    body.u32(0)
        .u8(last ? 1 : 0)
        .u32(claimedLength.value_or(static_cast<std::uint32_t>(data.size())))
        .raw(data);
    return WithHeader(msg::kFileChunk, body);
}

Bytes SessionSetupMessage(const SetupFields& f, std::size_t length) {
    WireBytes body;
    body.field(f.statusText, 223).u8(0);                                                          // 8
    body.field(f.shortText, 15).u8(0);                                                            // 232
    body.zeros(14);                                                                               // 248
    body.u16(7);                                                                                  // 262 team
    body.i32(f.year).i32(f.month).i32(f.day).i32(f.hour).i32(f.minute).i32(f.second);             // 264
    body.i32(f.shownBeforeDate).i32(f.gameSeconds).i32(f.ticksPerSecond).i32(f.playerTableSize);  // 288
    // 304: the home island in its list form; only index and square are read.
    body.i32(f.homeIsland).zeros(100).i32(f.homeSquareX).i32(f.homeSquareY);
    std::uint32_t squareBits = 0;
    std::uint32_t scaleBits = 0;
    // Copies the floats' bits, so they are sent unconverted.
    std::memcpy(&squareBits, &f.squareSize, 4);
    std::memcpy(&scaleBits, &f.scale, 4);
    body.i32(f.sessionNumber).i32(f.gridWidth).i32(f.gridHeight).u32(squareBits).u32(scaleBits);  // 416
    body.i32(f.agentTableSize)
        .i32(f.islandTableSize)
        .i32(f.race)
        .i32(f.versionMajor)
        .i32(f.versionMinor);                        // 436
    body.i32(f.expectedObjects).i32(f.statusTotal);  // 456
    body.u16(static_cast<std::uint16_t>(f.statusMode))
        .u16(static_cast<std::uint16_t>(f.gameRowValue));  // 464
    body.i32(f.staffLimit)
        .u16(static_cast<std::uint16_t>(f.gameNumber))
        .u8(f.flags)
        .u8(f.suppression);  // 468
    Bytes full = WithHeader(msg::kSessionSetup, body);
    // A shorter record also gets its length field rewritten, low byte first, so that it agrees
    // with the bytes sent: 300 becomes 0x2C, 0x01. Lengths below the 8-byte header are ignored and
    // the full record is returned.
    if (length < full.size() && length >= 8) {
        full.resize(length);
        full[2] = static_cast<std::uint8_t>(length & 0xFF);
        full[3] = static_cast<std::uint8_t>(length >> 8);
    }
    return full;
}

Bytes ChatMessage(const std::string& sender, const std::string& text, std::int32_t senderPlayer) {
    WireBytes body;
    ChatPrefix(body, senderPlayer).field(sender, 47).u8(0).field(text, 255).u8(0);
    return WithHeader(msg::kChat, body);
}

Bytes WideChatMessage(const std::u16string& sender, const std::u16string& text, std::int32_t senderPlayer) {
    WireBytes body;
    // These two extra numbers are absent from the narrow form.
    ChatPrefix(body, senderPlayer).i32(1).i32(0);
    WideField(body, sender, 48);
    WideField(body, text, 256);
    return WithHeader(msg::kWideChat, body);
}

std::optional<std::string> RequestedFileName(const MessageSeen& message) {
    WireCursor cursor(message.bytes);
    cursor.take(8);
    std::string name = cursor.field(64);
    if (cursor.failed()) {
        return std::nullopt;
    }
    return name;
}

}  // namespace peers
