#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client {

// The kinds of a conference request.
enum class ConferenceRequestKind : std::int32_t {
    New = 0,
    Invite = 1,
    Uninvite = 2,
    Kick = 3,
    Close = 4,
    Leave = 5,
    Accept = 6,
    Decline = 7,
};

// The server's conference event codes.
enum ConferenceEventCode : std::int32_t {
    kConferenceFailed = -1,
    kConferenceCreated = 0,
    kConferenceInvitation = 1,
    kConferenceDeclined = 2,
    kConferenceJoined = 3,
    kConferenceRemoved = 4,
    kConferenceLeft = 5,
    kConferenceInvited = 6,
    kConferenceClosed = 7,
};

// The kinds of a conference text.
enum ConferenceTextKind : std::int32_t {
    kConferenceTitle = 0,
    kConferenceLine = 1,
    kConferenceIgnored = 2,
};

// A request of the player, client to server: header, kind, conference, player, 16 zero bytes.
struct ConferenceRequestMsg {
    static constexpr std::uint16_t kType = 0x3007;
    static constexpr std::size_t kLength = 36;

    static std::array<std::uint8_t, kLength> Build(ConferenceRequestKind kind, std::int32_t conference,
                                                   std::int32_t player);
};

// An event of the server; the client reads its first 24 bytes.
struct ConferenceEventMsg {
    static constexpr std::uint16_t kType = 0x3008;
    static constexpr std::size_t kMinLength = 24;

    std::int32_t code = 0;
    std::int32_t conference = 0;
    std::int32_t player = 0;
    std::int32_t error = 0;

    static std::optional<ConferenceEventMsg> Read(std::span<const std::uint8_t> bytes);
};

// A conference text, one byte a character (0x3009) or UTF-16 (0x300D).
// Both carry kind, conference, player and an unused value before the text
// field at offset 40.
struct ConferenceTextMsg {
    static constexpr std::uint16_t kType = 0x3009;
    static constexpr std::uint16_t kWideType = 0x300D;
    static constexpr std::size_t kTextOffset = 40;
    static constexpr std::size_t kTextUnits = 256;
    static constexpr std::size_t kLength = kTextOffset + kTextUnits;
    static constexpr std::size_t kWideLength = kTextOffset + 2 * kTextUnits;
    static_assert(kLength == 296 && kWideLength == 552, "the field sizes the server speaks");
    // A text kept from one byte a character has at most 255 characters; a wide one 254 when sent.
    static constexpr std::size_t kMaxAnsiChars = 255;
    static constexpr std::size_t kMaxWideSendChars = 254;

    std::int32_t kind = 0;
    std::int32_t conference = 0;
    std::int32_t player = 0;
    std::int32_t extra = 0;
    // Widened byte for byte from the 8-bit form; up to the terminator or the
    // end of the field.
    std::u16string text;

    static std::optional<ConferenceTextMsg> Read(std::span<const std::uint8_t> bytes);
    static std::optional<ConferenceTextMsg> ReadWide(std::span<const std::uint8_t> bytes);
    // A line of the player: the 8-bit form when every character is below 256, else the wide form.
    static std::vector<std::uint8_t> BuildLine(std::int32_t conference, std::int32_t player,
                                               std::u16string_view text);
};

// The wide form as a record type of its own, for the tables that route by type.
struct ConferenceWideTextMsg : ConferenceTextMsg {
    static constexpr std::uint16_t kType = kWideType;

    static std::optional<ConferenceWideTextMsg> Read(std::span<const std::uint8_t> bytes) {
        std::optional<ConferenceTextMsg> text = ReadWide(bytes);
        if (!text) {
            return std::nullopt;
        }
        return ConferenceWideTextMsg{std::move(*text)};
    }
};

}  // namespace client
