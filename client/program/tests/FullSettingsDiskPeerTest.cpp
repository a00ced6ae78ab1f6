// The real client on an X server of its own, in the game against the local
// realm's game server, its settings folder on a small disk of the test's own
// that fills up while the player plays. Leaving the game by Disconnect, by
// Quit or on a quit signal keeps the settings file as it was, the client's log
// says that the settings were not stored and why, and after Disconnect or
// Quit one message box tells the player what was not saved and why.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "client/program/tests/ClientRun.h"
#include "platform/registry/RegKey.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempDir.h"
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

constexpr const char* kProduct = "Orvandel";
constexpr const char* kOldNotes = "the notes of the last game";
// The log's line for settings not stored on a full disk (code 0x107, context ERROR_DISK_FULL).
constexpr const char* kNotStoredLine = "MC:00000107 (00000070)";
constexpr auto kGuard = 60s;

enum class WayOut {
    Disconnect,  // the toolbar's Disconnect by its hot key, its question answered yes
    Quit,        // the menu's Quit, the question answered yes
    Signal,      // SIGTERM: nothing is asked
};

struct Case {
    const char* name;
    WayOut wayOut;
};

// Named in the test's list by its way out.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The framed top-level window titled `title` and nothing more: the client's
// message boxes bear the product's name, its game window more.
std::optional<::Window> TitledWindow(Display* display, const std::string& title) {
    const auto found = testsupport::FindTopLevel(display, [&title](const testsupport::TopLevel& window) {
        return !window.overrideRedirect && window.title == title;
    });
    if (!found) {
        return std::nullopt;
    }
    return found->window;
}

// Whether a replacement of `file` is being written beside it (".<name>.XXXXXX").
bool WriteUnderWay(const fs::path& file) {
    const std::string prefix = "." + file.filename().string() + ".";
    std::error_code error;
    for (fs::directory_iterator it(file.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename().string().starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

class FullSettingsDiskPeerTest : public programrun::ClientRunTest, public testing::WithParamInterface<Case> {
protected:
    // The folder of the client's settings key.
    static fs::path KeyFolder(const Place& place) {
        platform::RegKey key;
        EXPECT_EQ(RegistryOf(place).OpenKey(platform::reg::HKEY_CURRENT_USER,
                                            "Software\\Hollowmere\\Orvandel (CLIENT)",
                                            platform::reg::KEY_READ, key),
                  platform::reg::ERROR_SUCCESS);
        return key.Folder();
    }

    // The client's log files, one after the other.
    static std::string Logged(const Place& place) {
        std::string text;
        for (const fs::directory_entry& entry : fs::directory_iterator(place.install)) {
            if (entry.path().filename().string().starts_with("_m3c_critical_")) {
                text += testsupport::ReadFile(entry.path());
            }
        }
        return text;
    }

    // A box of the client's is up; answered with Return, it goes. Counted.
    void AnswerTheBox(Display* display) {
        std::optional<::Window> box;
        ASSERT_TRUE(testsupport::WaitUntil(
            [&] { return (box = TitledWindow(display, kProduct)).has_value(); }, kGuard))
            << "no message box";
        ++boxes_;
        XSetInputFocus(display, *box, RevertToPointerRoot, CurrentTime);
        testsupport::PressKey(display, XK_Return);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !TitledWindow(display, kProduct); }, kGuard))
            << "the box stayed after Return";
    }

    // Disconnect, asked for until the game is left: its box shows then. The
    // question is drawn inside the game, out of the test's sight: a "y" that
    // comes before it opens is lost, and the next round's answers it.
    void Disconnect(Display* display) {
        for (int attempt = 0; attempt < 6 && !TitledWindow(display, kProduct); ++attempt) {
            testsupport::PressKey(display, XK_d);
            testsupport::PressKey(display, XK_y);
            (void)testsupport::WaitUntil([&] { return TitledWindow(display, kProduct).has_value(); }, 10s);
        }
        ASSERT_NO_FATAL_FAILURE(AnswerTheBox(display));
        // The game goes on at the quit screen without another box: an absence,
        // so it is looked for after a while the box would have taken to show.
        std::this_thread::sleep_for(2s);
        EXPECT_FALSE(TitledWindow(display, kProduct)) << "a second box";
    }

    // The menu's Quit, its question answered until the program leaves the game.
    void Quit(Display* display, Child& client) {
        testsupport::PressKey(display, XK_Menu);
        ASSERT_TRUE(
            testsupport::WaitUntil([display] { return testsupport::ShownMenu(display).has_value(); }, 30s))
            << "the Menu key opened no menu";
        testsupport::PressKey(display, XK_Up);
        testsupport::PressKey(display, XK_Return);
        for (int attempt = 0; attempt < 12 && !TitledWindow(display, kProduct) && !client.Ended();
             ++attempt) {
            testsupport::PressKey(display, XK_y);
            (void)testsupport::WaitUntil([&] { return TitledWindow(display, kProduct).has_value(); }, 5s);
        }
        ASSERT_NO_FATAL_FAILURE(AnswerTheBox(display));
    }

    int boxes_ = 0;
};

TEST_P(FullSettingsDiskPeerTest, LeavingTheGameKeepsTheFileWholeLogsWhyAndTellsThePlayer) {
    const Case& c = GetParam();
    // The settings folder's disk, there before the client's first setting.
    testsupport::SmallDisk disk(root_.path() / c.name / "home" / "config");
    ASSERT_EQ(disk.error(), "");
    const Place place = Prepare(c.name);
    ASSERT_TRUE(Settings(place).WriteString("NotepadContent", kOldNotes));
    const std::optional<std::string> display = StartXServer();
    ASSERT_TRUE(display) << "no X server of the test's own";
    ASSERT_NO_FATAL_FAILURE(StartGameServer());
    std::vector<std::string> environment = LauncherEnvironment(place);
    environment.push_back("DISPLAY=" + *display);
    Child client(LauncherCommandLine(serverNumber_, true),
                 EnvironmentWith(environment, programrun::kForeignToTheClient), place.install, false, -1,
                 ErrorsOf(place));
    ASSERT_TRUE(client.Started());
    ASSERT_NO_FATAL_FAILURE(WaitInTheGame(place, client));

    ASSERT_TRUE(disk.Fill());
    // What the file holds once a write under way when the disk filled has
    // landed or failed: its temporary file is gone then.
    const fs::path keyFile = KeyFolder(place) / "@values.reg";
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !WriteUnderWay(keyFile); }, kGuard))
        << "a write of the settings never ended";
    const std::string before = testsupport::ReadFile(keyFile);
    ASSERT_NE(before.find(kOldNotes), std::string::npos);

    const testsupport::XConnection x(XOpenDisplay(display->c_str()), &XCloseDisplay);
    ASSERT_NE(x, nullptr);
    // The game's window goes while the test may still look for it.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return testsupport::FocusTheGame(x.get()); }, 30s))
        << "no game window";
    switch (c.wayOut) {
        case WayOut::Disconnect:
            ASSERT_NO_FATAL_FAILURE(Disconnect(x.get())) << Said(place);
            client.Signal(SIGTERM);
            break;
        case WayOut::Quit:
            ASSERT_NO_FATAL_FAILURE(Quit(x.get(), client)) << Said(place);
            break;
        case WayOut::Signal:
            client.Signal(SIGTERM);
            break;
    }
    // Nothing more is asked on the way out.
    bool boxAtTheEnd = false;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            boxAtTheEnd = boxAtTheEnd || TitledWindow(x.get(), kProduct).has_value();
            return client.Ended();
        },
        kGuard))
        << "the client did not end\n"
        << Said(place);
    const std::optional<int> status = client.Wait(0s);
    ASSERT_TRUE(status && WIFEXITED(*status)) << Said(place);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_FALSE(boxAtTheEnd) << "a box after the way out's own";
    EXPECT_EQ(boxes_, c.wayOut == WayOut::Signal ? 0 : 1);

    EXPECT_EQ(testsupport::ReadFile(keyFile), before) << "the settings file changed on a full disk";
    EXPECT_NE(Logged(place).find(kNotStoredLine), std::string::npos) << "the log says nothing of it";
}

INSTANTIATE_TEST_SUITE_P(WaysOut, FullSettingsDiskPeerTest,
                         testing::Values(Case{"Disconnect", WayOut::Disconnect}, Case{"Quit", WayOut::Quit},
                                         Case{"Signal", WayOut::Signal}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
