// The program's run, apart from the rest of LauncherApp: only the program
// itself pulls in every dialog.
#include "launcher/LauncherApp.h"
#include "launcher/LoginDialog.h"

namespace launcher {

int LauncherApp::WinMain() {
    if (StartUp()) {
        RunLoginDialog(*this);
    }
    ShutDown();
    return 0;
}

}  // namespace launcher
