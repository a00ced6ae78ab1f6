#pragma once

#include <array>
#include <cstdint>

#include "client/world/WorldTypes.h"

namespace client {

// One object order for up to ten selected objects, sent by the client:
// the ten places of the selection (check, slot; a free place 0, -1), the
// order code and five 32-bit values.
struct MultiObjectOrderMsg {
    static constexpr std::uint16_t kType = 0x3046;
    static constexpr std::uint16_t kLength = 112;
    static constexpr std::size_t kPlaces = 10;

    static std::array<std::uint8_t, kLength> Build(const std::array<AgentId, kPlaces>& objects,
                                                   std::int32_t code,
                                                   const std::array<std::uint32_t, 5>& values);
};

}  // namespace client
