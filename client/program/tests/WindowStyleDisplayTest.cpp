// The real client on an X server of its own (1024 x 768), at its log-on
// screen, full screen or windowed at the start: Alt+Return gives a window
// wholly on the desktop, without a frame at the desktop's size and with one
// below it, which offers moving, minimising and closing and no maximise box;
// Alt+Return (or the keypad's Enter) again gives full screen. The X server
// has no window manager: the test reads what the window asks of one, its
// Motif hint of functions and decorations and its full-screen requests, and
// where the window lies.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "client/program/tests/ClientRun.h"
#include "core/SettingsStore.h"
#include "tests/support/WaitUntil.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include "tests/support/display/XTestInput.h"
// clang-format on

namespace {

using namespace std::chrono_literals;
using programrun::Child;
using programrun::EnvironmentWith;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// How long the test waits for the window to follow a key.
constexpr auto kGuard = 30s;

// Motif's window-manager hints, as window managers read them: the functions
// and the decorations a window offers.
constexpr long kGivesFunctions = 1L << 0;
constexpr long kGivesDecorations = 1L << 1;
constexpr long kFunctionMove = 1L << 2;
constexpr long kFunctionMinimise = 1L << 3;
constexpr long kFunctionClose = 1L << 5;
constexpr long kDecorationBorder = 1L << 1;
constexpr long kDecorationTitle = 1L << 3;
constexpr long kDecorationMenu = 1L << 4;
constexpr long kDecorationMinimise = 1L << 5;

// The game's window as a window manager would see it.
struct Look {
    bool viewable = false;
    int x = 0;  // the client area on the root window
    int y = 0;
    int width = 0;
    int height = 0;
    std::optional<long> functions;        // as the Motif hint gives them
    std::optional<long> decorations;      // the same
    std::optional<bool> fullScreenAsked;  // the last _NET_WM_STATE request about full screen

    // No Motif hint turns the decorations off.
    bool Decorated() const { return !decorations || *decorations != 0; }
    // A caption with the system menu and a minimise box, moved, minimised
    // and closed: no maximise box, no sizing border.
    bool OffersTheWindowedStyle() const {
        return functions == (kFunctionMove | kFunctionMinimise | kFunctionClose) &&
               decorations == (kDecorationBorder | kDecorationTitle | kDecorationMenu | kDecorationMinimise);
    }

    bool CoversTheScreen() const {
        return viewable && x == 0 && y == 0 && width == kScreenWidth && height == kScreenHeight;
    }
    bool OnTheScreen() const {
        return viewable && x >= 0 && y >= 0 && x + width <= kScreenWidth && y + height <= kScreenHeight;
    }
    std::string Text() const {
        std::ostringstream text;
        text << (viewable ? "shown" : "not shown") << " at (" << x << ", " << y << ") " << width << " x "
             << height << (Decorated() ? ", framed" : ", frameless") << ", functions "
             << (functions ? std::to_string(*functions) : "not given") << ", decorations "
             << (decorations ? std::to_string(*decorations) : "not given") << ", full screen "
             << (!fullScreenAsked   ? "never asked"
                 : *fullScreenAsked ? "asked"
                                    : "left");
        return text.str();
    }
};

// The test's connection to the client's X server: the game's window and what it asks the
// (absent) window manager.
class Observer {
public:
    explicit Observer(const std::string& display)
        : x_(XOpenDisplay(display.c_str()), &XCloseDisplay),
          motifHints_(x_ ? XInternAtom(x_.get(), "_MOTIF_WM_HINTS", False) : 0),
          netWmState_(x_ ? XInternAtom(x_.get(), "_NET_WM_STATE", False) : 0),
          fullScreen_(x_ ? XInternAtom(x_.get(), "_NET_WM_STATE_FULLSCREEN", False) : 0) {
        // The window looked at may be gone or not yet shown between two looks.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (x_) {
            // Requests to the window manager go to the root window.
            XSelectInput(x_.get(), DefaultRootWindow(x_.get()), SubstructureNotifyMask);
            XSync(x_.get(), False);
        }
    }
    Display* display() const { return x_.get(); }

    // The only framed-sized top-level window: the game's.
    bool FindGame() {
        const auto found = testsupport::FindTopLevel(x_.get(), [](const testsupport::TopLevel& window) {
            return !window.overrideRedirect && window.width >= 640;
        });
        game_ = found ? found->window : 0;
        return game_ != 0;
    }

    // The player's hand on the game: the focus and the pointer in it.
    void ToTheGame() {
        XTestFakeMotionEvent(x_.get(), -1, 300, 200, CurrentTime);
        XSetInputFocus(x_.get(), game_, RevertToPointerRoot, CurrentTime);
        XSync(x_.get(), False);
    }

    Look LookNow() {
        TakeRequests();
        Look look;
        look.fullScreenAsked = fullScreenAsked_;
        XWindowAttributes a{};
        if (game_ == 0 || XGetWindowAttributes(x_.get(), game_, &a) == 0) {
            return look;
        }
        look.viewable = a.map_state == IsViewable;
        look.width = a.width;
        look.height = a.height;
        ::Window child = 0;
        XTranslateCoordinates(x_.get(), game_, DefaultRootWindow(x_.get()), 0, 0, &look.x, &look.y, &child);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x_.get(), game_, motifHints_, 0, 5, False, AnyPropertyType, &type, &format,
                               &count, &left, &data) == Success &&
            data != nullptr) {
            const auto* hints = reinterpret_cast<const long*>(data);
            if (format == 32 && count >= 3 && (hints[0] & kGivesFunctions) != 0) {
                look.functions = hints[1];
            }
            if (format == 32 && count >= 3 && (hints[0] & kGivesDecorations) != 0) {
                look.decorations = hints[2];
            }
        }
        if (data != nullptr) {
            XFree(data);
        }
        return look;
    }

private:
    // The _NET_WM_STATE requests the game sent the window manager about full screen.
    void TakeRequests() {
        XSync(x_.get(), False);
        while (XPending(x_.get()) > 0) {
            XEvent event;
            XNextEvent(x_.get(), &event);
            const XClientMessageEvent& message = event.xclient;
            if (event.type == ClientMessage && message.window == game_ &&
                message.message_type == netWmState_ &&
                (static_cast<Atom>(message.data.l[1]) == fullScreen_ ||
                 static_cast<Atom>(message.data.l[2]) == fullScreen_)) {
                fullScreenAsked_ = message.data.l[0] == 1;  // _NET_WM_STATE_ADD
            }
        }
    }

    testsupport::XConnection x_;
    Atom motifHints_;
    Atom netWmState_;
    Atom fullScreen_;
    ::Window game_ = 0;
    std::optional<bool> fullScreenAsked_;
};

class WindowStyleDisplayTest : public programrun::ClientRunTest {};

// A framed window offers only what its windowed style has: no maximise box.
TEST_F(WindowStyleDisplayTest, AltReturnLeavesFullScreenForAWindowWhollyOnTheDesktopAndComesBack) {
    const struct {
        const char* name;
        int width;
        int height;
        bool framed;  // windowed
        bool windowedAtTheStart;
    } cases[] = {
        {"the desktop's size", kScreenWidth, kScreenHeight, false, false},
        {"smaller than the desktop", 800, 600, true, false},
        {"smaller than the desktop, windowed at the start", 800, 600, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Place place = Prepare(c.windowedAtTheStart ? "windowed" : c.framed ? "framed" : "frameless");
        core::SettingsStore settings = Settings(place);
        settings.WriteString("Windowed", c.windowedAtTheStart ? "1" : "0");
        settings.WriteLong("mc5ScreenWidth", c.width);
        settings.WriteLong("mc5ScreenHeight", c.height);

        const std::optional<std::string> display = StartXServer();
        ASSERT_TRUE(display) << "no X server of the test's own";
        // Made before the client starts, as a desktop's window manager has it: SDL
        // writes a decorations hint only where the name exists.
        std::optional<Observer> watching(std::in_place, *display);
        Observer& observer = *watching;
        ASSERT_NE(observer.display(), nullptr);
        ASSERT_TRUE(testsupport::HasXTest(observer.display())) << "no XTest";

        // The client says when it drew its first frame at the log-on screen.
        int firstFrame[2] = {-1, -1};
        ASSERT_EQ(::pipe(firstFrame), 0);
        ::fcntl(firstFrame[0], F_SETFD, FD_CLOEXEC);
        std::vector<std::string> environment = LauncherEnvironment(place);
        environment.push_back("DISPLAY=" + *display);
        environment.push_back("HOLLOWMERE_FIRST_FRAME_FD=" + std::to_string(firstFrame[1]));
        Child client(LauncherCommandLine(12, false),
                     EnvironmentWith(environment, programrun::kForeignToTheClient), place.install, false,
                     firstFrame[1], ErrorsOf(place));
        ::close(firstFrame[1]);
        ASSERT_TRUE(client.Started());
        pollfd wait{firstFrame[0], POLLIN, 0};
        char done = 0;
        const bool drawn = ::poll(&wait, 1, 120000) == 1 && ::read(firstFrame[0], &done, 1) == 1;
        ::close(firstFrame[0]);
        ASSERT_TRUE(drawn) << "the log-on screen was never drawn\n" << Said(place);
        ASSERT_TRUE(testsupport::WaitUntil([&] { return observer.FindGame(); }, kGuard)) << "no game window";
        // Windowed: framed with the windowed style's functions alone, or frameless.
        const auto windowedStyle = [&c](const Look& look) {
            return c.framed ? look.Decorated() && look.OffersTheWindowedStyle() : !look.Decorated();
        };
        Look start = observer.LookNow();
        if (c.windowedAtTheStart) {
            EXPECT_TRUE(testsupport::WaitUntil(
                [&] {
                    start = observer.LookNow();
                    return start.OnTheScreen() && windowedStyle(start);
                },
                kGuard))
                << "windowed at the start: " << start.Text();
        } else {
            ASSERT_TRUE(start.viewable && (c.framed || start.CoversTheScreen()))
                << "full screen at the start: " << start.Text();
        }

        const struct {
            const char* keys;
            KeySym enter;
        } toggles[] = {
            {"Alt+Return", XK_Return},
            {"Alt+keypad Enter", XK_KP_Enter},
            {"Alt+Return again", XK_Return},
        };
        bool fullScreen = !c.windowedAtTheStart;
        for (const auto& toggle : toggles) {
            SCOPED_TRACE(toggle.keys);
            fullScreen = !fullScreen;
            ASSERT_NE(XKeysymToKeycode(observer.display(), toggle.enter), 0);
            observer.ToTheGame();
            testsupport::PressChord(observer.display(), {XK_Alt_L, toggle.enter});
            Look look;
            const auto expected = [&] {
                look = observer.LookNow();
                if (fullScreen) {
                    // Frameless before the switch; without a window manager nothing
                    // resizes it, so only the desktop's size covers the screen.
                    return look.fullScreenAsked == true && !look.Decorated() &&
                           (c.framed || look.CoversTheScreen());
                }
                return look.fullScreenAsked == false && windowedStyle(look) && look.x == 0 && look.y == 0 &&
                       look.width == c.width && look.height == c.height && look.OnTheScreen();
            };
            EXPECT_TRUE(testsupport::WaitUntil(expected, kGuard))
                << "the window after " << toggle.keys << ": " << look.Text() << "\n"
                << Said(place);
        }

        client.Signal(SIGTERM);
        const std::optional<int> status = client.Wait(60s);
        ASSERT_TRUE(status) << "the client did not end\n" << Said(place);
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Said(place);
        watching.reset();  // before its server goes
        xServer_.reset();
    }
}

}  // namespace
