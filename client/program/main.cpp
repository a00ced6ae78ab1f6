// MirelClient: started by the launcher in the installation folder with the
// player's numbers on the command line and the password digest in
// HOLLOWMERE_HPW. Without a display, or with HOLLOWMERE_HEADLESS, it runs on
// the scripted window and the recording device and says so on standard error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/shell/ClientApp.h"
#include "platform/dialog/DialogBackend.h"
#include "platform/gfx/GlBackend.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/process/PosixProcessLauncher.h"

namespace {

// Headless runs of the local realm and the program tests end by themselves
// after this many milliseconds, as if the player closed the window.
constexpr const char* kCloseAfterEnvironment = "HOLLOWMERE_CLIENT_CLOSE_AFTER_MS";

}  // namespace

int main(int argc, char** argv) {
    client::InstallQuitSignals();
    platform::DialogSystemChoice dialogs = platform::CreateDialogSystem();
    platform::RecordingBackend recording;

    client::ClientEnvironment environment;
    environment.arguments.assign(argv + 1, argv + argc);
    environment.dialogs = dialogs.system.get();
    environment.launcher = &platform::SystemProcessLauncher();
    if (dialogs.reason == platform::DialogBackendReason::Display) {
        environment.makeWindow = [](const platform::SdlWindowOptions& options, std::string& error) {
            return platform::CreateSdlMainWindow(options, error);
        };
        environment.createDirect3D = platform::GlDirect3DCreator();
        platform::DesktopSize(environment.desktopWidth, environment.desktopHeight);
    } else {
        std::fprintf(stderr, "MirelClient: %s; running headless\n",
                     std::string(platform::DialogBackendReasonText(dialogs.reason)).c_str());
        environment.createDirect3D = recording.Creator();
    }
    if (const char* closeAfter = std::getenv(kCloseAfterEnvironment)) {
        const long ms = std::strtol(closeAfter, nullptr, 10);
        if (ms > 0) {
            environment.closeAfter = std::chrono::milliseconds(ms);
        }
    }
    return client::ClientWinMain(environment);
}
