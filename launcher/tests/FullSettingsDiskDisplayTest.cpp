// The built KeskLauncher on an X server of the test's own, its settings
// folder on a small disk of the test's own that is full by the time the
// player opens Settings: ticking "Log chat text to a file" and pressing OK
// keeps the settings file as it was, the launcher's log says what was not
// saved and why, and one message box tells the player before the dialog goes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "launcher/tests/BuiltLauncher.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/registry/RegKey.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/display/PrivateXServer.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <X11/keysym.h>
#include "tests/support/display/XTestInput.h"
// clang-format on

namespace launcher::flowtest {
namespace {

using namespace std::chrono_literals;

constexpr auto kGuard = 60s;
// Client-area points of the controls the player clicks, as the dialogs lay them out.
constexpr int kSettingsButtonX = 253 + 38;  // the log-on dialog's Settings
constexpr int kSettingsButtonY = 366 + 14;
constexpr int kLogChatX = 24 + 10;  // the Settings dialog's "Log chat text to a file"
constexpr int kLogChatY = 62 + 11;
constexpr int kOkX = 190 + 43;  // the Settings dialog's OK
constexpr int kOkY = 172 + 13;

// The first mapped top-level window whose title is `title` exactly, or begins with it.
std::optional<testsupport::TopLevel> WindowTitled(Display* display, const std::string& title,
                                                  bool whole = true) {
    return testsupport::FindTopLevel(display, [&](const testsupport::TopLevel& window) {
        return !window.overrideRedirect && window.width > 1 &&
               (whole ? window.title == title : window.title.rfind(title, 0) == 0);
    });
}

class FullSettingsDiskDisplayTest : public ::testing::Test {
protected:
    std::string Said() const { return testsupport::ReadFile(root_ / "errors.txt"); }

    testsupport::PrivateXServer xServer_;
    testsupport::TempDir dir_;
    fs::path root_ = dir_.path();
    fs::path install_ = root_ / "Orvandel Game";
    fs::path launcher_ = install_ / "Launcher";
};

TEST_F(FullSettingsDiskDisplayTest, OkInSettingsKeepsTheFileWholeLogsWhyAndTellsThePlayer) {
    ASSERT_FALSE(xServer_.Name().empty()) << "no X server of the test's own";
    const testsupport::XConnection x(XOpenDisplay(xServer_.Name().c_str()), &XCloseDisplay);
    ASSERT_NE(x, nullptr);
    ASSERT_TRUE(testsupport::HasXTest(x.get()));
    // The settings folder's disk, there before the launcher's first setting.
    testsupport::SmallDisk disk(root_ / "config");
    ASSERT_EQ(disk.error(), "");
    // Nothing listens at the account service: nobody logs on here.
    ASSERT_NO_FATAL_FAILURE(PrepareInstallation(root_, "http://127.0.0.1:9"));

    pid_t launcher = SpawnLauncher(root_, LauncherEnvironment(root_, xServer_.Name()));
    ASSERT_GT(launcher, 0);
    const LauncherEnder ender{launcher};

    std::optional<testsupport::TopLevel> login;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return (login = WindowTitled(x.get(), "Kesk Launcher - ", false)).has_value(); }, kGuard))
        << "the log-on dialog never showed: " << Said();
    // The start-up has written what it writes by now; the disk fills while the player reads.
    platform::RegKey key;
    ASSERT_EQ(UserRegistry(root_).OpenKey(platform::reg::HKEY_CURRENT_USER,
                                          LauncherSettings::KeyPath(kProduct), platform::reg::KEY_READ, key),
              platform::reg::ERROR_SUCCESS);
    const fs::path file = key.Folder() / "@values.reg";
    ASSERT_TRUE(disk.Fill());
    const std::string before = testsupport::ReadFile(file);
    ASSERT_NE(before.find("LogChatToFile"), std::string::npos) << "the start-up wrote no settings";

    testsupport::ClickAt(x.get(), login->x + kSettingsButtonX, login->y + kSettingsButtonY);
    std::optional<testsupport::TopLevel> settings;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return (settings = WindowTitled(x.get(), English(200))).has_value(); }, kGuard))
        << "the Settings dialog never showed: " << Said();
    testsupport::ClickAt(x.get(), settings->x + kLogChatX, settings->y + kLogChatY);
    testsupport::ClickAt(x.get(), settings->x + kOkX, settings->y + kOkY);

    std::optional<testsupport::TopLevel> box;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return (box = WindowTitled(x.get(), std::string(kLauncherCaption))).has_value(); }, kGuard))
        << "no box told of the settings not saved: " << Said();
    XTestFakeMotionEvent(x.get(), -1, box->x + box->width / 2, box->y + box->height / 2, CurrentTime);
    testsupport::PressKey(x.get(), XK_Return);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return !WindowTitled(x.get(), std::string(kLauncherCaption)) &&
                   !WindowTitled(x.get(), English(200));
        },
        kGuard))
        << "the box or the Settings dialog stayed";

    EXPECT_EQ(testsupport::ReadFile(file), before) << "the settings file changed on a full disk";
    const std::string logged = LauncherLog::Scramble(testsupport::ReadFile(launcher_ / "launcher.dat"));
    EXPECT_NE(logged.find("Settings not saved (error " + std::to_string(platform::reg::ERROR_DISK_FULL) +
                          "): mc5LanguageCode, LogChatToFile, LauncherConnectToChatServer\r\n"),
              std::string::npos)
        << "the log says nothing of it: " << logged;

    // Exit on the log-on dialog ends the launcher as usual.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return (login = WindowTitled(x.get(), "Kesk Launcher - ", false)).has_value(); }, kGuard));
    XTestFakeMotionEvent(x.get(), -1, login->x + login->width / 2, login->y + 100, CurrentTime);
    testsupport::PressKey(x.get(), XK_Escape);
    int status = 0;
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return ::waitpid(launcher, &status, WNOHANG) == launcher; }, kGuard))
        << "the launcher did not end";
    launcher = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status << ": " << Said();
}

}  // namespace
}  // namespace launcher::flowtest
