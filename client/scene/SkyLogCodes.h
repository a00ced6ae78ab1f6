/*
 * Gives the sky's log messages fixed numeric codes as compile-time constants, so that the code
 * that logs and the tests that count entries share one value.
 */
#pragma once

#include <cstdint>

namespace client {

// Log codes of the sky.
inline constexpr std::uint32_t kLogSkyValue = 0x15100;
inline constexpr std::uint32_t kLogSkyMaterial = 0x15101;
inline constexpr std::uint32_t kLogSkyFile = 0x15102;
inline constexpr std::uint32_t kLogSkyEffect = 0x15103;
inline constexpr std::uint32_t kLogSkyBuffer = 0x15104;
inline constexpr std::uint32_t kLogSkyTexture = 0x15111;
inline constexpr std::uint32_t kLogSkyFailContext = 0x80004005;

}  // namespace client
