// KeskUpdateClient: started by the launcher in its own folder with the
// update command line; brings the installation up to date and reports the
// outcome in "kesk_update_client.status".
#include <cstdlib>
#include <string>

#include "launcher/UpdateLock.h"
#include "platform/base/QuitSignal.h"
#include "platform/dialog/DialogBackend.h"
#include "updater/updateclient/CommandLine.h"
#include "updater/updateclient/FileLayer.h"
#include "updater/updateclient/UpdateClientApp.h"

namespace {

// For the local realm and the program tests, whose update server listens on
// an ephemeral port rather than 2501.
constexpr const char* kPortEnvironmentName = "HOLLOWMERE_UPDATE_PORT";

bool PortFromEnvironment(std::uint16_t& port) {
    const char* text = std::getenv(kPortEnvironmentName);
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 10);
    if (*end != '\0' || value == 0 || value > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A quit signal ends the run as the player's cancel does, only without
    // waiting for the file in hand: the status file is written whole, the
    // temporary folder goes, and the program ends by itself.
    platform::InstallQuitSignalHandlers();
    // The launcher passes one argument; should a caller split it into words
    // (an installation folder with blanks), the blanks are put back.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            commandLine += ' ';
        }
        commandLine += argv[i];
    }

    updater::UpdateClientOptions options;
    if (const char* digest = std::getenv(updater::kDigestEnvironmentName)) {
        options.session.fallbackDigest = digest;
        ::unsetenv(updater::kDigestEnvironmentName);  // no child of ours inherits it
    }
    const std::string lockVariable(launcher::kUpdateLockEnvironmentName);
    if (const char* handed = std::getenv(lockVariable.c_str())) {
        options.handedLock = handed;
        ::unsetenv(lockVariable.c_str());
    }
    PortFromEnvironment(options.session.port);

    platform::DialogSystemChoice dialogs = platform::CreateDialogSystem();
    updater::UpdateClientApp app(*dialogs.system, updater::TheFileLayer(), options);
    return app.WinMain(commandLine);
}
