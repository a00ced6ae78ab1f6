#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/eighthhouse/EighthHousePage.h"

namespace client {

class EighthHouseWindow;

// Log codes of the Eighth House.
inline constexpr std::uint32_t kLogEighthHouseService = 0xC00;  // a service of an unknown type
inline constexpr std::uint32_t kLogEighthHouseNoRoom = 0xC02;   // a chat room outside 0 to 15

// Orders placed through the gate.
inline constexpr std::uint32_t kOrderIntelligence = 28;
inline constexpr std::uint32_t kOrderBearing = 29;
inline constexpr std::uint32_t kOrderConvertWater = 30;
inline constexpr std::uint32_t kOrderSecondAction = 47;
inline constexpr std::uint32_t kOrderThirdAction = 48;
inline constexpr std::uint32_t kOrderNewspaper = 49;
inline constexpr std::uint32_t kOrderBribe = 51;
inline constexpr std::uint32_t kOrderBuyResources = 55;
inline constexpr std::uint32_t kHighestOrder = 57;

// An order's value as the 32-bit pattern the order carries.
inline std::uint32_t FloatBits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The page of a type (0 to 7); null for any other type.
std::unique_ptr<EighthHousePage> MakeEighthHousePage(EighthHouseWindow& window, std::int32_t pageHeight,
                                                     std::string_view title, std::string_view caption,
                                                     std::int32_t type);

}  // namespace client
