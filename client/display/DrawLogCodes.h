#pragma once

#include <cstdint>

namespace client {

// Log codes of text drawing and the primitive queues.
inline constexpr std::uint32_t kLogTextFont = 0x10007;
inline constexpr std::uint32_t kLogFontCreate = 0x10304;
inline constexpr std::uint32_t kLogQueueNotStarted = 0x10800;
inline constexpr std::uint32_t kLogQueueVerticesRemain = 0x10803;

}  // namespace client
