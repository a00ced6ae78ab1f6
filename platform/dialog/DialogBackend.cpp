/*
 * Decides whether dialogs run on the display or headless, and builds the chosen backend. The
 * decision works only on the values handed to it, while creation reads the environment and the
 * process-wide flag and passes them in. The flag is read once per creation, so a request made
 * later affects only systems created afterwards.
 */
#include "platform/dialog/DialogBackend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/dialog/FltkDialogSystem.h"
#include "platform/dialog/HeadlessDialogSystem.h"

namespace platform {
namespace {

// Atomic, so one thread may set it while another creates a dialog system.
std::atomic<bool> headlessRequested{false};

bool IsSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

}  // namespace

std::string_view DialogBackendReasonText(DialogBackendReason reason) {
    switch (reason) {
        case DialogBackendReason::Display:
            return "dialogs on the display";
        case DialogBackendReason::NoDisplay:
            return "headless dialogs: no display";
        case DialogBackendReason::EnvironmentSetting:
            return "headless dialogs: HOLLOWMERE_HEADLESS is set";
        case DialogBackendReason::ApiSetting:
            return "headless dialogs: asked for by the program";
        case DialogBackendReason::DisplayUnavailable:
            return "headless dialogs: the display would not open";
    }
    return "?";
}

void SetHeadlessDialogs(bool headless) {
    headlessRequested = headless;
}

bool HeadlessDialogsRequested() {
    return headlessRequested;
}

DialogBackendChoice ChooseDialogBackend(const char* display, const char* headlessSetting, bool apiSetting) {
    if (apiSetting) {
        return {true, DialogBackendReason::ApiSetting};
    }
    // IsSet goes first because strcmp must not get a null pointer. Only the exact text "0"
    // declines: "1", "00" and "false" all ask for headless.
    if (IsSet(headlessSetting) && std::strcmp(headlessSetting, "0") != 0) {
        return {true, DialogBackendReason::EnvironmentSetting};
    }
    if (!IsSet(display)) {
        return {true, DialogBackendReason::NoDisplay};
    }
    return {false, DialogBackendReason::Display};
}

DialogSystemChoice CreateDialogSystem() {
    DialogBackendChoice choice = ChooseDialogBackend(
        std::getenv("DISPLAY"), std::getenv(kHeadlessEnvironment), HeadlessDialogsRequested());
    if (!choice.headless) {
        if (std::unique_ptr<FltkDialogSystem> fltk = FltkDialogSystem::Open()) {
            return {std::move(fltk), DialogBackendReason::Display};
        }
        // The display was chosen but Open gave nothing, so the reason changes before the headless
        // path below returns it.
        choice.reason = DialogBackendReason::DisplayUnavailable;
    }
    HeadlessDialogSystem::Options options;
    options.strict = false;
    options.echoMessageBoxes = true;
    options.keepRecords = false;
    return {std::make_unique<HeadlessDialogSystem>(options), choice.reason};
}

}  // namespace platform
