#pragma once

// The blocks of the external-application link: the 300-byte record the client
// sends registered applications, the request blocks they send the client in
// copy-data messages, and the 48-, 52- and 28-byte answers to those requests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/WorldTypes.h"

namespace client {

// A copy-data message on the bus: the block is the request's data, its dwData
// the request's lParam.
inline constexpr std::uint32_t kCopyDataMessage = 0x004A;

struct ExternalInfoRecord {
    static constexpr std::size_t kLength = 300;
    static constexpr std::size_t kTextSize = 256;
    static constexpr std::uint32_t kFlagText = 0x01;
    static constexpr std::uint32_t kFlagObject = 0x02;
    static constexpr std::uint32_t kFlagValueA = 0x04;
    static constexpr std::uint32_t kFlagPosition = 0x08;
    static constexpr std::uint32_t kFlagPlayer = 0x10;
    static constexpr std::uint32_t kFlagDestination = 0x20;
    // Kinds.
    static constexpr std::int32_t kChatLine = 0;
    static constexpr std::int32_t kPlayerName = 4;
    static constexpr std::int32_t kIsland = 5;
    static constexpr std::int32_t kObject = 6;
    static constexpr std::int32_t kOwnObject = 7;

    std::uint32_t flags = 0;
    std::int32_t kind = kChatLine;
    std::string text;  // at most 255 bytes reach the block
    AgentId object{0, AgentId::kNone};
    TheatrePosition position;
    std::int32_t valueA = -1;
    std::int32_t valueB = -1;

    std::vector<std::uint8_t> Encode() const;
};
static_assert(8 + ExternalInfoRecord::kTextSize + 8 + TheatrePosition::kSize + 4 + 4 ==
                  ExternalInfoRecord::kLength,
              "flags, kind, text, object id, position, value A, value B");

// A request block an application sends; its first word is the code and its
// length must be the code's exactly.
struct ExternalRequestBlock {
    enum class Kind { IslandValue, ObjectValue, Relation, ChatText };
    static constexpr std::uint32_t kChatTextCode = 768;
    static constexpr std::size_t kIslandLength = 8;
    static constexpr std::size_t kObjectLength = 12;
    static constexpr std::size_t kRelationLength = 8;
    static constexpr std::size_t kChatTextLength = 276;
    static constexpr std::size_t kChatTextField = 256;
    // Chat text flags.
    static constexpr std::uint32_t kSpeak = 0x01;
    static constexpr std::uint32_t kWarning = 0x02;
    static constexpr std::uint32_t kNotice = 0x04;
    static constexpr std::uint32_t kWarningToo = 0x08;

    Kind kind = Kind::IslandValue;
    std::uint32_t code = 0;
    std::int32_t number = 0;  // island index or player number
    AgentId object;           // the object asked for, or the chat text's sender
    std::int32_t value = 0;
    std::uint32_t flags = 0;
    std::string text;

    // Nothing for an unknown code or a length that is not the code's.
    static std::optional<ExternalRequestBlock> Read(std::span<const std::uint8_t> block);
};
static_assert(4 + 8 + 4 + 4 + ExternalRequestBlock::kChatTextField == ExternalRequestBlock::kChatTextLength,
              "code, sender, value, flags, text");

// The answers, sent with dwData 1 to the requester only.
inline constexpr std::uint32_t kAnswerDwData = 1;
std::vector<std::uint8_t> IslandValueAnswer(std::uint32_t code, float real, std::int32_t whole,
                                            std::int32_t island, const TheatrePosition& position,
                                            std::uint8_t requested);
std::vector<std::uint8_t> ObjectValueAnswer(std::uint32_t code, float real, std::int32_t whole,
                                            std::uint8_t small, AgentId object,
                                            const TheatrePosition& position, std::uint8_t requested);
std::vector<std::uint8_t> RelationAnswer(std::uint32_t code, bool yes, std::int32_t player);
inline constexpr std::size_t kIslandAnswerLength = 48;
inline constexpr std::size_t kObjectAnswerLength = 52;
inline constexpr std::size_t kRelationAnswerLength = 28;

}  // namespace client
