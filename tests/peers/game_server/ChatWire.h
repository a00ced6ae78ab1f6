#pragma once

// Chat on the game stream as the stand-in server speaks it: the lines it
// pushes (with their faults) and the client's own chat, emote and find
// records read back from their documented layouts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/peers/game_server/GameServerWire.h"
#include "tests/peers/game_server/StatusWire.h"

namespace peers {

inline constexpr std::uint32_t kChatFlagNotice = 1u << 0;
inline constexpr std::uint32_t kChatFlagEmote = 1u << 16;

// A pushed chat line: 0 or below as sender is the server speaking.
struct ChatFields {
    std::uint32_t flags = 0;
    std::int32_t sender = 9;
    std::int32_t destination = -1;
    std::array<std::int32_t, 2> reference{0, -1};  // what a server line points at
    std::int32_t value = -1;
    std::int32_t language = 1;  // the wide form only
};

// 0x3000 (336 bytes) and 0x300A (648 bytes). OverCount leaves the text
// without its terminator.
Bytes ChatMessage(const ChatFields& fields, const std::string& name, const std::string& text,
                  PushFault fault = PushFault::None);
Bytes WideChatMessage(const ChatFields& fields, const std::u16string& name, const std::u16string& text,
                      PushFault fault = PushFault::None);

// What the client sent in a chat record.
struct ClientChat {
    ChatFields fields;
    std::string name;
    std::string text;
    std::u16string wideName;
    std::u16string wideText;
    bool wide = false;

    bool Emote() const { return (fields.flags & kChatFlagEmote) != 0; }
};

// A 0x3000 or 0x300A of its exact length with terminated texts; nothing otherwise.
std::optional<ClientChat> ReadClientChat(const MessageSeen& message);
// The name fragment of a 0x3072 (60 bytes); nothing otherwise.
std::optional<std::string> ReadFindPlayer(const MessageSeen& message);

}  // namespace peers
