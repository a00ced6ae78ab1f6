#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tests/peers/game_server/GameServerWire.h"

// The negotiation's records as the server writes them, from the documented
// layouts, with the peer's own CRC code.
namespace peers {

namespace msg {
inline constexpr std::uint16_t kChat = 0x3000;
inline constexpr std::uint16_t kWideChat = 0x300A;
inline constexpr std::uint16_t kConnect = 0x3010;
inline constexpr std::uint16_t kSessionSetup = 0x3011;
inline constexpr std::uint16_t kConnectMeEx = 0x3015;
inline constexpr std::uint16_t kFileList = 0x3018;
inline constexpr std::uint16_t kFileRequest = 0x3019;
inline constexpr std::uint16_t kFilesDone = 0x301A;
inline constexpr std::uint16_t kFileChunk = 0x301B;
}  // namespace msg

inline constexpr std::uint32_t kFileCrcStart = 0x12458923;
inline constexpr std::size_t kFileEntrySize = 73;
inline constexpr std::size_t kFileListHeadSize = 28;
inline constexpr std::size_t kChunkHeadSize = 17;
inline constexpr std::size_t kSessionSetupSize = 476;
inline constexpr std::size_t kLargestMessage = 4096;

// Bit by bit, on purpose unlike the client's table code: the standard CRC-32
// continued from kFileCrcStart.
std::uint32_t PeerFileCrc(std::span<const std::uint8_t> data);

struct ListedFile {
    std::string name;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    std::uint8_t flag = 0;
};
// 0x3018: count, 16 unread bytes, 73-byte entries.
Bytes FileListMessage(const std::vector<ListedFile>& files, std::optional<std::int32_t> claimedCount = {});
// 0x301B: 4 unread bytes, last flag, length, data.
Bytes FileChunkMessage(bool last, std::span<const std::uint8_t> data,
                       std::optional<std::uint32_t> claimedLength = {});

struct SetupFields {
    std::string statusText = "Welcome to the loopback realm";
    std::string shortText = "LOOP";
    std::int32_t year = 104, month = 3, day = 14, hour = 12, minute = 30, second = 5;
    std::int32_t shownBeforeDate = 7;
    std::int32_t gameSeconds = 3600;
    std::int32_t ticksPerSecond = 10;
    std::int32_t playerTableSize = 64;
    std::int32_t homeIsland = 5;
    std::int32_t homeSquareX = 3;
    std::int32_t homeSquareY = 4;
    std::int32_t sessionNumber = 2;
    std::int32_t gridWidth = 16;
    std::int32_t gridHeight = 12;
    float squareSize = 1000.0f;
    float scale = 10.0f;
    std::int32_t agentTableSize = 512;
    std::int32_t islandTableSize = 128;
    std::int32_t race = 1;
    std::int32_t versionMajor = 4;
    std::int32_t versionMinor = 818;
    std::int32_t expectedObjects = 40;
    std::int32_t statusTotal = 9;
    std::int16_t statusMode = 1;
    std::int16_t gameRowValue = 2;
    std::int32_t staffLimit = 20;
    std::int16_t gameNumber = 1;
    std::uint8_t flags = 0x02;
    std::uint8_t suppression = 0;
};
// 0x3011 of `length` bytes (476 normally; less for a short-record fault).
Bytes SessionSetupMessage(const SetupFields& fields, std::size_t length = kSessionSetupSize);

// 0x3000 (336 bytes) and 0x300A (648 bytes); names and texts cut to their fields.
Bytes ChatMessage(const std::string& sender, const std::string& text, std::int32_t senderPlayer = 9);
Bytes WideChatMessage(const std::u16string& sender, const std::u16string& text,
                      std::int32_t senderPlayer = 9);

// The name a 0x3019 asks for; nothing when the record is too short.
std::optional<std::string> RequestedFileName(const MessageSeen& message);

}  // namespace peers
