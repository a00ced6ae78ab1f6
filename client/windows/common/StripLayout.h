#pragma once

#include <cstdint>

namespace client {

// The chat window and the toolbar share the strip at the foot of the screen:
// the chat window leaves this much of the strip's width to the toolbar.
inline constexpr std::int32_t kToolbarWidth = 94;

}  // namespace client
