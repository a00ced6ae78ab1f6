/*
 * Drives UpdateDemon in-process against real files in a temporary folder, with a recording
 * launcher and a headless dialog system in place of the real ones. A test writes in-use pairs and
 * a status file, scripts the box it expects, calls Run and then compares files, log, boxes and
 * spawn requests. Timeout tests swap in a file layer that plays busy on a manual clock, so a
 * minute passes without waiting. Scripted answers and clocks have to be set before Run, because
 * the demon uses them during the call.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "tests/support/TempDir.h"
#include "updater/demon/UpdateDemon.h"
#include "updater/updateclient/FileLayer.h"

namespace {

using namespace std::chrono_literals;
using namespace updater;
using ::testing::HasSubstr;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The real file layer behind a seam that keeps a target busy for a while of
// the manual clock; each refused attempt moves the clock on by one step.
class BusyForAWhile : public FileLayer {
public:
    // With a busy time of 0 the first attempt already reaches the real copy, which turns the class
    // into a plain attempt counter. The clock is held by reference and must outlive this object.
    BusyForAWhile(platform::ManualClock& clock, std::uint32_t busyMs, std::uint32_t stepMs)
        : clock_(clock), busyMs_(busyMs), stepMs_(stepMs) {}

    std::uint32_t MoveReplace(const std::string& source, const std::string& target) override {
        return real_.MoveReplace(source, target);
    }
    // Counts refused and real attempts alike. The elapsed time is compared before the step is
    // added: busy for 59900 in steps of 100 refuses 599 calls, and the 600th copies.
    std::uint32_t CopyReplace(const std::string& source, const std::string& target) override {
        ++attempts_;
        if (elapsed_ < busyMs_) {
            elapsed_ += stepMs_;
            clock_.AdvanceMs(stepMs_);
            return winerror::kSharingViolation;
        }
        return real_.CopyReplace(source, target);
    }
    int attempts() const { return attempts_; }
    std::uint32_t elapsed() const { return elapsed_; }

private:
    SystemFileLayer real_;
    platform::ManualClock& clock_;
    std::uint32_t busyMs_;
    std::uint32_t stepMs_;
    std::uint32_t elapsed_ = 0;
    int attempts_ = 0;
};

// Shared set-up for the demon tests: a temporary installation with the launcher folder inside it,
// and the fakes handed to the demon. GoogleTest builds a new fixture for each test, so no files,
// boxes or requests carry over.
class UpdateDemonRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_);
        // A failure reported by the dialog system fails the test instead of passing unnoticed.
        dialogs_.SetFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
    }

    // An in-use pair: the installed file and its new copy.
    std::string InUsePair(const std::string& name) {
        // Old and new contents differ and carry the name, so a later read shows which copy of
        // which file ended up in place. The result joins folder and name with a backslash, as the
        // status file spells paths.
        WriteFile(install_ / name, "old " + name);
        WriteFile(install_ / (name + ".inuse"), "new " + name);
        return install_.string() + "\\" + name;
    }
    void StatusFile(const std::string& text) { WriteFile(folder_ / "kesk_update_client.status", text); }
    // Only the folder is set: the retry limit keeps its default of 60000 ms, and the empty install
    // folder makes the demon use the parent of the launcher folder, which is install_. The demon
    // is destroyed on return, before a test reads the log.
    int Run(FileLayer& layer) {
        DemonOptions options;
        options.folder = folder_.string();
        UpdateDemon demon(layer, launcher_, dialogs_, options);
        return demon.Run();
    }
    std::string Log() const { return ReadFile(folder_ / "kesk_update_demon.log"); }
    // Collecting the texts also checks caption and icon of each box, so a test that compares the
    // texts covers those as well.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : dialogs_.MessageBoxes()) {
            EXPECT_EQ(box.caption, "Kesk Update Demon");
            EXPECT_EQ(box.icon, platform::MessageBoxIcon::Error);
            texts.push_back(box.text);
        }
        return texts;
    }

    // Must stay declared before folder_ and install_: members are initialized in declaration
    // order, and both paths are derived from this one.
    testsupport::TempDir work_;
    std::filesystem::path folder_ = work_ / "Launcher";
    std::filesystem::path install_ = work_.path();
    platform::RecordingProcessLauncher launcher_;
    platform::HeadlessDialogSystem dialogs_;
    SystemFileLayer files_;
};

TEST_F(UpdateDemonRun, CopiesEveryInuseFileThenRestartsTheLauncher) {
    std::string a = InUsePair("a.dat");
    std::string b = InUsePair("Launcher/KeskLauncher.exe");  // named with ".exe", installed without
    // Both spellings now exist with different contents, so reading "new launcher" below proves
    // that the demon dropped ".exe" and did not use the pair written above.
    WriteFile(install_ / "Launcher/KeskLauncher", "old launcher");
    WriteFile(install_ / "Launcher/KeskLauncher.inuse", "new launcher");
    StatusFile("3\r\n2\r\n" + a + "\r\n" + b + "\r\n");

    EXPECT_EQ(Run(files_), 0);
    EXPECT_EQ(ReadFile(install_ / "a.dat"), "new a.dat");
    EXPECT_EQ(ReadFile(install_ / "Launcher/KeskLauncher"), "new launcher");
    EXPECT_TRUE(std::filesystem::exists(install_ / "a.dat.inuse"));  // left where it was
    auto requests = launcher_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].program, (folder_ / "KeskLauncher").string());
    EXPECT_TRUE(requests[0].arguments.empty());
    EXPECT_EQ(requests[0].workingFolder, folder_.string());
    // Detached, because the launcher has to live on after the demon exits.
    EXPECT_EQ(requests[0].mode, platform::SpawnMode::Detached);
    EXPECT_TRUE(BoxTexts().empty());
    // The whole log is compared, which fixes the order of the lines, rules out extra ones and
    // shows that the resolved paths are logged, not the status file's spelling.
    EXPECT_EQ(Log(),
              "Kesk Update Demon v1.0\r\n"
              "Successfully copied inuse file '" +
                  (install_ / "a.dat.inuse").string() + "' to '" + (install_ / "a.dat").string() +
                  "'\r\n"
                  "Successfully copied inuse file '" +
                  (install_ / "Launcher/KeskLauncher.inuse").string() + "' to '" +
                  (install_ / "Launcher/KeskLauncher").string() +
                  "'\r\n"
                  "Successfully re-started Kesk Launcher\r\n");
}

// One status file and the box it must lead to. The box text doubles as the expected log line.
struct StatusCase {
    const char* name;
    std::string status;  // "$PATH" stands for a path with a missing ".inuse" file
    std::string box;     // empty: the launcher is started again
};

// Test names show the case name instead of the bytes of the case.
void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateDemonStatus : public UpdateDemonRun, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(UpdateDemonStatus, ActsOnlyOnAWellFormedStatus3) {
    std::string status = GetParam().status;
    // The placeholder is five characters long and becomes the path of a file that exists without
    // an ".inuse" copy, so the run gets through parsing and fails only at the copy.
    if (auto at = status.find("$PATH"); at != std::string::npos) {
        WriteFile(install_ / "lonely.dat", "no new copy");
        status.replace(at, 5, install_.string() + "\\lonely.dat");
    }
    if (status != "<none>") {
        StatusFile(status);
    }
    if (!GetParam().box.empty()) {
        dialogs_.AnswerBox(platform::IDOK, GetParam().box);
    }
    int result = Run(files_);
    if (GetParam().box.empty()) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(launcher_.requests().size(), 1u);
        EXPECT_TRUE(BoxTexts().empty());
    } else {
        EXPECT_EQ(result, -1);
        EXPECT_TRUE(launcher_.requests().empty());
        // Comparing with a one-element list also proves that a failure shows exactly one box.
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{GetParam().box});
        EXPECT_THAT(Log(), HasSubstr(GetParam().box + "\r\n"));
    }
    // Holds for failures too: the version line is written before the status file is looked at.
    EXPECT_THAT(Log(), ::testing::StartsWith("Kesk Update Demon v1.0\r\n"));
}

// The path that is too long has 1 + 253 = 254 characters, one over kMaxPathLength. At 253, the six
// characters of ".inuse" and a terminator just fill 260. GoogleTest accepts only letters, digits
// and underscores in the generated names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateDemonStatus,
    ::testing::Values(
        StatusCase{"countZero", "3\r\n0\r\n", ""}, StatusCase{"countZeroLfOnly", "3\n0\n", ""},
        StatusCase{"noStatusFile", "<none>", "Unable to open status file for reading"},
        StatusCase{"status1", "1\r\n", "Error reading header data from status file"},
        StatusCase{"statusMinus1", "-1\r\nFAILURE: x\r\n", "Error reading header data from status file"},
        StatusCase{"emptyFile", "", "Error reading header data from status file"},
        StatusCase{"countMissing", "3\r\n", "Error reading header data from status file"},
        StatusCase{"countNotANumber", "3\r\nmany\r\n", "Error reading header data from status file"},
        StatusCase{"negativeCount", "3\r\n-2\r\n", "Error reading header data from status file"},
        StatusCase{"fewerPathsThanCounted", "3\r\n1\r\n", "Error reading file name from status file"},
        StatusCase{"pathTooLongForInuse", "3\r\n1\r\n/" + std::string(253, 'p') + "\r\n",
                   "File name in status file is too long"},
        StatusCase{"inuseFileMissing", "3\r\n1\r\n$PATH\r\n", "Unable to copy file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Paths that leave the installation (absolute, climbing, through a linked
// folder) and empty or NUL-holding lines are refused and logged; the victim
// outside stays as it was and the good path still goes in.
TEST_F(UpdateDemonRun, PathsOutsideTheInstallationAreRefused) {
    testsupport::TempDir outside;
    WriteFile(outside / "victim", "victim");
    // The victim has a new copy waiting, so nothing but the confinement check keeps it from being
    // overwritten.
    WriteFile(outside / "victim.inuse", "forged");
    std::filesystem::create_directory_symlink(outside.path(), install_ / "linked");
    // Built relative to the launcher folder. For example, from /tmp/a/Launcher to /tmp/b this
    // gives ../../b, which the next step turns into ..\..\b.
    std::string climbing = outside.path().lexically_relative(folder_).string();
    std::replace(climbing.begin(), climbing.end(), '/', '\\');
    // The last entry needs its explicit length of 22 (8 for the name, 1 for the NUL, 13 for the
    // rest); without it the string would end at the NUL and be an ordinary good path.
    const std::string refused[] = {
        (outside / "victim").string(),
        climbing + "\\victim",
        install_.string() + "\\linked\\victim",
        "",
        std::string("good.dat\0/../../victim", 22),
    };
    std::string good = InUsePair("good.dat");
    // Five refused paths and one good one make a count of 6. The good path comes last, which shows
    // that a refusal skips its line without ending the run.
    std::string status = "3\r\n" + std::to_string(std::size(refused) + 1) + "\r\n";
    for (const std::string& path : refused) {
        status += path + "\r\n";
    }
    StatusFile(status + good + "\r\n");

    EXPECT_EQ(Run(files_), 0);
    EXPECT_EQ(ReadFile(outside / "victim"), "victim");
    EXPECT_EQ(ReadFile(install_ / "good.dat"), "new good.dat");
    std::string log = Log();
    // The log numbers paths from 1 in status-file order, so the good path would be number 6.
    for (std::size_t line = 1; line <= std::size(refused); ++line) {
        EXPECT_THAT(log, HasSubstr("Refused file name " + std::to_string(line) + " in status file"));
    }
    EXPECT_THAT(log, ::testing::Not(HasSubstr("Refused file name 6")));
    EXPECT_EQ(launcher_.requests().size(), 1u);
}

TEST_F(UpdateDemonRun, MissingInuseFileFailsAtOnceAndLaterFilesAreNotTried) {
    WriteFile(install_ / "first.dat", "old");
    std::string second = InUsePair("second.dat");
    StatusFile("3\r\n2\r\n" + install_.string() + "\\first.dat\r\n" + second + "\r\n");
    platform::ManualClock clock;
    platform::ScopedClock useClock(clock);
    // Never busy, used here only to count. One attempt in total means that the missing copy was
    // not retried and the second file was not reached.
    BusyForAWhile layer(clock, 0, 0);
    dialogs_.AnswerBox(platform::IDOK, "Unable to copy file");
    EXPECT_EQ(Run(layer), -1);
    EXPECT_EQ(layer.attempts(), 1);
    EXPECT_EQ(ReadFile(install_ / "second.dat"), "old second.dat");
    EXPECT_TRUE(launcher_.requests().empty());
}

// How long the target stays busy on the manual clock, and whether the copy must succeed within the
// retry limit.
struct RetryCase {
    const char* name;
    std::uint32_t busyMs;
    bool copied;
};

void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateDemonRetry : public UpdateDemonRun, public ::testing::WithParamInterface<RetryCase> {};

// Sharing violations are retried at once for up to a minute per file.
TEST_P(UpdateDemonRetry, WaitsUpToAMinuteForABusyFile) {
    std::string path = InUsePair("busy.dat");
    StatusFile("3\r\n1\r\n" + path + "\r\n");
    platform::ManualClock clock;
    // From here to the end of the test the manual clock replaces the real one, and only refused
    // attempts move it.
    platform::ScopedClock useClock(clock);
    BusyForAWhile layer(clock, GetParam().busyMs, 100);
    if (!GetParam().copied) {
        dialogs_.AnswerBox(platform::IDOK, "Unable to copy files in allocated time");
    }
    EXPECT_EQ(Run(layer), GetParam().copied ? 0 : -1);
    EXPECT_EQ(ReadFile(install_ / "busy.dat"), GetParam().copied ? "new busy.dat" : "old busy.dat");
    EXPECT_EQ(launcher_.requests().size(), GetParam().copied ? 1u : 0u);
    // 600 refusals of 100 ms each bring the clock to the limit. A smaller value would mean giving
    // up early, a larger one an attempt too many.
    if (!GetParam().copied) {
        EXPECT_EQ(layer.elapsed(), 60000u);  // gave up as the minute ran out, not before
    }
}

// The first case is released at 59.9 seconds, one step before the limit, so the last possible
// attempt succeeds. The second outlasts the limit by far.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateDemonRetry,
                         ::testing::Values(RetryCase{"busyFor59_9Seconds", 59900, true},
                                           RetryCase{"busyTheWholeMinute", 120000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateDemonRun, WaitsForTheEndingLauncherToReleaseItsFile) {
    std::string path = InUsePair("KeskLauncher");
    StatusFile("3\r\n1\r\n" + path + "\r\n");
    // The launcher that started the demon still holds its file for a moment.
    int held = ::open((install_ / "KeskLauncher").c_str(), O_RDONLY);
    // A shared lock is enough: the busy check asks for an exclusive one, and flock locks conflict
    // between separate opens even within one process.
    ASSERT_EQ(::flock(held, LOCK_SH), 0);
    // Closing the only descriptor of this open file drops the lock. The real clock runs in this
    // test, so the demon really retries for about 200 ms.
    std::thread ending([held] {
        std::this_thread::sleep_for(200ms);
        ::close(held);
    });
    EXPECT_EQ(Run(files_), 0);
    // A thread that is still joinable when destroyed would end the whole test program.
    ending.join();
    EXPECT_EQ(ReadFile(install_ / "KeskLauncher"), "new KeskLauncher");
}

TEST_F(UpdateDemonRun, LauncherThatCannotStartIsReported) {
    // A count of zero takes the run straight to the restart, so the failure can only come from
    // there.
    StatusFile("3\r\n0\r\n");
    launcher_.SetOutcome({std::make_error_code(std::errc::no_such_file_or_directory)});
    dialogs_.AnswerBox(platform::IDOK, "Error re-starting Kesk Launcher");
    EXPECT_EQ(Run(files_), -1);
    EXPECT_THAT(Log(), HasSubstr("Error re-starting Kesk Launcher\r\n"));
}

TEST_F(UpdateDemonRun, UnwritableLogStopsBeforeAnythingElse) {
    std::filesystem::create_directories(folder_ / "kesk_update_demon.log");  // a folder where the log belongs
    // A valid status file with nothing to copy: the launcher would be started if the run got past
    // the log.
    StatusFile("3\r\n0\r\n");
    dialogs_.AnswerBox(platform::IDOK, "Unable to open log file for writing");
    EXPECT_EQ(Run(files_), -1);
    EXPECT_TRUE(launcher_.requests().empty());
}

}  // namespace
