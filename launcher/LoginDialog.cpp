/*
 * Shows the log-on window and carries a log-on from the typed CID and password to a running game
 * client or the empire sheet. The window is filled from the stored settings, and LogOn turns the
 * entry into a digest, asks the web service for the account and games, then updates and starts the
 * client. What was typed goes back to the settings when the window closes or a log-on moves on, so
 * filling and storing must stay mirror images. Other dialogs are opened with this window as owner,
 * and the settings dialog posts WM_APP back to it when the language changes.
 */
#include "launcher/LoginDialog.h"

#include <array>

#include "core/Md5.h"
#include "launcher/BitmapFile.h"
#include "launcher/ClientStart.h"
#include "launcher/EmpireSheet.h"
#include "launcher/HelpWindow.h"
#include "launcher/LauncherApp.h"
#include "launcher/LauncherDialog.h"
#include "launcher/RegisterDialog.h"
#include "launcher/SettingsDialog.h"
#include "launcher/TutorialsDialog.h"
#include "launcher/UpdateCheck.h"
#include "launcher/WebAddress.h"
#include "platform/dialog/Dialog.h"

namespace launcher {
namespace {

using platform::CheckState;
using platform::ControlKind;
using platform::ControlStyle;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

namespace id {
constexpr std::int32_t kSplash = 1001;
constexpr std::int32_t kIntroduction = 1128;
constexpr std::int32_t kGroup = 1050;
constexpr std::int32_t kCidLabel = 1102;
constexpr std::int32_t kCid = 1109;
constexpr std::int32_t kPasswordLabel = 1008;
constexpr std::int32_t kPassword = 1003;
constexpr std::int32_t kRemember = 1009;
constexpr std::int32_t kDefaultGame = 1010;
constexpr std::int32_t kTutorials = 1025;
constexpr std::int32_t kLogin = 1024;
// The number comes from a shared constant, and the row below gives the label no text of its own.
constexpr std::int32_t kVersion = kLoginVersionLabel;
constexpr std::int32_t kRegistration = 1011;
constexpr std::int32_t kSettings = 1049;
// Sharing the cancel id means that a command arriving as IDCANCEL takes the Exit path, which also
// stores the entries.
constexpr std::int32_t kExit = platform::IDCANCEL;
}  // namespace id

namespace text_id {
constexpr std::int32_t kDefaultGame = 151;
constexpr std::int32_t kLogonFailed = 162;
constexpr std::int32_t kLogonFailedMiddle = 163;
constexpr std::int32_t kLogonFailedEnd = 164;
}  // namespace text_id

constexpr std::string_view kSplashPath = "..\\splash.bmp";
constexpr std::string_view kEmpireNamePlaceholder = "__empirename__";
// The longest value taken from an edit, in bytes.
constexpr std::size_t kMaxValue = 2047;

constexpr ControlRow kLoginRows[] = {
    {id::kSplash, ControlKind::Picture, {10, 10, 400, 150}, ControlStyle::None, 0, 0},
    {id::kIntroduction, ControlKind::StaticText, {10, 166, 400, 36}, ControlStyle::Centre, 140, 0},
    {id::kGroup, ControlKind::GroupBox, {10, 206, 400, 150}, ControlStyle::None, 141, 0},
    {id::kCidLabel, ControlKind::StaticText, {24, 232, 130, 20}, ControlStyle::None, 142, 0},
    {id::kCid, ControlKind::Edit, {160, 228, 236, 24}, ControlStyle::None, 0, 152},
    {id::kPasswordLabel, ControlKind::StaticText, {24, 262, 130, 20}, ControlStyle::None, 143, 0},
    {id::kPassword, ControlKind::Edit, {160, 258, 236, 24}, ControlStyle::Password, 0, 153},
    {id::kRemember, ControlKind::CheckBox, {24, 292, 372, 22}, ControlStyle::None, 144, 154},
    {id::kDefaultGame, ControlKind::CheckBox, {24, 318, 372, 22}, ControlStyle::None, 145, 155},
    {id::kTutorials, ControlKind::Button, {10, 366, 76, 28}, ControlStyle::None, 146, 159},
    {id::kLogin, ControlKind::DefaultButton, {91, 366, 76, 28}, ControlStyle::None, 147, 158},
    {id::kRegistration, ControlKind::Button, {172, 366, 76, 28}, ControlStyle::None, 148, 156},
    {id::kSettings, ControlKind::Button, {253, 366, 76, 28}, ControlStyle::None, 149, 157},
    {id::kExit, ControlKind::Button, {334, 366, 76, 28}, ControlStyle::None, 150, 160},
    {id::kVersion, ControlKind::StaticText, {10, 402, 400, 18}, ControlStyle::Right, 0, 0},
};
// The button row ends at 334 + 76 = 410, which leaves the same margin of 10 on the right of the
// 420 as on the left.
constexpr DialogTemplate kLoginTemplate{101, 0, 420, 428, kLoginRows};

// The controls a log-on in progress disables.
constexpr std::array<std::int32_t, 9> kLogonControls = {id::kCid,         id::kPassword,     id::kRemember,
                                                        id::kDefaultGame, id::kRegistration, id::kSettings,
                                                        id::kLogin,       id::kTutorials,    id::kExit};

// Cuts a value to kMaxValue bytes, so 3000 bytes become 2047 and a shorter text passes unchanged.
// Logging on and storing both go through it, so that the same entry gives the same digest in both
// places.
std::string Limited(std::string text) {
    if (text.size() > kMaxValue) {
        text.resize(kMaxValue);
    }
    return text;
}

class LoginDialog final : public LauncherDialog {
public:
    explicit LoginDialog(LauncherApp& app) : LauncherDialog(app, kLoginTemplate) {}

    // Fills the window before the player sees it. The app learns of the dialog first, and the
    // remembered login comes after the texts because it replaces the default game label.
    void OnInit(platform::Dialog& dialog) override {
        app_.SetLoginDialog(&dialog);
        dialog.Show(id::kTutorials, app_.IsQuorvaneProduct());
        ApplyTemplateTexts(dialog);
        RegisterHelp(dialog);
        // Without a loadable bitmap the picture control is left as it is and the dialog still
        // opens.
        if (std::optional<platform::Picture> splash = BitmapFile::Load(app_.InFolder(kSplashPath))) {
            dialog.SetPicture(id::kSplash, *splash);
        }
        FillRememberedLogin(dialog);
        app_.SetLoginCaption(dialog);
    }

    // Returns true for the buttons handled here and false for other controls, which need no action
    // at once: the edits and check boxes are read when the player logs on or leaves.
    bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t) override {
        switch (controlId) {
            case id::kExit:
                CloseLoginDialog(dialog);
                return true;
            case id::kRegistration:
                OnRegistrationButton(dialog);
                return true;
            case id::kLogin:
                LogOn(dialog);
                return true;
            case id::kTutorials:
                // The button is hidden when this is false, and the command is then accepted
                // without doing anything.
                if (app_.IsQuorvaneProduct()) {
                    RunTutorialsDialog(app_, &dialog);
                }
                return true;
            case id::kSettings:
                RunSettingsDialog(app_, &dialog);
                return true;
            default:
                return false;
        }
    }

    bool OnPostedMessage(platform::Dialog& dialog, const platform::PostedMessage& message) override {
        if (message.message == WM_APP) {
            // The language changed: texts anew; help registered again (the first registered still shows).
            ApplyTemplateTexts(dialog);
            RegisterHelp(dialog);
            // Must follow the template texts, since the game number in brackets is not part of
            // them.
            SetDefaultGameText(dialog);
            return true;
        }
        return LauncherDialog::OnPostedMessage(dialog, message);
    }

private:
    // Sets the controls from the settings, both at the start and when the window returns after the
    // empire sheet. The real password cannot be shown, because just its digest is stored, so the
    // placeholder stands in the edit.
    void FillRememberedLogin(platform::Dialog& dialog) {
        const LauncherSettings& settings = app_.settings();
        if (settings.LauncherLoginRemember() != 0) {
            dialog.SetCheck(id::kRemember, CheckState::Checked);
            dialog.SetText(id::kCid, settings.LauncherLoginCID());
            dialog.SetText(id::kPassword, kPasswordPlaceholder);
        } else {
            dialog.SetCheck(id::kRemember, CheckState::Unchecked);
            dialog.SetText(id::kCid, {});
            dialog.SetText(id::kPassword, {});
        }
        dialog.SetCheck(id::kDefaultGame, settings.LauncherEnterDefaultGame() != 0 ? CheckState::Checked
                                                                                   : CheckState::Unchecked);
        SetDefaultGameText(dialog);
        // Kept for the Registration button, and read afresh at each fill.
        registrationLink_ = settings.LauncherRegistrationLink();
        dialog.SetFocus(id::kCid);
    }

    // Shows which game the check box means: with -1 the label stays plain, with 12 it ends in "
    // [12]".
    void SetDefaultGameText(platform::Dialog& dialog) {
        std::string label = Text(text_id::kDefaultGame);
        const std::int32_t defaultGame = app_.settings().LauncherDefaultGameID();
        if (defaultGame != -1) {
            label += " [" + std::to_string(defaultGame) + "]";
        }
        dialog.SetText(id::kDefaultGame, label);
    }

    // Writes the entries back to the settings. Without the Remember tick the stored CID and digest
    // are cleared, while the default game tick is stored in either case.
    void StoreRememberedLogin(const platform::Dialog& dialog) {
        const LauncherSettings& settings = app_.settings();
        if (dialog.Check(id::kRemember) == CheckState::Checked) {
            settings.SetLauncherLoginRemember(1);
            settings.SetLauncherLoginCID(Limited(dialog.Text(id::kCid)));
            const std::string password = Limited(dialog.Text(id::kPassword));
            // An untouched placeholder means that the stored digest still holds. Without this test
            // the digest of the placeholder itself would replace it.
            if (password != kPasswordPlaceholder) {
                settings.SetLauncherLoginEncryptedPassword(PasswordDigest(password), app_.secrets());
            }
        } else {
            settings.SetLauncherLoginRemember(0);
            settings.SetLauncherLoginCID({});
            settings.SetLauncherLoginEncryptedPassword({}, app_.secrets());
        }
        settings.SetLauncherEnterDefaultGame(dialog.Check(id::kDefaultGame) == CheckState::Checked ? 1 : 0);
    }

    // Stores first, while the controls can still be read, and withdraws the app's pointer before
    // the dialog closes.
    void CloseLoginDialog(platform::Dialog& dialog) {
        StoreRememberedLogin(dialog);
        app_.SetLoginDialog(nullptr);
        CloseDialog(dialog);
    }

    void OnRegistrationButton(platform::Dialog& dialog) {
        // Without a registration page the built-in form is used. For the page, a true result from
        // OpenWebAddress is treated as failure.
        if (registrationLink_.empty()) {
            RunRegisterDialog(app_, &dialog);
        } else if (OpenWebAddress(app_.processes(), registrationLink_)) {
            app_.Box(&dialog, Text(text::kOpenFailed), MessageBoxIcon::Warning);
        }
    }

    // Switches the dialog and its log-on controls together. LogOn disables them before its web
    // calls and must enable them again on each path that can show the window once more.
    void EnableLogonControls(platform::Dialog& dialog, bool enabled) {
        dialog.EnableDialog(enabled);
        for (std::int32_t control : kLogonControls) {
            dialog.Enable(control, enabled);
        }
    }

    // Runs the log-on from the entry to the client start. A failed log-on can still go on: Retry
    // returns to the window, while Cancel continues to the update step and starts the client
    // without a log-on.
    void LogOn(platform::Dialog& dialog) {
        PlayerRecord record;
        record.cid = Limited(dialog.Text(id::kCid));
        const std::string password = Limited(dialog.Text(id::kPassword));
        // Read before StoreRememberedLogin runs further down: if the player has just removed the
        // Remember tick, that call clears the stored digest this log-on still needs.
        record.hpw = password == kPasswordPlaceholder
                         ? app_.settings().LauncherLoginEncryptedPassword(app_.secrets())
                         : PasswordDigest(password);
        EnableLogonControls(dialog, false);

        std::string message;
        app_.web().WebSetPlayerLanguage(record, app_.language(), message);  // its result is not used
        bool defaultFound = false;
        GameRecord defaultGame;
        // Besides its result, the call hands back the default game, whether one was found, and the
        // message used in the failure text.
        const bool loggedOn = app_.FetchAccountAndGames(record, defaultFound, defaultGame, message);
        app_.account().SetLoggedOn(loggedOn);
        if (!loggedOn) {
            const std::string failure = Text(text_id::kLogonFailed) + message +
                                        Text(text_id::kLogonFailedMiddle) + app_.buildVersion().productName +
                                        Text(text_id::kLogonFailedEnd);
            if (app_.Box(&dialog, failure, MessageBoxIcon::Warning, MessageBoxButtons::RetryCancel) ==
                platform::IDRETRY) {
                EnableLogonControls(dialog, true);
                return;
            }
        }

        OpenChatServer(dialog);
        // The question appears only if the setting inhibits updates. With 0 the update runs
        // unasked; with 1, Yes skips it and No runs it after all.
        bool skipUpdate = app_.settings().LauncherInhibitUpdateClient() != 0;
        if (skipUpdate && app_.Box(&dialog, Text(text::kSkipUpdateQuestion), MessageBoxIcon::Question,
                                   MessageBoxButtons::YesNo) == platform::IDNO) {
            skipUpdate = false;
        }
        // The entries are stored before the window is hidden, and the controls are enabled again
        // so that it is usable when it returns.
        StoreRememberedLogin(dialog);
        dialog.ShowDialog(false);
        EnableLogonControls(dialog, true);

        if (!skipUpdate) {
            UpdateCheck(app_).RunUpdateClient(&dialog);
            // When the program is to end, the window stays hidden and nothing more is started.
            if (app_.EndRequested()) {
                return;
            }
        }
        ClientStart start(app_);
        if (!loggedOn) {
            start.StartClientWithoutLogon(dialog);
            return;
        }
        // The default game needs the tick, a game found at log-on and a successful start. If one
        // of them fails, the empire sheet opens instead.
        if (dialog.Check(id::kDefaultGame) == CheckState::Checked && defaultFound &&
            start.StartGameClient(dialog, defaultGame)) {
            return;
        }
        ShowEmpireSheet(app_);
        if (app_.EndRequested()) {
            return;
        }
        // Back from the sheet, the controls are set from the settings again, so a typed password
        // gives way to the placeholder or an empty edit.
        FillRememberedLogin(dialog);
        dialog.ShowDialog(true);
    }

    // Opens the chat address for a setting other than -1 and 0, with the current account's empire
    // name inserted. A true result again means failure, which is reported without stopping the
    // log-on.
    void OpenChatServer(platform::Dialog& dialog) {
        const std::int32_t connect = app_.settings().LauncherConnectToChatServer();
        if (connect == -1 || connect == 0) {
            return;
        }
        const std::string address = InsertEmpireName(app_.settings().LauncherChatServerAddress(),
                                                     app_.account().current().empirename);
        if (OpenWebAddress(app_.processes(), address)) {
            app_.Box(&dialog, Text(text::kOpenFailed), MessageBoxIcon::Warning);
        }
    }

    std::string registrationLink_;
};

}  // namespace

std::string PasswordDigest(std::string_view password) {
    // A string_view need not end in a zero, which the C string passed below requires, hence the
    // copy.
    const std::string text(password);
    // One more than the digest length, for the closing zero.
    char digest[core::kHpwLength + 1] = {};
    if (!core::MD5HexString(digest, text.c_str(), sizeof digest)) {
        return {};
    }
    return digest;
}

void RunLoginDialog(LauncherApp& app) {
    LoginDialog dialog(app);
    dialog.Run(nullptr);
    // Covers a dialog that ended without CloseLoginDialog, so that the app keeps no pointer to it
    // after this function returns.
    app.SetLoginDialog(nullptr);
}

}  // namespace launcher
