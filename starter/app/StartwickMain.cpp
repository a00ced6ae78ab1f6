// Startwick: started in the installation folder, starts the launcher from
// its sub-folder and ends at once.
#include "platform/dialog/DialogBackend.h"
#include "platform/process/PosixProcessLauncher.h"
#include "starter/LauncherStarter.h"

int main() {
    platform::DialogSystemChoice dialogs = platform::CreateDialogSystem();
    return starter::StartLauncher(platform::SystemProcessLauncher(), *dialogs.system);
}
