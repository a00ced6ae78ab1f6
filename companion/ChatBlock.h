#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace companion {

// A block the client delivers to a chat monitor: a flags word whose bit 0
// marks a chat line, the line's text from offset 8 in a 256-byte field.
struct ChatBlock {
    static constexpr std::size_t kTextOffset = 8;
    static constexpr std::size_t kTextField = 256;

    // The line of a block with the chat bit; nothing for any other block. The
    // text is read only within the block and within its field.
    static std::optional<std::string> LineOf(std::span<const std::uint8_t> block);
};

// "[MM/DD/YY HH:MM:SS] " and the line, in local time.
std::string StampedChatLine(const std::string& line, std::chrono::system_clock::time_point when);

}  // namespace companion
