// The real client on an X server of its own, with other programs there
// (tests/support's clipboard peers): one that reads the desktop's clipboard,
// ones that own it with a text or own it and never answer, and a stand-in of
// the desktop's clipboard manager. In the game, the chat line's Ctrl+C and
// Ctrl+X and a right-click on a chat line give other programs the text, also
// while the game's menu is up; Ctrl+V in the chat line and the notepad takes
// another program's text, and a paste from an owner that never answers gives
// nothing while the next keys land. "Copy above to clipboard" on the
// start-up failure dialog gives the text while the dialog is up; and the
// last copy outlives the client in the clipboard manager. A request from a
// program that is gone before the answer, for PRIMARY (a word the player
// selected in a dialog's text) or CLIPBOARD, ends nothing, in the game and
// with the failure dialog up.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/program/tests/ClientRun.h"
#include "core/SettingsStore.h"
#include "tests/support/WaitUntil.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <X11/keysym.h>
#include "tests/support/display/ClipboardPeers.h"
#include "tests/support/display/XTestInput.h"
// clang-format on

namespace {

using namespace std::chrono_literals;
using programrun::Child;
using programrun::EnvironmentWith;
using testsupport::ClipboardManager;
using testsupport::ClipboardOwner;
using testsupport::ClipboardReader;

// Another program's text, as UTF-8: "Grüße".
const std::string kPasted =
    "Gr\xC3\xBC\xC3\x9F"
    "e";

// How long the test waits for the client to follow a key or a click.
constexpr auto kGuard = 30s;

// Where the notepad is put (its settings), and its text field inside it.
constexpr int kNotepadX = 400;
constexpr int kNotepadY = 120;
constexpr int kNotepadFieldX = 40;
constexpr int kNotepadFieldY = 40;
// A line of the chat pane in the game at 1024 x 768: the third console line.
constexpr int kChatLineX = 200;
constexpr int kChatLineY = 700;

// The player agreement an upgraded client shows before it connects, and a point in its text's first
// word, "ORVANDEL"; its Accept button.
constexpr const char* kAgreementTitle = "Orvandel - upgraded client";
constexpr int kAgreementWordX = 40;
constexpr int kAgreementWordY = 20;
constexpr int kAcceptX = 140;
constexpr int kAcceptY = 367;
// The start-up failure dialog, and a point in its text's first word, "Startup".
constexpr const char* kFailureTitle = "Orvandel: Startup failure";
constexpr int kFailureWordX = 40;
constexpr int kFailureWordY = 36;

// The player on the client's display: keys and clicks through XTest.
class Player {
public:
    explicit Player(const std::string& display) : x_(XOpenDisplay(display.c_str()), &XCloseDisplay) {}
    Display* display() const { return x_.get(); }

    bool ToTheGame() { return testsupport::FocusTheGame(x_.get()); }
    // NOTE: SDL takes a key's release as a repeat when the same key is pressed again within
    // 2 ms, which XTest's instant keys do while the game is busy (a paste that waits): the
    // player's keys come a few milliseconds apart.
    void Key(KeySym symbol) {
        testsupport::PressKey(x_.get(), symbol);
        std::this_thread::sleep_for(kKeyGap);
    }
    void Chord(std::initializer_list<KeySym> symbols) {
        std::vector<KeyCode> codes;
        for (const KeySym symbol : symbols) {
            codes.push_back(XKeysymToKeycode(x_.get(), symbol));
            Fake(codes.back(), True);
        }
        for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
            Fake(*code, False);
        }
    }
    void Control(KeySym letter) { Chord({XK_Control_L, letter}); }
    // Lower-case letters, digits, blanks and '/'.
    void Type(const std::string& text) {
        for (const char c : text) {
            Key(c == ' ' ? XK_space : c == '/' ? XK_slash : static_cast<KeySym>(c));
        }
    }
    // The game reads the buttons once a frame: the player holds a button down a little.
    void Click(int x, int y, unsigned int button = Button1) {
        XTestFakeMotionEvent(x_.get(), -1, x, y, CurrentTime);
        XTestFakeButtonEvent(x_.get(), button, True, CurrentTime);
        XSync(x_.get(), False);
        std::this_thread::sleep_for(kButtonHold);
        XTestFakeButtonEvent(x_.get(), button, False, CurrentTime);
        XSync(x_.get(), False);
    }
    // In a dialog's text it selects the word under the pointer.
    void DoubleClick(int x, int y) {
        Click(x, y);
        Click(x, y);
    }

private:
    static constexpr auto kKeyGap = std::chrono::milliseconds(10);
    static constexpr auto kButtonHold = std::chrono::milliseconds(150);
    void Fake(KeyCode code, Bool press) {
        XTestFakeKeyEvent(x_.get(), code, press, CurrentTime);
        XSync(x_.get(), False);
        std::this_thread::sleep_for(kKeyGap);
    }

    testsupport::XConnection x_;
};

// The clipboard's text once it reads `expected` (another program asks again and again).
std::string ReadUntil(ClipboardReader& reader, const std::string& expected) {
    std::string last = "(nothing)";
    (void)testsupport::WaitUntil(
        [&] {
            const std::optional<std::string> read = reader.Read("UTF8_STRING", 5s);
            last = read.value_or("(nothing)");
            return read == expected;
        },
        kGuard);
    return last;
}

class ClipboardDisplayTest : public programrun::ClientRunTest {
protected:
    // The client, started by the launcher's command line on the test's X server.
    void Start(std::optional<Child>& client, const Place& place, const std::string& display, bool inTheGame,
               const std::vector<std::string>& more = {}) {
        std::vector<std::string> environment = LauncherEnvironment(place);
        environment.push_back("DISPLAY=" + display);
        environment.insert(environment.end(), more.begin(), more.end());
        client.emplace(LauncherCommandLine(inTheGame ? serverNumber_ : 12, inTheGame),
                       EnvironmentWith(environment, programrun::kForeignToTheClient), place.install, false,
                       -1, ErrorsOf(place));
    }

    // The dialog titled `title` once it shows; a message box that comes first is answered with Return.
    static std::optional<testsupport::TopLevel> WaitForDialog(Player& player, const std::string& title) {
        std::optional<testsupport::TopLevel> dialog;
        (void)testsupport::WaitUntil(
            [&] {
                ::Window box = 0;
                dialog =
                    testsupport::FindTopLevel(player.display(), [&](const testsupport::TopLevel& window) {
                        if (window.overrideRedirect || window.title.empty()) {
                            return false;
                        }
                        const bool match = window.title == title;
                        box = match ? 0 : window.window;
                        return match;
                    });
                if (!dialog && box != 0) {
                    XSetInputFocus(player.display(), box, RevertToPointerRoot, CurrentTime);
                    player.Key(XK_Return);
                }
                return dialog.has_value();
            },
            120s);
        return dialog;
    }
};

TEST_F(ClipboardDisplayTest, InTheGameTheChatLineAndTheNotepadShareTheDesktopsClipboard) {
    const Place place = Prepare("game");
    {
        core::SettingsStore settings = Settings(place);
        settings.WriteLong("NotepadWindowVisible", 1);
        settings.WriteLong("NotepadWindowXPos", kNotepadX);
        settings.WriteLong("NotepadWindowYPos", kNotepadY);
        settings.WriteString("NotepadContent", "note");
    }
    const std::optional<std::string> display = StartXServer();
    ASSERT_TRUE(display) << "no X server of the test's own";
    ASSERT_NO_FATAL_FAILURE(StartGameServer());
    ClipboardManager manager(*display);
    ASSERT_TRUE(manager.Running());
    std::optional<Child> client;
    Start(client, place, *display, true);
    ASSERT_TRUE(client->Started());
    ASSERT_NO_FATAL_FAILURE(WaitInTheGame(place, *client));

    Player player(*display);
    ASSERT_NE(player.display(), nullptr);
    ASSERT_TRUE(testsupport::HasXTest(player.display())) << "no XTest";
    ASSERT_TRUE(testsupport::WaitUntil([&] { return player.ToTheGame(); }, kGuard)) << "no game window";
    ClipboardReader reader(*display);
    ASSERT_TRUE(reader.Connected());

    // Ctrl+C in the chat line (Enter opens it).
    player.Key(XK_Return);
    player.Type("harbour");
    player.Control(XK_c);
    EXPECT_EQ(ReadUntil(reader, "harbour"), "harbour") << Said(place);
    // Ctrl+X gives the whole line and empties it.
    player.Type(" bay");
    player.Control(XK_x);
    EXPECT_EQ(ReadUntil(reader, "harbour bay"), "harbour bay") << Said(place);
    {
        // Ctrl+V takes another program's text into the emptied line; only the
        // client can give what the player typed after it.
        ClipboardOwner other(*display, kPasted);
        ASSERT_TRUE(other.Owns());
        player.Control(XK_v);
        EXPECT_TRUE(testsupport::WaitUntil([&] { return other.Answered() > 0; }, kGuard))
            << "the paste asked nothing";
        player.Type("x");
        player.Control(XK_c);
        EXPECT_EQ(ReadUntil(reader, kPasted + "x"), kPasted + "x") << Said(place);
    }
    {
        // An owner that never answers: the paste gives nothing and the next keys land.
        ClipboardOwner silent(*display, "never given", ClipboardOwner::Manner::NeverAnswers);
        ASSERT_TRUE(silent.Owns());
        player.Control(XK_v);
        player.Type("ok");
        player.Control(XK_c);
        EXPECT_EQ(ReadUntil(reader, kPasted + "xok"), kPasted + "xok") << Said(place);
    }
    // While the game's menu waits for the player, another program still pastes our text.
    player.Key(XK_Menu);
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return testsupport::ShownMenu(player.display()).has_value(); }, kGuard))
        << "the Menu key opened no menu";
    EXPECT_EQ(reader.Read(), std::optional<std::string>(kPasted + "xok"));
    player.Key(XK_Escape);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !testsupport::ShownMenu(player.display()).has_value(); },
                                       kGuard));
    // The notepad takes the focus: the game takes a click on a frame after the keys that came
    // with it, so the player clicks and copies until the notepad's text comes.
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            player.Click(kNotepadX + kNotepadFieldX, kNotepadY + kNotepadFieldY);
            player.Control(XK_c);
            return reader.Read("UTF8_STRING", 5s) == std::optional<std::string>("note");
        },
        kGuard))
        << "the notepad never took the focus";
    {
        // Ctrl+V in the notepad.
        ClipboardOwner other(*display, "anchorage");
        ASSERT_TRUE(other.Owns());
        player.Control(XK_v);
        EXPECT_TRUE(testsupport::WaitUntil([&] { return other.Answered() > 0; }, kGuard))
            << "the paste asked nothing";
        player.Control(XK_c);
        EXPECT_NE(ReadUntil(reader, "noteanchorage").find("anchorage"), std::string::npos);
    }

    // A right-click on a chat line copies its text.
    const std::string line = "Voice output is on.";
    player.Click(kChatLineX, kChatLineY, Button3);
    EXPECT_EQ(ReadUntil(reader, line), line) << Said(place);

    // The last copy outlives the client in the clipboard manager.
    client->Signal(SIGTERM);
    const std::optional<int> status = client->Wait(60s);
    ASSERT_TRUE(status) << "the client did not end\n" << Said(place);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Said(place);
    EXPECT_EQ(manager.Kept(), std::vector<std::string>{line});
    EXPECT_EQ(reader.Read(), std::optional<std::string>(line));
    const core::SettingsStore settings = Settings(place);
    char notes[1024] = {};
    ASSERT_TRUE(settings.ReadString("NotepadContent", notes));
    EXPECT_NE(std::string(notes).find("anchorage"), std::string::npos) << notes;
}

// What the player selected and copied here, each asked for by a program that is gone before the
// answer (a paste from a program that has just ended): the game plays on, answers the next request
// and ends as it should. The game's own windows select nothing: a word of the agreement, which FLTK
// keeps after the dialog closes, is what the client owns PRIMARY with in the game.
TEST_F(ClipboardDisplayTest, InTheGameARequestFromAProgramThatWentEndsNothing) {
    const Place place = Prepare("went");
    Settings(place).WriteString("Version Minor", "817");  // an upgrade: the agreement shows first
    const std::optional<std::string> display = StartXServer();
    ASSERT_TRUE(display) << "no X server of the test's own";
    ASSERT_NO_FATAL_FAILURE(StartGameServer());
    std::optional<Child> client;
    Start(client, place, *display, true);
    ASSERT_TRUE(client->Started());

    Player player(*display);
    ASSERT_NE(player.display(), nullptr);
    ASSERT_TRUE(testsupport::HasXTest(player.display())) << "no XTest";
    const std::optional<testsupport::TopLevel> agreement = WaitForDialog(player, kAgreementTitle);
    ASSERT_TRUE(agreement) << "no player agreement\n" << Said(place);
    const std::string word = "ORVANDEL";
    ClipboardReader primary(*display, "PRIMARY");
    player.DoubleClick(agreement->x + kAgreementWordX, agreement->y + kAgreementWordY);
    ASSERT_EQ(ReadUntil(primary, word), word) << Said(place);
    player.Click(agreement->x + kAcceptX, agreement->y + kAcceptY);
    ASSERT_NO_FATAL_FAILURE(WaitInTheGame(place, *client));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return player.ToTheGame(); }, kGuard)) << "no game window";
    ClipboardReader reader(*display);
    std::string line = "harbour";
    player.Key(XK_Return);
    player.Type(line);
    player.Control(XK_c);
    ASSERT_EQ(ReadUntil(reader, line), line) << Said(place);

    // The readers of the next requests connect first: a connection made after the asking program
    // went would get its window's id, and a late answer would find a window there again.
    const struct {
        const char* selection;
        const std::string& text;
        ClipboardReader& next;
    } selections[] = {{"PRIMARY", word, primary}, {"CLIPBOARD", line, reader}};
    for (const auto& [selection, text, next] : selections) {
        SCOPED_TRACE(selection);
        ASSERT_TRUE(testsupport::AskAndVanish(*display, selection));
        EXPECT_EQ(ReadUntil(next, text), text) << Said(place);
        // Still in the game: the next keys land in the chat line.
        line += " bay";
        player.Type(" bay");
        player.Control(XK_c);
        EXPECT_EQ(ReadUntil(reader, line), line) << Said(place);
        ASSERT_FALSE(client->Ended()) << Said(place);
    }

    client->Signal(SIGTERM);
    const std::optional<int> status = client->Wait(60s);
    ASSERT_TRUE(status) << "the client did not end\n" << Said(place);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Said(place);
}

TEST_F(ClipboardDisplayTest, TheStartupFailureTextIsCopiedWhileTheDialogIsUpAndOutlivesTheClient) {
    const Place place = Prepare("failure");
    const std::optional<std::string> display = StartXServer();
    ASSERT_TRUE(display) << "no X server of the test's own";
    ClipboardManager manager(*display);
    ASSERT_TRUE(manager.Running());
    std::optional<Child> client;
    // A graphics driver without OpenGL 3.3: the display does not start, and the start-up failure dialog
    // shows.
    Start(client, place, *display, false, {"MESA_GL_VERSION_OVERRIDE=2.1"});
    ASSERT_TRUE(client->Started());

    // The device's message box comes first (its OK answered with Return), then the failure dialog.
    Player player(*display);
    ASSERT_NE(player.display(), nullptr);
    ASSERT_TRUE(testsupport::HasXTest(player.display())) << "no XTest";
    const std::optional<testsupport::TopLevel> dialog = WaitForDialog(player, kFailureTitle);
    ASSERT_TRUE(dialog) << "no start-up failure dialog\n" << Said(place);
    ClipboardReader reader(*display);
    // "Copy above to clipboard" (button 1009 at 8, 280, 200 x 28), then OK (370, 280, 80 x 28).
    player.Click(dialog->x + 108, dialog->y + 294);
    std::string copied;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            copied = reader.Read("UTF8_STRING", 5s).value_or("");
            return !copied.empty();
        },
        kGuard))
        << "the button copied nothing";
    // The desktop's line ends: a CR would end each line pasted in a terminal or an editor in "^M".
    EXPECT_EQ(copied.rfind("Startup failed whilst initialising the display manager.\n\n", 0), 0u) << copied;
    EXPECT_EQ(copied.find('\r'), std::string::npos) << copied;
    EXPECT_NE(copied.find("'Release Notes.rtf'"), std::string::npos) << copied;

    // A double-click on the text's first word: FLTK owns PRIMARY with it. Each selection asked for
    // by a program that is gone before the answer: the dialog stays up and answers the next request.
    const std::string word = "Startup";
    ClipboardReader primary(*display, "PRIMARY");
    player.DoubleClick(dialog->x + kFailureWordX, dialog->y + kFailureWordY);
    ASSERT_EQ(ReadUntil(primary, word), word) << Said(place);
    // The readers connect before the asking program: no window of theirs takes the gone one's id.
    const struct {
        const char* selection;
        const std::string& text;
        ClipboardReader& next;
    } selections[] = {{"PRIMARY", word, primary}, {"CLIPBOARD", copied, reader}};
    for (const auto& [selection, text, next] : selections) {
        SCOPED_TRACE(selection);
        ASSERT_TRUE(testsupport::AskAndVanish(*display, selection));
        EXPECT_EQ(ReadUntil(next, text), text) << Said(place);
        ASSERT_FALSE(client->Ended()) << Said(place);
        EXPECT_TRUE(testsupport::WindowShown(player.display(), kFailureTitle));
    }

    player.Click(dialog->x + 410, dialog->y + 294);
    const std::optional<int> status = client->Wait(60s);
    ASSERT_TRUE(status) << "OK did not end the client\n" << Said(place);
    // The start-up failure's own exit code.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 255) << Said(place);
    EXPECT_EQ(manager.Kept(), std::vector<std::string>{copied});
    EXPECT_EQ(reader.Read(), std::optional<std::string>(copied));
}

}  // namespace
