// Uninstall: removes what Setup installed, started from the uninstall entry
// or the "Uninstall" menu entry with the folder and the product name.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dialog/DialogBackend.h"
#include "platform/process/PosixProcessLauncher.h"
#include "setup/ShellFolders.h"
#include "setup/uninstaller/UninstallCommandLine.h"
#include "setup/uninstaller/UninstallerApp.h"

// Gathers the dialogs, process launcher, registry, menu and desktop folders and its own path into
// one services value, then hands UninstallerApp the arguments as a single command line. Run's
// result becomes the exit code. When the dialog system is headless it prints the reason to stderr
// and still runs.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    platform::DialogSystemChoice dialogs = platform::CreateDialogSystem();
    if (dialogs.system->IsHeadless()) {
        std::fprintf(stderr, "Uninstall: %s\n",
                     std::string(platform::DialogBackendReasonText(dialogs.reason)).c_str());
    }
    std::error_code error;
    // Given an error code, read_symlink does not throw: if it fails, the last field is an empty
    // path.
    setup::UninstallerServices services{
        *dialogs.system,
        platform::SystemProcessLauncher(),
        platform::Registry(),
        setup::ShellFolders::ApplicationsFolder(),
        setup::ShellFolders::DesktopFolder(),
        std::filesystem::read_symlink("/proc/self/exe", error).string(),
    };
    setup::UninstallerApp app(services, setup::UninstallerApp::DesktopBrowser);
    return app.Run(setup::UninstallArguments::CommandLineFrom(arguments));
}
