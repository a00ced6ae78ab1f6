#pragma once

#include <string>
#include <string_view>

#include "core/SettingsStore.h"

namespace core {

// What the player is told of settings that could not be stored (the game's
// way out, the launcher's settings dialogs): what they were and why, and that
// the stored ones stand. Empty when everything was stored. `folder`: where the
// settings live.
std::string SettingsNotStoredText(const SettingsStore::NotWritten& notWritten, std::string_view folder);

}  // namespace core
