#pragma once

#include <cstdint>

namespace platform {
class DialogSystem;
class ProcessLauncher;
}  // namespace platform

namespace starter {

// Where the launcher lies, relative to the installation folder that the
// starter runs in.
inline constexpr const char* kLauncherPath = "Launcher\\KeskLauncher.exe";
inline constexpr const char* kLauncherFolder = "Launcher";

// Starts the launcher from the current folder's "Launcher" sub-folder, with
// that folder as its current folder, and leaves it running. When it cannot be
// started, says so in a box captioned "Error". Always returns 0.
std::int32_t StartLauncher(platform::ProcessLauncher& launcher, platform::DialogSystem& dialogs);

}  // namespace starter
