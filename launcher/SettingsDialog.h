#pragma once

#include <cstdint>

namespace platform {
class Dialog;
}

namespace launcher {

class LauncherApp;

// The Settings dialog: language, chat options, and the audio, display and
// file-transfer dialogs.
std::int32_t RunSettingsDialog(LauncherApp& app, platform::Dialog* owner);
std::int32_t RunAudioSettingsDialog(LauncherApp& app, platform::Dialog* owner);
std::int32_t RunDisplaySettingsDialog(LauncherApp& app, platform::Dialog* owner);

}  // namespace launcher
