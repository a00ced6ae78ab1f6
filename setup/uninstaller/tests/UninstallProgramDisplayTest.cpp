// The built Uninstall on an X server of the test's own, started as the menu
// entry starts it, after a real (headless) installation. Its windows show no
// text a player can select or copy (static texts, check boxes, buttons, a
// progress bar; its questions are message boxes of plain text), so it never
// owns a selection. A request for either from a program that is gone before
// the answer, and a drag over its dialog from one, end nothing: it answers
// the next drag, and the removal still goes its way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/process/PosixProcessLauncher.h"
#include "setup/installer/tests/InstallerFixture.h"
#include "tests/support/ProcessEnder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/display/PrivateXServer.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <X11/keysym.h>
#include "tests/support/display/XTestInput.h"
#include "tests/support/display/GonePeers.h"
// clang-format on

namespace setup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kGuard = 30s;
constexpr std::uint32_t kEndGuardMs = 30000;
// The dialog's controls, in its window: the program's box, Start and Done.
constexpr int kRemoveProgramX = 30;
constexpr int kRemoveProgramY = 81;
constexpr int kStartX = 130;
constexpr int kStartY = 155;
constexpr int kDoneX = 324;
constexpr int kDoneY = 359;

using testsupport::Titled;

class UninstallProgramDisplayTest : public testing::InstallerFixture {};

TEST_F(UninstallProgramDisplayTest, APasteOrADragFromAProgramThatWentEndsNothingAndTheRemovalGoesOn) {
    ScriptFreshInstall();
    ClickFinish();
    ASSERT_EQ(RunInstaller(), 0);
    const fs::path folder = DefaultFolder();
    ASSERT_TRUE(fs::exists(folder / "Assets/_uninstall.sequence"));
    // No desktop setting of the machine's names a browser: no feedback question comes first.
    for (const char* empty : {"runtime", "data-dirs", "config-dirs"}) {
        fs::create_directories(Root() / empty);
    }
    fs::permissions(Root() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    testsupport::PrivateXServer server;
    ASSERT_FALSE(server.Name().empty()) << "no X server of the test's own";
    const testsupport::XConnection x(XOpenDisplay(server.Name().c_str()), &XCloseDisplay);
    ASSERT_NE(x, nullptr);
    Display* d = x.get();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    platform::SpawnRequest request;
    request.program = HM_UNINSTALL;
    request.arguments = {folder.string(), "-p", "Orvandel"};
    request.environment = {
        {"XDG_RUNTIME_DIR", (Root() / "runtime").string()},
        {"XDG_DATA_DIRS", (Root() / "data-dirs").string()},
        {"XDG_CONFIG_DIRS", (Root() / "config-dirs").string()},
        {"HOLLOWMERE_HEADLESS", "0"},
        {"DISPLAY", server.Name()},
    };
    platform::SpawnResult started = platform::SystemProcessLauncher().Spawn(request);
    ASSERT_TRUE(started && started.process) << "Uninstall would not start: " << started.error.message();
    platform::Process& uninstall = *started.process;
    const testsupport::ProcessEnder ender{uninstall};
    const std::optional<testsupport::TopLevel> dialog =
        testsupport::AwaitFramedWindow(d, "Orvandel uninstaller", kGuard, Titled::Beginning);
    ASSERT_TRUE(dialog) << "Uninstall did not show its dialog";

    ASSERT_NO_FATAL_FAILURE(
        testsupport::ExpectGonePeersEndNothing(server.Name(), *dialog, "Uninstall", uninstall));

    testsupport::ClickAt(d, dialog->x + kRemoveProgramX, dialog->y + kRemoveProgramY);
    testsupport::ClickAt(d, dialog->x + kStartX, dialog->y + kStartY);
    const std::optional<testsupport::TopLevel> question =
        testsupport::AwaitFramedWindow(d, "Removal Confirmation", kGuard, Titled::Beginning);
    ASSERT_TRUE(question) << "Start asked nothing";
    XSetInputFocus(d, question->window, RevertToPointerRoot, CurrentTime);
    testsupport::PressKey(d, XK_y);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return !testsupport::FramedWindow(d, "Removal Confirmation", Titled::Beginning); }, kGuard));
    testsupport::ClickAt(d, dialog->x + kDoneX, dialog->y + kDoneY);
    ASSERT_EQ(uninstall.Wait(kEndGuardMs), platform::WaitResult::Exited) << "Done did not end Uninstall";
    EXPECT_EQ(uninstall.signal(), 0);
    EXPECT_EQ(uninstall.exitCode(), 0);
    EXPECT_FALSE(fs::exists(folder / "Assets/_uninstall.sequence"));
    EXPECT_FALSE(fs::exists(folder / "Startwick")) << "the installation was not removed";
}

}  // namespace
}  // namespace setup
