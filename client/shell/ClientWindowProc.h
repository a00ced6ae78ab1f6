#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/window/WindowMessages.h"

namespace client {

class MirelUI;
class MouseState;

// Menu and accelerator commands of the main window.
namespace command {
inline constexpr std::uint16_t kQuit = 40001;
inline constexpr std::uint16_t kAbout = 40002;
inline constexpr std::uint16_t kPaste = 40005;
inline constexpr std::uint16_t kCopy = 40006;
inline constexpr std::uint16_t kSelectAll = 40007;
inline constexpr std::uint16_t kHomePage = 40008;
inline constexpr std::uint16_t kDownloads = 40009;
inline constexpr std::uint16_t kCommunity = 40010;
inline constexpr std::uint16_t kCut = 40014;
inline constexpr std::uint16_t kEventH = 40015;
inline constexpr std::uint16_t kEventE = 40016;
inline constexpr std::uint16_t kEventD = 40017;
inline constexpr std::uint16_t kNoAction = 40034;
inline constexpr std::uint16_t kToggleWindowStyle = 40042;
inline constexpr std::uint16_t kKnowledgeBase = 40043;
}  // namespace command

// The Web short-cuts of the Help menu, relative to the installation folder.
inline constexpr const char* kHomePageShortcut = "Help\\Internet\\homepage.url";
inline constexpr const char* kDownloadsShortcut = "Help\\Internet\\downloads.url";
inline constexpr const char* kCommunityShortcut = "Help\\Internet\\community.url";
inline constexpr const char* kKnowledgeBaseShortcut = "Help\\Internet\\knowledgebase.url";

// The main window's key table: the WM_COMMAND number of a key press with the
// modifiers held, or nothing when the key is no accelerator.
std::optional<std::uint16_t> AcceleratorCommand(std::int32_t virtualKey, bool control, bool alt);

// What the window procedure reaches besides the application object.
struct MainWindowContext {
    MirelUI* application = nullptr;
    MouseState* mouse = nullptr;
    bool fullScreen = false;
    // Control and shift held now.
    std::function<bool()> controlDown;
    std::function<bool()> shiftDown;
    std::function<void(std::int32_t exitCode)> postQuit;
    std::function<void()> openAbout;
    std::function<void(const std::string& shortcut)> launchWebPage;
    std::function<bool()> toggleWindowStyle;
    // WM_SETCURSOR: the display's cursor visibility.
    std::function<void()> applyCursor;
};

// The main window's procedure. `defaultHandling` is set when the message
// goes on to the default handling; the result is the message's answer.
std::int64_t ClientWindowProc(MainWindowContext& context, const platform::WindowMessage& message,
                              bool& defaultHandling);

// A WM_COMMAND's action; the answer of the message (1 for Quit, else 0).
std::int64_t RunCommand(MainWindowContext& context, std::uint16_t command);

}  // namespace client
