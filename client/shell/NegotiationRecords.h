#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/shell/GameMessage.h"

namespace client {

// Requests of the negotiation, all with parameter 0.
struct ConnectMeExMsg {
    static constexpr std::uint16_t kType = 0x3015;
    static constexpr std::uint16_t kLength = 32;
    static constexpr std::size_t kLanguageOffset = 12;
    static std::array<std::uint8_t, kLength> Build(std::int32_t languageNumber);
};

// The older connect request: the header alone.
struct ConnectMsg {
    static constexpr std::uint16_t kType = 0x3010;
    static constexpr std::uint16_t kLength = 8;
    static std::array<std::uint8_t, kLength> Build();
};

struct GameFileRequestMsg {
    static constexpr std::uint16_t kType = 0x3019;
    static constexpr std::uint16_t kLength = 88;
    static constexpr std::size_t kNameOffset = 8;
    static constexpr std::size_t kNameSize = 64;
    static_assert(kNameOffset + kNameSize + 16 == kLength, "16 zero bytes close the request");
    static std::array<std::uint8_t, kLength> Build(const std::string& listedName);
};

struct GameFilesDoneMsg {
    static constexpr std::uint16_t kType = 0x301A;
    static constexpr std::uint16_t kLength = 8;
    static std::array<std::uint8_t, kLength> Build();
};

// One listed file, as the server describes its own copy.
struct GameFileEntry {
    static constexpr std::size_t kSize = 73;
    static constexpr std::size_t kNameSize = 64;
    static_assert(kNameSize + 4 + 4 + 1 == kSize, "name, CRC, size, flag");

    std::string name;  // at most 64 bytes, up to the first zero
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    std::uint8_t flag = 0;
};

struct GameFileListMsg {
    static constexpr std::uint16_t kType = 0x3018;
    static constexpr std::uint16_t kMinLength = 28;  // header, count, 16 unread bytes
    static constexpr std::size_t kCountOffset = 8;
    static constexpr std::size_t kEntriesOffset = 28;
    static_assert(kCountOffset + 4 + 16 == kEntriesOffset, "16 unread bytes before the entries");

    std::vector<GameFileEntry> entries;

    // Nothing when the count is negative or its entries do not fit the record.
    static std::optional<GameFileListMsg> Read(const GameMessage& record);
};

struct GameFileChunkMsg {
    static constexpr std::uint16_t kType = 0x301B;
    static constexpr std::uint16_t kMinLength = 17;
    static constexpr std::size_t kLastOffset = 12;
    static constexpr std::size_t kDataLengthOffset = 13;  // unaligned
    static constexpr std::size_t kDataOffset = 17;
    static_assert(kDataLengthOffset + 4 == kDataOffset, "the data follows its length");

    bool last = false;
    std::span<const std::uint8_t> data;  // inside the record it was read from

    // Nothing when the data length reaches beyond the record.
    static std::optional<GameFileChunkMsg> Read(const GameMessage& record);
};

// The set-up of a game session: everything the world is built from.
struct SessionSetupMsg {
    static constexpr std::uint16_t kType = 0x3011;
    static constexpr std::uint16_t kLength = 476;
    static constexpr std::size_t kStatusTextSize = 224;
    static constexpr std::size_t kShortTextSize = 16;
    static constexpr std::size_t kDateOffset = 264;
    static constexpr std::size_t kHomeIslandOffset = 304;
    static constexpr std::size_t kHomeSquareOffset = 408;
    static constexpr std::size_t kSessionNumberOffset = 416;
    static constexpr std::size_t kFlagsOffset = 474;
    static constexpr std::uint8_t kFlagFirstSessionWindow = 0x01;
    static constexpr std::uint8_t kFlagShortTextValid = 0x02;
    static constexpr std::uint8_t kFlagSessionSwitch = 0x04;
    static_assert(kFlagsOffset + 2 == kLength, "flags and the suppression byte close the record");

    struct Date {
        std::int32_t yearsSince1900 = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    };

    std::string statusText;
    std::string shortText;  // empty unless its flag is set
    std::int16_t team = 0;
    Date date;
    std::int32_t shownBeforeDate = 0;
    std::int32_t gameSeconds = 0;
    std::int32_t ticksPerSecond = 0;
    std::int32_t playerTableSize = 0;
    std::int32_t homeIsland = 0;
    // The home island in the island-list form (112 bytes at offset 304).
    std::vector<std::uint8_t> homeIslandRecord;
    std::int32_t homeSquareX = 0;
    std::int32_t homeSquareY = 0;
    std::int32_t sessionNumber = 0;
    std::int32_t gridWidth = 0;
    std::int32_t gridHeight = 0;
    float squareSize = 0;
    float scale = 0;
    std::int32_t agentTableSize = 0;
    std::int32_t islandTableSize = 0;
    std::int32_t race = 0;
    std::int32_t versionMajor = 0;
    std::int32_t versionMinor = 0;
    std::int32_t expectedObjects = 0;
    std::int32_t statusTotal = 0;
    std::int16_t statusMode = 0;
    std::int16_t gameRowValue = 0;
    std::int32_t staffLimit = 0;
    std::int16_t gameNumber = 0;
    std::uint8_t flags = 0;
    std::uint8_t suppression = 0;

    // Nothing for a record shorter than kLength: it is never read past its end.
    static std::optional<SessionSetupMsg> Read(const GameMessage& record);
};

// Chat lines; sender names and texts are read within their fields.
struct ChatMsg {
    static constexpr std::uint16_t kType = 0x3000;
    static constexpr std::uint16_t kLength = 336;
    static constexpr std::size_t kNameOffset = 32;
    static constexpr std::size_t kNameSize = 48;
    static constexpr std::size_t kTextSize = 256;
    static_assert(kNameOffset + kNameSize + kTextSize == kLength, "name and text close the record");
    // Flag bits of both chat forms.
    static constexpr std::uint32_t kFlagNotice = 1u << 0;  // also shown as a notice
    static constexpr std::uint32_t kFlagEmote = 1u << 16;

    std::uint32_t flags = 0;
    std::int32_t sender = 0;
    std::int32_t destination = 0;
    std::array<std::int32_t, 2> reference{};  // what a server line points at
    std::int32_t value = 0;
    std::string senderName;
    std::string text;

    // Nothing when the record is short or a text has no terminator in its field.
    static std::optional<ChatMsg> Read(const GameMessage& record);
};

struct WideChatMsg {
    static constexpr std::uint16_t kType = 0x300A;
    static constexpr std::uint16_t kLength = 648;
    static constexpr std::size_t kNameOffset = 40;
    static constexpr std::size_t kNameChars = 48;
    static constexpr std::size_t kTextChars = 256;
    static_assert(kNameOffset + 2 * (kNameChars + kTextChars) == kLength, "name and text close the record");

    std::uint32_t flags = 0;
    std::int32_t sender = 0;
    std::int32_t destination = 0;
    std::array<std::int32_t, 2> reference{};  // what a server line points at
    std::int32_t value = 0;
    std::int32_t language = 0;
    std::u16string senderName;
    std::u16string text;

    // Nothing when the record is short or a text has no terminator in its field.
    static std::optional<WideChatMsg> Read(const GameMessage& record);
};

}  // namespace client
