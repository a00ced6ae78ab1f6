// The launcher's log-on dialog on FLTK, on an X server of the test's own,
// with another program of the desktop (an X client of the test's) owning the
// clipboard and the X selection: the player types a password and copies or
// cuts it with each key and with a drag of the mouse. The other program keeps
// what it owned, a plain reader of the selection still gets its text, and the
// password stays as typed.
#include "launcher/tests/LauncherFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dialog/FltkDialogSystem.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/display/PrivateXServer.h"

// Last: FLTK and Xlib bring macros that would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/keysym.h>
#include "tests/support/display/XTestInput.h"
#include "tests/support/display/ClipboardPeers.h"
// clang-format on

namespace launcher::flowtest {
namespace {

using namespace std::chrono_literals;
using testsupport::XConnection;

constexpr auto kGuard = 30s;
constexpr const char* kTheirs = "the other program's words";
constexpr const char* kTyped = "pw42";

// What the log-on dialog shows, as the launcher's own thread sees it.
struct Seen {
    ::Window window = 0;
    int fieldX = 0;  // the password field on the root window
    int fieldY = 0;
    int fieldWidth = 0;
    int fieldHeight = 0;
    std::string password;
};

// The launcher's side: every tick on the launcher's thread, what the dialog
// shows is published for the player; once the player is done, Exit.
struct LauncherSide {
    platform::FltkDialogSystem* system = nullptr;
    LauncherApp* app = nullptr;
    std::atomic<bool> done{false};
    bool exited = false;

    static void Tick(void* data) {
        Fl::repeat_timeout(0.02, &LauncherSide::Tick, data);
        static_cast<LauncherSide*>(data)->Publish();
    }

    std::optional<Seen> Look() {
        const std::lock_guard<std::mutex> guard(lock_);
        return seen_;
    }

private:
    void Publish() {
        platform::Dialog* dialog = app->loginDialog();
        if (dialog == nullptr || !dialog->IsDialogVisible()) {
            return;
        }
        if (done) {
            if (!std::exchange(exited, true)) {
                system->WidgetOf(*dialog, login::kExit)->do_callback();
            }
            return;
        }
        Fl_Window* window = system->WindowOf(*dialog);
        auto* field = static_cast<Fl_Input*>(system->WidgetOf(*dialog, login::kPassword));
        if (window == nullptr || field == nullptr || !window->shown()) {
            return;
        }
        Seen now;
        now.window = fl_xid(window);
        now.fieldX = window->x_root() + field->x();
        now.fieldY = window->y_root() + field->y();
        now.fieldWidth = field->w();
        now.fieldHeight = field->h();
        now.password = field->value();
        const std::lock_guard<std::mutex> guard(lock_);
        seen_ = now;
    }

    std::mutex lock_;
    std::optional<Seen> seen_;
};

// Each way to copy or cut, and the selection it would reach: a chord after
// the whole text is selected (Ctrl+A), or a drag across the text.
struct Way {
    const char* name;
    std::vector<KeySym> chord;  // empty: the drag
    const char* selection;
};

// The player, on a thread of the test's: types the password, then each way in turn.
void Play(LauncherSide& launcher) {
    struct Done {
        LauncherSide& launcher;
        ~Done() { launcher.done = true; }
    } done{launcher};
    const XConnection x = testsupport::OpenXConnection();
    ASSERT_NE(x, nullptr);
    Display* d = x.get();
    ASSERT_TRUE(testsupport::HasXTest(d)) << "no XTest";
    std::optional<Seen> seen;
    ASSERT_TRUE(testsupport::WaitUntil([&] { return (seen = launcher.Look()).has_value(); }, kGuard))
        << "the log-on dialog never showed";
    const auto password = [&launcher] { return launcher.Look().value_or(Seen{}).password; };
    const auto holds = [&password](const std::string& text) {
        return testsupport::WaitUntil([&] { return password() == text; }, kGuard);
    };

    // Another program of the desktop owns the clipboard and the X selection with its own text.
    const std::string display = DisplayString(d);
    const testsupport::ClipboardOwner clipboard(display, kTheirs);
    const testsupport::ClipboardOwner primary(display, kTheirs, testsupport::ClipboardOwner::Manner::Answers,
                                              "PRIMARY");
    ASSERT_TRUE(clipboard.Owns() && primary.Owns()) << "the other program could not take the selections";
    XSetInputFocus(d, seen->window, RevertToPointerRoot, CurrentTime);
    const int middle = seen->fieldY + seen->fieldHeight / 2;
    testsupport::ClickAt(d, seen->fieldX + seen->fieldWidth / 2, middle);
    for (const KeySym key : {XK_p, XK_w, XK_4, XK_2}) {
        testsupport::PressKey(d, key);
    }
    ASSERT_TRUE(holds(kTyped)) << "typed into the password field: \"" << password() << '"';

    const Way ways[] = {
        {"Ctrl+C", {XK_Control_L, XK_c}, "CLIPBOARD"},
        {"Ctrl+Insert", {XK_Control_L, XK_Insert}, "CLIPBOARD"},
        {"Ctrl+X", {XK_Control_L, XK_x}, "CLIPBOARD"},
        {"Shift+Delete", {XK_Shift_L, XK_Delete}, "CLIPBOARD"},
        {"a drag across the text", {}, "PRIMARY"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (way.chord.empty()) {
            XTestFakeMotionEvent(d, -1, seen->fieldX + seen->fieldWidth - 3, middle, CurrentTime);
            XTestFakeButtonEvent(d, Button1, True, CurrentTime);
            XTestFakeMotionEvent(d, -1, seen->fieldX + seen->fieldWidth / 2, middle, CurrentTime);
            XTestFakeMotionEvent(d, -1, seen->fieldX + 2, middle, CurrentTime);
            XTestFakeButtonEvent(d, Button1, False, CurrentTime);
            XSync(d, False);
        } else {
            testsupport::PressChord(d, {XK_Control_L, XK_a});
            testsupport::PressChord(d, way.chord);
        }
        // The field takes keys in order: once a digit typed at the end shows,
        // the way was taken too.
        testsupport::PressKey(d, XK_End);
        testsupport::PressKey(d, XK_9);
        EXPECT_TRUE(holds(std::string(kTyped) + "9")) << "the field holds \"" << password() << '"';
        testsupport::PressKey(d, XK_BackSpace);
        ASSERT_TRUE(holds(kTyped)) << "the field holds \"" << password() << '"';
        testsupport::ClipboardReader reader(display, way.selection);
        const ::Window owner =
            std::string(way.selection) == "PRIMARY" ? primary.Window() : clipboard.Window();
        EXPECT_EQ(reader.Owner(), owner) << "the selection changed hands";
        EXPECT_EQ(reader.Read("UTF8_STRING", 5s), std::optional<std::string>(kTheirs));
    }
}

class PasswordEditDisplayTest : public LauncherFixture {};

TEST_F(PasswordEditDisplayTest, TheLogOnPasswordCopiesAndCutsNothing) {
    testsupport::PrivateXServer server;
    ASSERT_FALSE(server.Name().empty()) << "no X server of the test's own";
    // The launcher's FLTK, the player and the other program all go to it.
    ASSERT_EQ(::setenv("DISPLAY", server.Name().c_str(), 1), 0);
    std::unique_ptr<platform::FltkDialogSystem> system = platform::FltkDialogSystem::Open();
    ASSERT_NE(system, nullptr) << "the display would not open";
    platform::RecordingProcessLauncher processes;
    LauncherApp app(*system, processes, Options());

    LauncherSide launcher;
    launcher.system = system.get();
    launcher.app = &app;
    std::thread player([&launcher] { Play(launcher); });
    Fl::add_timeout(0.02, &LauncherSide::Tick, &launcher);
    EXPECT_EQ(app.WinMain(), 0);
    Fl::remove_timeout(&LauncherSide::Tick, &launcher);
    player.join();
    EXPECT_TRUE(launcher.exited) << "the log-on dialog closed before the player was done";
}

}  // namespace
}  // namespace launcher::flowtest
