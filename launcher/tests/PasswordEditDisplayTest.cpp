// The launcher's log-on dialog on FLTK, on an X server of the test's own,
// with another program of the desktop (an X client of the test's) owning the
// clipboard and the X selection: the player types a password and copies or
// cuts it with each key and with a drag of the mouse. The other program keeps
// what it owned, a plain reader of the selection still gets its text, and the
// password stays as typed.
#include "launcher/tests/LauncherFixture.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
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
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include "tests/support/display/XTestInput.h"
// clang-format on

namespace launcher::flowtest {
namespace {

using namespace std::chrono_literals;
using testsupport::XConnection;

constexpr auto kGuard = 30s;
constexpr const char* kTheirs = "the other program's words";
constexpr const char* kTyped = "pw42";

// The next event of `type` on `display`, within `limit`; other events are dropped.
bool NextEvent(Display* display, int type, XEvent& event, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (event.type == type) {
                return true;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(left.count()));
    }
}

Atom Clipboard(Display* display) {
    return XInternAtom(display, "CLIPBOARD", False);
}

Atom Primary(Display*) {
    return XA_PRIMARY;
}

// Another program of the desktop: it owns the clipboard and the X selection
// with its own text, and gives the text to whoever asks, on a thread of its own.
class OtherProgram {
public:
    OtherProgram() : x_(testsupport::OpenXConnection()) {
        if (x_ == nullptr) {
            return;
        }
        Display* d = x_.get();
        window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        utf8_ = XInternAtom(d, "UTF8_STRING", False);
        targets_ = XInternAtom(d, "TARGETS", False);
        owns_ = true;
        for (const Atom selection : {Clipboard(d), Primary(d)}) {
            XSetSelectionOwner(d, selection, window_, CurrentTime);
            owns_ = owns_ && XGetSelectionOwner(d, selection) == window_;
        }
        serving_ = std::thread([this] { Serve(); });
    }
    ~OtherProgram() {
        stop_ = true;
        if (serving_.joinable()) {
            serving_.join();
        }
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool Owns() const { return owns_; }
    ::Window Window() const { return window_; }

private:
    void Serve() {
        XEvent event;
        while (!stop_) {
            if (NextEvent(x_.get(), SelectionRequest, event, 20ms)) {
                Answer(event.xselectionrequest);
            }
        }
    }

    void Answer(const XSelectionRequestEvent& request) {
        Display* d = x_.get();
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property == 0 ? request.target : request.property;
        if (request.target == targets_) {
            const Atom offered[] = {targets_, utf8_, XA_STRING};
            XChangeProperty(d, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 3);
        } else if (request.target == utf8_ || request.target == XA_STRING) {
            XChangeProperty(d, request.requestor, reply.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(kTheirs),
                            static_cast<int>(std::strlen(kTheirs)));
        } else {
            reply.property = 0;
        }
        XSendEvent(d, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(d);
    }

    XConnection x_;
    ::Window window_ = 0;
    Atom utf8_ = 0;
    Atom targets_ = 0;
    bool owns_ = false;
    std::atomic<bool> stop_{false};
    std::thread serving_;
};

// A plain reader of a selection, as a program pasting it reads it: its text,
// or nothing when no answer came.
std::optional<std::string> ReadSelection(Atom (*selection)(Display*)) {
    const XConnection x = testsupport::OpenXConnection();
    if (x == nullptr) {
        return std::nullopt;
    }
    Display* d = x.get();
    const ::Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom into = XInternAtom(d, "HM_PASTED", False);
    XConvertSelection(d, selection(d), XInternAtom(d, "UTF8_STRING", False), into, window, CurrentTime);
    XFlush(d);
    XEvent event;
    if (!NextEvent(d, SelectionNotify, event, 5s) || event.xselection.property == 0) {
        return std::nullopt;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> text;
    if (XGetWindowProperty(d, window, into, 0, 1024, False, AnyPropertyType, &type, &format, &count, &left,
                           &data) == Success &&
        format == 8) {
        text = std::string(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return text;
}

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
    Atom (*selection)(Display*);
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

    const OtherProgram other;
    ASSERT_TRUE(other.Owns()) << "the other program could not take the selections";
    XSetInputFocus(d, seen->window, RevertToPointerRoot, CurrentTime);
    const int middle = seen->fieldY + seen->fieldHeight / 2;
    testsupport::ClickAt(d, seen->fieldX + seen->fieldWidth / 2, middle);
    for (const KeySym key : {XK_p, XK_w, XK_4, XK_2}) {
        testsupport::PressKey(d, key);
    }
    ASSERT_TRUE(holds(kTyped)) << "typed into the password field: \"" << password() << '"';

    const Way ways[] = {
        {"Ctrl+C", {XK_Control_L, XK_c}, &Clipboard}, {"Ctrl+Insert", {XK_Control_L, XK_Insert}, &Clipboard},
        {"Ctrl+X", {XK_Control_L, XK_x}, &Clipboard}, {"Shift+Delete", {XK_Shift_L, XK_Delete}, &Clipboard},
        {"a drag across the text", {}, &Primary},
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
        EXPECT_EQ(XGetSelectionOwner(d, way.selection(d)), other.Window()) << "the selection changed hands";
        EXPECT_EQ(ReadSelection(way.selection), std::optional<std::string>(kTheirs));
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
