#pragma once

#include <cstdint>

namespace client {

// The page skin; the control skin is kEighthHouseTexture (client/ui/SkinTexture.h).
inline constexpr const char* kEighthHousePageTexture = "assets\\textures\\eighthhousewindow.png";
inline constexpr const char* kEighthHouseTitleTexture = "assets\\textures\\8th_title.png";

// Colours the Eighth House shares between its controls and pages.
inline constexpr std::uint32_t kEhCyan = 0xFF00C6FFu;
inline constexpr std::uint32_t kEhGreen = 0xFF00FF00u;
inline constexpr std::uint32_t kEhOrange = 0xFFFFA800u;
inline constexpr std::uint32_t kEhError = 0xFFFF5000u;
inline constexpr std::uint32_t kEhPale = 0xFFBDF0FFu;
inline constexpr std::uint32_t kEhDarkBlue = 0xFF094A87u;
inline constexpr std::uint32_t kEhWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kEhDim = 0xFFD0D0D0u;

// The payment resources' colours, as the pie menu's resource table gives
// them for its indices 4 and 5. NOTE: a narrow stand-in until the pie menu's
// table lands; then this calls it.
std::uint32_t PieResourceColour(std::int32_t index);

}  // namespace client
