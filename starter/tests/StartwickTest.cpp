/*
 * Checks the start of the launcher at two levels. The first two tests call StartLauncher in this
 * process with a recording launcher and a headless dialog system, so the request and the warning
 * box can be inspected directly. The StartwickProgram tests spawn the built program in a scratch
 * installation where a stub lies under the launcher's name; they learn what happened from the exit
 * code, the captured stderr and the files the stub leaves in its folder.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "starter/LauncherStarter.h"
#include "tests/support/TempDir.h"

// POSIX leaves it to the program to declare this variable itself.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

TEST(StartwickStart, StartsTheLauncherFromItsSubFolderAndLeavesIt) {
    platform::RecordingProcessLauncher launcher;
    platform::HeadlessDialogSystem dialogs;
    EXPECT_EQ(starter::StartLauncher(launcher, dialogs), 0);
    auto requests = launcher.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].program, "Launcher/KeskLauncher");
    EXPECT_TRUE(requests[0].arguments.empty());
    EXPECT_EQ(requests[0].workingFolder, "Launcher");
    EXPECT_EQ(requests[0].mode, platform::SpawnMode::Detached);
    EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

TEST(StartwickStart, FailureShowsTheWarningBoxAndStillEndsWithZero) {
    platform::RecordingProcessLauncher launcher;
    // An error code as outcome makes Spawn report failure, which takes StartLauncher into its
    // message box branch.
    launcher.SetOutcome({std::make_error_code(std::errc::no_such_file_or_directory)});
    platform::HeadlessDialogSystem dialogs;
    dialogs.AnswerBox(platform::IDOK);
    EXPECT_EQ(starter::StartLauncher(launcher, dialogs), 0);
    auto boxes = dialogs.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "Unable to start KeskLauncher.exe");
    EXPECT_EQ(boxes[0].icon, platform::MessageBoxIcon::Warning);
    EXPECT_EQ(boxes[0].buttons, platform::MessageBoxButtons::Ok);
    EXPECT_EQ(boxes[0].dialog, 0u);  // no owner window
}

// The real program in a scratch installation with a stand-in launcher.
class StartwickProgram : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(install_ / "Launcher");
        std::filesystem::copy_file(HM_STUB_LAUNCHER, install_ / "Launcher/KeskLauncher");
    }

    // Runs Startwick in `folder` without a display; its exit code, stderr in `errors`.
    int RunStartwick(const std::filesystem::path& folder, std::string& errors) {
        // Stderr goes to a file because the headless box text is read back from there after the
        // exit.
        std::filesystem::path errorFile = work_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The folder change happens in the child, so the test process keeps its own current
        // folder.
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // These settings come before the inherited ones, so a lookup from the front meets them
        // first. The linger of 1500 ms keeps the stub alive well past Startwick's own end.
        std::vector<std::string> env = {"HOLLOWMERE_HEADLESS=1", "STUB_LAUNCHER_LINGER_MS=1500"};
        for (char** e = environ; *e != nullptr; ++e) {
            env.emplace_back(*e);
        }
        // Pointers are taken once env is complete: a growing vector may move its strings and leave
        // earlier pointers dangling.
        std::vector<char*> envp;
        for (auto& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(HM_STARTWICK), nullptr};
        pid_t pid = 0;
        int rc = posix_spawn(&pid, HM_STARTWICK, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0);
        int status = 0;
        ::waitpid(pid, &status, 0);
        errors = testsupport::ReadFile(errorFile);
        // Gives -1 when a signal ended the program, which no expected exit code matches.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Looks for the file before the clock, so one that already exists counts even with a limit of
    // zero.
    static bool WaitForFile(const std::filesystem::path& path, std::chrono::milliseconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(path)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    // Must stay declared before install_, whose initializer uses it.
    testsupport::TempDir work_;
    std::filesystem::path install_ = work_ / "Orvandel";
};

TEST_F(StartwickProgram, LauncherRunsInItsFolderAndOutlivesTheStarter) {
    std::string errors;
    EXPECT_EQ(RunStartwick(install_, errors), 0);
    EXPECT_EQ(errors, "");
    // Startwick has ended; the launcher lingers on and finishes later.
    EXPECT_FALSE(std::filesystem::exists(install_ / "Launcher/stub_launcher.done"));
    // The launcher is detached, so its report may appear after Startwick has returned.
    ASSERT_TRUE(WaitForFile(install_ / "Launcher/stub_launcher.ran", 10s));
    std::string ran = testsupport::ReadFile(install_ / "Launcher/stub_launcher.ran");
    // The stub reports getcwd, which has symbolic links resolved, hence the canonical path here.
    EXPECT_THAT(ran,
                HasSubstr("folder=" + std::filesystem::canonical(install_ / "Launcher").string() + "\n"));
    EXPECT_THAT(ran, HasSubstr("arguments=0\n"));
    EXPECT_TRUE(WaitForFile(install_ / "Launcher/stub_launcher.done", 10s));
}

// The launcher's path is relative to the current folder, so a complete installation next door does
// not help.
TEST_F(StartwickProgram, FromAnotherFolderTheLauncherIsNotFoundAndTheBoxSaysSo) {
    std::filesystem::create_directories(work_ / "elsewhere");
    std::string errors;
    EXPECT_EQ(RunStartwick(work_ / "elsewhere", errors), 0);
    EXPECT_THAT(errors, HasSubstr("[Error] Unable to start KeskLauncher.exe"));
    EXPECT_FALSE(std::filesystem::exists(install_ / "Launcher/stub_launcher.ran"));
}

}  // namespace
