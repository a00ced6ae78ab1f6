// The built Setup on a real display, started in an installation source of
// the test's own: a quit signal on its first page ends it as Cancel does,
// and the private temporary folder it made goes with it. A quit signal while
// Setup waits for the source's redistributable ends that wait at once, as the
// question after 30 seconds would with its safe answer, and Setup with it.
// Another program's paste that is gone before the answer ends nothing on the
// folder page.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/PathResolver.h"
#include "platform/process/PosixProcessLauncher.h"
#include "setup/installer/tests/InstallerFixture.h"
#include "tests/support/ProcessEnder.h"
#include "tests/support/ProgramEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/display/PrivateXServer.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <X11/keysym.h>
#include "tests/support/display/XTestInput.h"
#include "tests/support/display/ClipboardPeers.h"
// clang-format on

namespace setup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kGuard = 30s;
constexpr std::uint32_t kEndGuardMs = 30000;
// The wizard's Cancel button and its folder field, in the window.
constexpr int kCancelX = 710;
constexpr int kCancelY = 377;
constexpr int kFolderFieldX = 325;
constexpr int kFolderFieldEndX = 630;
constexpr int kFolderFieldY = 256;

// The private temporary folders of Setup runs under a runtime folder.
std::vector<fs::path> SetupFolders(const fs::path& runtime) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(runtime / "hollowmere", error)) {
        if (entry.path().filename().string().rfind("setup-", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

class SetupProgramDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ./test always gives display tests an X display: without one they fail.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
        ASSERT_NE(x_, nullptr) << "the display would not open";
    }

    // A small installation source of the product `product` and private
    // user folders under `root`. The product names the wizard's window: a
    // name of the run's own tells its window from any other on the display.
    static void Prepare(const fs::path& root, const std::string& product) {
        std::string list;
        for (const auto& [listed, content] : testing::SourceFiles()) {
            testsupport::WriteFile(root / "source" / platform::PathResolver::ToSlashes(listed), content);
            list += testing::Line(listed);
        }
        std::string version = testing::kBuildVersion;
        const std::string named = "$installProductName = \"Orvandel\"";
        version.replace(version.find(named), named.size(), "$installProductName = \"" + product + "\"");
        testsupport::WriteFile(root / "source" / "Assets" / "_build_version", version);
        testsupport::WriteFile(root / "source" / "_install_dat.idata", list);
        testsupport::MakeUserFolders(root);
    }

    // On `display` (empty: the suite's), with `arguments`.
    static platform::SpawnResult StartSetup(const fs::path& root, const std::string& display = {},
                                            std::vector<std::string> arguments = {}) {
        platform::SpawnRequest request;
        request.program = HM_SETUP;
        request.arguments = std::move(arguments);
        request.workingFolder = (root / "source").string();
        request.environment = testsupport::UserFolderEnvironment(root);
        request.environment.emplace_back("HOLLOWMERE_HEADLESS", "0");
        if (!display.empty()) {
            request.environment.emplace_back("DISPLAY", display);
        }
        return platform::SystemProcessLauncher().Spawn(request);
    }

    // Cancel, then the answer `key` to its question. Once the question has
    // gone, the wizard has taken every key and click before it, and the
    // messages its page posted (Next enabled) came through while it asked.
    static bool CancelAndAnswer(Display* d, const testsupport::TopLevel& wizard, const std::string& product,
                                KeySym key) {
        testsupport::ClickAt(d, wizard.x + kCancelX, wizard.y + kCancelY);
        std::optional<testsupport::TopLevel> question;
        const auto asking = [&] {
            question = testsupport::FindTopLevel(d, [&](const testsupport::TopLevel& window) {
                return !window.overrideRedirect && window.title == product;
            });
            return question.has_value();
        };
        if (!testsupport::WaitUntil(asking, kGuard)) {
            return false;
        }
        XSetInputFocus(d, question->window, RevertToPointerRoot, CurrentTime);
        testsupport::PressKey(d, key);
        return testsupport::WaitUntil([&] { return !asking(); }, kGuard);
    }

    testsupport::XConnection x_ = testsupport::OpenXConnection();
};

TEST_F(SetupProgramDisplayTest, AQuitSignalOnTheFirstPageEndsItAsCancelAndRemovesItsFolder) {
    struct Case {
        const char* name;
        int signal;
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir root;
        const std::string product = std::string("Quit") + c.name;
        Prepare(root.path(), product);
        platform::SpawnResult started = StartSetup(root.path());
        ASSERT_TRUE(started && started.process) << "Setup would not start: " << started.error.message();
        platform::Process& setup = *started.process;
        const testsupport::ProcessEnder ender{setup};

        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return testsupport::WindowShown(x_.get(), product + " Installer"); }, kGuard))
            << "Setup's wizard did not show its first page";
        ASSERT_EQ(SetupFolders(root.path() / "runtime").size(), 1u) << "Setup made no temporary folder";

        ASSERT_EQ(::kill(setup.id(), c.signal), 0);
        ASSERT_EQ(setup.Wait(kEndGuardMs), platform::WaitResult::Exited) << "Setup did not end on the signal";
        EXPECT_EQ(setup.signal(), 0) << "the signal's default action ended it";
        EXPECT_EQ(setup.exitCode(), 0) << "Cancel ends the wizard with 0";
        EXPECT_TRUE(SetupFolders(root.path() / "runtime").empty()) << "its temporary folder was left";
    }
}

// The redistributable of the source never ends by itself; it says who it is.
constexpr const char* kNeverEndingRedistributable =
    "#!/bin/sh\n"
    "echo $$ > redistributable.pid\n"
    "exec sleep 300\n";

TEST_F(SetupProgramDisplayTest, AQuitSignalWhileTheRedistributableRunsEndsTheWaitAtOnce) {
    testsupport::TempDir root;
    const std::string product = "QuitWhileWaiting";
    Prepare(root.path(), product);
    const fs::path redistributable = root.path() / "source" / "ShFolder.exe";
    testsupport::WriteFile(redistributable, kNeverEndingRedistributable);
    ASSERT_EQ(::chmod(redistributable.c_str(), 0755), 0);
    // Keys of the test's own: on a display nobody else uses.
    testsupport::PrivateXServer server;
    ASSERT_FALSE(server.Name().empty()) << "no X server of the test's own";
    const testsupport::XConnection x(XOpenDisplay(server.Name().c_str()), &XCloseDisplay);
    ASSERT_NE(x, nullptr);
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    platform::SpawnResult started = StartSetup(root.path(), server.Name(), {"/nolang"});
    ASSERT_TRUE(started && started.process) << "Setup would not start: " << started.error.message();
    platform::Process& setup = *started.process;
    const testsupport::ProcessEnder ender{setup};
    // The welcome page (English at once), then Next: the system check runs the
    // redistributable and waits for it. Next is pressed again only when the
    // first press found it not yet enabled.
    const auto waiting = [&x] { return testsupport::WindowShown(x.get(), "Please wait"); };
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            const auto wizard =
                waiting() ? std::nullopt
                          : testsupport::FindTopLevel(x.get(), [&](const testsupport::TopLevel& window) {
                                return window.title.rfind(product + " Installer", 0) == 0;
                            });
            if (wizard) {
                XSetInputFocus(x.get(), wizard->window, RevertToPointerRoot, CurrentTime);
                testsupport::PressKey(x.get(), XK_Return);
            }
            return testsupport::WaitUntil(waiting, 10s);
        },
        kGuard))
        << "Setup never waited for the redistributable";
    const fs::path pidFile = root.path() / "source" / "redistributable.pid";
    std::string written;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return (written = testsupport::ReadFile(pidFile)).ends_with('\n'); }, kGuard))
        << "the redistributable never ran";
    const pid_t redistributableId = std::stoi(written);
    struct RedistributableEnder {
        pid_t id;
        ~RedistributableEnder() { ::kill(id, SIGKILL); }
    } redistributableEnder{redistributableId};

    ASSERT_EQ(::kill(setup.id(), SIGTERM), 0);
    // The question would come only 30 seconds into the wait.
    ASSERT_EQ(setup.Wait(20000), platform::WaitResult::Exited) << "the wait went on after the signal";
    EXPECT_EQ(setup.signal(), 0) << "the signal's default action ended it";
    EXPECT_EQ(setup.exitCode(), 0) << "Cancel ends the wizard with 0";
    EXPECT_TRUE(SetupFolders(root.path() / "runtime").empty()) << "its temporary folder was left";
    EXPECT_EQ(::kill(redistributableId, 0), 0) << "the redistributable ended: the wait had no signal to end";
}

// The player types a folder and copies it (CLIPBOARD), then double-clicks
// its last word (PRIMARY). For each, a program asks and is gone before the
// answer: Setup runs on and gives the next program that asks its text;
// Cancel then still ends it as Cancel does.
TEST_F(SetupProgramDisplayTest, APasteFromAProgramThatWentEndsNothingOnTheFolderPage) {
    testsupport::TempDir root;
    const std::string product = "PasteOnTheFolderPage";
    Prepare(root.path(), product);
    testsupport::PrivateXServer server;
    ASSERT_FALSE(server.Name().empty()) << "no X server of the test's own";
    const testsupport::XConnection x(XOpenDisplay(server.Name().c_str()), &XCloseDisplay);
    ASSERT_NE(x, nullptr);
    Display* d = x.get();
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    platform::SpawnResult started = StartSetup(root.path(), server.Name(), {"/nolang"});
    ASSERT_TRUE(started && started.process) << "Setup would not start: " << started.error.message();
    platform::Process& setup = *started.process;
    const testsupport::ProcessEnder ender{setup};
    std::optional<testsupport::TopLevel> wizard;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            wizard = testsupport::FindTopLevel(d, [&](const testsupport::TopLevel& window) {
                return window.title.rfind(product + " Installer", 0) == 0;
            });
            return wizard.has_value();
        },
        kGuard))
        << "Setup's wizard did not show its first page";
    // The welcome page, then the system check: Next once each, when it is sure to be enabled.
    for (int page = 0; page < 2; ++page) {
        ASSERT_TRUE(CancelAndAnswer(d, *wizard, product, XK_n)) << "the wizard did not ask on Cancel";
        XSetInputFocus(d, wizard->window, RevertToPointerRoot, CurrentTime);
        testsupport::PressKey(d, XK_Return);
    }

    // FLTK takes a path for one word: the blank ends the last.
    const std::string typed = "/games/orvandel folder";
    const std::string word = "folder";
    testsupport::ClickAt(d, wizard->x + kFolderFieldX, wizard->y + kFolderFieldY);
    testsupport::PressChord(d, {XK_Control_L, XK_a});
    for (const char c : typed) {
        testsupport::PressKey(d, c == '/' ? XK_slash : c == ' ' ? XK_space : static_cast<KeySym>(c));
    }
    testsupport::PressChord(d, {XK_Control_L, XK_a});
    testsupport::PressChord(d, {XK_Control_L, XK_c});
    testsupport::ClipboardReader clipboard(server.Name(), "CLIPBOARD");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return clipboard.Read("UTF8_STRING", 5s) == typed; }, kGuard))
        << "the folder field copied nothing";
    testsupport::ClickAt(d, wizard->x + kFolderFieldEndX, wizard->y + kFolderFieldY);
    testsupport::ClickAt(d, wizard->x + kFolderFieldEndX, wizard->y + kFolderFieldY);
    testsupport::ClipboardReader primary(server.Name(), "PRIMARY");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return primary.Read("UTF8_STRING", 5s) == word; }, kGuard))
        << "the double-click selected nothing";

    const struct {
        const char* selection;
        const std::string& text;
    } owned[] = {{"PRIMARY", word}, {"CLIPBOARD", typed}};
    for (const auto& selection : owned) {
        SCOPED_TRACE(selection.selection);
        ASSERT_TRUE(testsupport::AskAndVanish(server.Name(), selection.selection));
        testsupport::ClipboardReader next(server.Name(), selection.selection);
        EXPECT_EQ(next.Read(), std::optional<std::string>(selection.text)) << "the next program got nothing";
        ASSERT_EQ(setup.Wait(0), platform::WaitResult::TimedOut) << "Setup ended with " << setup.exitCode();
    }

    ASSERT_TRUE(CancelAndAnswer(d, *wizard, product, XK_y)) << "the wizard did not ask on Cancel";
    ASSERT_EQ(setup.Wait(kEndGuardMs), platform::WaitResult::Exited) << "Cancel did not end Setup";
    EXPECT_EQ(setup.signal(), 0);
    EXPECT_EQ(setup.exitCode(), 0) << "Cancel ends the wizard with 0";
    EXPECT_TRUE(SetupFolders(root.path() / "runtime").empty()) << "its temporary folder was left";
}

}  // namespace
}  // namespace setup
