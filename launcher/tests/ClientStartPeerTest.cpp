// The client start with the real stand-in client and the loopback FTP
// server: the exact command line and environment, the game's database files
// fetched before and sent back after, Windowed kept, and the failures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "launcher/ClientStart.h"
#include "launcher/LoginDialog.h"
#include "launcher/tests/LauncherFixture.h"
#include "tests/peers/ftp/FtpPeerProcess.h"

namespace launcher::flowtest {
namespace {

using platform::Dialog;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

constexpr const char* kFtpUser = "sync";
constexpr const char* kFtpPassword = "ftp pass 7";

class ClientStartPeerTest : public LauncherFixture {
protected:
    void SetUp() override {
        LauncherFixture::SetUp();
        fs::create_directories(home_ / "games");
        ftp_ = std::make_unique<peers::FtpPeerProcess>(HM_FTP_PEER_SCRIPT, kFtpUser, kFtpPassword, home_,
                                                       dir_ / "ftp.port");
        ASSERT_NE(ftp_->port(), 0) << "the FTP server script did not start";
        fs::create_symlink(HM_STUB_CLIENT, install_ / "MirelClient");
        names_ = DatabaseFileNames("2", player_, "89");
        // Straight into game 1 after the log-on, without the update check.
        Settings().SetLauncherEnterDefaultGame(1);
        Settings().SetLauncherDefaultGameID(1);
        Settings().SetDword(setting::kLauncherInhibitUpdateClient, 1);
        Settings().SetLauncherFTPServer("127.0.0.1:" + std::to_string(ftp_->port()));
        Settings().SetLauncherFTPUser(kFtpUser);
        Settings().SetLauncherFTPPassword(kFtpPassword, Secrets());
        Settings().SetLauncherFTPDirectory("games");
        Settings().SetLauncherFTPRemember(1);
        Settings().SetLauncherFTPSync(1);
        Settings().SetWindowed(0);
        // The stand-in game changes its files and Windowed, as a game would.
        ::setenv("STUB_CLIENT_TOUCH_LDB", "1", 1);
        ::setenv("STUB_CLIENT_REGISTRY", (dir_ / "registry").c_str(), 1);
        ::setenv("STUB_CLIENT_KEY", LauncherSettings::KeyPath(kProduct).c_str(), 1);
        ::setenv("STUB_CLIENT_WINDOWED", "1", 1);
    }

    void TearDown() override {
        for (const char* name :
             {"STUB_CLIENT_TOUCH_LDB", "STUB_CLIENT_REGISTRY", "STUB_CLIENT_KEY", "STUB_CLIENT_WINDOWED"}) {
            ::unsetenv(name);
        }
        LauncherFixture::TearDown();
    }

    // The boxes after the skip-update question are answered by `answers`, the
    // dialogs after the log-on driven by `steps`.
    void PlayDefaultGame(const std::function<void()>& answers = {}, const std::function<void()>& steps = {}) {
        dialogs_.AnswerBox(IDYES, English(text::kSkipUpdateQuestion));
        if (answers) {
            answers();
        }
        QueueLogOn(player_, kPassword);
        if (steps) {
            steps();
        }
        dialogs_.QueueClick(login::kExit);
        MakeApp(platform::SystemProcessLauncher())->WinMain();
    }

    // What the stand-in client noted: one line each.
    std::vector<std::string> Record() const {
        std::vector<std::string> lines;
        std::string text = testsupport::ReadFile(install_ / "stub_client.ran");
        std::size_t start = 0;
        for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

    void Serve(const std::string& contents) {
        testsupport::WriteFile(home_ / "games" / names_[0], contents + " island");
        testsupport::WriteFile(home_ / "games" / names_[1], contents + " client");
    }

    fs::path home_ = dir_ / "ftp home";
    std::unique_ptr<peers::FtpPeerProcess> ftp_;
    std::array<std::string, 2> names_;
};

TEST_F(ClientStartPeerTest, TheGameGetsItsCommandLineAndItsFilesBeforeAndAfter) {
    Serve("server");
    PlayDefaultGame();
    const std::vector<std::string> expected = {
        "folder=" + install_.string(),
        "arg=-cid",
        "arg=" + player_,
        "arg=-pid",
        "arg=89",
        "arg=-sid",
        "arg=2",
        "arg=-ip",
        "arg=127.0.0.9",
        "arg=-hpw",
        "arg=",
        "arg=-config",
        "arg=Assets\\mirel_client.config",
        "arg=-autologin",
        "hpw=" + PasswordDigest(kPassword),
        "ldb=" + names_[1] + ":server client",
        "ldb=" + names_[0] + ":server island",
    };
    EXPECT_EQ(Record(), expected);
    // Sent back as the game left them.
    EXPECT_EQ(testsupport::ReadFile(home_ / "games" / names_[0]), "server islandplayed\n");
    EXPECT_EQ(testsupport::ReadFile(home_ / "games" / names_[1]), "server clientplayed\n");
    // Whatever the game stored, the launcher's Windowed stands.
    EXPECT_EQ(Settings().Windowed(), 0);
    EXPECT_TRUE(dialogs_.MessageBoxes().size() == 1u);  // the skip-update question only
}

TEST_F(ClientStartPeerTest, AFailedDownloadCanTurnSynchronisationOffForBothWays) {
    // Nothing on the server: the download fails; Yes opens the FTP settings,
    // where synchronisation is switched off.
    PlayDefaultGame([&] { dialogs_.AnswerBox(IDYES, English(text::kDownloadFailed)); },
                    [&] {
                        dialogs_.QueueCall([](Dialog& ftp) { EXPECT_EQ(ftp.TemplateId(), 113); })
                            .QueueClick(1013)  // synchronise: off
                            .QueueClick(IDOK);
                    });
    EXPECT_FALSE(Record().empty());                         // the game ran
    EXPECT_FALSE(fs::exists(home_ / "games" / names_[0]));  // and nothing went up
    EXPECT_EQ(Settings().LauncherFTPSync(), 0);
}

TEST_F(ClientStartPeerTest, AFailedDownloadAnsweredNoPlaysWithTheLocalFilesAndSendsThem) {
    testsupport::WriteFile(install_ / "LDB" / names_[0], "local island");
    testsupport::WriteFile(install_ / "LDB" / names_[1], "local client");
    PlayDefaultGame([&] { dialogs_.AnswerBox(IDNO, English(text::kDownloadFailed) + English(964)); });
    EXPECT_EQ(testsupport::ReadFile(home_ / "games" / names_[0]), "local islandplayed\n");
    EXPECT_EQ(testsupport::ReadFile(home_ / "games" / names_[1]), "local clientplayed\n");
}

TEST_F(ClientStartPeerTest, WithoutSynchronisationNothingIsTransferred) {
    Serve("server");
    Settings().SetLauncherFTPSync(0);
    testsupport::WriteFile(install_ / "LDB" / names_[0], "local island");
    PlayDefaultGame();
    EXPECT_EQ(testsupport::ReadFile(home_ / "games" / names_[0]), "server island");
    EXPECT_EQ(testsupport::ReadFile(install_ / "LDB" / names_[0]), "local islandplayed\n");
}

TEST_F(ClientStartPeerTest, TheTutorialProductSynchronisesWithItsOwnAccountAndSaysNothing) {
    InstallSettings(std::string(kQuorvaneProduct));
    testsupport::WriteFile(install_ / "Assets" / "_build_version",
                           BuildVersionFile(std::string(kQuorvaneProduct)));
    LauncherSettings settings(registry_);
    ASSERT_TRUE(settings.Open(kQuorvaneProduct));
    settings.SetLauncherEnterDefaultGame(1);
    settings.SetLauncherDefaultGameID(1);
    settings.SetDword(setting::kLauncherInhibitUpdateClient, 1);
    settings.SetLauncherFTPSync(1);
    // The product's account comes from the installation's settings; the player's is not used.
    settings.SetString(setting::kProductFTPServer, "127.0.0.1:" + std::to_string(ftp_->port()));
    settings.SetString(setting::kProductFTPUser, kFtpUser);
    settings.SetProtectedString(setting::kProductFTPPassword, kFtpPassword, Secrets());
    settings.SetLauncherFTPServer("127.0.0.1:1");
    ::unsetenv("STUB_CLIENT_REGISTRY");
    // Nothing on the server: the failed download is not reported; the upload puts the files there.
    testsupport::WriteFile(install_ / "LDB" / names_[0], "local island");
    testsupport::WriteFile(install_ / "LDB" / names_[1], "local client");
    PlayDefaultGame();
    EXPECT_EQ(testsupport::ReadFile(home_ / names_[0]), "local islandplayed\n");
    EXPECT_EQ(dialogs_.MessageBoxes().size(), 1u);  // the skip-update question only
}

TEST_F(ClientStartPeerTest, AClientThatWillNotStartIsReportedAndWindowedKept) {
    Settings().SetLauncherFTPSync(0);
    fs::remove(install_ / "MirelClient");
    // The default game failed to start: the sheet opens instead.
    dialogs_.AnswerBox(IDYES, English(text::kSkipUpdateQuestion));
    dialogs_.AnswerBox(IDOK, English(text::kClientStartFailed) + (install_ / "mirelclient").string() + " (");
    QueueLogOn(player_, kPassword);
    dialogs_.QueueCall([](Dialog& page) { EXPECT_EQ(page.TemplateId(), 109); })
        .QueueEscape()
        .QueueClick(login::kExit);
    MakeApp(platform::SystemProcessLauncher())->WinMain();
    EXPECT_EQ(Settings().Windowed(), 0);
}

}  // namespace
}  // namespace launcher::flowtest
