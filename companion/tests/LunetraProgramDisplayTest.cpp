// The built Lunetra on an X server of the test's own, looking for a client
// that is not there. Its windows show no text a player can select or copy (a
// list of figures, a status line and a menu bar; a chat monitor's list box;
// About's message box of plain text), so it never owns a selection. A request
// for either from a program that is gone before the answer, and a drag over
// its window from one, end nothing: it answers the next drag, and Esc still
// ends it as Exit does.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/process/PosixProcessLauncher.h"
#include "tests/support/ProcessEnder.h"
#include "tests/support/ProgramEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/display/PrivateXServer.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <X11/keysym.h>
#include "tests/support/display/XTestInput.h"
#include "tests/support/display/GonePeers.h"
// clang-format on

namespace {

using namespace std::chrono_literals;

constexpr auto kGuard = 30s;
constexpr std::uint32_t kEndGuardMs = 30000;

TEST(LunetraProgramDisplayTest, APasteOrADragFromAProgramThatWentEndsNothing) {
    testsupport::TempDir root;
    testsupport::MakeUserFolders(root.path());
    testsupport::PrivateXServer server;
    ASSERT_FALSE(server.Name().empty()) << "no X server of the test's own";
    const testsupport::XConnection x(XOpenDisplay(server.Name().c_str()), &XCloseDisplay);
    ASSERT_NE(x, nullptr);
    Display* d = x.get();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    platform::SpawnRequest request;
    request.program = HM_LUNETRA;
    request.environment = testsupport::UserFolderEnvironment(root.path());
    request.environment.insert(request.environment.end(),
                               {{"HOLLOWMERE_HEADLESS", "0"}, {"DISPLAY", server.Name()}});
    platform::SpawnResult started = platform::SystemProcessLauncher().Spawn(request);
    ASSERT_TRUE(started && started.process) << "Lunetra would not start: " << started.error.message();
    platform::Process& lunetra = *started.process;
    const testsupport::ProcessEnder ender{lunetra};
    const std::optional<testsupport::TopLevel> window =
        testsupport::AwaitFramedWindow(d, "Lunetra for Orvandel", kGuard);
    ASSERT_TRUE(window) << "Lunetra did not show its window";

    ASSERT_NO_FATAL_FAILURE(
        testsupport::ExpectGonePeersEndNothing(server.Name(), *window, "Lunetra", lunetra));

    XSetInputFocus(d, window->window, RevertToPointerRoot, CurrentTime);
    testsupport::PressKey(d, XK_Escape);
    ASSERT_EQ(lunetra.Wait(kEndGuardMs), platform::WaitResult::Exited) << "Esc did not end Lunetra";
    EXPECT_EQ(lunetra.signal(), 0);
    EXPECT_EQ(lunetra.exitCode(), 0);
}

}  // namespace
