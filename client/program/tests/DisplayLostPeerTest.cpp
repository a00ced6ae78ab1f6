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
#include <vector>

#include "client/program/tests/ClientRun.h"
#include "core/SettingsStore.h"
#include "platform/registry/RegKey.h"
#include "tests/support/StoredSettings.h"
#include "tests/support/WaitUntil.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <X11/keysym.h>
#include "tests/support/display/XTestInput.h"
// clang-format on

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using programrun::Child;
using programrun::EnvironmentWith;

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

class DisplayLostPeerTest : public programrun::ClientRunTest {
protected:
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

        std::vector<std::string> arguments =
            LauncherCommandLine(where == Where::InTheGame ? serverNumber_ : 12, where == Where::InTheGame);
        std::vector<std::string> environment = LauncherEnvironment(place);
        environment.push_back("DISPLAY=" + *display);
        // At the log-on screen the client says when it drew its first frame there.
        int firstFrame[2] = {-1, -1};
        if (where != Where::InTheGame) {
            ASSERT_EQ(::pipe(firstFrame), 0);
            ::fcntl(firstFrame[0], F_SETFD, FD_CLOEXEC);
            environment.push_back("HOLLOWMERE_FIRST_FRAME_FD=" + std::to_string(firstFrame[1]));
        }
        Child client(arguments, EnvironmentWith(environment, programrun::kForeignToTheClient), place.install,
                     false, firstFrame[1], ErrorsOf(place));
        ASSERT_TRUE(client.Started());

        if (where == Where::InTheGame) {
            ASSERT_NO_FATAL_FAILURE(WaitInTheGame(place, client));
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
            ASSERT_TRUE(xServer_->End(30s)) << "the test's X server did not end";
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

bool MenuShown(Display* display) {
    return testsupport::ShownMenu(display).has_value();
}

// The desktop's session ends (a quit signal) while the game's menu waits for the player: the
// program ends without any further input and stores what its end in the game stores. (A message
// box that waits is MainMenuDisplayTest's.)
TEST_F(DisplayLostPeerTest, AQuitSignalEndsTheOpenMenuAndTheProgramStoresAsItsEndInTheGame) {
    const Act openMenu = [](Display* display) {
        ASSERT_TRUE(testsupport::WaitUntil([&] { return testsupport::FocusTheGame(display); }, 30s))
            << "no game window";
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
