#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogSystem.h"

namespace core {
class CycleRateMeasurement;
class SettingsStore;
}  // namespace core
namespace platform {
class ProcessLauncher;
}

namespace client {

class NoticeQueue;

// Settings of the product key that the start-up texts and the client name,
// with the values used when the key holds none.
struct ProductContacts {
    std::string supportContact = "support@hollowmere.example";
    std::string directXAddress = "https://www.hollowmere.example/graphics";
    std::string systemUpdateAddress = "https://www.hollowmere.example/system-updates";
    std::string gameServerAddress = "127.0.0.1";
};
ProductContacts ReadProductContacts(const core::SettingsStore* settings);

// --- The end-user agreement (dialog 114)
inline constexpr const char* kAgreementFile = "_release_info.txt";
inline constexpr std::int32_t kAgreementShownBytes = 3071;
// False when the player rejects the agreement. Shown only when the stored
// version is missing or differs from this client's; the file is read from
// `folder` (empty: the working folder).
bool ConfirmAgreement(platform::DialogSystem& dialogs, const core::SettingsStore& settings,
                      const std::string& productName, const std::string& folder);

// --- Screen size and mode
struct ScreenChoice {
    bool windowed = false;
    bool menu = false;
    bool popup = false;  // no caption
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool desktopSize = false;
};
// False (after its box) when the desktop is below 800 x 600.
bool ChooseScreenSize(platform::DialogSystem& dialogs, const core::SettingsStore& settings,
                      const std::string& productName, std::int32_t desktopWidth, std::int32_t desktopHeight,
                      bool windowedDefault, ScreenChoice& choice);

// --- Display options
struct CloudChoice {
    bool enabled = false;
    std::int32_t level = 0;
};
// "Clouds", a decimal text: 0 or missing is off, 1 on at level 0, 2 on at
// level 1, any other value on at level 0.
CloudChoice ReadCloudChoice(const core::SettingsStore& settings);

// --- System checks
struct SystemFigures {
    std::optional<std::int32_t> directXMajor;  // nothing: not found
    std::int32_t directXMinor = 0;
    std::int32_t directXLetter = 0;
    std::uint32_t cpuMHz = 0;
    // What cpuMHz was taken from; 0 when not measured. The display reuses it.
    std::uint64_t cyclesPerSecond = 0;
    std::uint32_t availableMB = 0;
    std::uint32_t totalMB = 0;
};
// Waits for `cycleRate` (started earlier, so that its quarter second passes
// while the start-up works) and reads the other figures now.
SystemFigures MeasureSystem(const core::CycleRateMeasurement& cycleRate);
// True when the client cannot run (a graphics version below 9).
bool CheckSystem(platform::DialogSystem& dialogs, const std::string& productName,
                 const ProductContacts& contacts, const SystemFigures& figures);

// --- Loading dialog (115), loading frame and failure dialog (112)
inline constexpr std::int32_t kLoadingProgress = 1012;
inline constexpr std::int32_t kLoadingMessage = 1013;
inline constexpr std::int32_t kLoadingPleaseWait = 1015;
platform::DialogDescription LoadingDialogDescription();
// `productName` empty: the configuration is not loaded yet.
void UpdateLoadingDialog(platform::Dialog* dialog, const std::string& message, std::int32_t percent,
                         const std::string& productName);
// Loading frames at the display's refresh rate at most: the asset loader
// reports after every line, far more often than a screen shows frames, and
// each frame costs a present. The first report always gets its frame.
class LoadingFramePacer {
public:
    // 0 frames a second: every report gets a frame.
    explicit LoadingFramePacer(std::int32_t framesPerSecond);
    // True when a frame may be drawn now; it then counts as drawn.
    bool Due();

private:
    std::int64_t period_ = 0;  // performance-counter units
    std::optional<std::int64_t> last_;
};

// The asset loader's progress: the dialog line and one loading frame (when
// `pacer` is null or lets one be drawn).
bool DrawLoadingProgress(float percent, platform::Dialog* dialog, const std::string& productName,
                         LoadingFramePacer* pacer = nullptr);
// The frame shown right after the display starts: "<product> is loading. Please wait."
void DrawLoadingNotice(const std::string& productName);

std::string StartupFailureText(std::int32_t kind, const std::string& productName,
                               const ProductContacts& contacts, const std::string& displayError,
                               bool displayExists);
// Dialog 112: the failure text in a read-only edit (1007) that the player can
// scroll, and a button (1009) that copies the text.
platform::DialogDescription StartupFailureDescription();
void ShowStartupFailure(platform::DialogSystem& dialogs, const std::string& text);

// --- About dialog (104)
std::string AboutText(const std::string& productName);
platform::DialogDescription AboutDialogDescription(const std::string& productName);

// --- Web short-cuts
// A short-cut file is read this far; ours are a few lines.
inline constexpr std::size_t kMaxShortcutBytes = 64 * 1024;
// The address of the last "URL=" line (empty: none).
std::string ReadShortcutAddress(std::string_view contents);
// Reads "URL=" from the short-cut below the installation folder and, when it
// is an http or https address, opens it in the desktop's web browser
// (core::FindDefaultBrowser); every failure, no browser too, becomes a notice.
bool LaunchWebPage(const core::SettingsStore* settings, const std::string& shortcut,
                   platform::ProcessLauncher& launcher, NoticeQueue* notices);

}  // namespace client
