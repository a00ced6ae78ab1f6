#pragma once

#include <string>
#include <string_view>

#include "core/SettingsStore.h"

namespace client {

// What the player is told of settings that leaving the game or ending the
// program could not store: what they were and why, and that the stored ones
// stand. Empty when everything was stored. `folder`: where the settings live.
std::string SettingsNotStoredText(const core::SettingsStore::NotWritten& notWritten, std::string_view folder);

}  // namespace client
