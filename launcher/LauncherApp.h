#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/AccountState.h"
#include "launcher/BuildVersion.h"
#include "launcher/FileTransfer.h"
#include "launcher/GameList.h"
#include "launcher/Hyperlinks.h"
#include "launcher/LanguageErrorLog.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherSettings.h"
#include "launcher/LauncherTexts.h"
#include "launcher/WebServiceClient.h"
#include "platform/dialog/DialogTypes.h"
#include "platform/net/FtpSession.h"
#include "platform/net/HttpClient.h"
#include "platform/process/InstanceLock.h"
#include "platform/registry/Registry.h"
#include "platform/secret/SecretStore.h"

namespace platform {
class Dialog;
class DialogSystem;
class ProcessLauncher;
}  // namespace platform

namespace launcher {

inline constexpr std::string_view kInstanceLockName = "LAUNCHER_RUNNING_MUTEX";

// The game-kind bitmaps of the image list, in list order, in the launcher's folder.
inline constexpr std::array<std::string_view, 7> kGameKindBitmaps = {
    "div1_16.bmp",     "div2_16.bmp",  "div3_16.bmp",   "beginner_16.bmp",
    "skirmish_16.bmp", "blitz_16.bmp", "special_16.bmp"};
inline constexpr std::int32_t kGameKindIconSize = 16;

struct LauncherOptions {
    // The launcher's folder (its current folder when it runs as a program):
    // its own files lie here, the installation is "..".
    std::string folder = ".";
    // The registry the settings live in; the real one when unset.
    std::optional<platform::Registry> registry;
    // Where the per-user key of the secret layer lives; empty: its default.
    std::string secretFolder;
    platform::HttpOptions http = WebServiceConfig::DefaultHttpOptions();
    platform::FtpOptions ftp = FileTransfer::DefaultOptions();
    // Whether "launcher.dat" is made (tests of other parts may skip it).
    bool createLog = true;
};

// KeskLauncher's frame: the start-up with its checks and boxes, the
// process-wide state every dialog shares (build-version values, current
// language, settings, account, image list, services), and the end.
class LauncherApp {
public:
    LauncherApp(platform::DialogSystem& dialogs, platform::ProcessLauncher& processes,
                LauncherOptions options = {});
    ~LauncherApp();
    LauncherApp(const LauncherApp&) = delete;
    LauncherApp& operator=(const LauncherApp&) = delete;

    // The whole program; always 0.
    int WinMain();

    // Reads "..\Assets\_build_version" into the build-version values.
    [[nodiscard]] bool ReadBuildVersion();
    void LogLine(std::string_view text) { log_.LogLine(text); }

    // The text of an identifier in the current language ("BadString" and an
    // entry in the language error log when it is missing).
    std::string Text(std::int32_t id) const;
    // A box captioned "Kesk Launcher".
    std::int32_t Box(const platform::Dialog* owner, std::string_view text, platform::MessageBoxIcon icon,
                     platform::MessageBoxButtons buttons = platform::MessageBoxButtons::Ok);

    // What the settings could not store since it was last asked (a settings
    // dialog's OK on a full disk): logged with the reason and told in one box.
    void TellSettingsNotStored(const platform::Dialog* owner);

    // A path of the launcher (Windows form, relative to its folder) as the file system names it.
    std::string InFolder(std::string_view windowsPath) const;
    // The installation folder, "..", as a plain path.
    std::string InstallationFolder() const;
    std::string ProgramInFolder(std::string_view windowsPath) const;

    // The account service's log-on, and the refresh after joining or leaving a game.
    bool FetchAccountAndGames(const PlayerRecord& record, bool& defaultFound, GameRecord& defaultGame,
                              std::string& message);
    bool MarkDefaultGame(GameRecord& defaultGame);

    // The names of the game kinds, looked up once, in the language current then.
    const DifficultyTexts& Difficulties();
    void SortGames(std::vector<GameRecord>& games, bool ascending, int column) {
        launcher::SortGames(games, ascending, column, Difficulties());
    }

    // The update check hands over to the update demon: the instance lock goes
    // at once, and every dialog loop ends.
    void EndForDemon();
    bool EndRequested() const { return endRequested_; }

    bool IsQuorvaneProduct() const { return buildVersion_.productName == kQuorvaneProduct; }
    // "Kesk Launcher - <product> [<version>]", the log-on dialog's caption.
    std::string LoginCaption() const;
    // Sets the log-on dialog's caption and version label from the build-version values.
    void SetLoginCaption(platform::Dialog& dialog) const;

    platform::DialogSystem& dialogs() { return dialogs_; }
    platform::ProcessLauncher& processes() { return processes_; }
    LauncherSettings& settings() { return settings_; }
    platform::SecretStore& secrets() { return secrets_; }
    WebServiceClient& web() { return *web_; }
    Hyperlinks& hyperlinks() { return hyperlinks_; }
    AccountState& account() { return account_; }
    const BuildVersion& buildVersion() const { return buildVersion_; }
    const LauncherOptions& options() const { return options_; }
    std::int32_t language() const { return language_; }
    void SetLanguage(std::int32_t language) { language_ = language; }
    const std::vector<platform::Picture>& gameKindImages() const { return images_; }
    // The dialog running the log-on, while it exists.
    platform::Dialog* loginDialog() const { return loginDialog_; }
    void SetLoginDialog(platform::Dialog* dialog) { loginDialog_ = dialog; }

    // Start-up steps (WinMain runs them in order); each false ends the program.
    bool StartUp();
    void ShutDown();

private:
    // What the settings could not store since it was last asked, logged with the reason.
    core::SettingsStore::NotWritten LogSettingsNotStored();
    bool ChooseLanguage();
    bool TakeInstanceLock();
    bool LoadImageList();
    void RemoveDownloadLeftovers();

    platform::DialogSystem& dialogs_;
    platform::ProcessLauncher& processes_;
    LauncherOptions options_;
    LauncherLog log_;
    LauncherSettings settings_;
    platform::SecretStore secrets_;
    LanguageErrorLog languageErrors_;
    Hyperlinks hyperlinks_;
    std::unique_ptr<WebServiceClient> web_;
    BuildVersion buildVersion_;
    std::int32_t language_ = 1;
    std::vector<platform::Picture> images_;
    AccountState account_;
    std::optional<DifficultyTexts> difficulties_;
    platform::InstanceLock instanceLock_;
    platform::Dialog* loginDialog_ = nullptr;
    bool languageDatabaseCreated_ = false;
    bool helpWindowCreated_ = false;
    bool endRequested_ = false;
};

}  // namespace launcher
