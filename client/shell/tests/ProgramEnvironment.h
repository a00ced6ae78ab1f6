// What the tests and benchmarks that run the whole client program start it
// with: the launcher's command line for a game on a loopback server, a machine
// that passes the start-up checks, and a screen that paces frames quickly.
#pragma once

#include <string>
#include <vector>

#include "client/shell/StartupChecks.h"
#include "platform/gfx/RecordingBackend.h"

namespace programtest {

inline std::vector<std::string> LauncherArguments(const std::string& serverId,
                                                  const std::string& player = "7", bool autoLogon = true) {
    std::vector<std::string> arguments = {"-cid", "1000001", "-pid",    player,
                                          "-sid", serverId,  "-ip",     "127.0.0.1",
                                          "-hpw", "",        "-config", "Assets\\mirel_client.config"};
    if (autoLogon) {
        arguments.push_back("-autologin");
    }
    return arguments;
}

inline client::SystemFigures PassingMachine() {
    client::SystemFigures figures;
    figures.directXMajor = 9;
    figures.cpuMHz = 2000;
    figures.availableMB = 1024;
    figures.totalMB = 4096;
    return figures;
}

// The screen's refresh paces the frames; a fast one lets thousands pass in seconds.
inline void RefreshQuickly(platform::RecordingBackend& device) {
    platform::RecordingAdapter& adapter = device.config().adapters.at(0);
    adapter.desktop.RefreshRate = 1000;
    for (platform::D3DDISPLAYMODE& mode : adapter.modes) {
        mode.RefreshRate = 1000;
    }
}

}  // namespace programtest
