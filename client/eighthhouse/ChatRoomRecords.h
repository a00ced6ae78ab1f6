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

// The Eighth House chat rooms: 16 rooms, 0 to 9 public, 10 to 15 opened and
// closed by their members; the server's table covers 32.
inline constexpr std::int32_t kChatRoomCount = 16;
inline constexpr std::int32_t kFirstUserRoom = 10;
inline constexpr std::int32_t kRoomTableEntries = 32;
inline constexpr std::int32_t kRoomPlaces = 24;

// A room number the page can show; anything else is no room.
inline bool IsChatRoom(std::int32_t room) {
    return room >= 0 && room < kChatRoomCount;
}

// A chat text of a room (0x3002 in single-byte characters, 0x300E in UTF-16):
// the sender at 4, the kind at 8 (1 closed, 2 opened, 3 joined, 4 left), the
// flags at 10 (bit 0 an emote), the name at 12 (48 characters), the text after
// it (256 characters). Name and text are read only within their fields, up to
// their terminator; `unterminated` tells that a field had none.
struct RoomChatMsg {
    static constexpr std::uint16_t kType = 0x3002;
    static constexpr std::uint16_t kWideType = 0x300E;
    static constexpr std::size_t kLength = 316;
    static constexpr std::size_t kWideLength = 620;
    static constexpr std::size_t kMinLength = kLength;
    static constexpr std::size_t kNameChars = 48;
    static constexpr std::size_t kTextChars = 256;

    std::uint32_t sender = 0;
    std::int16_t kind = 0;
    std::uint16_t flags = 0;
    std::u16string name;
    std::u16string text;
    bool unterminated = false;

    bool IsEmote() const { return (flags & 1u) != 0; }

    // Nothing for another type or a record shorter than its layout.
    static std::optional<RoomChatMsg> Read(std::span<const std::uint8_t> message);
    // The player's text, cut to 255 characters: single-byte characters go
    // out as 0x3002, anything wider as 0x300E.
    static std::vector<std::uint8_t> Build(std::u16string_view text);
};

// The room table (0x3003): an open flag per room from 12, the number of
// members per room from 44.
struct RoomTableMsg {
    static constexpr std::uint16_t kType = 0x3003;
    static constexpr std::size_t kMinLength = 76;

    std::array<bool, kRoomTableEntries> open{};
    std::array<std::uint8_t, kRoomTableEntries> members{};

    static std::optional<RoomTableMsg> Read(std::span<const std::uint8_t> message);
};

// The state of the room just entered (0x3004): open at 8, the 24 places from
// 17, -1 for an empty place.
struct RoomStateMsg {
    static constexpr std::uint16_t kType = 0x3004;
    static constexpr std::size_t kMinLength = 113;

    bool open = false;
    std::int32_t unused = 0;
    std::array<std::int32_t, kRoomPlaces> places{};

    static std::optional<RoomStateMsg> Read(std::span<const std::uint8_t> message);
};

// A room's refusal (0x3005): the error code at 8.
struct RoomErrorMsg {
    static constexpr std::uint16_t kType = 0x3005;
    static constexpr std::size_t kMinLength = 12;

    std::uint32_t code = 0;

    static std::optional<RoomErrorMsg> Read(std::span<const std::uint8_t> message);
};

// A question about the rooms (0x3006, header only): 1 the table, 2 the state
// of the room just entered, 3 open or close the current user room.
struct RoomCommandMsg {
    static constexpr std::uint16_t kType = 0x3006;
    static constexpr std::uint16_t kLength = 8;
    static constexpr std::uint32_t kTable = 1;
    static constexpr std::uint32_t kState = 2;
    static constexpr std::uint32_t kToggleOpen = 3;

    static std::array<std::uint8_t, kLength> Build(std::uint32_t command);
};

}  // namespace client
