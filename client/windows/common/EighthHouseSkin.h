#pragma once

#include <cstdint>

namespace client {

// The page skin; the control skin is kEighthHouseTexture (client/ui/SkinTexture.h).
inline constexpr const char* kEighthHousePageTexture = "assets\\textures\\eighthhousewindow.png";
inline constexpr const char* kEighthHouseTitleTexture = "assets\\textures\\8th_title.png";
// The market's separators, selector plate, trend arrows and resource icons.
inline constexpr const char* kMarketTexture = "assets\\textures\\eighthhousewindow3.png";

// Colours the Eighth House shares between its controls and pages.
inline constexpr std::uint32_t kEhCyan = 0xFF00C6FFu;
inline constexpr std::uint32_t kEhGreen = 0xFF00FF00u;
inline constexpr std::uint32_t kEhOrange = 0xFFFFA800u;
inline constexpr std::uint32_t kEhError = 0xFFFF5000u;
inline constexpr std::uint32_t kEhPale = 0xFFBDF0FFu;
inline constexpr std::uint32_t kEhDarkBlue = 0xFF094A87u;
inline constexpr std::uint32_t kEhWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kEhDim = 0xFFD0D0D0u;

}  // namespace client
