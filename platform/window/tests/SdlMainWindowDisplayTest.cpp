// The SDL main window under a real X display: key messages carry the
// modifiers of their own moment, however quickly the keys came, the keys SDL
// gives no text for still give their characters, an Alt chord types nothing
// while AltGr does, and the click that brings the window to the front
// reaches it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/MainWindow.h"
#include "tests/support/WaitUntil.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <SDL2/SDL_syswm.h>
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

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

// A small window whose first messages are already taken.
std::unique_ptr<platform::MainWindow> OpenWindow(const char* title, std::string& error) {
    platform::SdlWindowOptions options;
    options.title = title;
    options.width = 64;
    options.height = 48;
    auto window = platform::CreateSdlMainWindow(options, error);
    platform::WindowMessage message;
    while (window != nullptr && window->Poll(message)) {
    }
    return window;
}

TEST(SdlMainWindowDisplayTest, AQuickControlChordIsSeenWithItsControl) {
    std::string error;
    auto window = OpenWindow("keys", error);
    ASSERT_NE(window, nullptr) << error;
    platform::WindowMessage message;
    // The whole chord is queued before the first message is taken, as a
    // script or a fast hand delivers it.
    std::vector<SDL_Event> chord = {Key(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL),
                                    Key(SDL_KEYDOWN, SDLK_e, KMOD_LCTRL), Key(SDL_KEYUP, SDLK_e, KMOD_LCTRL),
                                    Key(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE)};
    for (SDL_Event& event : chord) {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    struct Seen {
        std::uint32_t message;
        std::int32_t key;
        bool control;
    };
    std::vector<Seen> seen;
    while (window->Poll(message)) {
        if (message.message == platform::WM_KEYDOWN || message.message == platform::WM_KEYUP) {
            seen.push_back({message.message, static_cast<std::int32_t>(message.wParam),
                            window->IsKeyDown(platform::VK_CONTROL)});
        }
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].message, platform::WM_KEYDOWN);
    EXPECT_EQ(seen[1].key, 'E');
    EXPECT_TRUE(seen[0].control);
    EXPECT_TRUE(seen[1].control);
    EXPECT_TRUE(seen[2].control);
    EXPECT_FALSE(seen[3].control);
}

// Each key pressed alone: the characters that follow its key message.
TEST(SdlMainWindowDisplayTest, EditingKeysGiveTheirCharacters) {
    struct Case {
        const char* name;
        SDL_Event event;
        std::vector<std::uint32_t> characters;
    };
    SDL_Event repeated = Key(SDL_KEYDOWN, SDLK_BACKSPACE, KMOD_NONE);
    repeated.key.repeat = 1;
    const Case cases[] = {
        {"Return", Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE), {13}},
        {"keypad Enter", Key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_NONE), {13}},
        {"Control+Return", Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL), {10}},
        {"Backspace", Key(SDL_KEYDOWN, SDLK_BACKSPACE, KMOD_NONE), {8}},
        {"Backspace held", repeated, {8}},
        {"Control+Backspace", Key(SDL_KEYDOWN, SDLK_BACKSPACE, KMOD_RCTRL), {0x7F}},
        {"Tab", Key(SDL_KEYDOWN, SDLK_TAB, KMOD_NONE), {9}},
        {"Escape", Key(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE), {27}},
        // Alt makes a system key; letters bring their text separately.
        {"Alt+Return", Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), {}},
        {"Return released", Key(SDL_KEYUP, SDLK_RETURN, KMOD_NONE), {}},
        {"a letter", Key(SDL_KEYDOWN, SDLK_a, KMOD_NONE), {}},
        {"an arrow", Key(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE), {}},
    };
    std::string error;
    auto window = OpenWindow("characters", error);
    ASSERT_NE(window, nullptr) << error;
    platform::WindowMessage message;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Event event = c.event;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        std::vector<std::uint32_t> characters;
        bool keyFirst = false;
        while (window->Poll(message)) {
            if (message.message == platform::WM_CHAR) {
                characters.push_back(static_cast<std::uint32_t>(message.wParam));
            } else if (characters.empty() && (message.message == platform::WM_KEYDOWN ||
                                              message.message == platform::WM_SYSKEYDOWN ||
                                              message.message == platform::WM_KEYUP)) {
                keyFirst = true;
            }
        }
        EXPECT_EQ(characters, c.characters);
        EXPECT_TRUE(keyFirst);
    }
}

SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    return event;
}

// The X server's note of a key press, which SDL hands on before the key.
SDL_SysWMmsg XKeyPress(unsigned int state) {
    SDL_SysWMmsg msg{};
    SDL_VERSION(&msg.version);
    msg.subsystem = SDL_SYSWM_X11;
    msg.msg.x11.event.type = KeyPress;
    msg.msg.x11.event.xkey.state = state;
    return msg;
}

// Where a key press's X note comes: before the SDL key (SDL's own order), or
// between the key and its text (SDL's order with an X input method that
// hands the key back: SDL sends the key first, then the note and the text of
// the key handed back).
enum class NoteAt { BeforeKey, AfterKey };

// A key and the text SDL sends with it: a Ctrl chord (a macro key) and an Alt
// chord (a system key) type nothing; AltGr (Ctrl and Alt on some desktops,
// the right Alt with another X level on this one) and Shift type their
// characters. SDL calls AltGr the right Alt: the X state tells them apart,
// wherever its note comes. Text with no key press of its own (an input
// method's) is typed whatever chord came before it.
TEST(SdlMainWindowDisplayTest, TextTypedWithControlOrAltHeldIsNoCharacter) {
    struct Case {
        const char* name;
        Uint16 mod;
        std::optional<unsigned int> xState;
        const char* text;
        std::vector<std::uint32_t> characters;
        bool ownKey = true;  // false: the text alone
        // An input method's text right after the key's own, before its release.
        const char* laterText = nullptr;
        NoteAt note = NoteAt::BeforeKey;
        // A modifier pressed first, with a note of its own (no modifier yet) in the same order.
        SDL_Keycode modifierFirst = SDLK_UNKNOWN;
    };
    const Case cases[] = {
        {"1", KMOD_NONE, std::nullopt, "1", {'1'}},
        {"Control+1", KMOD_LCTRL, std::nullopt, "1", {}},
        {"right Control+1", KMOD_RCTRL, std::nullopt, "1", {}},
        {"Shift+1", KMOD_LSHIFT, std::nullopt, "!", {'!'}},
        {"AltGr (Control and Alt)", KMOD_LCTRL | KMOD_RALT, std::nullopt, "\xE2\x82\xAC", {0x20AC}},
        {"left Alt+1", KMOD_LALT, std::nullopt, "1", {}},
        {"left Alt+Shift+1", KMOD_LALT | KMOD_LSHIFT, std::nullopt, "!", {}},
        {"right Alt+1 on X", KMOD_RALT, Mod1Mask, "1", {}},
        {"left Alt+1 on X", KMOD_LALT, Mod1Mask, "1", {}},
        {"an input method's text after an Alt chord", KMOD_NONE, std::nullopt, "\xC3\xA9", {0xE9}, false},
        {"left Alt+1 on X, an input method's text while it is held",
         KMOD_LALT,
         Mod1Mask,
         "1",
         {0xE9},
         true,
         "\xC3\xA9"},
        {"AltGr+e on X", KMOD_RALT, Mod5Mask, "\xE2\x82\xAC", {0x20AC}},
        {"Control+Alt+e on X", KMOD_LCTRL | KMOD_LALT, ControlMask | Mod1Mask, "\xE2\x82\xAC", {0x20AC}},
        {"1 on X after an Alt chord", KMOD_NONE, 0u, "1", {'1'}},
        {"left Alt+1 on X, the note after the key",
         KMOD_LALT,
         Mod1Mask,
         "1",
         {},
         true,
         nullptr,
         NoteAt::AfterKey},
        {"right Alt+1 on X, the note after the key",
         KMOD_RALT,
         Mod1Mask,
         "1",
         {},
         true,
         nullptr,
         NoteAt::AfterKey},
        {"1 on X after an Alt chord, the note after the key",
         KMOD_NONE,
         0u,
         "1",
         {'1'},
         true,
         nullptr,
         NoteAt::AfterKey},
        {"AltGr+e on X, the note after the key",
         KMOD_RALT,
         Mod5Mask,
         "\xE2\x82\xAC",
         {0x20AC},
         true,
         nullptr,
         NoteAt::AfterKey},
        {"the right Alt (Alt on X), then 1, each note after its key",
         KMOD_RALT,
         Mod1Mask,
         "1",
         {},
         true,
         nullptr,
         NoteAt::AfterKey,
         SDLK_RALT},
    };
    std::string error;
    auto window = OpenWindow("chord text", error);
    ASSERT_NE(window, nullptr) << error;
    platform::WindowMessage message;
    // The queue keeps a copy of each note once it is pushed.
    std::deque<SDL_SysWMmsg> notes;
    const auto note = [&notes](unsigned int state) {
        notes.push_back(XKeyPress(state));
        SDL_Event event{};
        event.type = SDL_SYSWMEVENT;
        event.syswm.msg = &notes.back();
        return event;
    };
    // A key's events in the case's order: its note (when it has one), the key, then `after`.
    const auto keyWithNote = [](const Case& c, SDL_Event key, std::optional<SDL_Event> keyNote,
                                std::vector<SDL_Event> after) {
        std::vector<SDL_Event> events;
        if (keyNote && c.note == NoteAt::BeforeKey) {
            events.push_back(*keyNote);
        }
        events.push_back(key);
        if (keyNote && c.note == NoteAt::AfterKey) {
            events.push_back(*keyNote);
        }
        events.insert(events.end(), after.begin(), after.end());
        return events;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        std::vector<SDL_Event> events;
        if (c.modifierFirst != SDLK_UNKNOWN) {
            events = keyWithNote(c, Key(SDL_KEYDOWN, c.modifierFirst, c.mod), note(0), {});
        }
        std::optional<SDL_Event> keyNote;
        if (c.xState.has_value()) {
            keyNote = note(*c.xState);
        }
        std::vector<SDL_Event> typed = {Text(c.text)};
        if (c.ownKey) {
            std::vector<SDL_Event> after = {Text(c.text)};
            if (c.laterText != nullptr) {
                after.push_back(Text(c.laterText));
            }
            after.push_back(Key(SDL_KEYUP, SDLK_1, c.mod));
            typed = keyWithNote(c, Key(SDL_KEYDOWN, SDLK_1, c.mod), keyNote, after);
        } else if (keyNote) {
            typed.insert(typed.begin(), *keyNote);
        }
        events.insert(events.end(), typed.begin(), typed.end());
        for (SDL_Event& event : events) {
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        }
        std::vector<std::uint32_t> characters;
        while (window->Poll(message)) {
            if (message.message == platform::WM_CHAR) {
                characters.push_back(static_cast<std::uint32_t>(message.wParam));
            }
        }
        EXPECT_EQ(characters, c.characters);
    }
}

// How long a test waits for the X server and SDL before it gives up.
constexpr auto kGuard = std::chrono::seconds(10);
constexpr auto kPause = std::chrono::milliseconds(2);

using testsupport::XConnection;
using MessageTest = std::function<bool(const platform::WindowMessage&)>;

// The next event of `type` on the test's own connection; false after the guard.
bool NextXEvent(Display* display, int type, XEvent& event) {
    const auto end = std::chrono::steady_clock::now() + kGuard;
    while (XCheckTypedEvent(display, type, &event) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(kPause);
    }
    return true;
}

// The window's messages up to and with the first that `last` accepts, or all
// that came before the guard ran out.
std::vector<platform::WindowMessage> MessagesUntil(platform::MainWindow& window, const MessageTest& last) {
    std::vector<platform::WindowMessage> messages;
    const auto end = std::chrono::steady_clock::now() + kGuard;
    while (std::chrono::steady_clock::now() < end) {
        platform::WindowMessage message;
        if (!window.Poll(message)) {
            std::this_thread::sleep_for(kPause);
            continue;
        }
        messages.push_back(message);
        if (last(message)) {
            break;
        }
    }
    return messages;
}

std::ptrdiff_t IndexOf(const std::vector<platform::WindowMessage>& messages, const MessageTest& match) {
    const auto found = std::find_if(messages.begin(), messages.end(), match);
    return found == messages.end() ? -1 : found - messages.begin();
}

// Another program has the focus; one click on the window. A window manager
// that focuses on click holds a passive grab of the button on the window: on
// the press it gives the window the focus and lets the press go on to it, so
// the focus arrives just before the press. The test plays that manager with a
// real click through the X server.
TEST(SdlMainWindowDisplayTest, TheClickThatBringsTheWindowToTheFrontArrives) {
    // ./test always gives display tests an X display: without one they fail.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
    const XConnection x = testsupport::OpenXConnection();
    ASSERT_NE(x, nullptr);
    ASSERT_TRUE(testsupport::HasXTest(x.get())) << "no XTest";
    std::string error;
    auto window = OpenWindow("click", error);
    ASSERT_NE(window, nullptr) << error;
    auto* sdlWindow = static_cast<SDL_Window*>(window->NativeHandle());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(sdlWindow, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11);
    const ::Window ours = info.info.x11.window;
    const ::Window root = DefaultRootWindow(x.get());
    // In the screen's far corner, where the windows other display tests show
    // meanwhile do not go.
    const int screen = DefaultScreen(x.get());
    SDL_SetWindowPosition(sdlWindow, DisplayWidth(x.get(), screen) - 72, DisplayHeight(x.get(), screen) - 56);
    window->Show();

    // Another program's window takes the focus.
    const ::Window other = XCreateSimpleWindow(x.get(), root, 0, 0, 16, 16, 0, 0, 0);
    XSelectInput(x.get(), other, StructureNotifyMask);
    XMapWindow(x.get(), other);
    XEvent event;
    ASSERT_TRUE(NextXEvent(x.get(), MapNotify, event));
    XSetInputFocus(x.get(), other, RevertToPointerRoot, CurrentTime);
    XSync(x.get(), False);
    const auto inactive = [](const platform::WindowMessage& m) {
        return m.message == platform::WM_ACTIVATE && platform::LoWord(m.wParam) == platform::WA_INACTIVE;
    };
    ASSERT_GE(IndexOf(MessagesUntil(*window, inactive), inactive), 0) << "the window lost the focus";
    ASSERT_FALSE(window->IsActive());

    XGrabButton(x.get(), Button1, AnyModifier, ours, False, ButtonPressMask, GrabModeSync, GrabModeAsync,
                None, None);
    XSync(x.get(), False);
    // The click at (10, 20); the pointer then moves on to (30, 25), which
    // marks the end.
    int rootX = 0;
    int rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(x.get(), ours, root, 10, 20, &rootX, &rootY, &child);
    XTestFakeMotionEvent(x.get(), -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(x.get(), Button1, True, CurrentTime);
    XTestFakeButtonEvent(x.get(), Button1, False, CurrentTime);
    XTestFakeMotionEvent(x.get(), -1, rootX + 20, rootY + 5, CurrentTime);
    XFlush(x.get());
    ASSERT_TRUE(NextXEvent(x.get(), ButtonPress, event)) << "the press did not reach the window";
    XSetInputFocus(x.get(), ours, RevertToPointerRoot, CurrentTime);
    XAllowEvents(x.get(), ReplayPointer, CurrentTime);
    XSync(x.get(), False);

    const std::vector<platform::WindowMessage> messages =
        MessagesUntil(*window, [](const platform::WindowMessage& m) {
            return m.message == platform::WM_MOUSEMOVE && platform::GetXLParam(m.lParam) == 30;
        });
    ASSERT_FALSE(messages.empty());
    ASSERT_EQ(messages.back().message, platform::WM_MOUSEMOVE) << "the pointer's move after the click";
    const std::ptrdiff_t activated = IndexOf(messages, [](const platform::WindowMessage& m) {
        return m.message == platform::WM_ACTIVATE && platform::LoWord(m.wParam) == platform::WA_ACTIVE;
    });
    const std::ptrdiff_t down = IndexOf(
        messages, [](const platform::WindowMessage& m) { return m.message == platform::WM_LBUTTONDOWN; });
    const std::ptrdiff_t up = IndexOf(
        messages, [](const platform::WindowMessage& m) { return m.message == platform::WM_LBUTTONUP; });
    ASSERT_GE(activated, 0) << "the click gave the window the focus";
    ASSERT_GE(down, 0) << "the press that brought the window to the front was dropped";
    EXPECT_LT(activated, down);
    EXPECT_LT(down, up);
    const platform::WindowMessage& press = messages[static_cast<std::size_t>(down)];
    EXPECT_EQ(platform::GetXLParam(press.lParam), 10);
    EXPECT_EQ(platform::GetYLParam(press.lParam), 20);
    EXPECT_TRUE(window->IsActive());
}

// Real chords through the X server: Alt with a letter or a digit types
// nothing, while the key that reaches the keyboard's third level (AltGr)
// still lets the letter type.
TEST(SdlMainWindowDisplayTest, RealAltChordsTypeNothingWhileAltGrTypes) {
    // ./test always gives display tests an X display: without one they fail.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
    const XConnection x = testsupport::OpenXConnection();
    ASSERT_NE(x, nullptr);
    ASSERT_TRUE(testsupport::HasXTest(x.get())) << "no XTest";
    ASSERT_NE(XKeysymToKeycode(x.get(), XK_ISO_Level3_Shift), 0) << "the display's key map has no AltGr";
    std::string error;
    auto window = OpenWindow("alt chords", error);
    ASSERT_NE(window, nullptr) << error;
    const auto ours = static_cast<::Window>(window->SystemId());
    ASSERT_NE(ours, 0u);
    window->Show();
    // Mapped once SDL has taken the window's first events.
    const bool viewable = testsupport::WaitUntil(
        [&] {
            platform::WindowMessage ignored;
            window->Poll(ignored);
            XWindowAttributes attributes{};
            return XGetWindowAttributes(x.get(), ours, &attributes) != 0 &&
                   attributes.map_state == IsViewable;
        },
        kGuard);
    ASSERT_TRUE(viewable) << "the window was never shown";
    XSetInputFocus(x.get(), ours, RevertToPointerRoot, CurrentTime);
    XSync(x.get(), False);
    const auto active = [](const platform::WindowMessage& m) {
        return m.message == platform::WM_ACTIVATE && platform::LoWord(m.wParam) == platform::WA_ACTIVE;
    };
    ASSERT_GE(IndexOf(MessagesUntil(*window, active), active), 0) << "the window took no focus";

    testsupport::PressChord(x.get(), {XK_Alt_L, XK_e});
    testsupport::PressChord(x.get(), {XK_Alt_R, XK_x});
    testsupport::PressChord(x.get(), {XK_Alt_L, XK_Shift_L, XK_1});
    testsupport::PressChord(x.get(), {XK_ISO_Level3_Shift, XK_e});
    testsupport::PressKey(x.get(), XK_z);  // marks the end
    std::vector<std::uint32_t> characters;
    for (const platform::WindowMessage& m : MessagesUntil(*window, [](const platform::WindowMessage& m) {
             return m.message == platform::WM_CHAR && m.wParam == 'z';
         })) {
        if (m.message == platform::WM_CHAR) {
            characters.push_back(static_cast<std::uint32_t>(m.wParam));
        }
    }
    EXPECT_EQ(characters, (std::vector<std::uint32_t>{'e', 'z'}));
}

}  // namespace
