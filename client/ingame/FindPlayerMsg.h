#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace client {

// 0x3072: a fragment of an empire's name; the server answers with a player name record.
struct FindPlayerMsg {
    static constexpr std::uint16_t kType = 0x3072;
    static constexpr std::uint16_t kLength = 60;
    static constexpr std::size_t kNameOffset = 8;
    static constexpr std::size_t kNameSize = 48;
    static_assert(kNameOffset + kNameSize + 4 == kLength, "the name, then a zero word, close the record");

    // The fragment keeps at most 46 characters and its terminator.
    static std::vector<std::uint8_t> Build(std::string_view name);
};

}  // namespace client
