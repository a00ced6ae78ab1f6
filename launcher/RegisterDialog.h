#pragma once

#include <cstdint>

namespace platform {
class Dialog;
}

namespace launcher {

class LauncherApp;

// The Register New Account dialog (when the installation has no registration page).
std::int32_t RunRegisterDialog(LauncherApp& app, platform::Dialog* owner);

}  // namespace launcher
