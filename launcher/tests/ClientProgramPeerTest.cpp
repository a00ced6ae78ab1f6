// The launcher starting the real game client, headless: the client's echo
// values carry the account's numbers and the digest the launcher handed over
// in HOLLOWMERE_HPW, and the game's database files go back to the server
// after the client has ended. (The stand-in client stays for the cases a
// real run cannot show: a client that will not start, or one that changes
// the launcher's own settings.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "core/SettingsStore.h"
#include "launcher/LoginDialog.h"
#include "launcher/tests/GameSyncFixture.h"
#include "platform/process/InstanceLock.h"
#include "platform/secret/SecretStore.h"

namespace launcher::flowtest {
namespace {

class ClientProgramPeerTest : public GameSyncFixture {
protected:
    void SetUp() override {
        LauncherFixture::SetUp();
        StartGameSync(HM_MIREL_CLIENT);
        fs::copy(HM_CLIENT_ASSETS, install_ / "Assets",
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        // The client's own key: this version was started before, so no agreement.
        ClientSettings().WriteString("Version Major", "4");
        ClientSettings().WriteString("Version Minor", "818");
        ::setenv("HOLLOWMERE_HEADLESS", "1", 1);
        ::setenv("HOLLOWMERE_CLIENT_CLOSE_AFTER_MS", "1500", 1);
    }
    void TearDown() override {
        ::unsetenv("HOLLOWMERE_HEADLESS");
        ::unsetenv("HOLLOWMERE_CLIENT_CLOSE_AFTER_MS");
        LauncherFixture::TearDown();
    }

    // The game client's settings: the user's real key, which the child reads.
    static core::SettingsStore ClientSettings() {
        core::SettingsStore settings;
        settings.SetProductName("Orvandel (CLIENT)");
        return settings;
    }
};

TEST_F(ClientProgramPeerTest, TheRealClientKeepsTheAccountsNumbersAndItsFilesGoBack) {
    testsupport::WriteFile(home_ / "games" / names_[0], "server island");
    testsupport::WriteFile(home_ / "games" / names_[1], "server client");
    // While the client runs, the game's files change as a game's would.
    std::atomic<bool> stop{false};
    std::atomic<bool> played{false};
    std::thread game([&] {
        while (!stop) {
            if (platform::InstanceLock::IsHeld("mirel_running") == platform::InstanceLock::Holder::Someone) {
                for (const std::string& name : names_) {
                    std::ofstream(install_ / "LDB" / name, std::ios::binary | std::ios::app) << " played";
                }
                played = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    dialogs_.AnswerBox(platform::IDYES, English(text::kSkipUpdateQuestion));
    QueueLogOn(player_, kPassword, true);
    dialogs_.QueueClick(login::kExit);
    MakeApp(platform::SystemProcessLauncher())->WinMain();
    stop = true;
    game.join();

    ASSERT_TRUE(played) << "the client never ran";
    const core::SettingsStore client = ClientSettings();
    EXPECT_EQ(std::to_string(client.ReadLong("mc5CustomerIDEcho", 0, 99999999, -1)), player_);
    EXPECT_EQ(client.ReadLong("mc5PlayerIDEcho", 0, 99999, -1), 89);
    EXPECT_EQ(client.ReadLong("mc5ServerIDEcho", 0, 99, -1), 2);
    EXPECT_EQ(client.ReadLong("mc5RememberPassword", 0, 1, -1), 1);
    char text[core::SettingsStore::kReadStringSize] = {};
    ASSERT_TRUE(client.ReadString("mc5HPWEcho", text));
    platform::SecretStore clientSecrets;
    EXPECT_EQ(clientSecrets.Unprotect(text).text, PasswordDigest(kPassword));
    ASSERT_TRUE(client.ReadString("mc5ServerIPAddressEcho", text));
    EXPECT_STREQ(text, "127.0.0.9");

    EXPECT_EQ(testsupport::ReadFile(home_ / "games" / names_[0]), "server island played");
    EXPECT_EQ(testsupport::ReadFile(home_ / "games" / names_[1]), "server client played");
    EXPECT_TRUE(fs::exists(install_ / "HardwareCaps.log"));
}

}  // namespace
}  // namespace launcher::flowtest
