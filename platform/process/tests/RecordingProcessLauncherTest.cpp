/*
 * Checks that RecordingProcessLauncher plays back the outcome set before each Spawn and keeps a
 * record of what was asked for. One test spawns three times, with an exit code of 3, a process
 * that keeps running, and a start error, then reads the requests back in call order.
 */
#include "platform/process/RecordingProcessLauncher.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace platform {
namespace {

TEST(RecordingProcessLauncherTest, RecordsAndPlaysTheOutcome) {
    RecordingProcessLauncher launcher;
    launcher.SetOutcome({{}, 3, false});
    SpawnResult first =
        launcher.Spawn({"KeskUpdateClient", {"a#b#c#d#e#"}, "Launcher", {{"HM_SECRET", "x"}}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first.process->Wait(kInfinite), WaitResult::Exited);
    EXPECT_EQ(first.process->exitCode(), 3);
    EXPECT_FALSE(first.process->IsRunning());

    // With true in the last field the process stays running, so the 100 ms wait times out and only
    // Kill ends it.
    launcher.SetOutcome({{}, 0, true});
    SpawnResult second = launcher.Spawn({"MirelClient", {}, "..", {}});
    ASSERT_TRUE(second);
    EXPECT_NE(second.process->id(), first.process->id());
    EXPECT_EQ(second.process->Wait(100), WaitResult::TimedOut);
    EXPECT_EQ(second.process->Wait(kInfinite), WaitResult::Failed);  // would never end
    EXPECT_TRUE(second.process->Kill());
    EXPECT_EQ(second.process->Wait(kInfinite), WaitResult::Exited);
    EXPECT_EQ(second.process->signal(), SIGKILL);

    launcher.SetOutcome({std::make_error_code(std::errc::permission_denied)});
    EXPECT_EQ(launcher.Spawn({"KeskUpdateDemon", {}, {}, {}}).error, std::errc::permission_denied);

    // The failed third spawn is recorded too, hence three requests and not two.
    auto requests = launcher.requests();
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[0].program, "KeskUpdateClient");
    EXPECT_EQ(requests[0].arguments, std::vector<std::string>{"a#b#c#d#e#"});
    EXPECT_EQ(requests[0].workingFolder, "Launcher");
    EXPECT_EQ(requests[0].environment[0].second, "x");
    EXPECT_EQ(requests[2].program, "KeskUpdateDemon");
}

}  // namespace
}  // namespace platform
