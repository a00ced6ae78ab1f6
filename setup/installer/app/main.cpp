// Setup: installs the suite from the folder it is started in.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/base/QuitSignal.h"
#include "platform/base/UserFolders.h"
#include "platform/dialog/DialogBackend.h"
#include "platform/process/PosixProcessLauncher.h"
#include "setup/ShellFolders.h"
#include "setup/installer/InstallerApp.h"

int main(int argc, char** argv) {
    // A quit signal ends the wizard as Cancel does, without asking, so that
    // main returns and the temporary folder goes with it.
    platform::InstallQuitSignalHandlers();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    platform::DialogSystemChoice dialogs = platform::CreateDialogSystem();
    if (dialogs.system->IsHeadless()) {
        std::fprintf(stderr, "Setup: %s\n",
                     std::string(platform::DialogBackendReasonText(dialogs.reason)).c_str());
    }
    setup::PrivateTemporaryFolder temporary;
    std::error_code error;
    setup::InstallerServices services{
        *dialogs.system,
        platform::SystemProcessLauncher(),
        platform::Registry(),
        [] { return setup::GatherSystemFacts(setup::ProbeOpenGl33); },
        std::filesystem::current_path(error).string(),
        platform::UserFolders::DataHome(),
        setup::ShellFolders::ApplicationsFolder(),
        setup::ShellFolders::DesktopFolder(),
        temporary.path(),
    };
    setup::InstallerApp app(services);
    return app.Run(commandLine);
}
