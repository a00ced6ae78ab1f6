#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/base/TextEncoding.h"
#include "platform/window/MainWindow.h"
#include "platform/window/WindowFit.h"

// Xlib's, through SDL's window-system header, last: its macros (None, Status)
// would reach the headers above.
#include <SDL2/SDL_syswm.h>

namespace platform {
namespace {

// Whether a key pressed with the X modifier state `state` is an Alt chord,
// which types nothing. Alt is Mod1; AltGr moves to another level (Mod5 or a
// group) without it; Ctrl with Alt stands for AltGr and types.
bool IsAltChord(unsigned int state) {
    return (state & Mod1Mask) != 0 && (state & ControlMask) == 0;
}

// The same from SDL's own modifiers, where the X server's state is unknown:
// SDL reports AltGr as the right Alt, so only the left Alt is surely Alt.
bool IsAltChord(std::uint16_t mods) {
    return (mods & KMOD_LALT) != 0 && (mods & KMOD_CTRL) == 0;
}

// The character a key gives besides its key message where SDL sends no text
// input for it; 0 for the other keys.
char16_t ControlCharacter(std::int32_t virtualKey, bool control) {
    switch (virtualKey) {
        case VK_RETURN:
            return control ? u'\n' : u'\r';
        case VK_BACK:
            return control ? char16_t{0x7F} : u'\b';
        case VK_TAB:
            return u'\t';
        case VK_ESCAPE:
            return char16_t{0x1B};
        default:
            return 0;
    }
}

// Motif's window-manager hints, which window managers read for the functions
// and decorations a window offers: flags, functions, decorations, input mode,
// status. Xlib takes 32-bit items as longs.
constexpr long kMwmHintsFunctions = 1L << 0;
constexpr long kMwmHintsDecorations = 1L << 1;
constexpr long kMwmFuncMove = 1L << 2;
constexpr long kMwmFuncMinimize = 1L << 3;
constexpr long kMwmFuncClose = 1L << 5;
constexpr long kMwmDecorBorder = 1L << 1;
constexpr long kMwmDecorTitle = 1L << 3;
constexpr long kMwmDecorMenu = 1L << 4;
constexpr long kMwmDecorMinimize = 1L << 5;
constexpr int kMwmHintsItems = 5;

// A framed window offers what Windows' caption, system menu and minimise box
// offer: moving, minimising and closing, and no maximise box or sizing border
// (its size is the screen mode's). SDL's own hint names no functions, so a
// window manager would offer a maximise button that does nothing.
void OfferFramedFunctions(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    ::Display* const display = info.info.x11.display;
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    const long value[kMwmHintsItems] = {
        kMwmHintsFunctions | kMwmHintsDecorations, kMwmFuncMove | kMwmFuncMinimize | kMwmFuncClose,
        kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu | kMwmDecorMinimize, 0, 0};
    XChangeProperty(display, info.info.x11.window, hints, hints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), kMwmHintsItems);
    XFlush(display);
}

class SdlMainWindow final : public MainWindow {
public:
    explicit SdlMainWindow(SDL_Window* window) : window_(window) {}
    ~SdlMainWindow() override { Close(); }

    bool Poll(WindowMessage& message) override {
        if (TakePosted(message)) {
            return true;
        }
        SDL_Event event;
        while (window_ != nullptr && !destroyed_ && SDL_PollEvent(&event) != 0) {
            if (Translate(event)) {
                return TakePosted(message);
            }
        }
        FitOnceFramed();
        return false;
    }
    void* NativeHandle() const override { return window_; }
    std::uint64_t SystemId() const override {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window_ == nullptr || SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE ||
            info.subsystem != SDL_SYSWM_X11) {
            return 0;
        }
        return static_cast<std::uint64_t>(info.info.x11.window);
    }
    void SetTitle(std::string_view utf8) override {
        if (window_ != nullptr) {
            SDL_SetWindowTitle(window_, std::string(utf8).c_str());
        }
    }
    void Show() override {
        if (window_ != nullptr) {
            SDL_ShowWindow(window_);
            // The window manager tells the size of its frame only once the
            // window is mapped and its events are taken: Poll() fits it then.
            SDL_GetWindowSize(window_, &fitWidth_, &fitHeight_);
            fitPlace_ = FitPlace::KeepInside;
            fitPollsLeft_ = kFitPolls;
        }
    }
    void Raise() override {
        if (window_ != nullptr) {
            SDL_RestoreWindow(window_);
            SDL_RaiseWindow(window_);
        }
    }
    // The window only disappears here: the GL device drawing into it may
    // still exist, and the window itself goes with this object.
    void Destroy() override {
        if (window_ != nullptr && !destroyed_) {
            destroyed_ = true;
            SDL_HideWindow(window_);
            Post({WM_DESTROY, 0, 0});
        }
    }
    void WarpPointer(std::int32_t x, std::int32_t y) override {
        if (window_ != nullptr) {
            SDL_WarpMouseInWindow(window_, x, y);
        }
    }
    // The modifiers as the last key message taken saw them: SDL's own state
    // runs ahead to the end of the queue, so a quick Ctrl+E would otherwise
    // reach the window procedure with the Ctrl already released.
    bool IsKeyDown(std::int32_t virtualKey) const override {
        const std::uint16_t mods = keyMods_;
        if (virtualKey == VK_CONTROL) {
            return (mods & KMOD_CTRL) != 0;
        }
        if (virtualKey == VK_SHIFT) {
            return (mods & KMOD_SHIFT) != 0;
        }
        if (virtualKey == VK_MENU) {
            return (mods & KMOD_ALT) != 0;
        }
        return false;
    }
    void InhibitScreenSaver(bool inhibit) override {
        if (inhibit) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
    bool IsHeadless() const override { return false; }
    bool Framed() const override {
        return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_BORDERLESS) == 0;
    }
    // SDL changes no frame while the window is full screen. A minimised
    // window is left alone: SDL waits for the window to be viewable again.
    void SetFramed(bool framed) override {
        if (window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) == 0) {
            SDL_SetWindowBordered(window_, framed ? SDL_TRUE : SDL_FALSE);
            // After SDL's hint, which would replace ours; a full-screen window
            // is framed anew when it leaves full screen.
            if (Framed() && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) {
                OfferFramedFunctions(window_);
            }
        }
    }
    void PlaceWindowed(std::int32_t width, std::int32_t height) override {
        if (window_ == nullptr || destroyed_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
            return;
        }
        SDL_ShowWindow(window_);
        fitWidth_ = width;
        fitHeight_ = height;
        fitPlace_ = FitPlace::TopLeft;
        Place();
        // Placed again once the window manager tells the frame of the new
        // style: until then the frame SDL knows may be the old style's.
        fitPollsLeft_ = kFitPolls;
    }

    bool GetCursorScreenPos(std::int32_t& x, std::int32_t& y) override {
        // Over our window the motion events are the truth: the global state
        // can lag behind them under a reparenting window manager.
        if (window_ != nullptr && SDL_GetMouseFocus() == window_) {
            int wx = 0;
            int wy = 0;
            int px = 0;
            int py = 0;
            SDL_GetMouseState(&wx, &wy);
            SDL_GetWindowPosition(window_, &px, &py);
            x = px + wx;
            y = py + wy;
            return true;
        }
        int gx = 0;
        int gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        x = gx;
        y = gy;
        return true;
    }
    bool GetClientArea(ClientArea& area) override {
        if (window_ == nullptr) {
            return false;
        }
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
        area = ClientArea{x, y, w, h};
        return true;
    }
    bool IsActive() override { return window_ != nullptr && SDL_GetKeyboardFocus() == window_; }

private:
    // Polls that wait for the frame's size after Show(); without a window
    // manager none ever comes.
    static constexpr int kFitPolls = 500;

    // Fits a framed window once its frame is known; places a frameless one
    // from PlaceWindowed() again once its frame is known to be gone.
    void FitOnceFramed() {
        if (fitPollsLeft_ <= 0) {
            return;
        }
        --fitPollsLeft_;
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
            return;
        }
        const bool frameKnown = top + left + bottom + right > 0;
        if (Framed() ? frameKnown : (!frameKnown && fitPlace_ == FitPlace::TopLeft)) {
            fitPollsLeft_ = 0;
            Place();
        }
    }

    // Framed: fitted on the desktop. Frameless (only from PlaceWindowed()):
    // its client area's size at the display's top-left.
    void Place() {
        if (Framed()) {
            FitSdlWindow(window_, fitWidth_, fitHeight_, fitPlace_);
            return;
        }
        if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
            return;
        }
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
            return;
        }
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w != fitWidth_ || h != fitHeight_) {
            SDL_SetWindowSize(window_, fitWidth_, fitHeight_);
        }
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        if (x != bounds.x || y != bounds.y) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        }
    }

    void Close() {
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    std::uint32_t Buttons() const {
        const std::uint32_t state = SDL_GetMouseState(nullptr, nullptr);
        std::uint32_t flags = 0;
        flags |= (state & SDL_BUTTON_LMASK) != 0 ? MK_LBUTTON : 0;
        flags |= (state & SDL_BUTTON_RMASK) != 0 ? MK_RBUTTON : 0;
        flags |= (state & SDL_BUTTON_MMASK) != 0 ? MK_MBUTTON : 0;
        return flags;
    }

    // True when a message was posted.
    bool Translate(const SDL_Event& event) {
        // An Alt chord's mark covers only its own key's text, which SDL sends
        // right after the key or after the key and its X note: any other
        // event ends it. A note is for the key that comes right after it, or
        // (in an input method's order) for the key right before it that came
        // without one.
        const bool altChord = altChord_;
        const std::optional<unsigned int> pressState = pressState_;
        const bool keyAwaitsNote = keyAwaitsNote_;
        if (event.type != SDL_SYSWMEVENT) {
            altChord_ = false;
            pressState_.reset();
            keyAwaitsNote_ = false;
        }
        switch (event.type) {
            case SDL_QUIT:
                Post({WM_CLOSE, 0, 0});
                return true;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        Post({WM_CLOSE, 0, 0});
                        return true;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        Post({WM_SIZE, SIZE_MINIMIZED, 0});
                        return true;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                        Post({WM_SIZE, SIZE_RESTORED, 0});
                        return true;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Post({WM_ACTIVATE, WA_ACTIVE, 0});
                        return true;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        keyMods_ = KMOD_NONE;
                        Post({WM_ACTIVATE, WA_INACTIVE, 0});
                        return true;
                    default:
                        return false;
                }
            case SDL_SYSWMEVENT: {
                // The X server's own modifier state of a key press tells Alt
                // from AltGr, which SDL reports alike.
                const SDL_SysWMmsg* msg = event.syswm.msg;
                if (msg != nullptr && msg->subsystem == SDL_SYSWM_X11 &&
                    msg->msg.x11.event.type == KeyPress) {
                    const unsigned int state = msg->msg.x11.event.xkey.state;
                    if (keyAwaitsNote) {
                        altChord_ = IsAltChord(state);
                        keyAwaitsNote_ = false;
                    } else {
                        pressState_ = state;
                    }
                }
                return false;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (event.type == SDL_KEYDOWN) {
                    // The text SDL sends after this key is typed unless the
                    // key made an Alt chord.
                    altChord_ = pressState.has_value()
                                    ? IsAltChord(*pressState)
                                    : IsAltChord(static_cast<std::uint16_t>(event.key.keysym.mod));
                    keyAwaitsNote_ = !pressState.has_value();
                }
                const std::int32_t key = VirtualKeyFromSdl(event.key.keysym.sym);
                if (key == 0) {
                    return false;
                }
                keyMods_ = event.key.keysym.mod;
                const bool down = event.type == SDL_KEYDOWN;
                const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0 || key == VK_MENU;
                std::uint32_t message = down ? WM_KEYDOWN : WM_KEYUP;
                if (alt) {
                    message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
                }
                const LPARAM data = (event.key.repeat != 0 ? kKeyRepeatBit : 0) | 1;
                Post({message, static_cast<WPARAM>(key), data});
                // SDL sends no text for these keys: their characters follow
                // the key here, or no field ever sees Enter or Backspace.
                if (down && !alt) {
                    const bool control = (event.key.keysym.mod & KMOD_CTRL) != 0;
                    if (const char16_t character = ControlCharacter(key, control); character != 0) {
                        Post({WM_CHAR, static_cast<WPARAM>(character), data});
                    }
                }
                return true;
            }
            case SDL_TEXTINPUT: {
                // A Ctrl or an Alt chord types nothing (SDL still sends the
                // key's text); Ctrl with Alt is AltGr, which does.
                if (((keyMods_ & KMOD_CTRL) != 0 && (keyMods_ & KMOD_ALT) == 0) || altChord) {
                    return false;
                }
                const std::u16string text = Utf8ToUtf16(event.text.text);
                for (const char16_t unit : text) {
                    Post({WM_CHAR, static_cast<WPARAM>(unit), 1});
                }
                return !text.empty();
            }
            case SDL_MOUSEMOTION:
                Post({WM_MOUSEMOVE, Buttons(), MakeLParam(event.motion.x, event.motion.y)});
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = event.type == SDL_MOUSEBUTTONDOWN;
                std::uint32_t message = 0;
                switch (event.button.button) {
                    case SDL_BUTTON_LEFT:
                        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                        break;
                    case SDL_BUTTON_RIGHT:
                        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                        break;
                    case SDL_BUTTON_MIDDLE:
                        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
                        break;
                    default:
                        message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
                        break;
                }
                Post({message, Buttons(), MakeLParam(event.button.x, event.button.y)});
                return true;
            }
            case SDL_MOUSEWHEEL:
                if (event.wheel.y == 0) {
                    return false;
                }
                Post({WM_MOUSEWHEEL, MakeWheelWParam(event.wheel.y * WHEEL_DELTA, Buttons()), 0});
                return true;
            default:
                return false;
        }
    }

    SDL_Window* window_;
    bool destroyed_ = false;
    int fitWidth_ = 0;
    int fitHeight_ = 0;
    FitPlace fitPlace_ = FitPlace::KeepInside;
    int fitPollsLeft_ = 0;
    std::uint16_t keyMods_ = KMOD_NONE;
    // The X state of the key press whose SDL key event comes next.
    std::optional<unsigned int> pressState_;
    // The last key-down came without its X note, which may still follow.
    bool keyAwaitsNote_ = false;
    // The last key-down made an Alt chord: its text types nothing.
    bool altChord_ = false;
};

}  // namespace

std::int32_t VirtualKeyFromSdl(std::int32_t key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return 'A' + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return key;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return VK_F1 + (key - SDLK_F1);
    }
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
    }
    switch (key) {
        case SDLK_KP_0:
            return VK_NUMPAD0;
        case SDLK_KP_PLUS:
            return VK_ADD;
        case SDLK_KP_MINUS:
            return VK_SUBTRACT;
        case SDLK_KP_ENTER:
        case SDLK_RETURN:
            return VK_RETURN;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_END:
            return VK_END;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_MENU;
        case SDLK_APPLICATION:
        case SDLK_MENU:
            return VK_APPS;
        case SDLK_EQUALS:
            return VK_OEM_PLUS;
        case SDLK_MINUS:
            return VK_OEM_MINUS;
        default:
            return 0;
    }
}

void DesktopSize(std::int32_t& width, std::int32_t& height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        width = mode.w;
        height = mode.h;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SdlVideoHold::SdlVideoHold() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    held_ =
        driver != nullptr && std::string_view(driver) != "offscreen" && std::string_view(driver) != "dummy";
    if (!held_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

SdlVideoHold::~SdlVideoHold() {
    if (held_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::unique_ptr<MainWindow> CreateSdlMainWindow(const SdlWindowOptions& options, std::string& error) {
    // SDL drops the click that brings a window to the front (a focus-on-click
    // window manager gives the focus just before the press): the player's
    // first click on a button or a field would do nothing, and what is typed
    // next would fall to the hot keys. The window takes that click like any.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") {
        error = "no display";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The X events come too, for the modifier state of each key press.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (options.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (options.borderless) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), 0, 0, options.width, options.height, flags);
    if (window == nullptr) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (!options.borderless && !options.fullScreen) {
        OfferFramedFunctions(window);
    }
    // A framed window goes where it and its frame fit on the desktop.
    FitSdlWindow(window, options.width, options.height);
    SDL_StartTextInput();
    return std::make_unique<SdlMainWindow>(window);
}

}  // namespace platform
