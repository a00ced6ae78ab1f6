#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/sysinfo/SystemProbe.h"

namespace platform {

// Where the GL strings come from. Only the display knows them, once its
// context exists; it installs a source then and clears it before the context
// goes. Until then the graphics query reports nothing.
using GraphicsInfoSource = std::function<std::optional<GraphicsInfo>()>;

// Installs the source (an empty function clears it). Thread-safe.
void SetGraphicsInfoSource(GraphicsInfoSource source);
std::optional<GraphicsInfo> QueryGraphicsInfo();

struct GlVersion {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    bool es = false;
};

// Reads "4.5 (Core Profile) Mesa 22.3.6" or "OpenGL ES 3.2 Mesa ..." into its
// numbers; nothing when the text does not start with major.minor.
std::optional<GlVersion> ParseGlVersion(std::string_view text);

}  // namespace platform
