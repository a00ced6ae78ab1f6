#pragma once

// A scratch installation for the launcher's flow tests: the Launcher folder
// with its language file and bitmaps, the build-version file, the settings
// key, the secret layer's folder, headless dialogs that fail the test on any
// unscripted box, and the account-service peer on loopback.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/LanguageDatabase.h"
#include "launcher/BitmapFile.h"
#include "launcher/LauncherApp.h"
#include "launcher/LauncherSettings.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/process/PosixProcessLauncher.h"
#include "platform/registry/Registry.h"
#include "platform/secret/SecretStore.h"
#include "tests/peers/account_service/AccountServicePeer.h"
#include "tests/support/TempDir.h"

namespace launcher::flowtest {

namespace fs = std::filesystem;
using platform::HeadlessDialogSystem;
using platform::HeadlessEventKind;

inline constexpr const char* kProduct = "Orvandel";
inline constexpr const char* kPassword = "s3cret words";

// Control ids of the log-on dialog the flows use.
namespace login {
inline constexpr std::int32_t kCid = 1109;
inline constexpr std::int32_t kPassword = 1003;
inline constexpr std::int32_t kRemember = 1009;
inline constexpr std::int32_t kDefaultGame = 1010;
inline constexpr std::int32_t kTutorials = 1025;
inline constexpr std::int32_t kLogin = 1024;
inline constexpr std::int32_t kRegistration = 1011;
inline constexpr std::int32_t kSettings = 1049;
inline constexpr std::int32_t kExit = 2;
}  // namespace login

inline std::string BuildVersionFile(const std::string& product, std::int32_t chat = 0) {
    return "$Version = \"1.4.2\"\r\n$installProductName = \"" + product +
           "\"\r\n$installConfigurationFile = "
           "\"Assets\\mirel_client.config\"\r\n$LauncherConnectToChatServer = " +
           std::to_string(chat) + "\r\n";
}

inline platform::Picture Square(std::int32_t size, std::uint8_t shade) {
    return platform::Picture{size, size,
                             std::vector<std::uint8_t>(static_cast<std::size_t>(size * size * 3), shade)};
}

// The installation's Launcher folder with its language file and game-kind
// bitmaps, and its build-version file.
inline void WriteLauncherFiles(const fs::path& install) {
    const fs::path launcher = install / "Launcher";
    fs::create_directories(launcher / "Languages");
    fs::copy_file(fs::path(HM_LAUNCHER_LANGUAGES) / "_MirelLang_001.ALANG",
                  launcher / "Languages" / "_MirelLang_001.ALANG");
    for (std::size_t i = 0; i < kGameKindBitmaps.size(); ++i) {
        testsupport::WriteFile(launcher / std::string(kGameKindBitmaps[i]),
                               BitmapFile::Encode(Square(16, static_cast<std::uint8_t>(30 * i))));
    }
    testsupport::WriteFile(install / "Assets" / "_build_version", BuildVersionFile(kProduct));
}

// Holds an advisory lock on a file, as a running program holds its files.
class HeldFile {
public:
    explicit HeldFile(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_EX);
        }
    }
    ~HeldFile() { Release(); }
    void Release() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_;
};

// Waits (bounded) until a file exists.
inline bool WaitForFile(const fs::path& path, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The English text of an identifier, as the launcher shows it.
inline std::string English(std::int32_t id) {
    core::LanguageDatabase database(HM_LAUNCHER_LANGUAGES);
    database.LoadAnsiLanguage(1);
    return database.getANSIString(1, id);
}

// The settings key of `product` as the installer leaves it, with the
// installation at `install` and the account service at `accountService`.
inline void WriteInstalledSettings(const platform::Registry& registry, const std::string& product,
                                   const fs::path& install, const std::string& accountService) {
    platform::RegKey key;
    ASSERT_EQ(registry.CreateKey(platform::reg::HKEY_CURRENT_USER, LauncherSettings::KeyPath(product), key),
              platform::reg::ERROR_SUCCESS);
    const std::pair<std::string_view, std::string> values[] = {
        {setting::kInstallationFolder, install.string()},
        {setting::kSkuProductName, "ORVANDEL"},
        {setting::kSkuPublisherName, "HOLLOWMERE"},
        {setting::kSkuVersion, "STANDARD"},
        {setting::kPublisherWebLink, "http://www.hollowmere.example/"},
        {setting::kGameServerAddress, "127.0.0.9"},
        {setting::kUpdateServerAddress, "127.0.0.1"},
        {setting::kAccountServiceAddress, accountService},
    };
    for (const auto& [name, value] : values) {
        ASSERT_EQ(key.SetString(name, value), platform::reg::ERROR_SUCCESS);
    }
}

class LauncherFixture : public testing::Test {
public:
    const fs::path& InstallFolder() const { return install_; }
    const fs::path& LauncherFolder() const { return launcher_; }

protected:
    void SetUp() override {
        dialogs_.SetFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        if (usePeer_) {
            ASSERT_TRUE(peer_.Start());
            player_ = peer_.AddPlayer(DemoPlayer());
            for (const peers::AccountGame& game : DemoGames()) {
                peer_.AddGame(game);
            }
        }
        MakeInstallation();
    }

    void MakeInstallation() {
        WriteLauncherFiles(install_);
        testsupport::WriteFile(install_ / "splash.bmp", BitmapFile::Encode(Square(40, 200)));
        fs::create_directories(install_ / "LDB");
        InstallSettings(kProduct);
    }

    void TearDown() override { EXPECT_EQ(dialogs_.PendingSteps(), 0u) << "scripted steps left over"; }

    static peers::AccountPlayer DemoPlayer() {
        peers::AccountPlayer player;
        player.password = kPassword;
        player.name = "Ada Demo";
        player.email = "ada@example.org";
        player.address3 = "Germany";
        player.empirename = "Ada's Empire";
        player.nickname = "ada";
        player.pids = {{"1", "89"}, {"3", "7"}};
        return player;
    }

    // Game 1 and 3 joined; 2 open to join; 4 closed and not joined, so not listed.
    static std::vector<peers::AccountGame> DemoGames() {
        auto game = [](std::string gid, std::string server, std::string starts, std::string difficulty) {
            peers::AccountGame g;
            g.gid = std::move(gid);
            g.serverId = std::move(server);
            g.starts = starts;
            g.duration = "90";
            g.ends = starts;
            g.pointsAwarded = "100,80,60,40,20,10,5,3,2,1";
            g.description = "Game " + g.gid;
            g.difficulty = std::move(difficulty);
            return g;
        };
        std::vector<peers::AccountGame> games = {
            game("1", "2", "05.03.2004", "Division 1"), game("2", "1", "17.11.2003", "Blitz"),
            game("3", "3", "01.01.2005", "Marathon"), game("4", "1", "01.01.2004", "Beginner")};
        games[3].open = false;
        return games;
    }

    // The settings key as the installer leaves it, pointed at the peer.
    void InstallSettings(const std::string& product) {
        WriteInstalledSettings(registry_, product, install_,
                               usePeer_ ? peer_.BaseAddress() : "http://127.0.0.1:9");
    }

    // A settings store on the test's key (for arranging and checking values).
    LauncherSettings& Settings() {
        if (!settings_) {
            settings_ = std::make_unique<LauncherSettings>(registry_);
            EXPECT_TRUE(settings_->Open(kProduct));
        }
        return *settings_;
    }

    LauncherOptions Options() const {
        LauncherOptions options;
        options.folder = launcher_.string();
        options.registry = registry_;
        options.secretFolder = (dir_ / "secret").string();
        return options;
    }

    std::unique_ptr<LauncherApp> MakeApp(platform::ProcessLauncher& processes) {
        return std::make_unique<LauncherApp>(dialogs_, processes, Options());
    }

    // The secret layer of the installation's user, as the launcher has it.
    platform::SecretStore& Secrets() {
        if (!secrets_) {
            secrets_ = std::make_unique<platform::SecretStore>((dir_ / "secret").string());
        }
        return *secrets_;
    }

    // Scripts the log-on: customer number and password typed, "remember"
    // clicked when asked, Login pressed.
    void QueueLogOn(const std::string& cid, const std::string& password, bool clickRemember = false) {
        dialogs_.QueueType(login::kCid, cid).QueueType(login::kPassword, password);
        if (clickRemember) {
            dialogs_.QueueClick(login::kRemember);
        }
        dialogs_.QueueClick(login::kLogin);
    }

    std::vector<platform::HeadlessEvent> BoxesWith(const std::string& text) const {
        std::vector<platform::HeadlessEvent> found;
        for (const auto& box : dialogs_.MessageBoxes()) {
            if (box.text.find(text) != std::string::npos) {
                found.push_back(box);
            }
        }
        return found;
    }

    testsupport::TempDir dir_;
    fs::path install_ = dir_ / "Orvandel Game";
    fs::path launcher_ = install_ / "Launcher";
    platform::Registry registry_ = platform::Registry::InFolder(dir_ / "registry");
    bool usePeer_ = true;  // unit tests of the frame go without the account service
    peers::AccountServicePeer peer_;
    std::string player_;
    HeadlessDialogSystem dialogs_;
    std::unique_ptr<LauncherSettings> settings_;
    std::unique_ptr<platform::SecretStore> secrets_;
};

}  // namespace launcher::flowtest
