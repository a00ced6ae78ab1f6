// The client start with the real stand-in client and the loopback FTP
// server: the exact command line and environment, the game's database files
// fetched before and sent back after, Windowed kept, and the failures.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "launcher/ClientStart.h"
#include "launcher/FileTransfer.h"
#include "launcher/LoginDialog.h"
#include "launcher/tests/GameSyncFixture.h"

namespace launcher::flowtest {
namespace {

using platform::Dialog;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

class ClientStartPeerTest : public GameSyncFixture {
protected:
    void SetUp() override {
        LauncherFixture::SetUp();
        StartGameSync(HM_STUB_CLIENT);
        Settings().SetWindowed(0);
        // The stand-in game changes its files and Windowed, as a game would.
        ::setenv("STUB_CLIENT_TOUCH_LDB", "1", 1);
        ::setenv("STUB_CLIENT_REGISTRY", (dir_ / "registry").c_str(), 1);
        ::setenv("STUB_CLIENT_KEY", LauncherSettings::KeyPath(kProduct).c_str(), 1);
        ::setenv("STUB_CLIENT_WINDOWED", "1", 1);
    }

    void TearDown() override {
        for (const char* name : {"STUB_CLIENT_TOUCH_LDB", "STUB_CLIENT_REGISTRY", "STUB_CLIENT_KEY",
                                 "STUB_CLIENT_WINDOWED", "STUB_CLIENT_HOLD"}) {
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
        testsupport::WriteFile(home_ / serverFolder_ / names_[0], contents + " island");
        testsupport::WriteFile(home_ / serverFolder_ / names_[1], contents + " client");
    }

    // What the server and this computer hold of the game: the island file
    // (the client file goes the same way).
    std::string OnServer() const { return testsupport::ReadFile(home_ / serverFolder_ / names_[0]); }
    std::string OnComputer() const { return testsupport::ReadFile(install_ / "LDB" / names_[0]); }
    // Whether the last game started with this island file.
    bool GameStartedWith(const std::string& island) const {
        return testsupport::ReadFile(install_ / "stub_client.ran")
                   .find("ldb=" + names_[0] + ":" + island + "\n") != std::string::npos;
    }
    fs::path Mark() const { return install_ / "LDB" / UnsentMarkName("2", player_, "89"); }

    // The tutorial product, with its own account: the same server, its home folder.
    void UseTutorialProduct() {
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
        serverFolder_.clear();  // the product's account has no remote folder
    }

    // Where the player's account keeps the files on the server.
    fs::path serverFolder_ = "games";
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
        // While the game runs, its files are marked as not yet sent back.
        "ldb=" + Mark().filename().string() + ":",
    };
    EXPECT_EQ(Record(), expected);
    // Sent back as the game left them, and the mark is gone.
    EXPECT_EQ(testsupport::ReadFile(home_ / "games" / names_[0]), "server islandplayed\n");
    EXPECT_EQ(testsupport::ReadFile(home_ / "games" / names_[1]), "server clientplayed\n");
    EXPECT_FALSE(fs::exists(Mark()));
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

// A game whose files did not go back, with either account.
class UnsentGameTest : public ClientStartPeerTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ClientStartPeerTest::SetUp();
        if (Tutorial()) {
            UseTutorialProduct();
        }
    }
    bool Tutorial() const { return GetParam(); }

    // Plays the next game; while it runs (before it ends) `whileRunning` looks on.
    void PlayHeldGame(const std::function<void()>& whileRunning) {
        const fs::path release = dir_ / "release game";
        fs::remove(release);
        fs::remove(install_ / "stub_client.holding");
        ::setenv("STUB_CLIENT_HOLD", release.c_str(), 1);
        std::thread watcher([&] {
            if (WaitForFile(install_ / "stub_client.holding")) {
                whileRunning();
            }
            testsupport::WriteFile(release, "");
        });
        PlayDefaultGame();
        watcher.join();
        ::unsetenv("STUB_CLIENT_HOLD");
    }
};

INSTANTIATE_TEST_SUITE_P(Accounts, UnsentGameTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "TutorialProduct" : "PlayersAccount";
                         });

TEST_P(UnsentGameTest, AFailedSendGoesFirstAtTheNextPlayInsteadOfBeingOverwritten) {
    Serve("server");
    RefuseUploads(true);
    PlayDefaultGame([&] {
        if (!Tutorial()) {
            dialogs_.AnswerBox(IDOK, English(text::kUploadFailed));
        }
    });
    ASSERT_EQ(OnServer(), "server island");
    ASSERT_EQ(OnComputer(), "server islandplayed\n");

    RefuseUploads(false);
    std::string onServerWhilePlaying;
    PlayHeldGame([&] { onServerWhilePlaying = OnServer(); });
    // Sent before the game, and the game started with it.
    EXPECT_EQ(onServerWhilePlaying, "server islandplayed\n");
    EXPECT_TRUE(GameStartedWith("server islandplayed"));
    EXPECT_EQ(OnServer(), "server islandplayed\nplayed\n");
    EXPECT_FALSE(fs::exists(Mark()));
    // The skip-update questions and, but for the tutorial product, the one failed send.
    EXPECT_EQ(dialogs_.MessageBoxes().size(), Tutorial() ? 2u : 3u);
}

TEST_F(ClientStartPeerTest, ALauncherEndedWhileTheGameRanLeavesTheGameToTheNextPlay) {
    Serve("server");
    const fs::path release = dir_ / "release game";
    ::setenv("STUB_CLIENT_HOLD", release.c_str(), 1);
    // The launcher in a process of its own, ended as a SIGTERM ends it while
    // the game runs on.
    const pid_t launcher = ::fork();
    ASSERT_GE(launcher, 0);
    if (launcher == 0) {
        PlayDefaultGame();
        ::_exit(1);  // reached only when the game did not hold
    }
    const bool running = WaitForFile(install_ / "stub_client.holding");
    ::kill(launcher, SIGTERM);
    int status = 0;
    const pid_t ended = ::waitpid(launcher, &status, 0);
    testsupport::WriteFile(release, "");  // the game ends after the launcher
    ::unsetenv("STUB_CLIENT_HOLD");
    ASSERT_TRUE(running);
    ASSERT_EQ(ended, launcher);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    ASSERT_EQ(OnServer(), "server island");

    PlayDefaultGame();
    EXPECT_TRUE(GameStartedWith("server islandplayed"));
    EXPECT_EQ(OnServer(), "server islandplayed\nplayed\n");
}

TEST_F(ClientStartPeerTest, AGameThatCannotBeSentAgainStartsWithTheLocalFilesAndSaysSo) {
    Serve("server");
    RefuseUploads(true);
    PlayDefaultGame([&] { dialogs_.AnswerBox(IDOK, English(text::kUploadFailed)); });
    fs::remove(install_ / "stub_client.ran");

    std::vector<bool> afterTheGame;
    const auto failedSend = [&](const std::string& shown, const std::string&) {
        EXPECT_NE(shown.find(English(text::kUploadFailed) + English(FileTransfer::kTextUploadFailed) + "'" +
                             names_[0] + "'"),
                  std::string::npos)
            << shown;
        afterTheGame.push_back(fs::exists(install_ / "stub_client.ran"));
        return IDOK;
    };
    PlayDefaultGame([&] { dialogs_.AnswerBoxBy(failedSend).AnswerBoxBy(failedSend); });
    // Told before the game and again after it.
    EXPECT_EQ(afterTheGame, (std::vector<bool>{false, true}));
    EXPECT_TRUE(GameStartedWith("server islandplayed"));
    EXPECT_EQ(OnComputer(), "server islandplayed\nplayed\n");
    EXPECT_EQ(OnServer(), "server island");
}

TEST_F(ClientStartPeerTest, WhateverStandsInTheMarksPlaceKeepsTheLocalFiles) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool localFiles;
        std::string gameStartsWith;
        std::string serverGets;
    };
    const Case cases[] = {
        {"a mark of garbage", [&] { testsupport::WriteFile(Mark(), std::string("\xff\0?", 3)); }, true,
         "local island", "local islandplayed\n"},
        {"something unreadable as a file (a folder)", [&] { fs::create_directories(Mark()); }, true,
         "local island", "local islandplayed\n"},
        // Nothing is left to keep: the server's copy comes.
        {"a mark over no local files", [&] { testsupport::WriteFile(Mark(), ""); }, false, "server island",
         "server islandplayed\n"},
        {"a folder in the mark's place over no local files", [&] { fs::create_directories(Mark()); }, false,
         "server island", "server islandplayed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(install_ / "LDB");
        fs::create_directories(install_ / "LDB");
        Serve("server");
        if (c.localFiles) {
            testsupport::WriteFile(install_ / "LDB" / names_[0], "local island");
            testsupport::WriteFile(install_ / "LDB" / names_[1], "local client");
        }
        c.arrange();
        PlayDefaultGame();
        EXPECT_TRUE(GameStartedWith(c.gameStartsWith));
        EXPECT_EQ(OnServer(), c.serverGets);
    }
}

TEST_F(ClientStartPeerTest, TheTutorialProductSynchronisesWithItsOwnAccountAndSaysNothing) {
    UseTutorialProduct();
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
