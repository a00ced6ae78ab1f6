// The SDL main window under a real X display: key messages carry the
// modifiers of their own moment, however quickly the keys came, and the keys
// SDL gives no text for still give their characters.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/MainWindow.h"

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

// A key and the text SDL sends with it: a Ctrl chord (a macro key) types
// nothing; AltGr (Ctrl and Alt) and Shift type their characters.
TEST(SdlMainWindowDisplayTest, TextTypedWithControlHeldIsNoCharacter) {
    const struct {
        const char* name;
        Uint16 mod;
        const char* text;
        std::vector<std::uint32_t> characters;
    } cases[] = {
        {"1", KMOD_NONE, "1", {'1'}},
        {"Control+1", KMOD_LCTRL, "1", {}},
        {"right Control+1", KMOD_RCTRL, "1", {}},
        {"Shift+1", KMOD_LSHIFT, "!", {'!'}},
        {"AltGr (Control and Alt)", KMOD_LCTRL | KMOD_RALT, "\xE2\x82\xAC", {0x20AC}},
    };
    std::string error;
    auto window = OpenWindow("control text", error);
    ASSERT_NE(window, nullptr) << error;
    platform::WindowMessage message;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SDL_Event> events = {Key(SDL_KEYDOWN, SDLK_1, c.mod), Text(c.text),
                                         Key(SDL_KEYUP, SDLK_1, c.mod)};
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

}  // namespace
