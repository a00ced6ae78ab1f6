#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Dialog;
}

namespace launcher {

class LauncherApp;
class LauncherSettings;
struct PlayerRecord;

inline constexpr std::string_view kUpdateClientProgram = "KeskUpdateClient.exe";
inline constexpr std::string_view kUpdateDemonProgram = "KeskUpdateDemon.exe";
inline constexpr std::string_view kUpdateStatusFile = "kesk_update_client.status";
// The password digest reaches the update client and the game client here,
// never on a command line that every user can read.
inline constexpr std::string_view kDigestEnvironmentName = "HOLLOWMERE_HPW";

// The update status the launcher acts on.
namespace update_status {
inline constexpr std::int32_t kCancelled = -2;
inline constexpr std::int32_t kUpdatedSomeInUse = 3;
}  // namespace update_status

// The update client's one argument: update server, installation folder,
// "SKU\publisher\version", customer number and an empty digest field, each
// ended by '#'.
std::string UpdateClientArgument(const LauncherSettings& settings, const PlayerRecord& account);

// Reads "kesk_update_client.status": the first line as a decimal number,
// every further non-empty line joined with "\n". False when it cannot be opened.
[[nodiscard]] bool ReadUpdateStatus(const std::string& path, std::int32_t& status, std::string& text);

// The update check after the log-on: runs KeskUpdateClient, waits for it and
// acts on its status; hands over to KeskUpdateDemon when files were in use.
class UpdateCheck {
public:
    // Failure texts of the status file beyond this are cut.
    static constexpr std::size_t kMaxStatusText = 16 * 1024;

    explicit UpdateCheck(LauncherApp& app) : app_(app) {}

    // Boxes are owned by owner; after a hand-over to the demon the app's
    // EndRequested() is true and the caller returns at once.
    void RunUpdateClient(platform::Dialog* owner);

private:
    void StartUpdateDemon(platform::Dialog* owner);

    LauncherApp& app_;
};

}  // namespace launcher
