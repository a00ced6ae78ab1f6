#pragma once

#include <cstdint>
#include <string>

#include "client/display/DisplaySystem.h"

namespace client {

// The client's start-up reads its asset configuration files through this,
// right after the display has started: the primary file (the configuration's
// $PrimaryDMLoaderFile) and then the secondary one ($SecondaryDMLoaderFile)
// when it is not empty. `errors` adds up the bad lines of both; false when
// the primary file could not be read. A bad line never stops the reading.
bool LoadAssetFiles(DisplaySystem& display, const std::string& primary, const std::string& secondary,
                    std::int32_t& errors, DisplaySystem::AssetProgress progress = nullptr,
                    void* progressData = nullptr);

}  // namespace client
