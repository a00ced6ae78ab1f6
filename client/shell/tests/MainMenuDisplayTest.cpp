// The menu of the client's own window, through the whole program in-process
// on its real SDL window and FLTK dialogs, served by the game-server peer;
// the player's keys go through the X server. The Menu key opens the menu at
// the log-on screen and in the game; Escape closes it and the program goes
// on; About opens the About dialog and greys its item while it is open; Quit
// in the game asks, and leaving then stores the notepad's text. At the
// screen's bottom edge and last row the whole menu shows and stays put, and
// Quit can be clicked on the lower half of its row. An Alt chord types
// nothing in the chat line. A quit signal while a message box asks in the
// game ends the box and leaves as Quit does.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <SDL2/SDL.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client/ingame/InGameWindowList.h"
#include "client/shell/ClientApp.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/NoticeQueue.h"
#include "client/shell/SessionStates.h"
#include "client/shell/tests/ClientInstallation.h"
#include "client/shell/tests/ProgramEnvironment.h"
#include "client/ui/ConfirmDialog.h"
#include "client/ui/TextField.h"
#include "client/windows/chat/ChatWindow.h"
#include "client/windows/chat/InGameChat.h"
#include "client/windows/chat/InGameNotepad.h"
#include "client/windows/chat/NotepadWindow.h"
#include "client/windows/status/InGameToolbar.h"
#include "client/windows/status/ToolbarWindow.h"
#include "core/Md5.h"
#include "core/SettingsStore.h"
#include "platform/base/QuitSignal.h"
#include "platform/dialog/FltkDialogSystem.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/RecordingCalls.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "platform/window/MainWindow.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include "tests/support/display/XTestInput.h"
// clang-format on

// Mesa's GL driver, which SDL loads for a window made for OpenGL and unloads
// when the window closes its video, keeps one block for good. With the driver
// gone, only a full stack of that block still names a library that the leak
// suppressions know.
extern "C" const char* HmMoreAsanOptions() {
    return "fast_unwind_on_malloc=0";
}

namespace {

using namespace std::chrono_literals;
using testsupport::XConnection;

constexpr const char* kNotes = "the harbour at dawn";
constexpr const char* kHomePage = "https://orvandel.example/home";
// How long the player waits for the program at each step, and for all its
// steps together; then how long the program takes to end once the player is
// done or gave up. A loaded machine's run takes over a minute; a wait in vain
// says so well before the test's own time (300 s) is up.
constexpr auto kGuard = 120s;
constexpr auto kPlayTime = 150s;
constexpr auto kEndGuard = 45s;

// The player: real keys and pointer moves through the X server, on a
// connection of its own.
class Player {
public:
    Player() : x_(testsupport::OpenXConnection()) {}
    bool Connected() const { return x_ != nullptr; }

    // The game's window takes the focus, the pointer inside it.
    void ToTheGame(::Window game) {
        int rootX = 0;
        int rootY = 0;
        ::Window child = 0;
        XTranslateCoordinates(x_.get(), game, DefaultRootWindow(x_.get()), 300, 200, &rootX, &rootY, &child);
        pointerX_ = rootX;
        pointerY_ = rootY;
        XTestFakeMotionEvent(x_.get(), -1, rootX, rootY, CurrentTime);
        XSetInputFocus(x_.get(), game, RevertToPointerRoot, CurrentTime);
        XSync(x_.get(), False);
    }
    void Key(KeySym symbol) { testsupport::PressKey(x_.get(), symbol); }
    void Chord(std::initializer_list<KeySym> symbols) { testsupport::PressChord(x_.get(), symbols); }
    void Click(int x, int y) { testsupport::ClickAt(x_.get(), x, y); }

    // A borderless window more than a pixel wide, mapped with its corner at
    // the pointer: the menu.
    bool MenuShown() {
        return FindTopLevel([this](const testsupport::TopLevel& window) {
            return window.overrideRedirect && window.x == pointerX_ && window.y == pointerY_ &&
                   window.width > 1;
        });
    }
    bool WindowShown(const std::string& title) { return testsupport::WindowShown(x_.get(), title); }

private:
    bool FindTopLevel(const std::function<bool(const testsupport::TopLevel&)>& match) {
        return testsupport::FindTopLevel(x_.get(), match).has_value();
    }

    XConnection x_;
    int pointerX_ = 0;
    int pointerY_ = 0;
};

// The mapped top-level windows, by title ("a menu" for a borderless one): what
// the player saw when a step failed.
std::string ShownWindows() {
    const XConnection x = testsupport::OpenXConnection();
    std::string shown;
    if (x == nullptr) {
        return "no X connection";
    }
    (void)testsupport::FindTopLevel(x.get(), [&](const testsupport::TopLevel& window) {
        std::string title = window.overrideRedirect && window.width > 1 && window.height > 1 ? "a menu" : "";
        if (!window.overrideRedirect && !window.title.empty()) {
            title = '"' + window.title + '"';
        }
        if (!title.empty()) {
            shown += (shown.empty() ? "" : ", ") + title;
        }
        return false;
    });
    return shown.empty() ? "none" : shown;
}

class MainMenuDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        // ./test always gives display tests an X display: without one they fail.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
        const XConnection x = testsupport::OpenXConnection();
        ASSERT_NE(x, nullptr);
        ASSERT_TRUE(testsupport::HasXTest(x.get())) << "no XTest";

        // A window the test looks at may go between the listing and the look.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        ASSERT_NO_FATAL_FAILURE(programtest::EnterClientInstallation(install_.path(), previousFolder_));
        testsupport::WriteFile(install_.path() / "Help" / "Internet" / "homepage.url",
                               std::string("[InternetShortcut]\r\nURL=") + kHomePage + "\r\n");
        core::SettingsStore settings(platform::Registry::InFolder(registry_.path()));
        settings.SetProductName("Orvandel (CLIENT)");
        settings.WriteString("Version Major", "4");
        settings.WriteString("Version Minor", "818");
        settings.WriteString("InstallationFolder", install_.path().string());
        ASSERT_TRUE(core::MD5HexString(digest_, "orvandel", sizeof digest_));

        script_ = std::make_unique<peers::NegotiationScript>(peers::NegotiationScript::Settings{});
        peer_ = peers::StartOnGamePort(static_cast<int>(::getpid()) + 470);
        ASSERT_NE(peer_, nullptr);
        script_->AttachTo(*peer_);
        dialogs_ = platform::FltkDialogSystem::Open();
        ASSERT_NE(dialogs_, nullptr);
    }
    void TearDown() override {
        peer_.reset();
        ASSERT_EQ(::chdir(previousFolder_.c_str()), 0);
    }

    // The whole program, started as the launcher starts it, while `play`
    // plays the player's part on a thread of its own.
    std::int32_t RunClient(bool autoLogon, const std::function<void(Player&)>& play) {
        const std::string serverId = std::to_string(peer_->port() - 1999);
        client::ClientEnvironment environment;
        environment.arguments = programtest::LauncherArguments(serverId, "7", autoLogon);
        environment.dialogs = dialogs_.get();
        environment.registry = platform::Registry::InFolder(registry_.path());
        environment.secretsFolder = secrets_.str();
        environment.takeEnvironment = [this](const char*) -> std::optional<std::string> {
            return std::string(digest_);
        };
        environment.makeWindow = [this](const platform::SdlWindowOptions& options, std::string& error) {
            auto window = platform::CreateSdlMainWindow(options, error);
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (window != nullptr &&
                SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window->NativeHandle()), &info) == SDL_TRUE &&
                info.subsystem == SDL_SYSWM_X11) {
                gameWindow_ = info.info.x11.window;
            }
            return window;
        };
        environment.createDirect3D = backend_.Creator();
        environment.launcher = &launcher_;
        environment.systemFigures = programtest::PassingMachine();
        environment.onPass = [this](client::MirelUI& application) { Watch(application); };

        started_ = std::chrono::steady_clock::now();
        lastPass_ = started_;
        std::thread player([this, &play] {
            Player hand;
            if (!hand.Connected()) {
                Fail("the player has no X connection");
            } else if (!WaitUntil([this] { return gameWindow_ != 0 && passes_ > 0; })) {
                Fail("the program never ran its main loop");
            } else {
                play(hand);
            }
            // Done, the program ends of itself.
            if (Failure().empty() && !testsupport::WaitUntil([this] { return ended_.load(); }, kEndGuard)) {
                Fail("the program did not end after the player's last step");
            }
            if (!Failure().empty()) {
                // A menu left up is closed, so that the program can end.
                if (hand.Connected() && hand.MenuShown()) {
                    hand.Key(XK_Escape);
                }
                giveUp_ = true;
                // As a quit signal: a menu or message box that waits for the
                // player ends too, and the main loop leaves.
                platform::RequestQuitFromSignal();
                if (!testsupport::WaitUntil([this] { return ended_.load(); }, kEndGuard)) {
                    std::fprintf(stderr, "the program did not end after a quit signal either; gave up\n");
                    std::_Exit(1);
                }
            }
        });
        const std::int32_t result = client::ClientWinMain(environment);
        ended_ = true;
        giveUp_ = true;
        player.join();
        platform::ClearQuitSignal();
        return result;
    }

    // One main-loop pass: what the program shows, for the player to see.
    void Watch(client::MirelUI& application) {
        client::GameSession& session = *application.Session();
        const std::int32_t state = session.CurrentState();
        if (visited_.empty() || visited_.back() != state) {
            visited_.push_back(state);
            stateSince_ = passes_;
        }
        state_ = state;
        ++passes_;
        lastPass_ = std::chrono::steady_clock::now();
        if (state == client::kStateLogos) {
            session.DispatchInput(0);  // cuts each logo after its first half second
        }
        if (state == client::kStateRun && passes_ - stateSince_ == 4) {
            session.ExecuteSlashCommand("/notepad", 0);
            auto* notepad = session.Windows().Find<client::InGameNotepad>();
            if (notepad != nullptr && notepad->Window() != nullptr) {
                notepad->Window()->Text().SetText(kNotes);
                notesWritten_ = true;
            }
        }
        if (state == client::kStateRun && askAboutTheSky_ && !skyAsked_) {
            // The sky's reload fails while the device makes no index buffers: a box asks
            // whether to try again, inside this pass, as the console command's own does.
            skyAsked_ = true;
            backend_.Fail(platform::RecordingFault{platform::CallKindOf<platform::CreateIndexBufferCall>(),
                                                   platform::E_FAIL,
                                                   platform::RecordingFault::kAlways,
                                                   0,
                                                   {}});
            session.ExecuteSlashCommand("/dd rlds", 0);
            backend_.ClearFaults();
        }
        if (state == client::kStateRun) {
            auto* toolbar = session.Windows().Find<client::InGameToolbar>();
            client::ToolbarWindow* window = toolbar != nullptr ? toolbar->Window() : nullptr;
            asking_ = window != nullptr && window->GetDialog() != nullptr && window->GetDialog()->IsVisible();
        }
        if (state == client::kStateRun && chatWanted_) {
            auto* chat = static_cast<client::InGameChat*>(session.Services().chat.get());
            if (chat != nullptr && chat->Window() != nullptr) {
                if (!chatFocused_) {
                    chat->FocusInput();
                    chatFocused_ = true;
                }
                const std::lock_guard<std::mutex> lock(mutex_);
                chatText_ = chat->Window()->MessageField().GetText();
            }
        }
        if (client::NoticeQueue* notices = application.Notices()) {
            const std::u16string shown = notices->ShownText();
            const std::lock_guard<std::mutex> lock(mutex_);
            notice_.assign(shown.begin(), shown.end());
        }
        if (giveUp_ || leave_) {
            client::gForcedQuitSignal = 1;  // the player failed (the checks below say why) or is done
        }
    }
    // The notice on screen in the last pass.
    std::string Notice() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return notice_;
    }

    // Said at once, with where the program was: a program that then does
    // not end still leaves the reason in the test's output.
    void Fail(const std::string& what) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_.empty()) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        const auto seconds = [now](std::chrono::steady_clock::time_point since) {
            return std::chrono::duration<double>(now - since).count();
        };
        char where[160] = {};
        std::snprintf(where, sizeof where,
                      " (after %.1f s; the program in state %d, %d main-loop passes, the last %.1f s ago;"
                      " windows shown: ",
                      seconds(started_), static_cast<int>(state_), static_cast<int>(passes_),
                      seconds(lastPass_.load()));
        failure_ = what + where + ShownWindows() + ")";
        std::fprintf(stderr, "the player: %s\n", failure_.c_str());
    }
    std::string Failure() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return failure_;
    }

    // True once `test` holds; false when the guard, or the player's time,
    // ran out.
    bool WaitUntil(const std::function<bool()>& test, std::chrono::milliseconds guard = kGuard) const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            started_ + kPlayTime - std::chrono::steady_clock::now());
        return testsupport::WaitUntil(test, std::clamp(left, 0ms, guard));
    }

    // The Menu key in the game's window; false when no menu showed.
    bool OpenMenu(Player& hand) {
        hand.ToTheGame(gameWindow_);
        hand.Key(XK_Menu);
        return WaitUntil([&hand] { return hand.MenuShown(); }, 20s);
    }
    // Quit, the menu's last item; false when no menu showed.
    bool ChooseQuit(Player& hand) {
        if (!OpenMenu(hand)) {
            return false;
        }
        hand.Key(XK_Up);
        hand.Key(XK_Return);
        return true;
    }
    bool MenuGone(Player& hand) {
        return WaitUntil([&hand] { return !hand.MenuShown(); }, 20s);
    }
    // The log-on screen is up and the main loop goes on there.
    bool AtTheLogOnScreen() {
        return WaitUntil([this] { return state_ == client::kStateLogon; }) && GoesOn(client::kStateLogon);
    }
    // The main loop goes on in `state` for a good number of passes.
    bool GoesOn(std::int32_t state) {
        const int from = passes_;
        return WaitUntil([this, from] { return passes_ > from + 20; }, 30s) && state_ == state;
    }
    // The menu opened at the screen's bottom, Quit clicked from its last row (below).
    bool ClickQuitAtTheScreensBottom(Player& hand, std::int32_t state);
    // Quit's question in the game, answered yes; `unasked` when none came.
    void AnswerTheQuitQuestionYes(Player& hand, const std::string& unasked) {
        if (!WaitUntil([this] { return asking_.load(); }, 30s)) {
            return Fail(unasked);
        }
        hand.ToTheGame(gameWindow_);
        hand.Key(XK_y);
    }
    // The program ended inside the game, after the question's yes, and stored
    // what leaving the game stores.
    void ExpectTheProgramEndedInTheGameStoringTheNotes(std::int32_t result) {
        ASSERT_EQ(Failure(), "");
        EXPECT_EQ(result, 0);
        EXPECT_EQ(visited_.back(), client::kStateRun);
        ExpectTheNotesStored();
    }
    // What leaving the game stores: the notepad's text, and the tutorial ended.
    void ExpectTheNotesStored() {
        core::SettingsStore settings(platform::Registry::InFolder(registry_.path()));
        settings.SetProductName("Orvandel (CLIENT)");
        char notes[core::SettingsStore::kReadStringSize] = {};
        ASSERT_TRUE(settings.ReadString("NotepadContent", notes));
        EXPECT_STREQ(notes, kNotes);
        EXPECT_EQ(settings.ReadLong("mc5InteractiveTutorialEnable", 0, 1, -1), 0);
    }

    testsupport::TempDir install_;
    testsupport::TempDir registry_;
    testsupport::TempDir secrets_;
    char digest_[33] = {};
    std::string previousFolder_;
    std::unique_ptr<peers::NegotiationScript> script_;
    std::unique_ptr<peers::GameServerPeer> peer_;
    std::unique_ptr<platform::FltkDialogSystem> dialogs_;
    platform::RecordingBackend backend_;
    platform::RecordingProcessLauncher launcher_;
    // The web pages open in a stand-in browser, whatever the machine has.
    testsupport::PrivateDesktop desktop_;
    const std::string browser_ = desktop_.AddBrowser();
    std::atomic<::Window> gameWindow_{0};
    std::atomic<int> passes_{0};
    std::atomic<std::int32_t> state_{-1};
    std::atomic<bool> notesWritten_{false};
    std::atomic<bool> asking_{false};
    std::atomic<bool> askAboutTheSky_{false};
    bool skyAsked_ = false;
    std::atomic<bool> giveUp_{false};
    std::atomic<bool> ended_{false};
    std::chrono::steady_clock::time_point started_;
    std::atomic<std::chrono::steady_clock::time_point> lastPass_{};
    std::atomic<bool> leave_{false};
    std::atomic<bool> chatWanted_{false};
    std::atomic<bool> chatFocused_{false};
    std::u16string chatText_;
    std::vector<std::int32_t> visited_;
    int stateSince_ = 0;
    std::mutex mutex_;
    std::string failure_;
    std::string notice_;
};

TEST_F(MainMenuDisplayTest, InTheGameEscapeClosesTheMenuAndQuitAsksThenStoresTheNotes) {
    const std::int32_t result = RunClient(true, [this](Player& hand) {
        if (!WaitUntil([this] { return notesWritten_.load(); })) {
            return Fail("the client never entered the game");
        }
        if (!OpenMenu(hand)) {
            return Fail("the Menu key opened no menu");
        }
        hand.Key(XK_Escape);
        if (!MenuGone(hand)) {
            return Fail("Escape left the menu up");
        }
        if (!GoesOn(client::kStateRun)) {
            return Fail("the game did not go on after Escape");
        }
        // Quit, the menu's last item.
        if (!ChooseQuit(hand)) {
            return Fail("the Menu key opened no menu the second time");
        }
        if (!MenuGone(hand)) {
            return Fail("choosing Quit left the menu up");
        }
        AnswerTheQuitQuestionYes(hand, "Quit asked nothing");
    });
    ExpectTheProgramEndedInTheGameStoringTheNotes(result);
}

TEST_F(MainMenuDisplayTest, AtTheLogOnScreenAboutOpensAndGreysItsItemAndQuitEnds) {
    const std::int32_t result = RunClient(false, [this](Player& hand) {
        if (!AtTheLogOnScreen()) {
            return Fail("the client never showed the log-on screen");
        }
        if (!OpenMenu(hand)) {
            return Fail("the Menu key opened no menu");
        }
        hand.Key(XK_Escape);
        if (!MenuGone(hand) || !GoesOn(client::kStateLogon)) {
            return Fail("Escape did not close the menu and go back to the log-on screen");
        }
        // About, the first item.
        if (!OpenMenu(hand)) {
            return Fail("the Menu key opened no menu the second time");
        }
        hand.Key(XK_Down);
        hand.Key(XK_Return);
        if (!MenuGone(hand) || !WaitUntil([&hand] { return hand.WindowShown("About Orvandel"); }, 30s)) {
            return Fail("About opened no About dialog");
        }
        // The first item that can be chosen is now the home page.
        if (!OpenMenu(hand)) {
            return Fail("the Menu key opened no menu over the About dialog");
        }
        hand.Key(XK_Down);
        hand.Key(XK_Return);
        if (!MenuGone(hand) || !WaitUntil([this] { return !launcher_.requests().empty(); }, 30s)) {
            return Fail("the first item open to choice was not the home page");
        }
        // Quit, the last item: at the log-on screen nothing is asked.
        if (!ChooseQuit(hand)) {
            return Fail("the Menu key opened no menu the fourth time");
        }
    });
    ASSERT_EQ(Failure(), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(visited_.back(), client::kStateLogon);
    const std::vector<platform::SpawnRequest> launched = launcher_.requests();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].program, browser_);
    EXPECT_EQ(launched[0].arguments.back(), kHomePage);
}

// "/wh", Alt+E, Alt+X, Alt+1, "o" in the chat line: the chords are system
// keys and type nothing, so the line reads "/who".
TEST_F(MainMenuDisplayTest, InTheGameAltChordsTypeNothingInTheChatLine) {
    const std::int32_t result = RunClient(true, [this](Player& hand) {
        if (!WaitUntil([this] { return notesWritten_.load(); })) {
            return Fail("the client never entered the game");
        }
        chatWanted_ = true;
        if (!WaitUntil([this] { return chatFocused_.load(); }, 30s)) {
            return Fail("the game has no chat line");
        }
        hand.ToTheGame(gameWindow_);
        for (const KeySym key : {XK_slash, XK_w, XK_h}) {
            hand.Key(key);
        }
        hand.Chord({XK_Alt_L, XK_e});
        hand.Chord({XK_Alt_L, XK_x});
        hand.Chord({XK_Alt_L, XK_1});
        hand.Key(XK_o);
        const auto line = [this] {
            const std::lock_guard<std::mutex> lock(mutex_);
            return chatText_;
        };
        if (!WaitUntil([&line] { return line() == u"/who"; }, 30s)) {
            const std::u16string seen = line();
            return Fail("the chat line reads \"" + std::string(seen.begin(), seen.end()) + "\"");
        }
        leave_ = true;
    });
    ASSERT_EQ(Failure(), "");
    EXPECT_EQ(result, 0);
}

TEST_F(MainMenuDisplayTest, WithoutABrowserTheHomePageItemShowsTheNotice) {
    // The desktop no longer names a program for web pages.
    std::filesystem::remove(desktop_.configHome() / "mimeapps.list");
    const std::int32_t result = RunClient(false, [this](Player& hand) {
        if (!AtTheLogOnScreen()) {
            return Fail("the client never showed the log-on screen");
        }
        // The home page, the item after About.
        if (!OpenMenu(hand)) {
            return Fail("the Menu key opened no menu");
        }
        hand.Key(XK_Down);
        hand.Key(XK_Down);
        hand.Key(XK_Return);
        if (!MenuGone(hand) ||
            !WaitUntil(
                [this] {
                    return Notice() ==
                           "Cannot locate your web browser. Please check it is installed correctly";
                },
                30s)) {
            return Fail("the home page without a browser showed no notice, only \"" + Notice() + "\"");
        }
        if (!ChooseQuit(hand)) {
            return Fail("the Menu key opened no menu the second time");
        }
    });
    ASSERT_EQ(Failure(), "");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(launcher_.requests().empty());
}

// A window's rectangle on the root window.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Holds(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The menu wherever it opened: a mapped borderless top-level window larger
// than the one-pixel window it opens from.
std::optional<Box> ShownMenu(Display* display) {
    const std::optional<testsupport::TopLevel> menu = testsupport::ShownMenu(display);
    if (!menu) {
        return std::nullopt;
    }
    return Box{menu->x, menu->y, menu->width, menu->height};
}

std::optional<Box> RootBox(Display* display, ::Window window) {
    XWindowAttributes a{};
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (XGetWindowAttributes(display, window, &a) == 0 ||
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) == 0) {
        return std::nullopt;
    }
    return Box{x, y, a.width, a.height};
}

std::vector<::Window> ChildrenOf(Display* display, ::Window window) {
    ::Window rootReturn = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    std::vector<::Window> list;
    if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) != 0 && children != nullptr) {
        list.assign(children, children + count);
        XFree(children);
    }
    return list;
}

// The mapped window whose title begins with `title`: a top-level window, or
// one a window manager framed.
::Window NamedWindow(Display* display, const std::string& title) {
    const auto named = [display, &title](::Window window) {
        XWindowAttributes a{};
        char* name = nullptr;
        bool match = false;
        if (XGetWindowAttributes(display, window, &a) != 0 && a.map_state == IsViewable &&
            XFetchName(display, window, &name) != 0 && name != nullptr) {
            match = std::string(name).rfind(title, 0) == 0;
            XFree(name);
        }
        return match;
    };
    for (const ::Window top : ChildrenOf(display, DefaultRootWindow(display))) {
        if (named(top)) {
            return top;
        }
        for (const ::Window inner : ChildrenOf(display, top)) {
            if (named(inner)) {
                return inner;
            }
        }
    }
    return 0;
}

// Where a window stands among the root's children, bottom first (its frame's
// place under a window manager); -1 when it is gone.
int StackPlace(Display* display, ::Window window) {
    const ::Window root = DefaultRootWindow(display);
    for (::Window at = window; at != 0;) {
        ::Window rootReturn = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, at, &rootReturn, &parent, &children, &count) == 0) {
            return -1;
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root) {
            const std::vector<::Window> tops = ChildrenOf(display, root);
            for (std::size_t i = 0; i < tops.size(); ++i) {
                if (tops[i] == at) {
                    return static_cast<int>(i);
                }
            }
            return -1;
        }
        at = parent;
    }
    return -1;
}

// The screen's pixel at (x, y) as 0xRRGGBB.
std::optional<unsigned long> ScreenPixel(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// FLTK has highlighted the menu's row at height `y`: its left margin shows
// the selection colour.
bool RowHighlighted(Display* display, const Box& menu, int y) {
    const unsigned long selection = Fl::get_color(FL_SELECTION_COLOR) >> 8;
    for (int x = menu.x + 2; x < menu.x + 6; ++x) {
        if (ScreenPixel(display, x, y) == selection) {
            return true;
        }
    }
    return false;
}

// With the game's window in the screen's bottom-right corner, in `state`, the
// Menu key with the pointer at the bottom edge, in the corner and on the
// screen's last row opens the whole menu on the screen, above and left of the
// pointer where it must. The pointer moved onto Quit, the last row, leaves the
// menu where it opened (FLTK moves a menu whose highlighted row it counts at
// or past the edge). The last menu, opened from the last row, is closed by a
// click on the lower half of Quit's row, the others by Escape. False after a
// Fail.
bool MainMenuDisplayTest::ClickQuitAtTheScreensBottom(Player& hand, std::int32_t state) {
    const XConnection own = testsupport::OpenXConnection();
    Display* const d = own.get();
    const int screenWidth = DisplayWidth(d, DefaultScreen(d));
    const int screenHeight = DisplayHeight(d, DefaultScreen(d));
    const std::optional<Box> before = RootBox(d, gameWindow_);
    if (!before || before->width > screenWidth || before->height > screenHeight) {
        Fail("the game's window is not on the screen whole");
        return false;
    }
    // The game's bottom edge is the screen's, as when it fills the screen.
    const int left = screenWidth - before->width;
    const int top = screenHeight - before->height;
    XMoveWindow(d, gameWindow_, left, top);
    XSync(d, False);
    if (!WaitUntil(
            [&] {
                const std::optional<Box> at = RootBox(d, gameWindow_);
                return at && at->x == left && at->y == top;
            },
            30s) ||
        !GoesOn(state)) {
        Fail("the game's window did not move to the screen's corner");
        return false;
    }
    struct Spot {
        const char* name;
        int x;
        int y;
        bool left;  // no room right of the pointer
    };
    const Spot spots[] = {
        {"the bottom edge", left + before->width / 2, screenHeight - 3, false},
        {"the bottom-right corner", screenWidth - 3, screenHeight - 3, true},
        {"the last row's corner", screenWidth - 1, screenHeight - 1, true},
        {"the last row", left + before->width / 2, screenHeight - 1, false},
    };
    for (const Spot& spot : spots) {
        XTestFakeMotionEvent(d, -1, spot.x, spot.y, CurrentTime);
        XSetInputFocus(d, gameWindow_, RevertToPointerRoot, CurrentTime);
        XSync(d, False);
        hand.Key(XK_Menu);
        std::optional<Box> menu;
        if (!WaitUntil([&] { return (menu = ShownMenu(d)).has_value(); }, 20s)) {
            Fail(std::string("the Menu key opened no menu at ") + spot.name);
            return false;
        }
        const std::string where = std::string(" at ") + spot.name + ": menu at (" + std::to_string(menu->x) +
                                  ", " + std::to_string(menu->y) + ") " + std::to_string(menu->width) +
                                  " x " + std::to_string(menu->height);
        // A menu left up is closed, so that the program can end.
        const auto failWithMenuUp = [&](const std::string& what) {
            hand.Key(XK_Escape);
            Fail(what + where);
            return false;
        };
        if (menu->x < 0 || menu->y < 0 || menu->x + menu->width > screenWidth ||
            menu->y + menu->height > screenHeight) {
            return failWithMenuUp("the menu ran off the screen");
        }
        if (menu->y + menu->height > spot.y || (spot.left && menu->x + menu->width > spot.x)) {
            return failWithMenuUp("the menu did not open above and beside the pointer");
        }
        // The pointer onto the lower half of Quit, the last row, as a player's
        // would, until FLTK highlights it.
        const int quitX = menu->x + menu->width / 2;
        const int quitY = menu->y + menu->height - 4;
        XTestFakeMotionEvent(d, -1, quitX, quitY, CurrentTime);
        XSync(d, False);
        std::optional<Box> now;
        const auto moved = [&] { return now && (now->x != menu->x || now->y != menu->y); };
        if (!WaitUntil(
                [&] {
                    now = ShownMenu(d);
                    return moved() || RowHighlighted(d, *menu, menu->y + menu->height - 8);
                },
                20s)) {
            return failWithMenuUp("FLTK never highlighted Quit under the pointer");
        }
        if (moved()) {
            return failWithMenuUp("the menu moved to (" + std::to_string(now->x) + ", " +
                                  std::to_string(now->y) + ") when the pointer reached Quit");
        }
        if (&spot != &spots[std::size(spots) - 1]) {
            hand.Key(XK_Escape);
            if (!WaitUntil([d] { return !ShownMenu(d).has_value(); }, 20s) || !GoesOn(state)) {
                Fail("Escape did not close the menu" + where);
                return false;
            }
            continue;
        }
        hand.Click(quitX, quitY);
        if (!WaitUntil([d] { return !ShownMenu(d).has_value(); }, 20s)) {
            return failWithMenuUp("a click on the lower half of Quit left the menu up");
        }
    }
    return true;
}

TEST_F(MainMenuDisplayTest, AtTheScreensBottomEdgeAndCornerTheWholeMenuShowsAndQuitCanBeClicked) {
    const std::int32_t result = RunClient(false, [this](Player& hand) {
        if (!AtTheLogOnScreen()) {
            return Fail("the client never showed the log-on screen");
        }
        // At the log-on screen Quit asks nothing.
        (void)ClickQuitAtTheScreensBottom(hand, client::kStateLogon);
    });
    ASSERT_EQ(Failure(), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(visited_.back(), client::kStateLogon);
}

TEST_F(MainMenuDisplayTest, InTheGameQuitClickedFromTheScreensLastRowAsksThenStoresTheNotes) {
    const std::int32_t result = RunClient(true, [this](Player& hand) {
        if (!WaitUntil([this] { return notesWritten_.load(); })) {
            return Fail("the client never entered the game");
        }
        if (!ClickQuitAtTheScreensBottom(hand, client::kStateRun)) {
            return;
        }
        AnswerTheQuitQuestionYes(hand, "Quit clicked from the screen's last row asked nothing");
    });
    ExpectTheProgramEndedInTheGameStoringTheNotes(result);
}

// About belongs to the game's window: a click on the game while it is open
// leaves it shown and in front, which a window manager keeps for a transient.
TEST_F(MainMenuDisplayTest, AboutStaysInFrontOfTheGameWhenTheGameIsClicked) {
    const std::int32_t result = RunClient(false, [this](Player& hand) {
        if (!AtTheLogOnScreen()) {
            return Fail("the client never showed the log-on screen");
        }
        const XConnection own = testsupport::OpenXConnection();
        Display* const d = own.get();
        if (!OpenMenu(hand)) {
            return Fail("the Menu key opened no menu");
        }
        hand.Key(XK_Down);
        hand.Key(XK_Return);
        ::Window about = 0;
        if (!MenuGone(hand) ||
            !WaitUntil([&] { return (about = NamedWindow(d, "About Orvandel")) != 0; }, 30s)) {
            return Fail("About opened no About dialog");
        }
        ::Window owner = 0;
        if (XGetTransientForHint(d, about, &owner) == 0 || owner != gameWindow_) {
            return Fail("About is not the transient of the game's window");
        }
        const std::optional<Box> aboutBox = RootBox(d, about);
        const std::optional<Box> game = RootBox(d, gameWindow_);
        if (!aboutBox || !game) {
            return Fail("About or the game's window went");
        }
        // A point of the game's window that About does not cover.
        const int inset = 10;
        const std::pair<int, int> corners[] = {
            {game->x + inset, game->y + inset},
            {game->x + game->width - inset, game->y + inset},
            {game->x + inset, game->y + game->height - inset},
            {game->x + game->width - inset, game->y + game->height - inset},
        };
        const auto outside =
            std::find_if(std::begin(corners), std::end(corners),
                         [&](const std::pair<int, int>& p) { return !aboutBox->Holds(p.first, p.second); });
        if (outside == std::end(corners)) {
            return Fail("About covers the game's window");
        }
        hand.Click(outside->first, outside->second);
        if (!GoesOn(client::kStateLogon)) {
            return Fail("the log-on screen did not go on after the click");
        }
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, about, &a) == 0 || a.map_state != IsViewable) {
            return Fail("About is no longer shown after a click on the game");
        }
        const int aboutPlace = StackPlace(d, about);
        const int gamePlace = StackPlace(d, gameWindow_);
        if (aboutPlace < 0 || gamePlace < 0 || aboutPlace < gamePlace) {
            return Fail("About went behind the game after a click on it");
        }
        // Quit, the menu's last item.
        if (!ChooseQuit(hand)) {
            return Fail("the Menu key opened no menu over the About dialog");
        }
    });
    ASSERT_EQ(Failure(), "");
    EXPECT_EQ(result, 0);
}

// The desktop's session ends while a message box asks in the game: the quit signal ends the box
// with its safe answer, without any further input, asks nothing more (no second box, not the
// question Quit asks), and the program leaves the game as it does for the signal in the main loop.
TEST_F(MainMenuDisplayTest, InTheGameAQuitSignalEndsTheAskingMessageBoxAndLeavesStoringTheNotes) {
    platform::InstallQuitSignalHandlers();
    const std::int32_t result = RunClient(true, [this](Player& hand) {
        if (!WaitUntil([this] { return notesWritten_.load(); })) {
            return Fail("the client never entered the game");
        }
        askAboutTheSky_ = true;
        if (!WaitUntil([&hand] { return hand.WindowShown("Impending Doom"); }, 30s)) {
            return Fail("no box asked about the sky");
        }
        ::kill(::getpid(), SIGTERM);
        // Left alone, the box waits for the player for good.
        if (!WaitUntil([this] { return giveUp_.load(); }, 10s)) {
            std::fprintf(stderr, "the quit signal left the box up\n");
            std::_Exit(1);
        }
    });
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::signal(signal, SIG_DFL);
    }
    platform::ClearQuitSignal();
    ASSERT_EQ(Failure(), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(visited_.back(), client::kStateRun);
    EXPECT_FALSE(asking_) << "the program asked whether to leave";
    ExpectTheNotesStored();
}

}  // namespace
