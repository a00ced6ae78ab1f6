#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/WorldTypes.h"

namespace client {

// The public noticeboard's records: the list asked for (0x30A8) and sent
// (0x30A9), a post (0x30AB), the two result codes (0x30AA, 0x30AC) and the
// notice that the board changed (0x30AD).

// One post of a list: author at 0, colour index at 5, age in minutes at 6,
// the text's length in UTF-16 units at 10 and the text from 12.
struct NoticeboardPostRecord {
    static constexpr std::size_t kHeadSize = 12;

    std::int32_t author = -1;
    std::uint8_t colour = 0;
    std::int32_t ageMinutes = 0;
    std::u16string text;
};

// The list (0x30A9): the result code at 8, the newest post's serial at 12,
// the count of posts at 32, the posts back to back from 36.
struct NoticeboardListReplyMsg {
    static constexpr std::uint16_t kType = 0x30A9;
    static constexpr std::size_t kMinLength = 36;
    static constexpr std::size_t kPostsOffset = 36;
    // A text of this many units or more ends the list as bad.
    static constexpr std::size_t kTextLimit = 128;

    std::uint32_t result = 0;
    std::uint32_t newestSerial = 0;
    std::vector<NoticeboardPostRecord> posts;
    // A post that is not whole inside the record, or a text of 128 units or
    // more, ended the list early: `posts` holds those before it.
    bool cut = false;

    // Nothing for another type or a record without the count. The posts are
    // read in order up to the first bad one; a negative count is no posts.
    static std::optional<NoticeboardListReplyMsg> Read(std::span<const std::uint8_t> message);
};

// The result of a list or post (0x30AA) and of a post (0x30AC): the code at 8.
struct NoticeboardResultMsg {
    static constexpr std::uint16_t kType = 0x30AA;
    static constexpr std::uint16_t kPostReplyType = 0x30AC;
    static constexpr std::size_t kMinLength = 12;

    std::uint32_t code = 0;

    static std::optional<NoticeboardResultMsg> Read(std::span<const std::uint8_t> message);
};

// The board changed (0x30AD): nothing is read after the header.
struct NoticeboardChangedMsg {
    static constexpr std::uint16_t kType = 0x30AD;
    static constexpr std::size_t kMinLength = 8;

    static std::optional<NoticeboardChangedMsg> Read(std::span<const std::uint8_t> message);
};

// The request for the list (0x30A8), 20 bytes, all zero after the header.
struct NoticeboardListMsg {
    static constexpr std::uint16_t kType = 0x30A8;
    static constexpr std::size_t kLength = 20;

    static std::array<std::uint8_t, kLength> Build();
};

// A post (0x30AB), 294 bytes: the gate at 8, the colour index at 29 and the
// text from 38 in 128 UTF-16 units, terminated (at most 127 are sent).
struct NoticeboardPostMsg {
    static constexpr std::uint16_t kType = 0x30AB;
    static constexpr std::size_t kLength = 294;
    static constexpr std::size_t kColourOffset = 29;
    static constexpr std::size_t kTextOffset = 38;
    static constexpr std::size_t kMaxText = 127;
    static_assert(kTextOffset + 2 * (kMaxText + 1) == kLength, "the text field ends the record");

    static std::array<std::uint8_t, kLength> Build(AgentId gate, std::uint8_t colour,
                                                   std::u16string_view text);
};

}  // namespace client
