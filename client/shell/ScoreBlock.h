#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace client {

// The score block of the status record, kept as the server sent it and read
// field by field through the byte reader (little-endian, unaligned).
class ScoreBlock {
public:
    static constexpr std::size_t kSize = 53;

    void Assign(std::span<const std::uint8_t, kSize> bytes);
    std::span<const std::uint8_t, kSize> Bytes() const { return bytes_; }

    // The attacks won (in all, and today) and the attacks held off.
    std::uint32_t AttacksWon() const { return U32(0); }
    std::uint16_t AttacksWonToday() const { return U16(4); }
    std::uint32_t AttacksHeld() const { return U32(6); }
    std::uint16_t AttacksHeldToday() const { return U16(10); }
    // The balance's two figures.
    std::int16_t BalanceFirst() const { return I16(12); }
    std::int16_t BalanceSecond() const { return I16(14); }
    // The streak and how many of it were lost.
    std::uint16_t Streak() const { return U16(16); }
    std::int16_t StreakLost() const { return I16(18); }
    std::uint16_t Islands() const { return U16(20); }
    std::int32_t LastAttacker() const { return I32(24); }
    // The player's listed objects; 0: the player has no score.
    std::int32_t Objects() const { return I32(28); }
    std::int32_t Score() const { return I32(32); }
    std::int32_t HighestScore() const { return I32(36); }
    // The place from 0 (-1 not placed); not 0 also marks the player above as known.
    std::int32_t Place() const { return I32(40); }
    std::int32_t PlayerAbove() const { return I32(44); }  // -1 none
    std::int32_t PlayerBelow() const { return I32(48); }  // -1 none
    bool Scored() const { return Objects() != 0; }
    bool Blocked() const { return bytes_[kBlockedOffset] != 0; }

private:
    static constexpr std::size_t kBlockedOffset = 52;

    std::int32_t I32(std::size_t at) const;
    std::uint32_t U32(std::size_t at) const { return static_cast<std::uint32_t>(I32(at)); }
    std::int16_t I16(std::size_t at) const;
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(I16(at)); }

    std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace client
