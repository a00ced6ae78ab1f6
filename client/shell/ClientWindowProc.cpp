/*
 * Turns the main window's messages and keyboard shortcuts into calls on the application, the mouse
 * state and the context's callbacks. A shortcut is first looked up in a key table, which yields a
 * command id; that id comes back as WM_COMMAND and is run as a session code, an interface event or
 * a window action. The window procedure answers some messages itself and marks others for default
 * processing through an output flag. The application, the mouse state and the callbacks may each
 * be absent, and are tested before use, so messages that arrive without them are harmless.
 * Minimising and restoring also update the visible flag in the shared process values.
 */
#include "client/shell/ClientWindowProc.h"

#include <array>

#include "client/shell/ClientProcess.h"
#include "client/shell/MirelUI.h"
#include "client/shell/ShellSeams.h"
#include "client/ui/MouseState.h"

namespace client {
namespace {

using namespace platform;

// Both modifier fields give the exact state required, not a minimum: a row with control set and
// alt clear does not match while Alt is held too.
struct Accelerator {
    std::int32_t key;
    bool control;
    bool alt;
    std::uint16_t command;
};

// The F-key rows count up from VK_F5, so VK_F5 + 1 to VK_F5 + 3 are F6 to F8. The ids do not
// follow key order throughout (Ctrl+2 is 40033, Ctrl+3 is 40029), which SessionCommandOf has to
// allow for.
constexpr Accelerator kAccelerators[] = {
    {'V', true, false, command::kPaste},
    {'C', true, false, command::kCopy},
    {'A', true, false, command::kSelectAll},
    {'X', true, false, command::kCut},
    {'H', true, false, command::kEventH},
    {'E', true, false, command::kEventE},
    {'D', true, false, command::kEventD},
    {VK_F5, false, false, 40018},
    {VK_F5 + 1, false, false, 40019},
    {VK_F5 + 2, false, false, 40020},
    {VK_F5 + 3, false, false, 40021},
    {VK_F9, false, false, 40022},
    {VK_F5, true, false, 40023},
    {VK_F5 + 1, true, false, 40024},
    {VK_F5 + 2, true, false, 40025},
    {VK_F5 + 3, true, false, 40026},
    {VK_F9, true, false, 40027},
    {VK_F10, false, false, 40036},
    {VK_F11, false, false, 40037},
    {VK_F12, false, false, 40040},
    {VK_F10, true, false, 40035},
    {VK_F11, true, false, 40038},
    {VK_F12, true, false, 40039},
    {'T', true, false, 40041},
    {'1', true, false, 40028},
    {'2', true, false, 40033},
    {'3', true, false, 40029},
    {'4', true, false, 40030},
    {'5', true, false, 40031},
    {'6', true, false, command::kNoAction},
    {VK_RETURN, false, true, command::kToggleWindowStyle},
};

// The session command code of a key-table command; 0 for the others.
std::int32_t SessionCommandOf(std::uint16_t id) {
    // Plain F5 to F9 become 25 to 29, and the next range does the same for Ctrl at 33 to 37.
    // Ctrl+F6, for instance, is 40024 and gives 33 + 1 = 34.
    if (id >= 40018 && id <= 40022) {
        return 25 + (id - 40018);
    }
    if (id >= 40023 && id <= 40027) {
        return 33 + (id - 40023);
    }
    // These ids are out of step with their codes, so each is mapped by hand. They complete the
    // runs: F10 to F12 give 30 to 32, and with Ctrl 38 to 40.
    switch (id) {
        case command::kSelectAll:
            return 41;
        case 40036:
            return 30;
        case 40037:
            return 31;
        case 40040:
            return 32;
        case 40035:
            return 38;
        case 40038:
            return 39;
        case 40039:
            return 40;
        case 40041:
            return 42;
        case 40028:
            return 43;
        case 40033:
            return 44;
        case 40029:
            return 45;
        case 40030:
            return 46;
        case 40031:
            return 47;
        default:
            return 0;
    }
}

// Calling an empty std::function throws, so a key test that was not supplied counts as not held.
bool Held(const std::function<bool()>& test) {
    return test && test();
}

}  // namespace

// The first matching row wins. A row whose command is 0 is passed over, so its key is reported as
// no shortcut at all.
std::optional<std::uint16_t> AcceleratorCommand(std::int32_t virtualKey, bool control, bool alt) {
    for (const Accelerator& entry : kAccelerators) {
        if (entry.command != 0 && entry.key == virtualKey && entry.control == control && entry.alt == alt) {
            return entry.command;
        }
    }
    return std::nullopt;
}

// Session codes are tried first, which is why select-all reaches OnKey while copy, cut and paste
// go on to OnUIEvent below. Without an application a command is still consumed, with the same
// result value.
std::int64_t RunCommand(MainWindowContext& context, std::uint16_t id) {
    MirelUI* app = context.application;
    if (const std::int32_t code = SessionCommandOf(id); code != 0) {
        if (app != nullptr) {
            app->OnKey(code);
        }
        return 0;
    }
    switch (id) {
        case command::kQuit:
            if (app != nullptr) {
                app->RequestQuit(false);
            }
            return 1;
        case command::kAbout:
            if (context.openAbout) {
                context.openAbout();
            }
            return 0;
        case command::kPaste:
        case command::kCopy:
        case command::kCut:
        case command::kEventH:
        case command::kEventE:
        case command::kEventD: {
            // Events 1 to 6 share OnUIEvent with typed characters, so WM_CHAR in ClientWindowProc
            // must keep that range free; adding an event here means raising its limit as well.
            const std::int32_t event = id == command::kPaste    ? 1
                                       : id == command::kCopy   ? 2
                                       : id == command::kCut    ? 3
                                       : id == command::kEventH ? 4
                                       : id == command::kEventE ? 5
                                                                : 6;
            if (app != nullptr) {
                app->OnUIEvent(event);
            }
            return 0;
        }
        case command::kHomePage:
        case command::kDownloads:
        case command::kCommunity:
        case command::kKnowledgeBase:
            if (context.launchWebPage) {
                context.launchWebPage(id == command::kHomePage    ? kHomePageShortcut
                                      : id == command::kDownloads ? kDownloadsShortcut
                                      : id == command::kCommunity ? kCommunityShortcut
                                                                  : kKnowledgeBaseShortcut);
            }
            return 0;
        case command::kToggleWindowStyle:
            if (context.toggleWindowStyle) {
                context.toggleWindowStyle();
            }
            return 0;
        default:
            return 0;
    }
}

// The flag starts as false, so a branch that wants the system's default processing must set it;
// the value returned beside a true flag is just a placeholder.
std::int64_t ClientWindowProc(MainWindowContext& context, const WindowMessage& message,
                              bool& defaultHandling) {
    defaultHandling = false;
    MirelUI* app = context.application;
    MouseState* mouse = context.mouse;
    const bool control = Held(context.controlDown);
    const bool shift = Held(context.shiftDown);
    switch (message.message) {
        case WM_CREATE:
            return 0;
        case WM_DESTROY:
            if (context.postQuit) {
                context.postQuit(0);
            }
            return 0;
        case WM_SIZE:
            if (message.wParam == SIZE_RESTORED) {
                ProcessValues().visible = true;
            } else if (message.wParam == SIZE_MINIMIZED || message.wParam == SIZE_MAXHIDE) {
                ProcessValues().visible = false;
            }
            defaultHandling = true;
            return 0;
        case WM_ACTIVATE:
            // The low word holds the activation state; the high word tells whether the window is
            // minimised. A button released over another window sends no message here, so without
            // the clearing it would stay pressed.
            if (LoWord(message.wParam) == WA_INACTIVE && mouse != nullptr) {
                mouse->ClearButtons();
                mouse->ResetMotion();
            }
            defaultHandling = true;
            return 0;
        // Default processing would destroy the window at once. Asking the application instead
        // leaves the moment of quitting to it.
        case WM_CLOSE:
            if (app != nullptr) {
                app->RequestQuit(false);
            }
            return 0;
        case WM_SETCURSOR:
            if (context.applyCursor) {
                context.applyCursor();
            }
            // A result of 1 ends cursor processing, so the window class's cursor does not replace
            // the one just applied.
            return 1;
        case WM_NCHITTEST:
            // With every point reported as client area, a full-screen window offers no border or
            // caption to drag.
            if (context.fullScreen) {
                return HTCLIENT;
            }
            defaultHandling = true;
            return 0;
        case WM_KEYDOWN:
            if (app != nullptr) {
                // The repeat bit is set when the key was already down, so the last argument is
                // true on the first press and false on auto-repeats.
                app->OnKeyDown(static_cast<std::int32_t>(message.wParam), control, shift,
                               (message.lParam & kKeyRepeatBit) == 0);
            }
            return 0;
        case WM_KEYUP:
            if (app != nullptr) {
                app->OnKeyUp(static_cast<std::int32_t>(message.wParam), control, shift);
            }
            return 0;
        case WM_CHAR:
            // Control characters 1 to 6 would be mistaken for RunCommand's events: Ctrl+C as a
            // character is 3, the number used there for cut.
            if (message.wParam > 6 && app != nullptr) {
                app->OnUIEvent(static_cast<std::int32_t>(message.wParam));
            }
            return 0;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            // Swallowing Alt itself keeps a lone press from entering the window's menu mode. Other
            // combinations go on, so Alt+F4 still arrives as WM_CLOSE.
            if (static_cast<std::int32_t>(message.wParam) == VK_MENU) {
                return 0;
            }
            defaultHandling = true;
            return 0;
        case WM_COMMAND:
            return RunCommand(context, LoWord(message.wParam));
        case WM_SYSCOMMAND: {
            // The system uses the low four bits internally, so they are masked off before
            // comparing: sizing by a corner may send 0xF008, which becomes SC_SIZE, 0xF000.
            const std::uint32_t command = message.wParam & 0xFFF0u;
            const bool swallowed = command == SC_SIZE || command == SC_MOVE || command == SC_MINIMIZE ||
                                   command == SC_MAXIMIZE || command == SC_TASKLIST ||
                                   command == SC_SCREENSAVE || command == SC_MONITORPOWER;
            if (context.fullScreen && swallowed) {
                return 1;
            }
            defaultHandling = true;
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            if (mouse != nullptr) {
                const bool down = message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN ||
                                  message.message == WM_MBUTTONDOWN;
                // Relies on the numeric order of the messages, left before right before middle.
                // WM_RBUTTONDOWN (0x204) lies above WM_LBUTTONUP (0x202) but not above
                // WM_RBUTTONUP (0x205), so it selects Right.
                const MouseState::Button button = message.message <= WM_LBUTTONUP ? MouseState::Button::Left
                                                  : message.message <= WM_RBUTTONUP
                                                      ? MouseState::Button::Right
                                                      : MouseState::Button::Middle;
                mouse->SetButton(button, down);
            }
            return 0;
        case WM_MOUSEWHEEL:
            if (mouse != nullptr) {
                // The delta is the signed high word of wParam, so turning the wheel backwards adds
                // a negative amount.
                mouse->AddWheelDelta(GetWheelDeltaWParam(message.wParam));
            }
            return 0;
        default:
            break;
    }
    defaultHandling = true;
    return 0;
}

}  // namespace client
