#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "client/shell/GameMessage.h"

namespace client {

// A message kept for the player on the server, in either form: the 8-bit one
// sends the date as fields, the UTF-16 one as seconds since 1970.
struct StoredMessageMsg {
    static constexpr std::uint16_t kType = 0x302A;
    static constexpr std::uint16_t kWideType = 0x302D;
    static constexpr std::size_t kNameOffset = 44;
    static constexpr std::size_t kNameChars = 48;
    static constexpr std::size_t kTextChars = 256;
    static constexpr std::uint16_t kLength = kNameOffset + kNameChars + kTextChars;
    static constexpr std::size_t kWideNameOffset = 24;
    static constexpr std::uint16_t kWideLength = kWideNameOffset + 2 * (kNameChars + kTextChars);
    static_assert(kLength == 348 && kWideLength == 632, "name and text close each form");

    std::int32_t waiting = 0;
    std::int32_t kind = 0;
    std::int32_t number = 0;
    std::time_t sent = 0;
    std::int32_t sender = 0;
    std::u16string name;
    std::u16string text;

    // Nothing for a short record, a date field out of its range or a text
    // without its terminator.
    static std::optional<StoredMessageMsg> Read(const GameMessage& record);
};

// "Sat Mar 14 10:20:30 2026": the local time in the C library's standard date form.
std::string StandardDateText(std::time_t time);

}  // namespace client
