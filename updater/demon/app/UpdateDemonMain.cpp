// KeskUpdateDemon: started by the launcher in its own folder after an update
// left files in use; puts them in place and starts the launcher again.
#include "platform/dialog/DialogBackend.h"
#include "platform/process/PosixProcessLauncher.h"
#include "updater/demon/UpdateDemon.h"
#include "updater/updateclient/FileLayer.h"

int main() {
    platform::DialogSystemChoice dialogs = platform::CreateDialogSystem();
    updater::UpdateDemon demon(updater::TheFileLayer(), platform::SystemProcessLauncher(), *dialogs.system);
    return demon.Run();
}
