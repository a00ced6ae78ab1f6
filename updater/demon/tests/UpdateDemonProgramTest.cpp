/*
 * Runs the built demon as a separate process on a temporary installation and checks what it leaves
 * on disk. The test lays out an old file, its ".inuse" copy and a status file, spawns the program
 * inside the launcher folder and waits for its exit before reading any result. The restarted
 * launcher is a process of its own, so its marker files are polled for.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/process/PosixProcessLauncher.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Existence is tested before the deadline, so a file that is already there gives true even with a
// limit of zero.
bool WaitForFile(const std::filesystem::path& path, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The real program after an update with a file in use: it puts the new copy
// in place and starts the (stand-in) launcher from its own folder.
TEST(UpdateDemonProgram, FinishesTheUpdateAndStartsTheLauncherAgain) {
    testsupport::TempDir install;
    std::filesystem::path launcherFolder = install / "Launcher";
    std::filesystem::create_directories(launcherFolder);
    std::filesystem::copy_file(HM_STUB_LAUNCHER, launcherFolder / "KeskLauncher");
    WriteFile(install / "Assets/Maps/world.dat", "old world");
    WriteFile(install / "Assets/Maps/world.dat.inuse", "new world");
    // Status 3, a count of one, then one path with backslashes, which the demon must map to the
    // file written above.
    WriteFile(launcherFolder / "kesk_update_client.status",
              "3\r\n1\r\n" + install.str() + "\\Assets\\Maps\\world.dat\r\n");

    platform::SpawnRequest request;
    request.program = HM_UPDATE_DEMON;
    // The program is given no options, so its folder stays "." and this setting decides where it
    // finds the status file and puts its log.
    request.workingFolder = launcherFolder.string();
    request.environment = {{"HOLLOWMERE_HEADLESS", "1"}};
    platform::SpawnResult started = platform::SystemProcessLauncher().Spawn(request);
    ASSERT_TRUE(started) << started.error.message();
    ASSERT_EQ(started.process->Wait(30000), platform::WaitResult::Exited);
    EXPECT_EQ(started.process->exitCode(), 0);

    EXPECT_EQ(ReadFile(install / "Assets/Maps/world.dat"), "new world");
    // The demon may exit before the stub has written anything, so a single check could fail by
    // timing alone.
    ASSERT_TRUE(WaitForFile(launcherFolder / "stub_launcher.ran", 10s));
    EXPECT_THAT(ReadFile(launcherFolder / "stub_launcher.ran"),
                ::testing::HasSubstr("folder=" + std::filesystem::canonical(launcherFolder).string() + "\n"));
    EXPECT_THAT(ReadFile(launcherFolder / "kesk_update_demon.log"),
                ::testing::EndsWith("Successfully re-started Kesk Launcher\r\n"));
    EXPECT_TRUE(WaitForFile(launcherFolder / "stub_launcher.done", 10s));
}

}  // namespace
