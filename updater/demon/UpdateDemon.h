#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/CrlfText.h"

namespace platform {
class DialogSystem;
class ProcessLauncher;
}  // namespace platform

namespace updater {

class FileLayer;

inline constexpr const char* kDemonLogName = "kesk_update_demon.log";
inline constexpr const char* kDemonName = "Kesk Update Demon";
inline constexpr int kDemonVersionMajor = 1;
inline constexpr int kDemonVersionMinor = 0;

struct DemonOptions {
    // The launcher's folder, where the status file lies and the logs go.
    std::string folder = ".";
    // How long one file may stay in use before the demon gives up.
    std::uint32_t retryLimitMs = 60000;
    // The installation the status file's paths must stay in; empty: the
    // launcher folder's parent.
    std::string installFolder;
};

// Puts the ".inuse" copies named in the update client's status file in place
// and starts the launcher again. Reports through its log and, on failure,
// message boxes captioned "Kesk Update Demon".
class UpdateDemon {
public:
    // The longest path that leaves room for ".inuse" in a 260-byte name.
    static constexpr std::size_t kMaxPathLength = 253;

    UpdateDemon(FileLayer& files, platform::ProcessLauncher& launcher, platform::DialogSystem& dialogs,
                DemonOptions options = {});

    // The whole run: 0 when the launcher was started again, -1 otherwise.
    int Run();

    // Copies path + ".inuse" over path, retrying at once while the target is
    // in use, for up to the retry limit. The ".inuse" file stays.
    bool CopyInUseFile(const std::string& path);

    // The target of a status-file path when it and its ".inuse" copy lie
    // inside the installation (links followed); empty otherwise.
    std::string ConfinedTarget(const std::string& path) const;

private:
    int Stop(std::string_view text);
    void Report(std::string_view text);
    void LogLine(std::string_view text);
    std::string InFolder(std::string_view name) const;
    std::string InstallFolder() const;

    FileLayer& files_;
    platform::ProcessLauncher& launcher_;
    platform::DialogSystem& dialogs_;
    DemonOptions options_;
    platform::CrlfWriter log_;
};

}  // namespace updater
