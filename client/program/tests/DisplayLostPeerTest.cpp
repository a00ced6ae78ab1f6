// The real client on an X server of its own, at the log-on screen or in the
// game against the local realm's game server: the X server ends (the player
// logged out), and the client stores what it holds before it ends: every
// setting the program's own end (a quit signal) stores. A quit signal that
// comes while the game's menu is up ends the program as well, without any
// further input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Md5.h"
#include "core/SettingsStore.h"
#include "platform/registry/RegKey.h"
#include "platform/registry/Registry.h"
#include "tests/support/StoredSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <X11/keysym.h>
#include "tests/support/display/XTestInput.h"
// clang-format on

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A program of the test's, its standard output readable line by line when asked.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
          const fs::path& folder, bool readOutput, int extraFd = -1, const fs::path& errors = {}) {
        int fds[2] = {-1, -1};
        if (readOutput && ::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (readOutput) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        }
        if (!errors.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        if (extraFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, extraFd, extraFd);  // kept open across exec
        }
        if (!folder.empty()) {
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        std::vector<std::string> lines = environment;
        std::vector<char*> envp;
        for (std::string& line : lines) {
            envp.push_back(line.data());
        }
        envp.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        if (readOutput) {
            ::close(fds[1]);
            output_ = fds[0];
        }
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            ::close(output_);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }

    // Reads output until a line holds `text`; that line, or nothing by the deadline.
    std::optional<std::string> WaitForLine(const std::string& text, std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                if (line.find(text) != std::string::npos) {
                    return line;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd wait{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) != 1) {
                return std::nullopt;
            }
            char buffer[4096];
            const ssize_t n = ::read(output_, buffer, sizeof buffer);
            if (n <= 0) {
                return std::nullopt;
            }
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    void Signal(int signal) const { ::kill(pid_, signal); }

    // The wait status once it ended by the deadline.
    std::optional<int> Wait(std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
};

// This process's environment with `own` ("NAME=value") in place of its own
// values of those names, and without those named in `dropped`.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& own,
                                         const std::vector<std::string>& dropped) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = std::find(dropped.begin(), dropped.end(), name) != dropped.end();
        for (const std::string& line : own) {
            replaced = replaced || line.compare(0, name.size() + 1, name + "=") == 0;
        }
        if (!replaced) {
            result.push_back(text);
        }
    }
    result.insert(result.end(), own.begin(), own.end());
    return result;
}

// Where the client is when it is ended.
enum class Where {
    AtTheLogOnScreen,  // started without its automatic log-on
    InTheGame,         // logged on by itself, the game entered and its first figures taken
};

// How the test ends the client.
enum class End {
    DisplayLost,  // its X server ends
    Signal,       // SIGTERM: the program's own end, which in the game leaves it as Disconnect does
};

using testsupport::StoredValues;

// A stored value as a failure shows it.
std::string Shown(const platform::RegValue& value) {
    return "type " + std::to_string(value.type) + " number " + std::to_string(value.number) + " text \"" +
           value.text + "\"";
}

// The score deltas' snapshots ("LDELTA<kind>_..."): each holds the time it was taken, sealed
// with a random start, so no two runs store the same text; only that it is stored counts.
bool DiffersFromRunToRun(const std::string& name) {
    return name.starts_with("LDELTA");
}

class DisplayLostPeerTest : public testing::Test {
protected:
    // One run's installation and home folders.
    struct Place {
        fs::path install;
        fs::path home;
    };

    Place Prepare(const std::string& name) const {
        Place place{root_.path() / name / "install", root_.path() / name / "home"};
        // The launcher makes the folder of the game's databases.
        fs::create_directories(place.install / "LDB");
        fs::copy(HM_CLIENT_ASSETS, place.install / "Assets", fs::copy_options::recursive);
        fs::copy(HM_CLIENT_INSTALLATION, place.install, fs::copy_options::recursive);
        // The start-up logos would fade for ten seconds.
        for (const char* logo : {"Publisher startup logo.png", "Kesk startup logo.png"}) {
            fs::remove(place.install / "Assets" / "Textures" / "Logos" / logo);
        }
        for (const char* folder : {"config", "data", "runtime"}) {
            fs::create_directories(place.home / folder);
        }
        fs::permissions(place.home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        core::SettingsStore settings = Settings(place);
        settings.WriteString("Version Major", "4");
        settings.WriteString("Version Minor", "818");
        settings.WriteString("LogChatToFile", "1");
        return place;
    }

    static platform::Registry RegistryOf(const Place& place) {
        return platform::Registry(place.home / "config" / "hollowmere" / "registry",
                                  place.home / "data" / "hollowmere" / "registry");
    }

    static core::SettingsStore Settings(const Place& place) {
        core::SettingsStore settings(RegistryOf(place));
        settings.SetProductName("Orvandel (CLIENT)");
        return settings;
    }

    // Every value of the client's settings key.
    static StoredValues Stored(const Place& place) {
        return testsupport::StoredSettings(RegistryOf(place), Settings(place));
    }

    // What the client said on its error output.
    static std::string Said(const Place& place) {
        std::ifstream errors(place.install.parent_path() / "client-errors.txt");
        std::stringstream text;
        text << errors.rdbuf();
        return text.str();
    }

    // An X server of the test's own; its display number, or nothing.
    std::optional<std::string> StartXServer() {
        int fds[2];
        if (::pipe(fds) != 0) {
            return std::nullopt;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        xServer_.emplace(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]),
                                                  "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
                         EnvironmentWith({}, {}), fs::path{}, false, fds[1]);
        ::close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&wait, 1, 30000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (!xServer_->Started() || number.empty()) {
            return std::nullopt;
        }
        return ":" + number;
    }

    // The local realm's game server, on a game port of its own; every run of a test connects to it.
    void StartGameServer() {
        for (int attempt = 0; attempt < 20 && serverNumber_ == 0; ++attempt) {
            const int number = 50 + (static_cast<int>(::getpid()) + attempt * 37) % 900;
            server_.emplace(std::vector<std::string>{HM_GAME_SERVER_PEER, "--server", std::to_string(number),
                                                     "--player", "7"},
                            EnvironmentWith({}, {}), fs::path{}, true);
            if (server_->WaitForLine("listening on", 30s)) {
                serverNumber_ = number;
            }
        }
        ASSERT_NE(serverNumber_, 0) << "no game port free";
    }

    // What the player does on the client's display once it is there, before the end.
    using Act = std::function<void(Display*)>;

    // The client, started as the launcher starts it on an X server of its own, is ended where
    // and as the test says (`signal` for End::Signal, after `act`), and exits within `endWait`.
    void PlayAndEnd(const Place& place, Where where, End end, const Act& act = {}, int signal = SIGTERM,
                    std::chrono::seconds endWait = 60s) {
        const std::optional<std::string> display = StartXServer();
        ASSERT_TRUE(display) << "no X server of the test's own";
        if (where == Where::InTheGame && serverNumber_ == 0) {
            ASSERT_NO_FATAL_FAILURE(StartGameServer());
        }

        char digest[33] = {};
        ASSERT_TRUE(core::MD5HexString(digest, "orvandel", sizeof digest));
        std::vector<std::string> arguments{HM_MIREL_CLIENT,
                                           "-cid",
                                           "1000001",
                                           "-pid",
                                           "7",
                                           "-sid",
                                           std::to_string(where == Where::InTheGame ? serverNumber_ : 12),
                                           "-ip",
                                           "127.0.0.1",
                                           "-hpw",
                                           ""};
        std::vector<std::string> environment{"DISPLAY=" + *display,
                                             "XDG_CONFIG_HOME=" + (place.home / "config").string(),
                                             "XDG_DATA_HOME=" + (place.home / "data").string(),
                                             "XDG_RUNTIME_DIR=" + (place.home / "runtime").string(),
                                             "HOLLOWMERE_HPW=" + std::string(digest),
                                             "ALSOFT_DRIVERS=null"};
        // At the log-on screen the client says when it drew its first frame there.
        int firstFrame[2] = {-1, -1};
        if (where == Where::InTheGame) {
            arguments.push_back("-autologin");
        } else {
            ASSERT_EQ(::pipe(firstFrame), 0);
            ::fcntl(firstFrame[0], F_SETFD, FD_CLOEXEC);
            environment.push_back("HOLLOWMERE_FIRST_FRAME_FD=" + std::to_string(firstFrame[1]));
        }
        Child client(arguments,
                     EnvironmentWith(environment, {"HOLLOWMERE_HEADLESS", "HOLLOWMERE_CLIENT_CLOSE_AFTER_MS",
                                                   "XAUTHORITY", "HOLLOWMERE_FIRST_FRAME_FD"}),
                     place.install, false, firstFrame[1], place.install.parent_path() / "client-errors.txt");
        ASSERT_TRUE(client.Started());

        if (where == Where::InTheGame) {
            // The run state asks for the figures as it enters the game: the in-game windows are
            // made, the world is loaded and the first console lines are written.
            ++connections_;
            ASSERT_TRUE(
                server_->WaitForLine("connection " + std::to_string(connections_) + ": message 0x3029", 120s))
                << "the client never entered the game\n"
                << Said(place);
            // The figures are in: the score deltas store their first snapshot as they come.
            const auto taken = [&place] {
                for (const auto& [name, value] : Stored(place)) {
                    if (name.starts_with("LDELTA00")) {
                        return true;
                    }
                }
                return false;
            };
            ASSERT_TRUE(testsupport::WaitUntil(taken, 60s)) << "the game's first figures never came\n"
                                                            << Said(place);
        } else {
            ::close(firstFrame[1]);
            pollfd wait{firstFrame[0], POLLIN, 0};
            char done = 0;
            const bool drawn = ::poll(&wait, 1, 120000) == 1 && ::read(firstFrame[0], &done, 1) == 1;
            ::close(firstFrame[0]);
            ASSERT_TRUE(drawn) << "the log-on screen was never drawn\n" << Said(place);
        }

        if (act) {
            const testsupport::XConnection x(XOpenDisplay(display->c_str()), &XCloseDisplay);
            ASSERT_NE(x, nullptr);
            ASSERT_NO_FATAL_FAILURE(act(x.get())) << Said(place);
        }
        if (end == End::DisplayLost) {
            xServer_->Signal(SIGTERM);
            ASSERT_TRUE(xServer_->Wait(30s));
        } else {
            client.Signal(signal);
        }
        const std::optional<int> status = client.Wait(endWait);
        ASSERT_TRUE(status) << "the client did not end\n" << Said(place);
        ASSERT_TRUE(WIFEXITED(*status)) << Said(place);
        exitCode_ = WEXITSTATUS(*status);
        xServer_.reset();
    }

    // `stored` holds every setting the program's own end stored (`own`), with the same values
    // (the snapshots aside: DiffersFromRunToRun), and none more.
    static void ExpectStoredAsOwnEnd(const StoredValues& own, const StoredValues& stored, const char* how) {
        for (const auto& [name, value] : own) {
            const auto kept = stored.find(name);
            if (kept == stored.end()) {
                ADD_FAILURE() << name << " is not stored " << how;
            } else if (!DiffersFromRunToRun(name)) {
                EXPECT_EQ(kept->second, value)
                    << name << ": " << Shown(kept->second) << " against " << Shown(value);
            }
        }
        for (const auto& [name, value] : stored) {
            EXPECT_TRUE(own.contains(name)) << name << " is stored only " << how;
        }
    }

    testsupport::TempDir root_;
    std::optional<Child> xServer_;
    std::optional<Child> server_;
    int serverNumber_ = 0;
    int connections_ = 0;
    int exitCode_ = -1;
};

TEST_F(DisplayLostPeerTest, TheClientStoresWhatItHoldsWhenItsDisplayGoesAway) {
    const Place place = Prepare("lost");
    ASSERT_NO_FATAL_FAILURE(PlayAndEnd(place, Where::InTheGame, End::DisplayLost));

    // The chat history with its buffered lines.
    std::ifstream history(place.install / "chat_history.txt");
    ASSERT_TRUE(history.good()) << Said(place);
    std::stringstream lines;
    lines << history.rdbuf();
    EXPECT_NE(lines.str().find("Server version"), std::string::npos) << lines.str();
    // The game's databases.
    bool clientDatabase = false;
    bool islandDatabase = false;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(place.install / "LDB", error)) {
        clientDatabase = clientDatabase || entry.path().extension() == ".mcdb";
        islandDatabase = islandDatabase || entry.path().extension() == ".midb";
    }
    EXPECT_TRUE(clientDatabase);
    EXPECT_TRUE(islandDatabase);
    // What leaving the game stores: the windows' states, the tutorial done.
    const core::SettingsStore settings = Settings(place);
    EXPECT_EQ(settings.ReadLong("mc5InteractiveTutorialEnable", 0, 1, -1), 0);
    EXPECT_EQ(settings.ReadLong("NotepadWindowVisible", 0, 1, -1), 0);
}

// A lost display stores every setting the program's own end stores, with the same values (the
// snapshots aside: DiffersFromRunToRun). No setting is excused as needing the display: each is
// held in memory (a window's place, size and switches are the widget's own figures, the log-on
// echo the start's record), none is asked of the display or the graphics device.
TEST_F(DisplayLostPeerTest, ALostDisplayStoresEverySettingTheProgramsOwnEndStores) {
    const struct {
        Where where;
        const char* name;
        // A setting the program's own end stores there; the case shows the fault when it is lost.
        const char* among;
    } cases[] = {
        // The launcher's numbers, which the program stores for the next start as it ends.
        {Where::AtTheLogOnScreen, "logon", "mc5CustomerIDEcho"},
        // What leaving the game stores, and what its windows' deletion stores.
        {Where::InTheGame, "game", "NotepadContent"},
    };
    for (const auto& ended : cases) {
        SCOPED_TRACE(ended.name);
        const Place signalled = Prepare(std::string(ended.name) + "-signal");
        ASSERT_NO_FATAL_FAILURE(PlayAndEnd(signalled, ended.where, End::Signal));
        const StoredValues own = Stored(signalled);
        ASSERT_TRUE(own.contains(ended.among)) << Said(signalled);

        const Place lost = Prepare(std::string(ended.name) + "-lost");
        ASSERT_NO_FATAL_FAILURE(PlayAndEnd(lost, ended.where, End::DisplayLost));
        ExpectStoredAsOwnEnd(own, Stored(lost), "without the display");
    }
}

// The game's window on the client's display (the only framed window there), focused, the
// pointer inside it.
void ToTheGame(Display* display) {
    ::Window game = 0;
    std::optional<XWindowAttributes> found;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            found = testsupport::FindTopLevel(display, [&game](::Window window, const XWindowAttributes& a) {
                game = window;
                return !a.override_redirect && a.width >= 640;
            });
            return found.has_value();
        },
        30s))
        << "no game window";
    XTestFakeMotionEvent(display, -1, found->x + 300, found->y + 200, CurrentTime);
    XSetInputFocus(display, game, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

// A borderless window more than a pixel wide: the menu.
bool MenuShown(Display* display) {
    return testsupport::FindTopLevel(display,
                                     [](::Window, const XWindowAttributes& a) {
                                         return a.override_redirect && a.width > 1 && a.height > 1;
                                     })
        .has_value();
}

// The desktop's session ends (a quit signal) while the game's menu waits for the player: the
// program ends without any further input and stores what its end in the game stores. (A message
// box that waits is MainMenuDisplayTest's.)
TEST_F(DisplayLostPeerTest, AQuitSignalEndsTheOpenMenuAndTheProgramStoresAsItsEndInTheGame) {
    const Act openMenu = [](Display* display) {
        ASSERT_NO_FATAL_FAILURE(ToTheGame(display));
        testsupport::PressKey(display, XK_Menu);
        ASSERT_TRUE(testsupport::WaitUntil([display] { return MenuShown(display); }, 30s))
            << "the Menu key opened no menu";
    };

    const Place plain = Prepare("plain");
    ASSERT_NO_FATAL_FAILURE(PlayAndEnd(plain, Where::InTheGame, End::Signal));
    const StoredValues own = Stored(plain);
    ASSERT_TRUE(own.contains("NotepadContent")) << Said(plain);

    const struct {
        const char* name;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto& quit : cases) {
        SCOPED_TRACE(quit.name);
        const Place place = Prepare(quit.name);
        // Left alone, the menu waits for the player for good.
        ASSERT_NO_FATAL_FAILURE(PlayAndEnd(place, Where::InTheGame, End::Signal, openMenu, quit.signal, 10s));
        EXPECT_EQ(exitCode_, 0);
        ExpectStoredAsOwnEnd(own, Stored(place), (std::string("after ") + quit.name).c_str());
    }
}

}  // namespace
