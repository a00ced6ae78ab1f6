#pragma once

// The records the chat input sends: chat lines in both widths and (from the
// windows' layer) the search for an empire by a fragment of its name.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "client/ingame/FindPlayerMsg.h"

namespace client {

// What a sent chat text keeps: a bounded copy into its 256-character field
// keeps two characters less than the field.
inline constexpr std::size_t kSentChatChars = 254;

std::vector<std::uint8_t> BuildChatMsg(std::uint32_t flags, std::int32_t sender, std::int32_t destination,
                                       std::string_view name, std::string_view text);
std::vector<std::uint8_t> BuildWideChatMsg(std::uint32_t flags, std::int32_t language, std::int32_t sender,
                                           std::int32_t destination, std::u16string_view text);

}  // namespace client
