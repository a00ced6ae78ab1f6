#pragma once

// The records the chat input sends: chat lines in both widths and the
// search for an empire by a fragment of its name.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace client {

// What a sent chat text keeps: a bounded copy into its 256-character field
// keeps two characters less than the field.
inline constexpr std::size_t kSentChatChars = 254;

std::vector<std::uint8_t> BuildChatMsg(std::uint32_t flags, std::int32_t sender, std::int32_t destination,
                                       std::string_view name, std::string_view text);
std::vector<std::uint8_t> BuildWideChatMsg(std::uint32_t flags, std::int32_t language, std::int32_t sender,
                                           std::int32_t destination, std::u16string_view text);

// 0x3072: a fragment of an empire's name; the server answers with a player name record.
struct FindPlayerMsg {
    static constexpr std::uint16_t kType = 0x3072;
    static constexpr std::uint16_t kLength = 60;
    static constexpr std::size_t kNameOffset = 8;
    static constexpr std::size_t kNameSize = 48;
    static_assert(kNameOffset + kNameSize + 4 == kLength, "the name, then a zero word, close the record");

    static std::vector<std::uint8_t> Build(std::string_view name);
};

}  // namespace client
