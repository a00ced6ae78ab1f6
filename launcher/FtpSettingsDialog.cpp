/*
 * Two dialogs edit the launcher's stored FTP settings: a full one for server, user, password,
 * folder and synchronisation, and a short one for the synchronise switch alone. Each fills its
 * controls from the settings in OnInit and writes them back only on OK, so Cancel needs no undo.
 * Both work on the same synchronise setting. In the full dialog the remember box decides whether
 * the other values are shown and kept at all.
 */
#include "launcher/FtpSettingsDialog.h"

#include <array>
#include <string>

#include "launcher/HelpWindow.h"
#include "launcher/LauncherApp.h"
#include "launcher/LauncherDialog.h"
#include "platform/dialog/Dialog.h"

namespace launcher {
namespace {

using platform::CheckState;
using platform::ControlKind;
using platform::ControlStyle;

namespace id {
// Both templates draw on these identifiers: kGroup and kSync appear in each, kExplanation only in
// the short one. Within one template an identifier must stay unique, since texts, checks and help
// are addressed by it.
constexpr std::int32_t kGroup = 1068;
constexpr std::int32_t kServerLabel = 1088;
constexpr std::int32_t kServer = 1100;
constexpr std::int32_t kUserLabel = 1086;
constexpr std::int32_t kUser = 1087;
constexpr std::int32_t kPasswordLabel = 1008;
constexpr std::int32_t kPassword = 1003;
constexpr std::int32_t kFolderLabel = 1009;
constexpr std::int32_t kFolder = 1004;
constexpr std::int32_t kSync = 1013;
constexpr std::int32_t kRemember = 1014;
constexpr std::int32_t kExplanation = 1020;
}  // namespace id

// Values the dialog reads are cut where a settings read would stop.
constexpr std::size_t kMaxValue = 2047;

// Wide enough for the synchronise check box's text whole.
constexpr ControlRow kFtpRows[] = {
    {id::kGroup, ControlKind::GroupBox, {10, 8, 360, 200}, ControlStyle::None, 421, 0},
    {id::kServerLabel, ControlKind::StaticText, {24, 34, 110, 20}, ControlStyle::None, 422, 0},
    {id::kServer, ControlKind::Edit, {140, 30, 216, 24}, ControlStyle::None, 0, 428},
    {id::kUserLabel, ControlKind::StaticText, {24, 64, 110, 20}, ControlStyle::None, 423, 0},
    {id::kUser, ControlKind::Edit, {140, 60, 216, 24}, ControlStyle::None, 0, 429},
    {id::kPasswordLabel, ControlKind::StaticText, {24, 94, 110, 20}, ControlStyle::None, 424, 0},
    {id::kPassword, ControlKind::Edit, {140, 90, 216, 24}, ControlStyle::Password, 0, 430},
    {id::kFolderLabel, ControlKind::StaticText, {24, 124, 110, 20}, ControlStyle::None, 425, 0},
    {id::kFolder, ControlKind::Edit, {140, 120, 216, 24}, ControlStyle::None, 0, 431},
    {id::kSync, ControlKind::CheckBox, {24, 152, 332, 22}, ControlStyle::None, 426, 432},
    {id::kRemember, ControlKind::CheckBox, {24, 176, 332, 22}, ControlStyle::None, 427, 433},
    {platform::IDOK, ControlKind::DefaultButton, {190, 218, 86, 26}, ControlStyle::None, text::kOk, 434},
    {platform::IDCANCEL, ControlKind::Button, {284, 218, 86, 26}, ControlStyle::None, text::kCancel, 435},
};
// The caption is text 320, the same text as the display settings' caption.
constexpr DialogTemplate kFtpTemplate{113, 320, 380, 256, kFtpRows};

// The short dialog keeps its template's own texts: they are not language texts.
constexpr ControlRow kSyncRows[] = {
    {id::kGroup, ControlKind::GroupBox, {10, 8, 340, 130}, ControlStyle::None, 0, 0},
    {id::kSync, ControlKind::CheckBox, {24, 32, 312, 22}, ControlStyle::None, 0, 0},
    {id::kExplanation, ControlKind::StaticText, {24, 60, 312, 70}, ControlStyle::None, 0, 0},
    {platform::IDOK, ControlKind::DefaultButton, {170, 148, 86, 26}, ControlStyle::None, 0, 0},
    {platform::IDCANCEL, ControlKind::Button, {264, 148, 86, 26}, ControlStyle::None, 0, 0},
};
// The caption number and all text and help numbers of its rows are 0, so the shared template
// functions would set nothing here; OnInit supplies the wording instead.
constexpr DialogTemplate kSyncTemplate{115, 0, 360, 186, kSyncRows};

// Shorter values pass unchanged; one of 3000 chars keeps its first 2047.
std::string Limited(std::string text) {
    if (text.size() > kMaxValue) {
        text.resize(kMaxValue);
    }
    return text;
}

// The full account dialog. Its wording and help come from the numbers in its rows, and the stored
// values are put in afterwards.
class FtpSettingsDialog final : public LauncherDialog {
public:
    explicit FtpSettingsDialog(LauncherApp& app) : LauncherDialog(app, kFtpTemplate) {}

    void OnInit(platform::Dialog& dialog) override {
        ApplyTemplateTexts(dialog);
        RegisterHelp(dialog);
        const LauncherSettings& settings = app_.settings();
        // Stored account values are shown only when the remember setting is on. Otherwise the
        // dialog opens blank and unchecked, whatever the other settings hold.
        if (settings.LauncherFTPRemember() != 0) {
            dialog.SetCheck(id::kRemember, CheckState::Checked);
            dialog.SetText(id::kUser, settings.LauncherFTPUser());
            // Reading the password needs the application's secrets object, and Store passes the
            // same one when writing it.
            dialog.SetText(id::kPassword, settings.LauncherFTPPassword(app_.secrets()));
            dialog.SetText(id::kFolder, settings.LauncherFTPDirectory());
            dialog.SetText(id::kServer, settings.LauncherFTPServer());
            dialog.SetCheck(id::kSync,
                            settings.LauncherFTPSync() != 0 ? CheckState::Checked : CheckState::Unchecked);
        } else {
            dialog.SetCheck(id::kRemember, CheckState::Unchecked);
            dialog.SetCheck(id::kSync, CheckState::Unchecked);
            for (std::int32_t edit : {id::kUser, id::kPassword, id::kFolder, id::kServer}) {
                dialog.SetText(edit, {});
            }
        }
        // Puts the player in the server field, the topmost edit of the template, in either case.
        dialog.SetFocus(id::kServer);
    }

    bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t) override {
        if (controlId == platform::IDOK) {
            // The write batch is local to Store, so it has ended by the time the next call can
            // tell the player that the settings were not stored.
            Store(dialog);
            app_.TellSettingsNotStored(&dialog);
            CloseDialog(dialog);
            return true;
        }
        // Nothing has been written at this point, so closing is enough to drop the edits.
        if (controlId == platform::IDCANCEL) {
            CloseDialog(dialog);
            return true;
        }
        // Commands from other controls, such as a click on a check box, are left unhandled; their
        // state is read when OK is pressed.
        return false;
    }

private:
    // Writes all six settings in either branch, so no value from an earlier account is left beside
    // new ones.
    void Store(const platform::Dialog& dialog) {
        const LauncherSettings& settings = app_.settings();
        // One rewrite of the settings key for the whole page.
        LauncherSettings::WriteBatch batch(settings);
        // The remember box outranks the synchronise box: with remember unchecked and synchronise
        // checked, the value stored for synchronisation is still 0.
        if (dialog.Check(id::kRemember) == CheckState::Checked) {
            settings.SetLauncherFTPRemember(1);
            settings.SetLauncherFTPUser(Limited(dialog.Text(id::kUser)));
            settings.SetLauncherFTPPassword(Limited(dialog.Text(id::kPassword)), app_.secrets());
            settings.SetLauncherFTPDirectory(Limited(dialog.Text(id::kFolder)));
            settings.SetLauncherFTPServer(Limited(dialog.Text(id::kServer)));
            settings.SetLauncherFTPSync(dialog.Check(id::kSync) == CheckState::Checked ? 1 : 0);
        } else {
            // Not remembered: nothing of the account stays, and nothing can be synchronised.
            settings.SetLauncherFTPRemember(0);
            settings.SetLauncherFTPUser({});
            settings.SetLauncherFTPPassword({}, app_.secrets());
            settings.SetLauncherFTPDirectory({});
            settings.SetLauncherFTPServer({});
            settings.SetLauncherFTPSync(0);
        }
    }
};

// The short dialog touches one setting only, leaving server, user, password, folder and the
// remember setting as they are.
class FtpSyncDialog final : public LauncherDialog {
public:
    explicit FtpSyncDialog(LauncherApp& app) : LauncherDialog(app, kSyncTemplate) {}

    // Sets every text directly and does not use the template's text numbers, so this dialog reads
    // the same in each language. Only the two buttons get help.
    void OnInit(platform::Dialog& dialog) override {
        dialog.SetCaption("FTP Settings");
        dialog.SetText(id::kGroup, "Settings");
        dialog.SetText(id::kSync, "Synchronize");
        dialog.SetText(id::kExplanation,
                       "Check this box to have your empire data files synchronized at game startup and exit. "
                       "This is essential if you play the game on more than one PC.");
        dialog.SetText(platform::IDOK, "OK");
        dialog.SetText(platform::IDCANCEL, "Cancel");
        AddHelpText(dialog, platform::IDOK, "Click here to save the changes you have made on this page.");
        AddHelpText(dialog, platform::IDCANCEL,
                    "Click here to cancel the changes you have made on this page.");
        // Any value other than 0 shows as checked, while OK writes back exactly 1 or 0.
        dialog.SetCheck(id::kSync,
                        app_.settings().LauncherFTPSync() != 0 ? CheckState::Checked : CheckState::Unchecked);
    }

    bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t) override {
        if (controlId == platform::IDOK) {
            // A single setting is written, so no batch is opened here.
            app_.settings().SetLauncherFTPSync(dialog.Check(id::kSync) == CheckState::Checked ? 1 : 0);
            app_.TellSettingsNotStored(&dialog);
            CloseDialog(dialog);
            return true;
        }
        if (controlId == platform::IDCANCEL) {
            CloseDialog(dialog);
            return true;
        }
        return false;
    }
};

}  // namespace

// The dialog object lives on this stack frame and so lasts for the whole of Run, whose result is
// passed on unchanged.
std::int32_t RunFtpSettingsDialog(LauncherApp& app, platform::Dialog* owner) {
    FtpSettingsDialog dialog(app);
    return dialog.Run(owner);
}

// Works like the function above, but with the short dialog; the caller chooses which of the two
// the player sees.
std::int32_t RunFtpSyncDialog(LauncherApp& app, platform::Dialog* owner) {
    FtpSyncDialog dialog(app);
    return dialog.Run(owner);
}

}  // namespace launcher
