#pragma once

#include <cstdint>

namespace client {

// Log codes of the hunting mode.
// Interaction packages: a file without any action, a missing file, a line
// that is not a command.
inline constexpr std::uint32_t kLogPackageEmpty = 0x1B00;
inline constexpr std::uint32_t kLogPackageMissing = 0x1B01;
inline constexpr std::uint32_t kLogPackageBadLine = 0x1B02;
// A hunting record shorter than its layout, with a count past its end or a
// text without its terminator: dropped.
inline constexpr std::uint32_t kLogHuntingBadRecord = 0x1B10;
// The configuration file: missing, a key without value, a value for a key
// that takes none, an unknown key, a value that does not parse.
inline constexpr std::uint32_t kLogConfigMissing = 0x1D00;
inline constexpr std::uint32_t kLogConfigNoValue = 0x1D01;
inline constexpr std::uint32_t kLogConfigUnexpectedValue = 0x1D02;
inline constexpr std::uint32_t kLogConfigUnknownKey = 0x1D03;
inline constexpr std::uint32_t kLogConfigBadValue = 0x1D04;

}  // namespace client
