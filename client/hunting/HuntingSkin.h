#pragma once

#include <cstdint>
#include <memory>

#include "client/ui/FramedContainer.h"

namespace client {

// The sheets the hunting display cuts its pictures from.
inline constexpr const char* kHuntingSheet1 = "Assets\\Brackenfell\\UITextures\\BKF_UI_1.png";
inline constexpr const char* kHuntingSheet2 = "Assets\\Brackenfell\\UITextures\\BKF_UI_2.png";

// A panel of the hunting display: a frame from the first sheet filling it and
// a centred caption, hidden until set.
std::unique_ptr<FramedContainer> MakeHuntingPanel(std::uint32_t colour = 0xFFFFFFFFu);

}  // namespace client
