#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "client/world/Island.h"

namespace client {

// One island of the island database file (400 bytes).
struct IslandDatabaseRecord {
    static constexpr std::size_t kSize = 400;
    static constexpr std::size_t kNameOffset = 0x18;
    static constexpr std::size_t kNameSize = 64;
    static constexpr std::size_t kNotesOffset = 0x58;
    static constexpr std::size_t kNotesSize = 256;
    static constexpr std::size_t kOwnerOffset = 0x158;
    static constexpr std::size_t kFlagOffset = 0x18C;
    static_assert(kNotesOffset == kNameOffset + kNameSize && kOwnerOffset == kNotesOffset + kNotesSize);
    static_assert(kFlagOffset == kOwnerOffset + 4 + 20 + 4 + 24, "owner, position, survey time and amounts");
    static_assert(kFlagOffset + 4 == kSize, "the flag and its padding close the record");

    IslandListRecord island;  // index, mesh number, name, owner, position: what re-creates it
    std::string notes;
    std::int32_t surveyTime = 0;
    float amounts[6] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    std::uint8_t flag = 0;

    // Nothing when short or when a number is not finite.
    static std::optional<IslandDatabaseRecord> Read(std::span<const std::uint8_t> bytes);
    std::array<std::uint8_t, kSize> Write() const;
};

}  // namespace client
