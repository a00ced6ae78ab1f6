// KeskLauncher: started in the installation's Launcher folder; logs the
// player on, checks for updates and starts the game client. The command
// line is not read.
#include <cstdlib>

#include "launcher/LauncherApp.h"
#include "launcher/UpdateCheck.h"
#include "platform/dialog/DialogBackend.h"
#include "platform/process/PosixProcessLauncher.h"

int main() {
    // A digest inherited from whoever started us is never passed on.
    ::unsetenv(std::string(launcher::kDigestEnvironmentName).c_str());
    platform::DialogSystemChoice dialogs = platform::CreateDialogSystem();
    launcher::LauncherApp app(*dialogs.system, platform::SystemProcessLauncher());
    return app.WinMain();
}
