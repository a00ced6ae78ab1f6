#pragma once

// How a chat record becomes text for the player: the console line and the
// notice. One form for the 8-bit and the UTF-16 records (Char is char or
// char16_t); the wide forms are the narrow ones character for character.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace client {

class NoticeQueue;

// What a console line and a notice may hold.
inline constexpr std::size_t kChatLineChars = 511;
inline constexpr std::size_t kChatNoticeChars = 255;

// The emote line: the name and the text after its first blank, or the name
// and " waits patiently..." when nothing follows a blank (or there is none).
template <typename Char>
std::basic_string<Char> EmoteLine(std::basic_string_view<Char> name, std::basic_string_view<Char> text);

// The console line of a chat record: "name: text" from the server (a sender
// below 1), else the emote line or "name (sender): text".
template <typename Char>
std::basic_string<Char> ChatLine(std::basic_string_view<Char> name, std::int32_t sender,
                                 std::basic_string_view<Char> text, bool emote);

// A chat record as a notice: the prefix, then "name: text".
template <typename Char>
std::basic_string<Char> ChatNotice(std::string_view prefix, std::basic_string_view<Char> name,
                                   std::basic_string_view<Char> text);

// Posts a chat notice: the 8-bit or the wide form.
bool PostChatNotice(NoticeQueue& notices, std::string_view line);
bool PostChatNotice(NoticeQueue& notices, std::u16string_view line);

// The 8-bit emote line.
std::string FormatEmote(std::string_view name, std::string_view text);

}  // namespace client
