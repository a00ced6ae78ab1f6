#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/dialog/DialogSystem.h"

namespace platform {

// Set to anything but empty or "0", this asks for the headless backend.
inline constexpr const char* kHeadlessEnvironment = "HOLLOWMERE_HEADLESS";

enum class DialogBackendReason : std::uint8_t {
    Display,             // real windows
    NoDisplay,           // DISPLAY unset or empty
    EnvironmentSetting,  // HOLLOWMERE_HEADLESS
    ApiSetting,          // SetHeadlessDialogs(true)
    DisplayUnavailable,  // DISPLAY set, but it would not open
};
std::string_view DialogBackendReasonText(DialogBackendReason reason);

// Process-wide request for the headless backend (a program setting).
void SetHeadlessDialogs(bool headless);
bool HeadlessDialogsRequested();

struct DialogBackendChoice {
    bool headless = false;
    DialogBackendReason reason = DialogBackendReason::Display;
};
// The choice from the values given (null: unset); the API setting wins, then
// the environment setting, then the display.
DialogBackendChoice ChooseDialogBackend(const char* display, const char* headlessSetting, bool apiSetting);

struct DialogSystemChoice {
    std::unique_ptr<DialogSystem> system;
    DialogBackendReason reason = DialogBackendReason::Display;
};
// The backend for a program: FLTK when a display opens, else the unattended
// headless backend that writes message boxes to stderr. The reason is for
// the program's log.
DialogSystemChoice CreateDialogSystem();

}  // namespace platform
