#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/UpdateLock.h"
#include "platform/process/InstanceLock.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "updater/updateclient/tests/ProgramRun.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ReadFile;
using testsupport::WriteFile;

using programtest::kOnDiskBlock;
using programtest::kStalledSize;

constexpr auto kGuard = 30s;
constexpr const char* kProduct = "Orvandel Program Test";

class UpdateClientProgram : public ::testing::Test {
protected:
    void SetUp() override {
        programtest::MakeInstallation(install_, kProduct);
        std::filesystem::create_directories(served_);
    }

    static std::string Argument(const std::filesystem::path& install) {
        return "127.0.0.1#" + install.string() + "#sku#42##";
    }

    // A small map that arrives whole, then the list's last file, which the
    // stalling peer sends only half of.
    void ServeTwoMaps() {
        WriteFile(served_ / "Assets/Maps/a.map", "a whole map");
        std::string big(kStalledSize, '\0');
        for (std::size_t i = 0; i < big.size(); ++i) {
            big[i] = static_cast<char>('a' + i % 26);
        }
        WriteFile(served_ / "Assets/Maps/z.map", big);
    }

    // The run folder, other than those in `besides`, that holds a part of the
    // stalled file on disk; empty when none does within the guard.
    std::filesystem::path PartialDownload(const std::vector<std::filesystem::path>& besides = {}) const {
        return programtest::PartialDownload(work_.path(), besides, kGuard);
    }

    std::vector<std::pair<std::string, std::string>> Environment(std::uint16_t port) const {
        return {{"HOLLOWMERE_HEADLESS", "1"},
                {"HOLLOWMERE_UPDATE_PORT", std::to_string(port)},
                {"HOLLOWMERE_HPW", "0123456789abcdef0123456789abcdef"},
                {"TMPDIR", work_.str()}};
    }

    std::string Status() const { return ReadFile(launcher_ / "kesk_update_client.status"); }

    testsupport::TempDir work_;
    std::filesystem::path install_ = work_ / "Orvandel Game";  // blanks, as players have them
    std::filesystem::path launcher_ = install_ / "Launcher";
    std::filesystem::path served_ = work_ / "served";
};

TEST_F(UpdateClientProgram, UpdatesTheInstallationWithoutADisplay) {
    WriteFile(served_ / "Assets/Maps/new.map", "a new map");
    programtest::StandalonePeer peer(served_);
    ASSERT_NE(peer.port(), 0);
    // The argument split into words by a careless caller still arrives whole;
    // the digest comes through the environment, not the process list.
    std::string argument = "127.0.0.1#" + install_.string() + "#sku#42##";
    std::string first = argument.substr(0, argument.find(' '));
    std::string rest = argument.substr(argument.find(' ') + 1);
    auto result = programtest::RunUpdateClient(launcher_, {first, rest}, Environment(peer.port()));
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Status(), "1\r\n");
    EXPECT_EQ(ReadFile(install_ / "Assets/Maps/new.map"), "a new map");
    std::string log = ReadFile(launcher_ / "kesk_update_client.log");
    EXPECT_THAT(log, ::testing::HasSubstr("Install Directory: '" + install_.string() + "'"));
    EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("0123456789abcdef")));
}

// The real ten-second receive time-out against a server that never greets.
TEST_F(UpdateClientProgram, SilentServerEndsAfterTenSecondsWith10060) {
    programtest::StandalonePeer peer(served_, {"--fault", "silence"});
    ASSERT_NE(peer.port(), 0);
    auto result = programtest::RunUpdateClient(launcher_, {"127.0.0.1#" + install_.string() + "#sku#42##"},
                                               Environment(peer.port()));
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Status(), "-1\r\nFAILURE: Unable to receive reply (recv() failed with error 10060)\r\n");
    EXPECT_GE(result.took, 10s);
    EXPECT_LT(result.took, 30s);
}

// A quit signal while a file arrives ends the run as the player's cancel
// does, without waiting for the file: the program ends by itself, its status
// file says -2 in whole, its log ends with the status, its folder and the
// part of the file in it are gone, and nothing fetched was installed.
TEST_F(UpdateClientProgram, AQuitSignalMidFileEndsTheRunCancelledWithNothingLeftOrInstalled) {
    ServeTwoMaps();
    const struct {
        const char* name;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        programtest::StandalonePeer peer(served_, {"--fault", "stall-mid-file"});
        ASSERT_NE(peer.port(), 0);
        programtest::RunningClient client(launcher_, {Argument(install_)}, Environment(peer.port()),
                                          work_ / "errors.txt");
        ASSERT_TRUE(client.Started());
        ASSERT_FALSE(PartialDownload().empty()) << "the file never arrived in part";

        ASSERT_TRUE(client.Signal(c.signal));
        const std::optional<int> ended = client.Wait(kGuard);
        ASSERT_TRUE(ended) << "the update client did not end on the signal";
        ASSERT_TRUE(WIFEXITED(*ended)) << "the signal's default action ended it";
        EXPECT_EQ(WEXITSTATUS(*ended), 0);
        EXPECT_EQ(Status(), "-2\r\nFAILURE: User cancellation\r\n");
        const std::string log = ReadFile(launcher_ / "kesk_update_client.log");
        EXPECT_TRUE(log.ends_with(" UTC  **** Status: -2 ****\r\n")) << log;
        EXPECT_TRUE(programtest::RunFolders(work_.path()).empty()) << "the partial download was left";
        EXPECT_FALSE(std::filesystem::exists(install_ / "Assets/Maps")) << "a fetched file was installed";
    }
}

// Every run removes the folders that killed runs left, but never the folder
// of an update client that still runs (here one of another installation),
// nor anything that only carries the name.
TEST_F(UpdateClientProgram, ARunRemovesWhatKilledRunsLeftButNeverTheFolderOfARunningClient) {
    ServeTwoMaps();
    const std::filesystem::path second = work_ / "Second Game";
    programtest::MakeInstallation(second, kProduct);
    // A link with a run folder's name, to a folder of someone else's.
    WriteFile(work_ / "elsewhere/keep", "kept");
    std::filesystem::create_directory_symlink(work_ / "elsewhere", work_ / "kesk_update_temp_folder.linked");

    // Both stall half-way through the same file; the live one goes on, the other is killed.
    programtest::StandalonePeer stalledForTheKilled(served_, {"--fault", "stall-mid-file"});
    programtest::RunningClient killed(launcher_, {Argument(install_)},
                                      Environment(stalledForTheKilled.port()), work_ / "killed.txt");
    const std::filesystem::path killedFolder = PartialDownload();
    ASSERT_FALSE(killedFolder.empty());
    programtest::StandalonePeer stalledForTheLive(served_, {"--fault", "stall-mid-file"});
    programtest::RunningClient live(second / "Launcher", {Argument(second)},
                                    Environment(stalledForTheLive.port()), work_ / "live.txt");
    const std::filesystem::path liveFolder = PartialDownload({killedFolder});
    ASSERT_FALSE(liveFolder.empty());
    ASSERT_TRUE(killed.Signal(SIGKILL));
    ASSERT_TRUE(killed.Wait(kGuard));
    ASSERT_TRUE(std::filesystem::exists(killedFolder)) << "the kill left nothing to remove";

    programtest::StandalonePeer whole(served_);
    auto result = programtest::RunUpdateClient(launcher_, {Argument(install_)}, Environment(whole.port()));
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(Status(), "1\r\n");
    EXPECT_EQ(ReadFile(install_ / "Assets/Maps/a.map"), "a whole map");
    EXPECT_FALSE(std::filesystem::exists(killedFolder)) << "the killed run's folder stayed";
    std::vector<std::filesystem::path> left = {work_ / "kesk_update_temp_folder.linked", liveFolder};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(programtest::RunFolders(work_.path()), left)
        << "the whole run's own folder stayed, or the running client's went";
    EXPECT_GE(std::filesystem::file_size(liveFolder / "Assets/Maps/z.map"), kOnDiskBlock);
    EXPECT_EQ(ReadFile(work_ / "elsewhere/keep"), "kept");
    EXPECT_THAT(
        ReadFile(launcher_ / "kesk_update_client.log"),
        ::testing::HasSubstr("Removed directory '" + killedFolder.string() + "' left by an earlier run"));

    ASSERT_TRUE(live.Signal(SIGTERM));
    ASSERT_TRUE(live.Wait(kGuard));
    EXPECT_EQ(ReadFile(second / "Launcher/kesk_update_client.status"),
              "-2\r\nFAILURE: User cancellation\r\n");
}

// A second update client of an installation waits while the first runs: it never writes the first one's log
// or status file. Once the first has ended, it runs its own update and reports it in its own files.
TEST_F(UpdateClientProgram, ASecondUpdateClientOfTheInstallationWaitsAndLeavesTheFirstOnesFilesAlone) {
    ServeTwoMaps();
    programtest::StandalonePeer stalled(served_, {"--fault", "stall-mid-file"});
    programtest::RunningClient first(launcher_, {Argument(install_)}, Environment(stalled.port()),
                                     work_ / "first.txt");
    ASSERT_FALSE(PartialDownload().empty());
    const std::string firstLog = ReadFile(launcher_ / "kesk_update_client.log");
    ASSERT_THAT(firstLog, ::testing::HasSubstr("Opening '"));

    programtest::StandalonePeer whole(served_);
    programtest::RunningClient second(launcher_, {Argument(install_)}, Environment(whole.port()),
                                      work_ / "second.txt");
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return ReadFile(work_ / "second.txt")
                       .find("Waiting for the other update of this installation to end") != std::string::npos;
        },
        kGuard))
        << "the second update client did not wait: " << ReadFile(work_ / "second.txt");
    const std::string logMeanwhile = ReadFile(launcher_ / "kesk_update_client.log");
    EXPECT_TRUE(logMeanwhile.starts_with(firstLog)) << logMeanwhile;
    EXPECT_EQ(logMeanwhile.find('\0'), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(launcher_ / "kesk_update_client.status"));
    EXPECT_EQ(Status(), "") << "the first one's status file was written by another";

    ASSERT_TRUE(first.Signal(SIGTERM));
    ASSERT_TRUE(first.Wait(kGuard));
    const std::optional<int> secondEnded = second.Wait(60s);
    ASSERT_TRUE(secondEnded) << "the second update client never ran";
    EXPECT_EQ(WEXITSTATUS(*secondEnded), 0);
    EXPECT_EQ(Status(), "1\r\n");
    EXPECT_EQ(ReadFile(install_ / "Assets/Maps/z.map").size(), kStalledSize);
    const std::string secondLog = ReadFile(launcher_ / "kesk_update_client.log");
    EXPECT_TRUE(secondLog.ends_with(" UTC  **** Status: 1 ****\r\n")) << secondLog;
    EXPECT_EQ(secondLog.find('\0'), std::string::npos);
}

// Only this installation's own lock, handed on as descriptor 3 and named so in
// HOLLOWMERE_UPDATE_LOCK_FD, lets an update client past the lock that its
// launcher holds; with anything else it takes the lock itself, waiting while
// it is held, and says in its log that it ignored what it was handed.
TEST_F(UpdateClientProgram, OnlyTheInstallationsOwnLockHandedOnLetsItPastTheHeldLock) {
    const std::string name = launcher::UpdateLockName(launcher_.string());
    const std::string lockFile =
        std::string(std::getenv("XDG_RUNTIME_DIR")) + "/hollowmere/" + name + ".lock";
    platform::InstanceLock held = platform::InstanceLock::Create(name);
    ASSERT_TRUE(held.held());
    WriteFile(work_ / "other", "not a lock");
    // Clear of the number it is handed on as.
    const auto away = [](int fd) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, platform::kHandedFd + 1);
        ::close(fd);
        return moved;
    };
    const struct {
        const char* name;
        std::function<int()> handed;
        bool taken;
    } cases[] = {
        {"its lock", [&] { return ::fcntl(held.fd(), F_DUPFD_CLOEXEC, platform::kHandedFd + 1); }, true},
        {"another file", [&] { return away(::open((work_ / "other").c_str(), O_RDONLY)); }, false},
        {"its lock file opened anew", [&] { return away(::open(lockFile.c_str(), O_RDONLY)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        programtest::StandalonePeer peer(served_);
        ASSERT_NE(peer.port(), 0);
        auto environment = Environment(peer.port());
        environment.emplace_back("HOLLOWMERE_UPDATE_LOCK_FD", "3");
        const int handed = c.handed();
        ASSERT_GT(handed, platform::kHandedFd);
        programtest::RunningClient client(launcher_, {Argument(install_)}, environment, work_ / "errors.txt",
                                          handed);
        ::close(handed);
        if (!c.taken) {
            ASSERT_TRUE(testsupport::WaitUntil(
                [&] {
                    return ReadFile(work_ / "errors.txt")
                               .find("Waiting for the other update of this installation to end") !=
                           std::string::npos;
                },
                kGuard))
                << "it went past the held lock";
            held.Release();
        }
        ASSERT_TRUE(client.Wait(kGuard)) << "it never ran";
        EXPECT_EQ(Status(), "2\r\n");
        EXPECT_EQ(ReadFile(launcher_ / "kesk_update_client.log").find("Ignored the update lock handed on") !=
                      std::string::npos,
                  !c.taken);
        if (!held.held()) {
            held = platform::InstanceLock::Create(name);
            ASSERT_TRUE(held.held());
        }
    }
}

}  // namespace
