// MirelClient: started by the launcher in the installation folder with the
// player's numbers on the command line and the password digest in
// HOLLOWMERE_HPW. Without a display, or with HOLLOWMERE_HEADLESS, it runs on
// the scripted window and the recording device and says so on standard error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "client/shell/ClientApp.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionStates.h"
#include "platform/base/QuitSignal.h"
#include "platform/dialog/DialogBackend.h"
#include "platform/gfx/GlBackend.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/process/PosixProcessLauncher.h"

namespace {

// Headless runs of the local realm and the program tests end by themselves
// after this many milliseconds, as if the player closed the window.
constexpr const char* kCloseAfterEnvironment = "HOLLOWMERE_CLIENT_CLOSE_AFTER_MS";

// The start-up bench hands in the write end of a pipe and times the start up
// to the one byte written here after the log-on screen's first frame. Only a
// pipe is written to; any other value is refused on standard error.
constexpr const char* kFirstFrameEnvironment = "HOLLOWMERE_FIRST_FRAME_FD";

int FirstFramePipe() {
    const char* text = std::getenv(kFirstFrameEnvironment);
    if (text == nullptr) {
        return -1;
    }
    char* end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    struct stat status {};
    if (end == text || *end != '\0' || fd <= STDERR_FILENO || fd > 1023 ||
        ::fstat(static_cast<int>(fd), &status) != 0 || !S_ISFIFO(status.st_mode)) {
        std::fprintf(stderr, "MirelClient: %s is not an open pipe; ignored\n", kFirstFrameEnvironment);
        return -1;
    }
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);  // not handed to programs the client starts
    return static_cast<int>(fd);
}

}  // namespace

int main(int argc, char** argv) {
    platform::InstallQuitSignalHandlers();
    platform::DialogSystemChoice dialogs = platform::CreateDialogSystem();
    platform::RecordingBackend recording;
    std::optional<platform::SdlVideoHold> video;

    client::ClientEnvironment environment;
    environment.arguments.assign(argv + 1, argv + argc);
    environment.dialogs = dialogs.system.get();
    environment.launcher = &platform::SystemProcessLauncher();
    if (dialogs.reason == platform::DialogBackendReason::Display) {
        environment.makeWindow = [](const platform::SdlWindowOptions& options, std::string& error) {
            return platform::CreateSdlMainWindow(options, error);
        };
        environment.createDirect3D = platform::GlDirect3DCreator();
        video.emplace();  // one start of the video for the desktop query, the window and the device
        platform::DesktopSize(environment.desktopWidth, environment.desktopHeight);
    } else {
        std::fprintf(stderr, "MirelClient: %s; running headless\n",
                     std::string(platform::DialogBackendReasonText(dialogs.reason)).c_str());
        client::UseHeadlessDevice(environment, recording);
    }
    if (const char* closeAfter = std::getenv(kCloseAfterEnvironment)) {
        const long ms = std::strtol(closeAfter, nullptr, 10);
        if (ms > 0) {
            environment.closeAfter = std::chrono::milliseconds(ms);
        }
    }
    if (int pipe = FirstFramePipe(); pipe >= 0) {
        environment.onFrame = [pipe](client::MirelUI& application) mutable {
            const client::GameSession* session = application.Session();
            if (pipe >= 0 && session != nullptr && session->CurrentState() == client::kStateLogon) {
                const char done = 'F';
                (void)::write(pipe, &done, 1);
                ::close(pipe);
                pipe = -1;
            }
        };
    }
    return client::ClientWinMain(environment);
}
