// The built Setup on a real display, started in an installation source of
// the test's own: a quit signal on its first page ends it as Cancel does,
// and the private temporary folder it made goes with it. A quit signal while
// Setup waits for the source's redistributable ends that wait at once, as the
// question after 30 seconds would with its safe answer, and Setup with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/PathResolver.h"
#include "platform/process/PosixProcessLauncher.h"
#include "setup/installer/tests/InstallerFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/display/PrivateXServer.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <X11/keysym.h>
#include "tests/support/display/XTestInput.h"
// clang-format on

namespace setup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kGuard = 30s;
constexpr std::uint32_t kEndGuardMs = 30000;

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

// Left running by a failed check, a program would hold the display.
struct Ender {
    platform::Process& process;
    ~Ender() {
        if (process.IsRunning()) {
            (void)process.Kill();
            (void)process.Wait(platform::kInfinite);
        }
    }
};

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
        for (const char* folder : {"config", "data", "home", "runtime"}) {
            fs::create_directories(root / folder);
        }
        fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    }

    // On `display` (empty: the suite's), with `arguments`.
    static platform::SpawnResult StartSetup(const fs::path& root, const std::string& display = {},
                                            std::vector<std::string> arguments = {}) {
        platform::SpawnRequest request;
        request.program = HM_SETUP;
        request.arguments = std::move(arguments);
        request.workingFolder = (root / "source").string();
        request.environment = {
            {"XDG_CONFIG_HOME", (root / "config").string()},
            {"XDG_DATA_HOME", (root / "data").string()},
            {"XDG_RUNTIME_DIR", (root / "runtime").string()},
            {"HOME", (root / "home").string()},
            {"HOLLOWMERE_HEADLESS", "0"},
        };
        if (!display.empty()) {
            request.environment.emplace_back("DISPLAY", display);
        }
        return platform::SystemProcessLauncher().Spawn(request);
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
        const Ender ender{setup};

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
    const Ender ender{setup};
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

}  // namespace
}  // namespace setup
