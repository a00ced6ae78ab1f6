#pragma once

#include <cstdint>

namespace platform {
class Dialog;
}

namespace launcher {

class LauncherApp;

// The file-transfer settings: dialog 113 (server, user name, password,
// remote folder, synchronise, remember) for every product but one, which
// has the short dialog 115 with the synchronise box only. The Settings
// dialog opens the one of the product; the client start opens 113 after a
// failed download.
std::int32_t RunFtpSettingsDialog(LauncherApp& app, platform::Dialog* owner);
std::int32_t RunFtpSyncDialog(LauncherApp& app, platform::Dialog* owner);

}  // namespace launcher
