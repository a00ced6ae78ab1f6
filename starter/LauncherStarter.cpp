#include "starter/LauncherStarter.h"

#include "platform/base/PathResolver.h"
#include "platform/dialog/DialogSystem.h"
#include "platform/process/ProcessLauncher.h"

namespace starter {

std::int32_t StartLauncher(platform::ProcessLauncher& launcher, platform::DialogSystem& dialogs) {
    platform::SpawnRequest request;
    // Relative to our own folder on purpose: the launcher is looked for nowhere else.
    request.program = platform::PathResolver::ResolveProgram(kLauncherPath);
    request.workingFolder = platform::PathResolver::Resolve(kLauncherFolder);
    request.mode = platform::SpawnMode::Detached;
    if (!launcher.Spawn(request)) {
        dialogs.MessageBox(nullptr, "Unable to start KeskLauncher.exe", "Error",
                           platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Warning);
    }
    return 0;
}

}  // namespace starter
