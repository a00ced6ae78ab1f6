#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "client/world/WorldTypes.h"

namespace client {

// The player's two amounts at a gate (0x3043): the header's parameter is 0
// when the record names the gate, the gate at 8, the first amount at 16, the
// second at 20, the newspaper's count of new items at 24.
struct EighthHouseAmountsMsg {
    static constexpr std::uint16_t kType = 0x3043;
    static constexpr std::size_t kLength = 28;
    static constexpr std::size_t kMinLength = kLength;

    std::uint32_t parameter = 0;
    AgentId gate;
    float first = 0.0f;
    float second = 0.0f;
    std::uint32_t newItems = 0;

    bool NamesGate() const { return parameter == 0; }

    // Nothing for another type, fewer than 28 bytes, or an amount that is not
    // a finite number: the amounts shown stay as they are.
    static std::optional<EighthHouseAmountsMsg> Read(std::span<const std::uint8_t> message);
};

// One news item of 28 bytes.
struct NewsItemRecord {
    static constexpr std::size_t kSize = 28;

    std::uint32_t time = 0;  // seconds since 1970 UTC
    std::int32_t actingPlayer = -1;
    std::int32_t otherPlayer = -1;
    std::int32_t kind = 0;
    float value = 0.0f;
    std::int32_t headlineNumber = 0;
};

// A newspaper section (0x3045): the item count at 8, the section kind at 12,
// a flag at 16 (0: nothing to show), the items from 21.
struct NewsItemsMsg {
    static constexpr std::uint16_t kType = 0x3045;
    static constexpr std::size_t kMinLength = 21;
    static constexpr std::size_t kItemsOffset = 21;

    std::uint32_t section = 0;
    bool shown = false;
    std::vector<NewsItemRecord> items;

    // Nothing for another type or a count the record does not hold: the
    // headlines shown stay as they are.
    static std::optional<NewsItemsMsg> Read(std::span<const std::uint8_t> message);
};

}  // namespace client
