// The built KeskLauncher on an X server of the test's own, logged on (the
// account service out of reach, the box's Cancel) so that it runs its
// KeskUpdateClient against the update-server peer, which stalls in the middle
// of a file. A quit signal to the launcher then ends the update client through
// its own quit before the launcher ends: no update client is left running,
// and its status file and folder are as its own quit leaves them.
#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "launcher/UpdateLock.h"
#include "launcher/tests/BuiltLauncher.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/base/UniqueFd.h"
#include "tests/peers/update_server/UpdateServerPeer.h"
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
// The stalled file; its first half reaches the disk in the update client's 64 KiB blocks.
constexpr std::size_t kStalledSize = 256 * 1024;
constexpr std::uintmax_t kOnDiskBlock = 64 * 1024;

platform::UniqueFd ProcessHandle(pid_t pid) {
    return platform::UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
}

bool Ended(const platform::UniqueFd& handle, std::chrono::milliseconds limit) {
    pollfd entry{handle.get(), POLLIN, 0};
    return ::poll(&entry, 1, static_cast<int>(limit.count())) == 1;
}

// The processes whose parent is `parent`, from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string stat = testsupport::ReadFile(entry.path() / "stat");
        // "pid (comm) state ppid ...": the name may hold blanks and brackets.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
            children.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return children;
}

// The key goes to the window under the pointer: there is no window manager.
void PressIn(Display* display, const testsupport::TopLevel& window, KeySym key) {
    XTestFakeMotionEvent(display, -1, window.x + window.width / 2, window.y + window.height / 2, CurrentTime);
    XSync(display, False);
    testsupport::PressKey(display, key);
}

class LauncherQuitDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(xServer_.Name().empty()) << "no X server of the test's own";
        x_ = testsupport::XConnection(XOpenDisplay(xServer_.Name().c_str()), &XCloseDisplay);
        ASSERT_NE(x_, nullptr);
        ASSERT_TRUE(testsupport::HasXTest(x_.get()));
        std::string big(kStalledSize, '\0');
        for (std::size_t i = 0; i < big.size(); ++i) {
            big[i] = static_cast<char>('a' + i % 26);
        }
        testsupport::WriteFile(served_ / "Assets/Maps/a.map", "a whole map");
        testsupport::WriteFile(served_ / "Assets/Maps/z.map", big);
        peers::UpdateServerConfig config;
        config.root = served_;
        config.fault = peers::UpdateFault::StallMidFile;
        peer_ = std::make_unique<peers::UpdateServerPeer>(config);
        ASSERT_TRUE(peer_->Start());
    }

    // An installation as Setup leaves it, with private user folders, under
    // `root`; `updateClient` runs as its update client.
    void Prepare(const fs::path& root, const fs::path& updateClient = HM_UPDATE_CLIENT) const {
        // Nothing listens at the account service: the log-on fails and its box's Cancel goes on without it.
        ASSERT_NO_FATAL_FAILURE(PrepareInstallation(root, "http://127.0.0.1:9"));
        fs::create_symlink(updateClient, root / "Orvandel Game" / "Launcher" / "KeskUpdateClient");
    }

    // `extra`: more of its environment.
    pid_t StartLauncher(const fs::path& root, const Environment& extra = {}) const {
        Environment environment = LauncherEnvironment(root, xServer_.Name());
        environment.emplace_back("HOLLOWMERE_UPDATE_PORT", std::to_string(peer_->port()));
        environment.insert(environment.end(), extra.begin(), extra.end());
        return SpawnLauncher(root, environment);
    }

    // Logs on at the launcher's dialog; the account service is out of reach,
    // and the box's Cancel goes on to the update check without the account.
    void LogOnWithoutTheAccount(const fs::path& root) const {
        std::optional<testsupport::TopLevel> login;
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                login = testsupport::FindTopLevel(x_.get(), [](const testsupport::TopLevel& window) {
                    return window.title.rfind("Kesk Launcher - ", 0) == 0 && window.width > 1;
                });
                return login.has_value();
            },
            kGuard))
            << "the log-on dialog never showed: " << testsupport::ReadFile(root / "errors.txt");
        PressIn(x_.get(), *login, XK_Return);  // Login
        std::optional<testsupport::TopLevel> box;
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return (box = testsupport::FramedWindow(x_.get(), "Kesk Launcher")).has_value(); }, kGuard))
            << "the failed log-on's box never showed";
        PressIn(x_.get(), *box, XK_Escape);  // Cancel: on without the account
    }

    testsupport::PrivateXServer xServer_;
    testsupport::XConnection x_{nullptr, &XCloseDisplay};
    testsupport::TempDir dir_;
    fs::path served_ = dir_ / "served";
    std::unique_ptr<peers::UpdateServerPeer> peer_;
};

TEST_F(LauncherQuitDisplayTest, AQuitSignalWhileTheUpdateClientRunsEndsItThroughItsOwnQuitFirst) {
    const struct {
        const char* name;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = dir_ / c.name;
        ASSERT_NO_FATAL_FAILURE(Prepare(root));
        pid_t launcher = StartLauncher(root);
        ASSERT_GT(launcher, 0);
        const platform::UniqueFd launcherHandle = ProcessHandle(launcher);
        ASSERT_TRUE(launcherHandle);
        pid_t updateClient = -1;
        // Whatever fails below, neither program outlives the case.
        struct Ender {
            pid_t& launcher;
            pid_t& updateClient;
            ~Ender() {
                for (pid_t* pid : {&updateClient, &launcher}) {
                    if (*pid > 0) {
                        ::kill(*pid, SIGKILL);
                    }
                }
                if (launcher > 0) {
                    ::waitpid(launcher, nullptr, 0);
                }
            }
        } ender{launcher, updateClient};

        ASSERT_NO_FATAL_FAILURE(LogOnWithoutTheAccount(root));

        const fs::path partial = root / "tmp";
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] {
                std::error_code error;
                for (const auto& entry : fs::directory_iterator(partial, error)) {
                    std::error_code sized;
                    const std::uintmax_t size = fs::file_size(entry.path() / "Assets/Maps/z.map", sized);
                    if (!sized && size >= kOnDiskBlock) {
                        return true;
                    }
                }
                return false;
            },
            kGuard))
            << "the update client never received the file in part";
        const std::vector<pid_t> children = ChildrenOf(launcher);
        ASSERT_EQ(children.size(), 1u) << "the launcher runs no update client";
        updateClient = children.front();
        const platform::UniqueFd updateClientHandle = ProcessHandle(updateClient);
        ASSERT_TRUE(updateClientHandle);

        ASSERT_EQ(::kill(launcher, c.signal), 0);
        ASSERT_TRUE(Ended(launcherHandle, kGuard)) << "the launcher did not end on the signal";
        EXPECT_TRUE(Ended(updateClientHandle, 0ms)) << "the launcher ended before its update client";
        int status = 0;
        ASSERT_EQ(::waitpid(launcher, &status, 0), launcher);
        launcher = -1;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "wait status " << status;
        if (Ended(updateClientHandle, 0ms)) {
            updateClient = -1;  // gone: its id may be another's now
        }
        const fs::path install = root / "Orvandel Game";
        EXPECT_EQ(testsupport::ReadFile(install / "Launcher" / "kesk_update_client.status"),
                  "-2\r\nFAILURE: User cancellation\r\n");
        std::error_code error;
        EXPECT_TRUE(fs::is_empty(partial, error)) << "the update client's folder was left";
        EXPECT_FALSE(fs::exists(install / "Assets" / "Maps")) << "a fetched file was installed";
    }
}

// An update client that does not end when the launcher hands the quit signal
// on does not keep the launcher: a second quit signal ends it at once, by that
// signal, as a quit signal ends it outside the wait.
TEST_F(LauncherQuitDisplayTest, ASecondQuitSignalEndsTheLauncherWhoseUpdateClientDoesNotEnd) {
    const fs::path root = dir_ / "stubborn";
    ASSERT_NO_FATAL_FAILURE(Prepare(root, HM_STUB_CLIENT));
    const fs::path folder = root / "Orvandel Game" / "Launcher";
    const fs::path release = root / "release";
    pid_t launcher =
        StartLauncher(root, {{"STUB_CLIENT_NOTE_QUIT", "1"}, {"STUB_CLIENT_HOLD", release.string()}});
    ASSERT_GT(launcher, 0);
    const platform::UniqueFd launcherHandle = ProcessHandle(launcher);
    ASSERT_TRUE(launcherHandle);
    platform::UniqueFd updateClientHandle;
    struct Ender {
        pid_t& launcher;
        const platform::UniqueFd& updateClient;
        fs::path release;
        ~Ender() {
            if (launcher > 0) {
                ::kill(launcher, SIGKILL);
                ::waitpid(launcher, nullptr, 0);
            }
            // The stand-in ends by itself once released.
            testsupport::WriteFile(release, "go");
            if (updateClient) {
                Ended(updateClient, kGuard);
            }
        }
    } ender{launcher, updateClientHandle, release};

    ASSERT_NO_FATAL_FAILURE(LogOnWithoutTheAccount(root));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return fs::exists(folder / "stub_client.holding"); }, kGuard))
        << "the launcher never ran its update client";
    const std::vector<pid_t> children = ChildrenOf(launcher);
    ASSERT_EQ(children.size(), 1u);
    updateClientHandle = ProcessHandle(children.front());
    ASSERT_TRUE(updateClientHandle);

    ASSERT_EQ(::kill(launcher, SIGTERM), 0);
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return testsupport::ReadFile(folder / "stub_client.signals") == "quit\n"; }, kGuard))
        << "the launcher did not hand the signal on";
    EXPECT_FALSE(Ended(launcherHandle, 0ms)) << "the launcher ended before its update client";

    ASSERT_EQ(::kill(launcher, SIGTERM), 0);
    ASSERT_TRUE(Ended(launcherHandle, kGuard)) << "the second signal did not end the launcher";
    EXPECT_FALSE(Ended(updateClientHandle, 0ms)) << "the launcher waited for its update client to end";
    int status = 0;
    ASSERT_EQ(::waitpid(launcher, &status, 0), launcher);
    launcher = -1;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;
}

// While another update of the installation holds its lock, the launcher waits
// for it before it starts an update client of its own; a quit signal then
// ends the launcher at once, by that signal, with no update client started.
TEST_F(LauncherQuitDisplayTest, AQuitSignalWhileAnotherUpdateHoldsTheLockEndsTheLauncherAtOnce) {
    const fs::path root = dir_ / "waiting";
    ASSERT_NO_FATAL_FAILURE(Prepare(root));
    const fs::path folder = root / "Orvandel Game" / "Launcher";
    const fs::path locks = root / "runtime" / "hollowmere";
    fs::create_directories(locks);
    fs::permissions(locks, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path lockFile = locks / (UpdateLockName(folder.string()) + ".lock");
    const platform::UniqueFd held(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(held);
    ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
    // Every try of the lock opens its file.
    const platform::UniqueFd tries(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    ASSERT_TRUE(tries);
    ASSERT_GE(::inotify_add_watch(tries.get(), lockFile.c_str(), IN_OPEN), 0);

    pid_t launcher = StartLauncher(root);
    ASSERT_GT(launcher, 0);
    const platform::UniqueFd launcherHandle = ProcessHandle(launcher);
    ASSERT_TRUE(launcherHandle);
    const LauncherEnder ender{launcher};

    ASSERT_NO_FATAL_FAILURE(LogOnWithoutTheAccount(root));
    pollfd tried{tries.get(), POLLIN, 0};
    ASSERT_EQ(::poll(&tried, 1, static_cast<int>(std::chrono::milliseconds(kGuard).count())), 1)
        << "the launcher never tried the installation's update lock";
    EXPECT_TRUE(ChildrenOf(launcher).empty()) << "an update client started while another update runs";

    ASSERT_EQ(::kill(launcher, SIGTERM), 0);
    ASSERT_TRUE(Ended(launcherHandle, kGuard)) << "the launcher did not end on the signal";
    int status = 0;
    ASSERT_EQ(::waitpid(launcher, &status, 0), launcher);
    launcher = -1;
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "wait status " << status;
    EXPECT_FALSE(fs::exists(folder / "kesk_update_client.log")) << "an update client of ours ran";
}

}  // namespace
}  // namespace launcher::flowtest
