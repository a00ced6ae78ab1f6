#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "client/world/Island.h"

namespace client {

// The islands of one square (0x3061): a count at 8, then that many 112-byte
// records from 12. The first record's square names the square.
struct IslandListMsg {
    static constexpr std::uint16_t kType = 0x3061;
    static constexpr std::size_t kMinLength = 12;
    static constexpr std::size_t kRecordsOffset = 12;

    std::int32_t count = 0;
    std::vector<IslandListRecord> records;

    // Nothing for another type, a count the record does not hold (or below
    // zero), or any island record that is refused: the list applies whole.
    static std::optional<IslandListMsg> Read(std::span<const std::uint8_t> message);
};

// The server emptied a square (0x3066): the square index at 8, the reason's
// error code at 12.
struct SquareEmptiedMsg {
    static constexpr std::uint16_t kType = 0x3066;
    static constexpr std::size_t kMinLength = 16;

    std::int32_t square = -1;
    std::int32_t code = 0;

    static std::optional<SquareEmptiedMsg> Read(std::span<const std::uint8_t> message);
};

}  // namespace client
