// The update check after the log-on: the real KeskUpdateClient against the
// update-server peer for the statuses a server can cause, the hand-over to
// the real KeskUpdateDemon for files in use, and a stand-in for the statuses
// only a person at the update client's window can cause.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "launcher/LoginDialog.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/process/InstanceLock.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "tests/peers/update_server/UpdateServerPeer.h"
#include "tests/support/WaitUntil.h"
#include "updater/updateclient/tests/ProgramRun.h"

namespace launcher::flowtest {
namespace {

using platform::Dialog;
using platform::IDOK;

// Fixture for runs of the launcher's whole WinMain with real child processes. A test puts files
// into served_, starts the peer with StartServer, then queues the dialog input and runs the
// launcher. Served files land by their top folder: served_/Assets goes to install_/Assets and
// served_/Launcher goes to launcher_. Settings for the child processes travel through environment
// variables, so they have to be set before the launcher spawns anything.
class UpdateCheckPeerTest : public LauncherFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the links below can only be made in a launcher_
        // folder that exists.
        LauncherFixture::SetUp();
        fs::create_symlink(HM_UPDATE_CLIENT, launcher_ / "KeskUpdateClient");
        fs::create_symlink(HM_UPDATE_DEMON, launcher_ / "KeskUpdateDemon");
        // The demon starts the launcher again under this name. The link makes that a stub, whose
        // file stub_launcher.ran shows that the restart took place.
        fs::create_symlink(HM_STUB_LAUNCHER, launcher_ / "KeskLauncher");
        // The folder stays empty unless a test fills it, and an empty one gives the client nothing
        // to update (status 2).
        fs::create_directories(served_);
        // The update client runs without a display and finds the peer on its port.
        ::setenv("HOLLOWMERE_HEADLESS", "1", 1);
    }

    // The config chooses the peer's answers, but its root is overwritten with served_. The port is
    // known only after Start, so the variable that leads the update client to the peer is set
    // last.
    void StartServer(peers::UpdateServerConfig config = {}) {
        config.root = served_;
        server_ = std::make_unique<peers::UpdateServerPeer>(std::move(config));
        ASSERT_TRUE(server_->Start());
        ::setenv("HOLLOWMERE_UPDATE_PORT", std::to_string(server_->port()).c_str(), 1);
    }

    // Logs on, lets the update run, closes the sheet and leaves.
    void LogOnAndLeave() {
        // The whole dialog input is queued before WinMain, which returns only when the launcher
        // has ended. It is used in order: the log-on, Escape for the sheet, then Exit on the
        // log-on dialog that comes back.
        QueueLogOn(player_, kPassword);
        dialogs_.QueueEscape().QueueClick(login::kExit);
        MakeApp(platform::SystemProcessLauncher())->WinMain();
    }

    // Relies on dir_ being ready when members are initialised, which holds because the base class
    // is constructed first.
    fs::path served_ = dir_ / "served";
    std::unique_ptr<peers::UpdateServerPeer> server_;
};

TEST_F(UpdateCheckPeerTest, NothingToUpdateSaysNothingAndTheDigestCameThroughTheEnvironment) {
    StartServer();
    LogOnAndLeave();
    EXPECT_TRUE(dialogs_.MessageBoxes().empty());
    EXPECT_EQ(testsupport::ReadFile(launcher_ / "kesk_update_client.status"), "2\r\n");
    const std::string digest = PasswordDigest(kPassword);
    bool loggedOn = false;
    for (const std::string& line : server_->ReceivedLines()) {
        // rfind with position 0 matches only at the start of the line. The player and the digest
        // must stand next to each other as "|player|digest", so a digest sent with some other name
        // would not count.
        loggedOn = loggedOn || (line.rfind("logon |", 0) == 0 &&
                                line.find("|" + player_ + "|" + digest) != std::string::npos);
    }
    EXPECT_TRUE(loggedOn);
    // Neither the update client's log nor the launcher's holds the digest.
    EXPECT_EQ(testsupport::ReadFile(launcher_ / "kesk_update_client.log").find(digest), std::string::npos);
    // The launcher's log is stored scrambled, and a second Scramble turns it back into readable
    // text. Searching the raw file would find no digest even if one had been logged.
    EXPECT_EQ(LauncherLog::Scramble(testsupport::ReadFile(launcher_ / "launcher.dat")).find(digest),
              std::string::npos);
}

TEST_F(UpdateCheckPeerTest, AnUpdateIsInstalledAndTheNewVersionShown) {
    // The served version file differs from the installed one, which gives 1.4.2. After the update
    // the launcher has to read it again, or the caption would still show the old number.
    testsupport::WriteFile(served_ / "Assets" / "_build_version",
                           "$Version = \"1.5.0\"\r\n$installProductName = \"Orvandel\"\r\n"
                           "$installConfigurationFile = \"Assets\\mirel_client.config\"\r\n"
                           "$LauncherConnectToChatServer = 0\r\n");
    testsupport::WriteFile(served_ / "Assets" / "Maps" / "new.map", "a new map");
    StartServer();
    std::string caption;
    QueueLogOn(player_, kPassword);
    // The caption is taken after Escape has closed the sheet, so it belongs to the log-on dialog
    // shown after the update and not to the one the player logged on with.
    dialogs_.QueueEscape()
        .QueueCall([&](Dialog& login) { caption = login.Caption(); })
        .QueueClick(login::kExit);
    MakeApp(platform::SystemProcessLauncher())->WinMain();
    EXPECT_EQ(testsupport::ReadFile(launcher_ / "kesk_update_client.status"), "1\r\n");
    EXPECT_EQ(testsupport::ReadFile(install_ / "Assets" / "Maps" / "new.map"), "a new map");
    EXPECT_EQ(caption, "Kesk Launcher - Orvandel [1.5.0]");
}

// A refusal at the greeting ends the update client with status -4, one at its log-on with -3.
// Either way the server's text appears in a box, and the launcher carries on to the sheet, where
// the input queued by LogOnAndLeave is used.
TEST_F(UpdateCheckPeerTest, ARefusalOfTheServerIsShownAndTheLogOnGoesOn) {
    struct Case {
        const char* name;
        peers::UpdateServerConfig config;
        std::string shown;
    };
    peers::UpdateServerConfig greeting;
    greeting.greeting = {500, {"Closed for maintenance"}};
    peers::UpdateServerConfig logon;
    logon.logon = {500, {"Unknown player"}};
    const Case cases[] = {{"greeting", greeting, "Closed for maintenance"},
                          {"logon", logon, "Unknown player"}};
    for (const Case& c : cases) {
        StartServer(c.config);
        dialogs_.AnswerBox(IDOK, c.shown, "Kesk Launcher");
        LogOnAndLeave();
        const std::string status = testsupport::ReadFile(launcher_ / "kesk_update_client.status");
        // The first three characters are the number and its carriage return, as in "-4\r".
        // Including the return keeps a longer number such as -40 from matching, and the text after
        // it is left out.
        EXPECT_EQ(status.substr(0, 3), std::string(c.name) == std::string("greeting") ? "-4\r" : "-3\r")
            << status;
        // No answer left over means that the box with exactly this case's text did appear.
        EXPECT_EQ(dialogs_.PendingAnswers(), 0u) << c.name;
        // Ends this case's peer, so that the next case talks only to a peer with its own refusal.
        server_.reset();
    }
}

TEST_F(UpdateCheckPeerTest, FilesInUseGoToTheDemonWhichRestartsTheLauncher) {
    // The same name on both sides with different content: the client has to replace a file that is
    // held open during its run.
    testsupport::WriteFile(launcher_ / "busy.dll", "old library");
    testsupport::WriteFile(served_ / "Launcher" / "busy.dll", "new library");
    StartServer();
    {
        // The file counts as in use until this block ends. Whatever must be seen while the demon
        // is still waiting is therefore checked inside the block, and leaving it lets the demon go
        // on.
        HeldFile held(launcher_ / "busy.dll");
        QueueLogOn(player_, kPassword);  // no sheet: the launcher ends in the update check
        MakeApp(platform::SystemProcessLauncher())->WinMain();
        // The ended launcher must have given up its instance lock, because the demon is about to
        // start another one that would find the name taken.
        EXPECT_EQ(platform::InstanceLock::IsHeld(kInstanceLockName), platform::InstanceLock::Holder::Nobody);
        EXPECT_TRUE(dialogs_.EventsOf(HeadlessEventKind::DialogCreated).size() == 1u);  // the log-on only
        EXPECT_EQ(testsupport::ReadFile(launcher_ / "kesk_update_client.status").substr(0, 3), "3\r\n");
    }
    // The demon waits for the file, puts the new copy in place and starts the launcher again.
    ASSERT_TRUE(WaitForFile(launcher_ / "stub_launcher.ran"))
        << testsupport::ReadFile(launcher_ / "kesk_update_demon.log");
    // No further wait is needed: the demon replaces the file before it starts the launcher, so the
    // stub's file implies the new content.
    EXPECT_EQ(testsupport::ReadFile(launcher_ / "busy.dll"), "new library");
}

// Our update client as the launcher sees it; once it has ended, `atTheEnd`
// runs before the launcher hears of it.
class EndsBeforeItIsRead final : public platform::Process {
public:
    EndsBeforeItIsRead(std::unique_ptr<platform::Process> process, std::function<void()> atTheEnd)
        : process_(std::move(process)), atTheEnd_(std::move(atTheEnd)) {}

    std::int32_t id() const override { return process_->id(); }
    // Both kinds of wait go through After, so the callback runs whichever one the launcher uses.
    // IsRunning and the other calls pass straight on and never trigger it.
    platform::WaitResult Wait(std::uint32_t timeoutMs) override { return After(process_->Wait(timeoutMs)); }
    platform::WaitResult WaitOrWake(std::uint32_t timeoutMs, int wakeFd) override {
        return After(process_->WaitOrWake(timeoutMs, wakeFd));
    }
    bool IsRunning() override { return process_->IsRunning(); }
    bool Kill() override { return process_->Kill(); }
    bool SendSignal(int number) override { return process_->SendSignal(number); }
    std::int32_t exitCode() const override { return process_->exitCode(); }
    std::int32_t signal() const override { return process_->signal(); }

private:
    // Runs the callback inside the launcher's own wait, before the result is returned. The
    // launcher cannot read the status file until the callback is done; a timeout or a wake passes
    // through without running it.
    platform::WaitResult After(platform::WaitResult result) {
        if (result == platform::WaitResult::Exited && atTheEnd_) {
            // The member is emptied before the function is called, so a later wait that reports
            // Exited again does not run it a second time.
            std::exchange(atTheEnd_, nullptr)();
        }
        return result;
    }

    std::unique_ptr<platform::Process> process_;
    std::function<void()> atTheEnd_;
};

// The real update client, whose end is heard late; the demon only noted.
class LateHeardUpdate final : public platform::ProcessLauncher {
public:
    explicit LateHeardUpdate(std::function<void()> atTheEnd) : atTheEnd_(std::move(atTheEnd)) {}

    // Notes each program by file name and really starts only the update client. Any other program,
    // here the demon, goes to the recorder and does not run, so files left for it stay where they
    // are.
    platform::SpawnResult Spawn(const platform::SpawnRequest& request) override {
        programs.push_back(fs::path(request.program).filename().string());
        if (programs.back() != "KeskUpdateClient") {
            return recorder_.Spawn(request);
        }
        platform::SpawnResult started = platform::SystemProcessLauncher().Spawn(request);
        // A failed start has no process to wrap, and its error goes back to the launcher
        // unchanged.
        if (started.process) {
            started.process = std::make_unique<EndsBeforeItIsRead>(std::move(started.process), atTheEnd_);
        }
        return started;
    }

    std::vector<std::string> programs;

private:
    std::function<void()> atTheEnd_;
    platform::RecordingProcessLauncher recorder_;
};

// A second update client of the installation, started as ours ends, gets as
// far as it can before the launcher reads the status (to its end, or to its
// wait for the installation's lock): the launcher still acts on its own run's
// status (3: the demon), and the second run reports its own (2) afterwards.
TEST_F(UpdateCheckPeerTest, TheLauncherReadsItsOwnRunsStatusBeforeASecondRunCanWriteIts) {
    testsupport::WriteFile(launcher_ / "busy.dll", "old library");
    testsupport::WriteFile(served_ / "Launcher" / "busy.dll", "new library");
    StartServer();
    peers::UpdateServerConfig nothingNew;
    // An empty root of its own makes the second run end with status 2, which can be told from the
    // first run's 3.
    nothingNew.root = dir_ / "nothing new";
    fs::create_directories(nothingNew.root);
    peers::UpdateServerPeer secondServer(nothingNew);
    ASSERT_TRUE(secondServer.Start());
    const fs::path secondErrors = dir_ / "second.txt";
    std::unique_ptr<programtest::RunningClient> second;
    std::optional<int> secondEnded;
    // Called from within WinMain while the launcher waits for its client. The lambda holds
    // references to the locals above, which are declared first so that they outlive it.
    LateHeardUpdate processes([&] {
        second = std::make_unique<programtest::RunningClient>(
            launcher_, std::vector<std::string>{"127.0.0.1#" + install_.string() + "#sku#42##"},
            std::vector<std::pair<std::string, std::string>>{
                {"HOLLOWMERE_UPDATE_PORT", std::to_string(secondServer.port())}},
            secondErrors);
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] {
                // A wait of zero only polls. The assignment keeps the exit code when the run has
                // already ended, and the other half accepts a run that is held up by the lock and
                // cannot end yet.
                return (secondEnded = second->Wait(std::chrono::milliseconds(0))).has_value() ||
                       testsupport::ReadFile(secondErrors).find("Waiting for the other update") !=
                           std::string::npos;
            },
            std::chrono::seconds(30)));
    });
    {
        HeldFile held(launcher_ / "busy.dll");
        QueueLogOn(player_, kPassword);  // no sheet: the launcher ends in the update check
        MakeApp(processes)->WinMain();
    }
    // The demon in this list is the proof: with status 3 the launcher starts it, whereas the
    // second run's 2 would have left only KeskUpdateClient.
    EXPECT_EQ(processes.programs, (std::vector<std::string>{"KeskUpdateClient", "KeskUpdateDemon"}))
        << "the launcher acted on another run's status";
    // The pointer is still null if the callback never ran, and the lines below use it.
    ASSERT_TRUE(second);
    // Only a run that was still waiting for the lock is waited for here; one that ended in the
    // callback has its code already.
    if (!secondEnded) {
        secondEnded = second->Wait(std::chrono::seconds(60));
    }
    ASSERT_TRUE(secondEnded) << "the second run never went on";
    EXPECT_EQ(testsupport::ReadFile(launcher_ / "kesk_update_client.status"), "2\r\n");
    // The demon was noted but not run, so the new copy still lies beside the held file under its
    // .inuse name.
    EXPECT_EQ(testsupport::ReadFile(launcher_ / "busy.dll.inuse"), "new library");
}

// A stand-in update client: does what it was given (writes a status file,
// changes the installation) when started.
class StagedUpdates final : public platform::ProcessLauncher {
public:
    explicit StagedUpdates(std::function<void()> update) : update_(std::move(update)) {}

    // The update runs inside Spawn, so its files are in place before the launcher can begin to
    // wait. An old status file therefore has to be cleared before the spawn: clearing it later
    // would remove the new one too.
    platform::SpawnResult Spawn(const platform::SpawnRequest& request) override {
        programs.push_back(fs::path(request.program).filename().string());
        if (programs.back() == "KeskUpdateClient") {
            update_();
        }
        // The name is noted before the failure is returned, so a failed attempt to start the demon
        // still shows in programs.
        if (programs.back() == "KeskUpdateDemon" && demonFails) {
            return {nullptr, std::make_error_code(std::errc::no_such_file_or_directory)};
        }
        return recorder_.Spawn(request);
    }

    std::vector<std::string> programs;
    bool demonFails = false;

private:
    std::function<void()> update_;
    platform::RecordingProcessLauncher recorder_;
};

TEST_F(UpdateCheckPeerTest, EveryStatusIsActedOn) {
    struct Case {
        const char* name;
        std::optional<std::string> status;
        std::string box;  // empty: none
        bool demonFails = false;
        bool breaksBuildFile = false;
    };
    const Case cases[] = {
        {"cancelled by the player", "-2\r\n", ""},
        {"failed", "-1\r\nFAILURE: Unable to connect\r\n", "FAILURE: Unable to connect"},
        {"no status file", std::nullopt, ""},
        {"updated but the build file unreadable", "1\r\n", English(text::kBuildVersionAfterUpdate), false,
         true},
        {"files in use and no demon", "3\r\n0\r\n", English(text::kDemonFailed), true},
    };
    for (const Case& c : cases) {
        // Written anew for each case, since the case with the broken build file would otherwise
        // spoil the ones after it.
        testsupport::WriteFile(install_ / "Assets" / "_build_version", BuildVersionFile(kProduct));
        // A status file of an earlier run must not count.
        testsupport::WriteFile(launcher_ / "kesk_update_client.status", "3\r\n0\r\n");
        StagedUpdates processes([&] {
            if (c.status) {
                testsupport::WriteFile(launcher_ / "kesk_update_client.status", *c.status);
            }
            if (c.breaksBuildFile) {
                testsupport::WriteFile(install_ / "Assets" / "_build_version", "broken\r\n");
            }
        });
        processes.demonFails = c.demonFails;
        // An answer is queued only where a box is due. The count of message boxes below catches
        // one that appears without being expected.
        if (!c.box.empty()) {
            dialogs_.AnswerBox(IDOK, c.box, "Kesk Launcher");
        }
        std::string caption;
        QueueLogOn(player_, kPassword);
        dialogs_.QueueEscape()
            .QueueCall([&](Dialog& login) { caption = login.Caption(); })
            .QueueClick(login::kExit);
        MakeApp(processes)->WinMain();
        EXPECT_EQ(dialogs_.PendingAnswers(), 0u) << c.name;
        const std::vector<std::string> expected =
            c.demonFails ? std::vector<std::string>{"KeskUpdateClient", "KeskUpdateDemon"}
                         : std::vector<std::string>{"KeskUpdateClient"};
        EXPECT_EQ(processes.programs, expected) << c.name;
        // In the broken case the file on disk no longer gives a version, so 1.4.2 can only come
        // from what was read before the update.
        EXPECT_EQ(caption, "Kesk Launcher - Orvandel [1.4.2]") << c.name;  // the old version stays
        EXPECT_EQ(dialogs_.MessageBoxes().size(), c.box.empty() ? 0u : 1u) << c.name;
        // Boxes are counted per case. Without this, the box of "failed" would still be counted in
        // "no status file", which expects none.
        dialogs_.ClearEvents();
    }
}

}  // namespace
}  // namespace launcher::flowtest
