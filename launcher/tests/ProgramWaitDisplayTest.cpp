// While the launcher waits for a program it started (the update client, the
// game), its dialogs' loops do not run; another program still pastes the
// text the player copied in the launcher. On an X server of the test's own,
// with the real FLTK backend and a real child process.
#include "launcher/ProgramWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/dialog/FltkDialogSystem.h"
#include "platform/process/PosixProcessLauncher.h"
#include "platform/window/Clipboard.h"
#include "tests/support/display/PrivateXServer.h"

// Last: the peers bring in Xlib, whose macros would break the headers above.
// clang-format off
#include "tests/support/display/ClipboardPeers.h"
// clang-format on

namespace launcher {
namespace {

using namespace std::chrono_literals;

TEST(ProgramWaitDisplayTest, WhileTheLauncherWaitsForAProgramOtherProgramsPasteItsCopy) {
    testsupport::PrivateXServer server;
    ASSERT_FALSE(server.Name().empty()) << "no X server of the test's own";
    ::setenv("DISPLAY", server.Name().c_str(), 1);
    std::unique_ptr<platform::FltkDialogSystem> dialogs = platform::FltkDialogSystem::Open();
    ASSERT_NE(dialogs, nullptr);
    ASSERT_TRUE(platform::clipboard().SetText("copied in the launcher"));

    // The program outlives the other program's patience with an owner that never answers.
    platform::SpawnRequest request;
    request.program = "sleep";
    request.arguments = {"6"};
    platform::SpawnResult started = platform::SystemProcessLauncher().Spawn(request);
    ASSERT_TRUE(started && started.process);
    auto pasted = std::async(std::launch::async, [&server] {
        testsupport::ClipboardReader reader(server.Name());
        return reader.Read("UTF8_STRING", 4s);
    });
    EXPECT_EQ(WaitForProgram(*started.process, *dialogs), platform::WaitResult::Exited);
    EXPECT_EQ(pasted.get(), std::optional<std::string>("copied in the launcher"));
}

}  // namespace
}  // namespace launcher
