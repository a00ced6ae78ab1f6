/*
 * Carries out the steps a game client takes around start-up: the license question, the screen
 * size, the system checks, the loading display, the failure and about texts, and opening a web
 * short-cut. Stored choices come through ReadText, which leaves its target alone on failure, so a
 * default set beforehand survives. Dialogs are built as data, and the controllers and
 * UpdateLoadingDialog address their controls by id, so both sides must change together.
 * MeasureSystem collects figures, CheckSystem judges them and puts them in ProcessValues, and
 * AboutText prints them from there. The bool results differ in sense: false is the refusal in
 * ConfirmAgreement and ChooseScreenSize, true in CheckSystem.
 */
#include "client/shell/StartupChecks.h"

#include <cctype>
#include <cstdio>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"
#include "client/ingame/ScreenSize.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/ClientVersion.h"
#include "client/shell/NoticeQueue.h"
#include "core/CycleRateMeasurement.h"
#include "core/LanguageDatabase.h"
#include "core/LeadingInt32.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "core/SystemHelpers.h"
#include "core/SystemInfo.h"
#include "platform/base/Clock.h"
#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"
#include "platform/process/DocumentOpener.h"
#include "platform/process/WebBrowser.h"

namespace client {
namespace {

using platform::ControlKind;
using platform::ControlStyle;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// The values go through C varargs, so pass only plain numbers, characters and `const char*`, never
// a std::string, and keep their types in step with the format. Results longer than 1023 characters
// are cut, which is why callers append long or configurable texts outside this call.
std::string Format(const char* format, auto... values) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// `text` is written only on success. ReadProductContacts depends on that to keep its defaults, and
// ChooseScreenSize reuses one string for several settings.
bool ReadText(const core::SettingsStore& settings, std::string_view name, std::string& text) {
    char buffer[core::SettingsStore::kReadStringSize] = {};
    if (!settings.ReadString(name, buffer)) {
        return false;
    }
    text = buffer;
    return true;
}

// Serves both as the button's id and as the result the dialog ends with; ConfirmAgreement compares
// against it.
constexpr std::int32_t kAgreementReject = 2;
constexpr std::int32_t kAgreementAccept = 1010;
constexpr std::int32_t kAgreementText = 1011;

// Accept is disabled in the description and enabled only once the agreement has been read, so a
// player who could not see the text cannot accept it.
class AgreementController final : public platform::DialogController {
public:
    AgreementController(std::string path, std::string caption)
        : path_(std::move(path)), caption_(std::move(caption)) {}

    void OnInit(platform::Dialog& dialog) override {
        std::string text;
        // KeepPrefix makes a file above kAgreementShownBytes count as read, with its beginning
        // shown, instead of failing and blocking the player.
        if (!platform::ReadWholeFile(path_, static_cast<std::size_t>(kAgreementShownBytes), text,
                                     platform::WhenLarger::KeepPrefix)
                 .ok()) {
            dialog.SetText(kAgreementText, "Could not read license agreement - bad installation?");
            // Leaving here skips the Enable below, so Reject is the only button left to press, and
            // the caption from the description stays.
            return;
        }
        // An empty file is still a successful read: the player sees the substitute text and can
        // accept.
        dialog.SetText(kAgreementText, text.empty() ? std::string("Unknown text") : text);
        dialog.Enable(kAgreementAccept, true);
        dialog.SetCaption(caption_);
        dialog.SetKeepOnTop(true);
    }
    bool OnCommand(platform::Dialog& dialog, std::int32_t id, std::uint32_t) override {
        if (id == kAgreementReject) {
            dialog.End(kAgreementReject);
            return true;
        }
        if (id == kAgreementAccept) {
            // Ends with 1 and not with the button's id; ConfirmAgreement takes any result other
            // than rejection or a failed dialog as consent.
            dialog.End(1);
            return true;
        }
        return false;
    }

private:
    std::string path_;
    std::string caption_;
};

// The caption here is a fallback that OnInit replaces after a successful read. Reject is the
// default button, so consent needs a deliberate choice of the other one.
platform::DialogDescription AgreementDescription() {
    platform::DialogDescription d;
    d.templateId = 114;
    d.caption = "License Agreement";
    d.width = 520;
    d.height = 400;
    d.style = platform::DialogStyle::Centre;
    d.controls = {
        {kAgreementText,
         ControlKind::Edit,
         {10, 10, 500, 330},
         "",
         ControlStyle::MultiLine | ControlStyle::ReadOnly},
        {kAgreementReject,
         ControlKind::DefaultButton,
         {300, 352, 200, 30},
         "Reject/Ablehnen/Refuser/Rifiuta",
         ControlStyle::Default},
        {kAgreementAccept,
         ControlKind::Button,
         {20, 352, 240, 30},
         "Accept/Akzeptieren/Accepter/Accetta",
         ControlStyle::Disabled},
    };
    return d;
}

constexpr std::int32_t kFailureEdit = 1007;
constexpr std::int32_t kFailureCopy = 1009;

// Holds its own copy of the text because it is needed twice: to fill the edit when the dialog
// opens and again each time the player presses the copy button.
class FailureController final : public platform::DialogController {
public:
    explicit FailureController(std::string text) : text_(std::move(text)) {}
    void OnInit(platform::Dialog& dialog) override { dialog.SetText(kFailureEdit, text_); }
    bool OnCommand(platform::Dialog& dialog, std::int32_t id, std::uint32_t) override {
        if (id == platform::IDOK || id == platform::IDCANCEL) {
            dialog.End(id);
            return true;
        }
        // Copies the stored string, not the edit's contents or selection, and keeps the dialog
        // open so that the player can go on reading.
        if (id == kFailureCopy) {
            (void)core::SetClipboardText(text_.c_str());
            return true;
        }
        return false;
    }

private:
    std::string text_;
};

// The language number is looked up on each call, so a change of language shows in the next text
// drawn.
const char* LanguageText(std::int32_t id) {
    return core::getANSIString(ProcessValues().languageNumber, id);
}

}  // namespace

// The results of ReadText are ignored on purpose: a setting that cannot be read keeps the default
// from ProductContacts. With null settings all four defaults are returned.
ProductContacts ReadProductContacts(const core::SettingsStore* settings) {
    ProductContacts contacts;
    if (settings != nullptr) {
        ReadText(*settings, core::setting::kSupportContact, contacts.supportContact);
        ReadText(*settings, core::setting::kDirectXDownloadAddress, contacts.directXAddress);
        ReadText(*settings, core::setting::kSystemUpdateAddress, contacts.systemUpdateAddress);
        ReadText(*settings, core::setting::kGameServerAddress, contacts.gameServerAddress);
    }
    return contacts;
}

bool ConfirmAgreement(platform::DialogSystem& dialogs, const core::SettingsStore& settings,
                      const std::string& productName, const std::string& folder) {
    // 2 stands for no complete stored version and 1 for a stored version that differs from this
    // client's. The value only selects the caption below.
    std::int32_t kind = 2;
    std::string major;
    std::string minor;
    if (ReadText(settings, core::setting::kVersionMajor, major) &&
        ReadText(settings, core::setting::kVersionMinor, minor)) {
        // LeadingInt32 yields an optional, and an empty one never equals a number, so a stored
        // version that does not parse counts as different and the agreement is shown.
        if (core::LeadingInt32(major) == kClientVersionMajor &&
            core::LeadingInt32(minor) == kClientVersionMinor) {
            return true;
        }
        kind = 1;
    }
    const std::string caption = kind == 2 ? productName : productName + " - upgraded client";
    AgreementController controller(platform::PathResolver::Resolve(kAgreementFile, folder), caption);
    const std::int32_t result = dialogs.RunModal(AgreementDescription(), controller);
    // A dialog that could not be run counts as a refusal, so the client does not go on without an
    // answer.
    return result != kAgreementReject && result != platform::kDialogFailed;
}

// Settles the size in three steps: the stored width and height, else the stored mode number, else
// 1024 x 768; then it fits the result to the desktop. On a false return `choice.windowed` may
// already have changed, while the size and the other flags are untouched.
bool ChooseScreenSize(platform::DialogSystem& dialogs, const core::SettingsStore& settings,
                      const std::string& productName, std::int32_t desktopWidth, std::int32_t desktopHeight,
                      bool windowedDefault, ScreenChoice& choice) {
    choice.windowed = windowedDefault;
    std::string text;
    if (ReadText(settings, core::setting::kWindowed, text)) {
        // A stored value replaces `windowedDefault` entirely: only 1 means windowed, and text
        // without a leading number means full screen.
        choice.windowed = core::LeadingInt32(text) == 1;
    }
    std::int32_t width = settings.ReadLong(core::setting::kScreenWidth, 800, 4096, 0);
    std::int32_t height = settings.ReadLong(core::setting::kScreenHeight, 600, 4096, 0);
    // Both figures are needed. If just one is 0, the other is dropped as well and the mode decides
    // the pair.
    if (width == 0 || height == 0) {
        // A missing mode stays -1 and reaches the default case, 1024 x 768, whereas a stored text
        // without a number becomes 0 and gives 800 x 600.
        std::int32_t mode = -1;
        if (ReadText(settings, core::setting::kScreenMode, text)) {
            mode = core::LeadingInt32(text).value_or(0);
        }
        switch (mode) {
            case 0:
                width = 800, height = 600;
                break;
            case 2:
                width = 1280, height = 1024;
                break;
            case 3:
                width = 1280, height = 768;
                // This mode is windowed by definition and overrides the windowed setting read
                // above.
                choice.windowed = true;
                break;
            case 4:
                width = 1600, height = 1200;
                break;
            default:
                width = 1024, height = 768;
                break;
        }
    }
    if (width > desktopWidth || height > desktopHeight) {
        // Tested only for a size that does not fit. That is enough for the mode sizes: none is
        // below 800 x 600, so a desktop under that limit cannot hold any of them.
        if (desktopWidth < 800 || desktopHeight < 600) {
            dialogs.MessageBox(
                nullptr,
                "Your desktop resolution is less than 800 x 600. This is\nnot supported. Please set "
                "your desktop screen resolution to\nbe at least 800 x 600",
                productName, MessageBoxButtons::Ok, MessageBoxIcon::Error);
            return false;
        }
        dialogs.MessageBox(nullptr,
                           Format("Your desktop's screen resolution is %d x %d, which is\nsmaller than your "
                                  "choice of %d x %d. In "
                                  "order to \nfunction correctly, particularly for full-screen to "
                                  "windowed\nmode transitions, I've "
                                  "capped your resolution at %d x %d.\nYou can adjust the screen settings "
                                  "for your desktop or for "
                                  "this\nproduct to match your requirements.\n\nThis is not a fatal error. "
                                  "Press OK to continue "
                                  "running at the\ncapped resolution.",
                                  desktopWidth, desktopHeight, width, height, desktopWidth, desktopHeight),
                           productName, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
        // Both sides take the desktop's values even if only one was too large: 1280 x 1024 on a
        // 1920 x 1000 desktop becomes 1920 x 1000, so the width grows. The result then counts as
        // desktop size below.
        width = desktopWidth;
        height = desktopHeight;
    }
    choice.width = width;
    choice.height = height;
    choice.desktopSize = width == desktopWidth && height == desktopHeight;
    // Menu and popup are exact opposites. On a 1920 x 1080 desktop, a 1024 x 768 window gets the
    // menu; a 1920 x 1080 window, or any full-screen size, is a popup without one. This must
    // follow the capping, which can turn a window into a desktop-sized one.
    choice.menu = choice.windowed && !choice.desktopSize;
    choice.popup = !choice.windowed || choice.desktopSize;
    return true;
}

// Text that does not start with a number counts as 0, so unreadable settings turn the clouds off,
// just as a missing one does.
CloudChoice ReadCloudChoice(const core::SettingsStore& settings) {
    std::string text;
    const std::int32_t value =
        ReadText(settings, core::setting::kClouds, text) ? core::LeadingInt32(text).value_or(0) : 0;
    CloudChoice choice;
    choice.enabled = value != 0;
    choice.level = value == 2 ? 1 : 0;
    return choice;
}

SystemFigures MeasureSystem(const core::CycleRateMeasurement& cycleRate) {
    SystemFigures figures;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t letter = 0;
    // On failure directXMajor stays empty, which CheckSystem tells apart from a version number.
    if (core::GetDirectXVersionParts(major, minor, letter)) {
        figures.directXMajor = major;
        figures.directXMinor = minor;
        figures.directXLetter = letter;
    }
    // An unavailable measurement becomes 0. The raw rate is kept beside the MHz figure derived
    // from it because the display reuses it.
    figures.cyclesPerSecond = cycleRate.Get().value_or(0);
    figures.cpuMHz = core::CpuMHzFromCycleRate(figures.cyclesPerSecond);
    // Only the two amounts matter here. CheckSystem makes its own comparison with the same limits,
    // 16 and 64.
    core::CheckPhysicalMemory(figures.availableMB, figures.totalMB, 16, 64);
    return figures;
}

bool CheckSystem(platform::DialogSystem& dialogs, const std::string& productName,
                 const ProductContacts& contacts, const SystemFigures& figures) {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t letter = 0;
    // Asks whether the optional holds a value, not whether the version is 0.
    if (!figures.directXMajor) {
        dialogs.MessageBox(
            nullptr,
            "I cannot establish which version of DirectX you have on\nyour computer. This could "
            "indicate a corrupt installation\nof DirectX. Please run 'DxDiag.exe' and address any "
            "warnings\nand issues raised. If that fails, please contact us at:\n\n" +
                contacts.supportContact + "\n\nI will try and run anyway, as you never know...",
            productName, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
    } else {
        major = *figures.directXMajor;
        minor = figures.directXMinor;
        letter = figures.directXLetter;
    }
    // Stored before the version test, so the DirectX figures are in ProcessValues on both ways
    // out, while the processor speed is stored only past that test.
    ProcessValues().directXMajor = major;
    ProcessValues().directXMinor = minor;
    ProcessValues().directXLetter = letter;
    if (major < 9) {
        // Letters count from 1: 2 gives 'B', so version 8, 1, 2 reads 8.1B. Values outside 1 to 26
        // print a space, which keeps the `%c` argument a printable character.
        const char shown = letter > 0 && letter <= 26 ? static_cast<char>('A' + letter - 1) : ' ';
        dialogs.MessageBox(
            nullptr,
            Format("This product requires at least DirectX 9.0c to work\nand you appear to have "
                   "version %d.%d%c installed. We\nrecommend DirectX version 9.0c which you can "
                   "obtain from:\n\n",
                   major, minor, shown) +
                contacts.directXAddress + ".",
            productName, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
        return true;
    }
    ProcessValues().cpuMHz = figures.cpuMHz;
    // The limit lies below the 500 named in the text, so a processor measured at 490 brings up no
    // box.
    if (figures.cpuMHz < 480) {
        dialogs.MessageBox(
            nullptr,
            Format("Your CPU may be too slow to run this product, which\nrequires a processor of at "
                   "least 500Mhz. I reckon\nyours is running at approximately %uMhz. This is\na "
                   "warning. The product will continue anyway.",
                   figures.cpuMHz),
            productName, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
    }
    if (!(figures.availableMB > 16 && figures.totalMB > 64)) {
        dialogs.MessageBox(
            nullptr,
            Format("%s requires at least 16MB memory free and 64MB\nmemory total in order to run. "
                   "You have %uMB free and\n%uMB total. I'll try and run anyway, but the "
                   "product\nmay run very slowly.",
                   productName.c_str(), figures.availableMB, figures.totalMB),
            productName, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
    }
    return false;
}

// The ids kLoadingPleaseWait, kLoadingProgress and kLoadingMessage are what UpdateLoadingDialog
// writes to. The product name in the first line is only the initial text; the first update
// replaces it.
platform::DialogDescription LoadingDialogDescription() {
    platform::DialogDescription d;
    d.templateId = 115;
    d.width = 320;
    d.height = 96;
    d.style = platform::DialogStyle::Centre | platform::DialogStyle::KeepOnTop;
    d.controls = {
        {kLoadingPleaseWait, ControlKind::StaticText, {10, 8, 300, 18}, "Please wait, loading Orvandel ..."},
        {kLoadingProgress, ControlKind::ProgressBar, {10, 32, 300, 18}, ""},
        {kLoadingMessage, ControlKind::StaticText, {10, 58, 300, 18}, ""},
        {1014, ControlKind::StaticText, {210, 76, 100, 16}, "", ControlStyle::Right},
    };
    return d;
}

void UpdateLoadingDialog(platform::Dialog* dialog, const std::string& message, std::int32_t percent,
                         const std::string& productName) {
    // Callers may pass null when no loading dialog is open, so drawing a frame does not depend on
    // one.
    if (dialog == nullptr) {
        return;
    }
    dialog->SetText(kLoadingMessage, message);
    dialog->SetProgressPosition(kLoadingProgress, percent);
    dialog->SetText(kLoadingPleaseWait, productName.empty()
                                            ? std::string("Please wait, preparing for load...")
                                            : "Please wait, loading " + productName + " ...");
}

// Turns the rate into counter units by whole division: a counter of 10,000,000 a second at 60
// frames gives 166,666. Zero or a negative rate leaves the period at 0, which holds nothing back,
// and avoids dividing by zero.
LoadingFramePacer::LoadingFramePacer(std::int32_t framesPerSecond) {
    if (framesPerSecond > 0) {
        period_ = platform::clock().PerformanceFrequency() / framesPerSecond;
    }
}

bool LoadingFramePacer::Due() {
    const std::int64_t now = platform::clock().PerformanceCounter();
    // An empty `last_` lets the first call through. A refused call leaves `last_` alone, so
    // frequent reports cannot keep pushing the next frame away; the wait is counted from the last
    // one granted.
    if (last_ && now - *last_ < period_) {
        return false;
    }
    last_ = now;
    return true;
}

// Updates the dialog on each call but draws a frame only when the pacer allows it. It returns true
// on every path, also when there is no display or no scene, so a skipped frame does not look like
// a failure to the loader.
bool DrawLoadingProgress(float percent, platform::Dialog* dialog, const std::string& productName,
                         LoadingFramePacer* pacer) {
    const char* loading = LanguageText(1070);
    // Asset loading fills the third quarter of the dialog's bar: 0 percent gives 50, 50 gives 62
    // after truncation, and 100 gives 75. The text still shows the loader's own percentage.
    UpdateLoadingDialog(dialog, Format("%s (%.1f%% done)", loading, static_cast<double>(percent)),
                        static_cast<std::int32_t>(50.0f + percent / 4.0f), productName);
    // Asked before the display is touched, so a refused report costs no scene. A granted turn is
    // used up even if the scene then cannot begin.
    if (pacer != nullptr && !pacer->Due()) {
        return true;
    }
    DisplaySystem* display = TheDisplay();
    if (display == nullptr || !display->BeginScene(0.0)) {
        return true;
    }
    const ScreenSize screen = CurrentScreen();
    // Top left corner of a 256 x 256 area centred on the screen; on 1024 x 768 it is 384, 256. The
    // picture, the bar and the text are placed relative to it.
    const std::int32_t x0 = screen.width / 2 - 128;
    const std::int32_t y0 = screen.height / 2 - 128;
    QuadBlitter* blitter = TheQuadBlitter();
    TextureManager* textures = TheTextureManager();
    if (blitter != nullptr && textures != nullptr) {
        // Without a loading picture the bar and the text are still drawn.
        if (!ProcessValues().loadingPicture.IsNone()) {
            blitter->Blit(x0, y0, x0 + 255, y0 + 255, 0xFFFFFFFFu, ProcessValues().loadingPicture, 0, 0,
                          false, true);
        }
        // Two pixels for each whole percent: 45.7 gives a length of 45 and a bar 90 wide, and 100
        // gives 200, which ends at x0 + 228, inside the picture.
        const auto length = static_cast<std::int32_t>(percent);
        blitter->Blit(x0 + 28, y0 + 187, x0 + 28 + 2 * length, y0 + 203, 0xFF009030u, textures->NoTexture(),
                      0, 0, false, true);
        // The percentage below is placed over the bar, so the quads are sent out before the text
        // is.
        blitter->Flush();
    }
    display->Text(Format("%s (%.1f%%)", loading, static_cast<double>(percent)), 0, x0 + 30, y0 + 188, -1,
                  0xFFFFFFFFu, 0, false);
    display->Flush2D();
    // Reached only after a successful BeginScene; the early returns above leave before a scene is
    // open, which keeps the two calls paired.
    display->EndScene();
    return true;
}

void DrawLoadingNotice(const std::string& productName) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr || !display->BeginScene(0.0)) {
        return;
    }
    const std::string text = productName + " is loading. Please wait.";
    // The width is measured so that the line can be centred: a text 200 wide on a 1024 screen
    // starts at 412.
    const std::int32_t width = display->TextWidth(text, 0, 0);
    const ScreenSize screen = CurrentScreen();
    display->Text(text, 0, (screen.width - width) / 2, screen.height / 2 - 14, -1, 0xFFFFFFFFu, 0, false);
    display->Flush2D();
    display->EndScene();
}

// Picks the explanation by `kind`, then adds the same closing note to each. `displayError` is used
// for kind 1 only, and just when `displayExists` is true; otherwise a fixed phrase takes its
// place.
std::string StartupFailureText(std::int32_t kind, const std::string& productName,
                               const ProductContacts& contacts, const std::string& displayError,
                               bool displayExists) {
    std::string text;
    switch (kind) {
        case 1:
            text =
                "Startup failed whilst initialising the display manager.\r\n\r\nThe display manager has "
                "returned "
                "the following extended error information:\r\n\r\n" +
                (displayExists ? displayError : std::string("NO DISPLAY MANAGER CREATED")) +
                "\r\n\r\nThe usual causes for this are incompatible drivers, incorrect AGP miniport drivers, "
                "an "
                "un-patched operating system (see '" +
                contacts.systemUpdateAddress +
                "') or a video card that does not meet our minimum specifications. Please contact '" +
                contacts.supportContact + "' with this information.";
            break;
        case 2:
            text =
                "Startup failed because I could not load the files I require.\r\n\r\nThe most common reason "
                "for "
                "this error is a bad installation, or executing '" +
                productName +
                ".exe' from a folder that isn't the same as the folder it was originally installed to. If "
                "dealing with these does not fix your issue, please contact '" +
                contacts.supportContact + "'";
            break;
        // Kinds 3 and 4 share one text, so the player cannot tell them apart from the message.
        case 3:
        case 4:
            text =
                "Startup failed because I could not create the main " + productName +
                " engine components.\r\n\r\nThis is usually caused by one of two reasons:\r\n\r\n1. You are "
                "perilously short of system resources (memory, hard drive space, etc.)\r\n2. Your operating "
                "system is not fully patched (see '" +
                contacts.systemUpdateAddress +
                "')\r\n\r\nIf dealing with these does not fix your issue, please contact '" +
                contacts.supportContact + "'";
            break;
        default:
            text = "Startup failed for an unknown reason. Please contact '" + contacts.supportContact + "'";
            break;
    }
    // Added last, so when the whole text is too long it is the note that loses its end first.
    text +=
        "\r\n\r\nNote: When reporting problems to Hollowmere, it would help us greatly if you include the "
        "content of the file 'HardwareCaps.log' which you will find in the installation folder. If not "
        "present, please provide as much information as possible regarding the problem and your computer. "
        "Thank-you!\r\n\r\nPlease ensure you have read the file 'Release Notes.rtf' before reporting any "
        "potential faults.";
    // Keeps at most 1023 characters. A long display error can therefore push out part of the note;
    // shorter texts come back whole.
    return text.substr(0, 1023);
}

// Only the edit and the copy button have ids that FailureController names itself; the group box
// carries -1 because nothing addresses it. The edit starts empty and is filled in OnInit.
platform::DialogDescription StartupFailureDescription() {
    platform::DialogDescription d;
    d.templateId = 112;
    d.caption = "Orvandel: Startup failure";
    d.width = 460;
    d.height = 320;
    d.style = platform::DialogStyle::Centre;
    d.controls = {
        {1, ControlKind::DefaultButton, {370, 280, 80, 28}, "OK", ControlStyle::Default},
        {-1, ControlKind::GroupBox, {8, 6, 444, 266}, "Startup fault details:"},
        {kFailureEdit,
         ControlKind::Edit,
         {16, 26, 428, 236},
         "",
         ControlStyle::MultiLine | ControlStyle::ReadOnly | ControlStyle::VScroll},
        {kFailureCopy, ControlKind::Button, {8, 280, 200, 28}, "Copy above to clipboard"},
    };
    return d;
}

// The controller can live on the stack because RunModal returns only after the dialog has ended.
// Its result is not needed, as no choice is offered.
void ShowStartupFailure(platform::DialogSystem& dialogs, const std::string& text) {
    FailureController controller(text);
    dialogs.RunModal(StartupFailureDescription(), controller);
}

std::string AboutText(const std::string& productName) {
    const ClientProcessValues& values = ProcessValues();
    // The same mapping as in CheckSystem: 3 gives 'C', and anything outside 1 to 26 a space.
    const char letter = values.directXLetter > 0 && values.directXLetter <= 26
                            ? static_cast<char>('A' + values.directXLetter - 1)
                            : ' ';
    // The product name and system description are joined on outside Format, so percent signs in
    // them stay plain text. The DirectX and processor figures are the ones CheckSystem stores, so
    // they show its findings only after it has run.
    std::string text = productName + "[FINAL] [CR] [RL]" +
                       Format("\nMirelClient %s (%s)\n", kClientVersionText, kClientBuildDate) +
                       values.systemDescription +
                       Format("\nDirectX version: %d.%d%c\nCPU approximately ~%u Mhz", values.directXMajor,
                              values.directXMinor, letter, values.cpuMHz);
    return text.substr(0, 511);
}

// Needs no controller to fill it: the text is built here, when the description is made, and does
// not follow later changes.
platform::DialogDescription AboutDialogDescription(const std::string& productName) {
    platform::DialogDescription d;
    d.templateId = 104;
    d.caption = "About " + productName;
    d.width = 380;
    d.height = 230;
    d.style = platform::DialogStyle::Centre;
    d.controls = {
        {-1, ControlKind::GroupBox, {8, 6, 364, 176}, "MirelClient Engine Version 4"},
        {-1, ControlKind::StaticText, {18, 24, 344, 18}, "The game client of the Orvandel player suite."},
        {1016, ControlKind::StaticText, {18, 46, 344, 130}, AboutText(productName)},
        {1, ControlKind::DefaultButton, {290, 192, 80, 28}, "OK", ControlStyle::Default},
    };
    return d;
}

// Walks the text line by line and lets each match overwrite the one before, so a final "URL=" with
// nothing after it gives an empty address. The prefix must match in case and stand at the start of
// the line.
std::string ReadShortcutAddress(std::string_view contents) {
    std::string address;
    std::size_t start = 0;
    while (start < contents.size()) {
        std::size_t end = contents.find('\n', start);
        // The last line may lack a line feed; it then runs to the end of the contents, and `start`
        // moves past the size, which ends the loop.
        if (end == std::string_view::npos) {
            end = contents.size();
        }
        // Lines are read up to 255 characters; the rest of a longer one is dropped.
        std::string_view line = contents.substr(start, std::min<std::size_t>(end - start, 255));
        // Removes the carriage return of a CR LF ending, so "URL=abc\r" gives "abc". Otherwise it
        // would become part of the address.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() >= 4 && line.substr(0, 4) == "URL=") {
            address = std::string(line.substr(4));
        }
        start = end + 1;
    }
    return address;
}

bool LaunchWebPage(const core::SettingsStore* settings, const std::string& shortcut,
                   platform::ProcessLauncher& launcher, NoticeQueue* notices) {
    // Lets each failing step report and return false in one statement. With null `notices` the
    // result is the same, only without a message.
    const auto fail = [notices](const char* text) {
        if (notices != nullptr) {
            notices->PostAnsi(0, text);
        }
        return false;
    };
    // This way out posts no notice, even when `notices` is given.
    if (settings == nullptr) {
        return false;
    }
    std::string folder;
    if (!ReadText(*settings, core::setting::kInstallationFolder, folder) || folder.size() >= 258) {
        return fail("Failed to find the product installation folder, cannot launch web page");
    }
    std::string contents;
    // The short-cut's name is resolved against the installation folder, and only the first
    // kMaxShortcutBytes of a larger file are searched.
    if (!platform::ReadWholeFile(platform::PathResolver::Resolve(shortcut, folder), kMaxShortcutBytes,
                                 contents, platform::WhenLarger::KeepPrefix)
             .ok()) {
        return fail(
            "Failed to open the Internet short-cut; please check that the product is correctly installed");
    }
    const std::string address = ReadShortcutAddress(contents);
    if (address.empty()) {
        return fail(
            "Failed to read the Internet short-cut; please check that the product is correctly installed");
    }
    // Only web addresses leave the client, as one argument of the opener: a
    // short-cut that names a program, a file or another scheme is refused.
    const auto lower = [](std::string text) {
        for (char& c : text) {
            // The cast to unsigned char is required: std::tolower has undefined behaviour for
            // negative values, which a plain char can hold for non-ASCII bytes.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    const std::string scheme = lower(address.substr(0, 8));
    const bool web = scheme.rfind("http://", 0) == 0 || scheme.rfind("https://", 0) == 0;
    // Both tests must pass: the scheme check here and the opener's own rule for addresses. This
    // comes before the browser lookup, so a refused address starts nothing.
    if (!web || !platform::DocumentOpener::IsAllowedAddress(address)) {
        return fail(
            "Failed to read the Internet short-cut; please check that the product is correctly installed");
    }
    platform::BrowserCommand browser;
    if (!core::FindDefaultBrowser(browser)) {
        return fail("Cannot locate your web browser. Please check it is installed correctly");
    }
    if (platform::OpenInBrowser(launcher, browser, address)) {
        return fail(
            "Failed to launch your web browser. Please ensure that your browser is correctly installed.");
    }
    return true;
}

}  // namespace client
