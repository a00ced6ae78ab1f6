#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace client {

// The player's figures as the status record's score block carries them
// (little-endian, unaligned): the fields the score windows compare.
struct PlayerFigures {
    static constexpr std::size_t kSize = 52;

    std::int32_t kg = 0;
    std::uint16_t kr = 0;
    std::int32_t bg = 0;
    std::uint16_t br = 0;
    std::uint16_t ip = 0;
    std::uint16_t ir = 0;
    std::uint16_t i = 0;
    std::int32_t o = 0;
    std::int32_t score = 0;
    std::int32_t rank = 0;  // from 0 for the first place; -1 none

    // All zero when the block is shorter than the figures.
    static PlayerFigures Read(std::span<const std::uint8_t> block);
};

}  // namespace client
