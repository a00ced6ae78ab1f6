#pragma once

#include <cstdint>

namespace client {

// The pie menu's log codes.
inline constexpr std::uint32_t kLogPieTooManyEntries = 6657;   // a merged menu would pass 23 entries
inline constexpr std::uint32_t kLogPieBadKind = 6658;          // an entry of an unknown action kind
inline constexpr std::uint32_t kLogPieNoTexture = 6659;        // the picture sheet did not load
inline constexpr std::uint32_t kLogPieNoWidget = 6660;         // a panel did not build
inline constexpr std::uint32_t kLogPieBadQueue = 6661;         // a builder's queue variables are unreadable
inline constexpr std::uint32_t kLogPieFileNotFound = 0x15000;  // the definition file is missing

}  // namespace client
