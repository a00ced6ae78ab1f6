/*
 * Lets the player change the launcher's stored settings in three dialogs: general, audio and
 * display. Each one copies the settings into its controls in OnInit and writes them back in Store
 * when OK is pressed, while Cancel leaves the stored values alone. The general dialog opens the
 * other two with itself as owner, and each of them stores its own page. The language is the
 * exception: it takes effect as soon as it is chosen, and the owner window is told by a posted
 * WM_APP. The display dialog works from two tables of getters and setters, so loading and storing
 * walk the same entries.
 */
#include "launcher/SettingsDialog.h"

#include <array>
#include <string>

#include "core/LanguageDatabase.h"
#include "launcher/FtpSettingsDialog.h"
#include "launcher/HelpWindow.h"
#include "launcher/LauncherApp.h"
#include "launcher/LauncherDialog.h"
#include "platform/dialog/Dialog.h"

namespace launcher {
namespace {

using platform::CheckState;
using platform::ControlKind;
using platform::ControlStyle;
using Getter = std::int32_t (LauncherSettings::*)() const;
using Setter = bool (LauncherSettings::*)(std::int32_t) const;

CheckState Ticked(bool ticked) {
    return ticked ? CheckState::Checked : CheckState::Unchecked;
}

// Any state other than Checked counts as not ticked.
bool IsTicked(const platform::Dialog& dialog, std::int32_t id) {
    return dialog.Check(id) == CheckState::Checked;
}

// Fills a drop-down list with a run of language texts.
void FillList(platform::Dialog& dialog, std::int32_t id, std::int32_t first, std::int32_t last,
              const LauncherApp& app) {
    // Emptied first, so that filling a list again would not double its entries.
    dialog.ResetCombo(id);
    // The last text belongs to the run: 278 to 283 gives six entries at positions 0 to 5.
    for (std::int32_t text = first; text <= last; ++text) {
        dialog.AddComboItem(id, app.Text(text));
    }
}

// ---------------------------------------------------------------- Settings

namespace settings_id {
constexpr std::int32_t kGroup = 1068;
constexpr std::int32_t kLanguageLabel = 1069;
constexpr std::int32_t kLanguage = 1070;
constexpr std::int32_t kLogChat = 1015;
constexpr std::int32_t kChatServer = 1037;
constexpr std::int32_t kAudio = 1004;
constexpr std::int32_t kDisplay = 1006;
constexpr std::int32_t kFtp = 1007;
// This number and the next are language texts for message boxes, not controls, although they stand
// among the control ids.
constexpr std::int32_t kPostFailedText = 216;
constexpr std::int32_t kNotInstalledText = 217;
}  // namespace settings_id

// The languages the launcher offers, whatever the current one; position + 1
// is the language number.
constexpr std::array<std::string_view, 4> kLanguages = {"English (UK)", "Deutsch",
                                                        "Fran\xe7"
                                                        "ais",
                                                        "Italiano"};

// Wide enough for "Display Settings..." whole on its button.
constexpr ControlRow kSettingsRows[] = {
    {settings_id::kGroup, ControlKind::GroupBox, {10, 8, 360, 112}, ControlStyle::None, 201, 0},
    {settings_id::kLanguageLabel, ControlKind::StaticText, {24, 34, 110, 20}, ControlStyle::None, 202, 0},
    {settings_id::kLanguage, ControlKind::ComboBox, {140, 30, 216, 24}, ControlStyle::None, 0, 208},
    {settings_id::kLogChat, ControlKind::CheckBox, {24, 62, 332, 22}, ControlStyle::None, 203, 209},
    {settings_id::kChatServer, ControlKind::CheckBox, {24, 88, 332, 22}, ControlStyle::None, 204, 210},
    {settings_id::kAudio, ControlKind::Button, {10, 130, 116, 28}, ControlStyle::None, 205, 211},
    {settings_id::kDisplay, ControlKind::Button, {132, 130, 116, 28}, ControlStyle::None, 206, 212},
    {settings_id::kFtp, ControlKind::Button, {254, 130, 116, 28}, ControlStyle::None, 207, 213},
    {platform::IDOK, ControlKind::DefaultButton, {190, 172, 86, 26}, ControlStyle::None, text::kOk, 214},
    {platform::IDCANCEL, ControlKind::Button, {284, 172, 86, 26}, ControlStyle::None, text::kCancel, 215},
};
// The widest row ends at 254 + 116 = 370, which leaves a margin of 10 within the 380. The buttons
// end at 172 + 26 = 198, 12 short of the 210.
constexpr DialogTemplate kSettingsTemplate{112, 200, 380, 210, kSettingsRows};

// The general page. Its list and check boxes wait for OK before they are stored, but a new
// language is already shown in this dialog and its owner before that.
class SettingsDialog final : public LauncherDialog {
public:
    explicit SettingsDialog(LauncherApp& app) : LauncherDialog(app, kSettingsTemplate) {}

    void OnInit(platform::Dialog& dialog) override {
        SetTexts(dialog);
        // The list must keep this order, because a position is converted to a language number by
        // adding 1. For the same reason its row must not ask for sorting.
        for (const std::string_view language : kLanguages) {
            dialog.AddComboItem(settings_id::kLanguage, language);
        }
        const LauncherSettings& settings = app_.settings();
        // A stored code outside the four languages gives -1, so nothing is selected.
        dialog.SetComboSelection(settings_id::kLanguage, PositionOf(settings.mc5LanguageCode()));
        dialog.SetCheck(settings_id::kLogChat, Ticked(settings.LogChatToFile() != 0));
        const std::int32_t chat = settings.LauncherConnectToChatServer();
        // The value -1 means that no chat server choice is offered: the box is hidden, and Store
        // keeps the -1.
        if (chat == -1) {
            dialog.Show(settings_id::kChatServer, false);
        } else {
            dialog.SetCheck(settings_id::kChatServer, Ticked(chat != 0));
        }
    }

    bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t code) override {
        switch (controlId) {
            case platform::IDOK:
                // Store comes first because it reads the controls. Its write batch has ended when
                // it returns, so the next call can report on the finished write, with this dialog
                // still open as the owner of any box.
                Store(dialog);
                app_.TellSettingsNotStored(&dialog);
                CloseDialog(dialog);
                return true;
            case platform::IDCANCEL:
                CloseDialog(dialog);  // a language chosen stays for this run
                return true;
            case settings_id::kAudio:
                RunAudioSettingsDialog(app_, &dialog);
                return true;
            case settings_id::kDisplay:
                RunDisplaySettingsDialog(app_, &dialog);
                return true;
            case settings_id::kFtp:
                // One button leads to either of two dialogs, and SetTexts changes its caption by
                // the same test.
                if (app_.IsQuorvaneProduct()) {
                    RunFtpSyncDialog(app_, &dialog);
                } else {
                    RunFtpSettingsDialog(app_, &dialog);
                }
                return true;
            case settings_id::kLanguage:
                // The list also sends other notifications. They are accepted here without effect,
                // so that only a new selection changes the language.
                if (code == platform::CBN_SELCHANGE) {
                    ChangeLanguage(dialog);
                }
                return true;
            default:
                return false;
        }
    }

private:
    // Sets the captions at the start and again after a language change. The button text must come
    // after the template texts, which would otherwise replace it, and it is the same in each
    // language because it is not taken from the language texts.
    void SetTexts(platform::Dialog& dialog) {
        ApplyTemplateTexts(dialog);
        RegisterHelp(dialog);
        if (app_.IsQuorvaneProduct()) {
            dialog.SetText(settings_id::kFtp, "SYNC Settings...");
        }
    }

    // The language at a position of the list; 0 for none.
    static std::int32_t LanguageAt(std::int32_t position) {
        // Position 0 gives 1 and position 3 gives 4, while -1 and 4 give 0. The test for a
        // negative value must come before the cast, which would turn -1 into a huge number.
        return position >= 0 && static_cast<std::size_t>(position) < kLanguages.size() ? position + 1 : 0;
    }
    // The inverse of LanguageAt, using its range check: 1 gives 0 and 4 gives 3, while 0 and 5
    // give -1, which selects nothing.
    static std::int32_t PositionOf(std::int32_t language) {
        return LanguageAt(language - 1) != 0 ? language - 1 : -1;
    }

    // Switches the running launcher to the chosen language without storing it; Store writes the
    // code if the player presses OK. With nothing selected it does nothing.
    void ChangeLanguage(platform::Dialog& dialog) {
        const std::int32_t language = LanguageAt(dialog.ComboSelection(settings_id::kLanguage));
        if (language == 0) {
            return;
        }
        // A language without texts would show "BadString" on every control,
        // the way back included: the current one stays, and the list says so.
        const core::LanguageDatabase* database = core::TheLanguageDatabase();
        if (database == nullptr || !database->SlotHasStrings(language)) {
            // Uses the language in force rather than the stored one, since an earlier choice in
            // this dialog may not have been stored yet.
            dialog.SetComboSelection(settings_id::kLanguage, PositionOf(app_.language()));
            app_.Box(&dialog, Text(settings_id::kNotInstalledText), platform::MessageBoxIcon::Information);
            return;
        }
        // Must come before the texts are set, so that they are read in the new language.
        app_.SetLanguage(language);
        SetTexts(dialog);
        platform::Dialog* owner = dialog.Owner();
        // The owner renews its own texts when it receives the message; for the log-on dialog that
        // happens in OnPostedMessage. Without an owner, or if the post fails, the player is told
        // by a box.
        if (owner == nullptr || !owner->Post(WM_APP)) {
            app_.Box(nullptr, Text(settings_id::kPostFailedText), platform::MessageBoxIcon::Warning);
        }
    }

    // Writes the page in one batch, which lasts until the end of this method.
    void Store(const platform::Dialog& dialog) {
        const LauncherSettings& settings = app_.settings();
        // One rewrite of the settings key for the whole page.
        LauncherSettings::WriteBatch batch(settings);
        // Nothing chosen keeps what is stored: -1 is no language.
        if (const std::int32_t language = LanguageAt(dialog.ComboSelection(settings_id::kLanguage));
            language != 0) {
            settings.Setmc5LanguageCode(language);
        }
        settings.SetLogChatToFile(IsTicked(dialog, settings_id::kLogChat) ? 1 : 0);
        // Read before it is overwritten, because the hidden box cannot show the difference between
        // -1 and 0. Ticked gives 1, unticked gives 0 after a stored 0 or 1, and unticked after -1
        // stays -1.
        const std::int32_t chat = settings.LauncherConnectToChatServer();
        settings.SetLauncherConnectToChatServer(
            IsTicked(dialog, settings_id::kChatServer) ? 1 : (chat == -1 ? -1 : 0));
    }
};

// ---------------------------------------------------------------- Audio

namespace audio_id {
constexpr std::int32_t kSoundGroup = 1018;
constexpr std::int32_t kSurround = 1071;
constexpr std::int32_t kQualityLabel = 1072;
constexpr std::int32_t kQuality = 1045;
constexpr std::int32_t kStereo = 1073;
constexpr std::int32_t kMusicGroup = 1019;
constexpr std::int32_t kMusic = 1074;
constexpr std::int32_t kStreaming = 1075;
constexpr std::int32_t kVoiceGroup = 1076;
constexpr std::int32_t kVoice = 1077;
}  // namespace audio_id

// Quality position ↔ Max3DSounds.
constexpr std::array<std::int32_t, 6> kSoundCounts = {2, 4, 8, 16, 32, 64};
// A position in kSoundCounts, not a count: position 2 stands for 8 sounds. It is the choice
// wherever no valid one is known.
constexpr std::int32_t kMiddleQuality = 2;

constexpr ControlRow kAudioRows[] = {
    {audio_id::kSoundGroup, ControlKind::GroupBox, {10, 8, 340, 112}, ControlStyle::None, 261, 0},
    {audio_id::kSurround, ControlKind::CheckBox, {24, 30, 312, 22}, ControlStyle::None, 262, 270},
    {audio_id::kQualityLabel, ControlKind::StaticText, {42, 60, 90, 20}, ControlStyle::None, 263, 0},
    {audio_id::kQuality, ControlKind::ComboBox, {140, 56, 196, 24}, ControlStyle::None, 0, 271},
    {audio_id::kStereo, ControlKind::CheckBox, {24, 88, 312, 22}, ControlStyle::None, 264, 272},
    {audio_id::kMusicGroup, ControlKind::GroupBox, {10, 128, 340, 76}, ControlStyle::None, 265, 0},
    {audio_id::kMusic, ControlKind::CheckBox, {24, 150, 312, 22}, ControlStyle::None, 266, 273},
    {audio_id::kStreaming, ControlKind::CheckBox, {24, 174, 312, 22}, ControlStyle::None, 267, 274},
    {audio_id::kVoiceGroup, ControlKind::GroupBox, {10, 212, 340, 52}, ControlStyle::None, 268, 0},
    {audio_id::kVoice, ControlKind::CheckBox, {24, 234, 312, 22}, ControlStyle::None, 269, 275},
    {platform::IDOK, ControlKind::DefaultButton, {170, 276, 86, 26}, ControlStyle::None, text::kOk, 276},
    {platform::IDCANCEL, ControlKind::Button, {264, 276, 86, 26}, ControlStyle::None, text::kCancel, 277},
};
// The groups end at 10 + 340 = 350, which leaves a margin of 10 within the 360.
constexpr DialogTemplate kAudioTemplate{102, 260, 360, 314, kAudioRows};

// The audio page. One stored number, Max3DSounds, feeds two controls: 0 clears the surround box,
// and another value ticks it and selects a quality.
class AudioSettingsDialog final : public LauncherDialog {
public:
    explicit AudioSettingsDialog(LauncherApp& app) : LauncherDialog(app, kAudioTemplate) {}

    void OnInit(platform::Dialog& dialog) override {
        ApplyTemplateTexts(dialog);
        RegisterHelp(dialog);
        // These six texts must match the six entries of kSoundCounts in number and order, because
        // the position chosen here is the index used there.
        FillList(dialog, audio_id::kQuality, 278, 283, app_);
        const LauncherSettings& settings = app_.settings();
        const std::int32_t sounds = settings.Max3DSounds();
        // With surround off, the quality list is disabled and gets no selection; ticking the box
        // later selects one.
        if (sounds == 0) {
            dialog.SetCheck(audio_id::kSurround, CheckState::Unchecked);
            dialog.Enable(audio_id::kQuality, false);
        } else {
            dialog.SetCheck(audio_id::kSurround, CheckState::Checked);
            dialog.Enable(audio_id::kQuality, true);
            dialog.SetComboSelection(audio_id::kQuality, PositionOf(sounds));
        }
        dialog.SetCheck(audio_id::kStereo, Ticked(settings.NormalSFX() != 0));
        dialog.SetCheck(audio_id::kMusic, Ticked(settings.MusicEnabled() != 0));
        dialog.SetCheck(audio_id::kVoice, Ticked(settings.gsVoiceEnabled() != 0));
        // The setting says "disable" while the box says "use", so 0 shows a tick. Store turns it
        // round again in the same way.
        dialog.SetCheck(audio_id::kStreaming, Ticked(settings.DisableStreamingAudio() == 0));
    }

    bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t) override {
        switch (controlId) {
            case platform::IDOK:
                Store(dialog);
                app_.TellSettingsNotStored(&dialog);
                CloseDialog(dialog);
                return true;
            case platform::IDCANCEL:
                CloseDialog(dialog);
                return true;
            case audio_id::kSurround:
                // Ticking the box selects the middle quality, even if another one was chosen
                // before. Unticking just disables the list, since Store writes 0 without looking
                // at its selection.
                if (IsTicked(dialog, audio_id::kSurround)) {
                    dialog.Enable(audio_id::kQuality, true);
                    dialog.SetComboSelection(audio_id::kQuality, kMiddleQuality);
                } else {
                    dialog.Enable(audio_id::kQuality, false);
                }
                return true;
            default:
                return false;
        }
    }

private:
    // Finds the position of an exact count, so 32 gives 4. A count that is not in the table, such
    // as 20, shows as the middle quality, and OK then stores 8.
    static std::int32_t PositionOf(std::int32_t sounds) {
        for (std::size_t i = 0; i < kSoundCounts.size(); ++i) {
            if (kSoundCounts[i] == sounds) {
                return static_cast<std::int32_t>(i);
            }
        }
        return kMiddleQuality;
    }

    void Store(const platform::Dialog& dialog) {
        const LauncherSettings& settings = app_.settings();
        // One rewrite of the settings key for the whole page.
        LauncherSettings::WriteBatch batch(settings);
        // Stays 0 when the surround box is not ticked, which is how "off" is stored.
        std::int32_t sounds = 0;
        if (IsTicked(dialog, audio_id::kSurround)) {
            const std::int32_t position = dialog.ComboSelection(audio_id::kQuality);
            // A selection of -1 or one beyond the table must not be used as an index, so the
            // middle count of 8 is stored instead.
            sounds = position >= 0 && position < static_cast<std::int32_t>(kSoundCounts.size())
                         ? kSoundCounts[static_cast<std::size_t>(position)]
                         : kSoundCounts[kMiddleQuality];
        }
        settings.SetMax3DSounds(sounds);
        settings.SetNormalSFX(IsTicked(dialog, audio_id::kStereo) ? 1 : 0);
        settings.SetMusicEnabled(IsTicked(dialog, audio_id::kMusic) ? 1 : 0);
        settings.SetgsVoiceEnabled(IsTicked(dialog, audio_id::kVoice) ? 1 : 0);
        settings.SetDisableStreamingAudio(IsTicked(dialog, audio_id::kStreaming) ? 0 : 1);
    }
};

// ---------------------------------------------------------------- Display

struct ListSetting {
    std::int32_t id;
    // The first and last text of the run, both included. The stored value is the position in this
    // run, so the first text stands for 0.
    std::int32_t firstText;
    std::int32_t lastText;
    // Pointers to members of LauncherSettings, which let one loop load or store settings that each
    // have their own methods.
    Getter get;
    Setter set;
};

// Ties a check box to a setting that is on or off.
struct BoxSetting {
    std::int32_t id;
    Getter get;
    Setter set;
    bool inverted;  // ticked when the value is 0
};

// Each id must also appear as a ComboBox row in kDisplayRows. The run of texts sets the permitted
// values: 351 to 355 allows 0 to 4. Lists may share a run, as 1028 and 1029 do with 360 to 362.
constexpr std::array<ListSetting, 7> kDisplayLists = {{
    {1026, 351, 355, &LauncherSettings::ScreenMode, &LauncherSettings::SetScreenMode},
    {1027, 356, 359, &LauncherSettings::ru4MeshEffectLevel, &LauncherSettings::Setru4MeshEffectLevel},
    {1028, 360, 362, &LauncherSettings::TextureDetail, &LauncherSettings::SetTextureDetail},
    {1029, 360, 362, &LauncherSettings::EffectsDetail, &LauncherSettings::SetEffectsDetail},
    {1030, 363, 365, &LauncherSettings::Clouds, &LauncherSettings::SetClouds},
    {1032, 366, 368, &LauncherSettings::gsChatFont, &LauncherSettings::SetgsChatFont},
    {1033, 369, 375, &LauncherSettings::ru4ShaderMode, &LauncherSettings::Setru4ShaderMode},
}};

// The three entries marked true belong to settings that switch something off, so that a tick still
// means "on" to the player. Each id must also appear as a CheckBox row in kDisplayRows.
constexpr std::array<BoxSetting, 8> kDisplayBoxes = {{
    {1084, &LauncherSettings::GravityWellEnabled, &LauncherSettings::SetGravityWellEnabled, false},
    {1127, &LauncherSettings::ru4DisableAutoBump, &LauncherSettings::Setru4DisableAutoBump, true},
    {1015, &LauncherSettings::ru4DisableAutoSpecular, &LauncherSettings::Setru4DisableAutoSpecular, true},
    {1085, &LauncherSettings::DisableSkyBox, &LauncherSettings::SetDisableSkyBox, true},
    {1016, &LauncherSettings::ru4FullSceneAntiAlias, &LauncherSettings::Setru4FullSceneAntiAlias, false},
    {1017, &LauncherSettings::Windowed, &LauncherSettings::SetWindowed, false},
    {1018, &LauncherSettings::UseSoftwareCursor, &LauncherSettings::SetUseSoftwareCursor, false},
    {1019, &LauncherSettings::ru4UseReferenceRast, &LauncherSettings::Setru4UseReferenceRast, false},
}};

// Wide enough for "Run the game in a window" whole in its column.
constexpr ControlRow kDisplayRows[] = {
    {1078, ControlKind::StaticText, {14, 18, 120, 20}, ControlStyle::None, 322, 0},
    {1026, ControlKind::ComboBox, {140, 14, 246, 24}, ControlStyle::None, 0, 337},
    {1079, ControlKind::StaticText, {14, 48, 120, 20}, ControlStyle::None, 323, 0},
    {1027, ControlKind::ComboBox, {140, 44, 246, 24}, ControlStyle::None, 0, 338},
    {1080, ControlKind::StaticText, {14, 78, 120, 20}, ControlStyle::None, 324, 0},
    {1028, ControlKind::ComboBox, {140, 74, 246, 24}, ControlStyle::None, 0, 338},
    {1081, ControlKind::StaticText, {14, 108, 120, 20}, ControlStyle::None, 325, 0},
    {1029, ControlKind::ComboBox, {140, 104, 246, 24}, ControlStyle::None, 0, 338},
    {1082, ControlKind::StaticText, {14, 138, 120, 20}, ControlStyle::None, 326, 0},
    {1030, ControlKind::ComboBox, {140, 134, 246, 24}, ControlStyle::None, 0, 338},
    {1005, ControlKind::StaticText, {14, 168, 120, 20}, ControlStyle::None, 327, 0},
    {1032, ControlKind::ComboBox, {140, 164, 246, 24}, ControlStyle::None, 0, 339},
    {1083, ControlKind::StaticText, {14, 198, 120, 20}, ControlStyle::None, 328, 0},
    {1033, ControlKind::ComboBox, {140, 194, 246, 24}, ControlStyle::None, 0, 340},
    {1084, ControlKind::CheckBox, {14, 230, 184, 22}, ControlStyle::None, 329, 341},
    {1127, ControlKind::CheckBox, {204, 230, 182, 22}, ControlStyle::None, 330, 342},
    {1015, ControlKind::CheckBox, {14, 254, 184, 22}, ControlStyle::None, 331, 343},
    {1085, ControlKind::CheckBox, {204, 254, 182, 22}, ControlStyle::None, 332, 344},
    {1016, ControlKind::CheckBox, {14, 278, 184, 22}, ControlStyle::None, 333, 345},
    {1017, ControlKind::CheckBox, {204, 278, 182, 22}, ControlStyle::None, 334, 346},
    {1018, ControlKind::CheckBox, {14, 302, 184, 22}, ControlStyle::None, 335, 347},
    {1019, ControlKind::CheckBox, {204, 302, 182, 22}, ControlStyle::None, 336, 348},
    {platform::IDOK, ControlKind::DefaultButton, {210, 338, 86, 26}, ControlStyle::None, text::kOk, 349},
    {platform::IDCANCEL, ControlKind::Button, {304, 338, 86, 26}, ControlStyle::None, text::kCancel, 350},
};
// The right column ends at 140 + 246 = 386 and the last button at 304 + 86 = 390, which leaves a
// margin of 10 within the 400.
constexpr DialogTemplate kDisplayTemplate{119, 320, 400, 376, kDisplayRows};

// The display page, driven by kDisplayLists and kDisplayBoxes. A new list or box of the same kind
// needs a table entry and a row, but no new code here.
class DisplaySettingsDialog final : public LauncherDialog {
public:
    explicit DisplaySettingsDialog(LauncherApp& app) : LauncherDialog(app, kDisplayTemplate) {}

    // Each list is filled before its selection is set, since a position can be selected only once
    // its entry exists.
    void OnInit(platform::Dialog& dialog) override {
        ApplyTemplateTexts(dialog);
        RegisterHelp(dialog);
        const LauncherSettings& settings = app_.settings();
        for (const ListSetting& list : kDisplayLists) {
            FillList(dialog, list.id, list.firstText, list.lastText, app_);
            // A stored value beyond the list selects nothing.
            const std::int32_t value = (settings.*list.get)();
            // For the texts 351 to 355 the highest position is 4, so a stored 4 is selected and a
            // stored 5 gives -1.
            dialog.SetComboSelection(list.id,
                                     value >= 0 && value <= list.lastText - list.firstText ? value : -1);
        }
        for (const BoxSetting& box : kDisplayBoxes) {
            // Any value other than 0 counts as on. A stored DisableSkyBox of 1 is therefore "on"
            // and, being inverted, shows no tick.
            const bool on = (settings.*box.get)() != 0;
            dialog.SetCheck(box.id, Ticked(box.inverted ? !on : on));
        }
    }

    // The lists and boxes need no action while the dialog is open, so only OK and Cancel are
    // handled.
    bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t) override {
        if (controlId == platform::IDOK) {
            Store(dialog);
            // Comes after Store has returned and its batch has ended, and before the dialog that
            // owns any box is closed.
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

private:
    // Takes the reverse way of OnInit through the same two tables, in one batch that lasts until
    // the method ends.
    void Store(const platform::Dialog& dialog) {
        const LauncherSettings& settings = app_.settings();
        // One rewrite of the settings key for the whole page.
        LauncherSettings::WriteBatch batch(settings);
        for (const ListSetting& list : kDisplayLists) {
            // Nothing selected keeps the stored value rather than writing -1.
            if (const std::int32_t position = dialog.ComboSelection(list.id); position >= 0) {
                (settings.*list.set)(position);
            }
        }
        for (const BoxSetting& box : kDisplayBoxes) {
            // Applies the same inversion as loading: a ticked DisableSkyBox box stores 0 and an
            // unticked one stores 1. Only 0 and 1 are written, so another nonzero value becomes 1
            // when the box is left as it was.
            const bool ticked = IsTicked(dialog, box.id);
            (settings.*box.set)((box.inverted ? !ticked : ticked) ? 1 : 0);
        }
    }
};

}  // namespace

// The owner matters here: it is the window that receives WM_APP after a language change, and
// without one the player gets a warning box instead.
std::int32_t RunSettingsDialog(LauncherApp& app, platform::Dialog* owner) {
    SettingsDialog dialog(app);
    return dialog.Run(owner);
}

// The dialog object must outlive Run, which calls back into it, so it is kept on this stack frame
// until Run returns.
std::int32_t RunAudioSettingsDialog(LauncherApp& app, platform::Dialog* owner) {
    AudioSettingsDialog dialog(app);
    return dialog.Run(owner);
}

std::int32_t RunDisplaySettingsDialog(LauncherApp& app, platform::Dialog* owner) {
    DisplaySettingsDialog dialog(app);
    return dialog.Run(owner);
}

}  // namespace launcher
