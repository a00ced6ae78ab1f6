// The settings dialogs: each control's mapping to the shared settings key,
// the change of language at once, and the file-transfer dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "launcher/tests/LauncherFixture.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "platform/registry/RegKey.h"
#include "tests/support/SmallDisk.h"

namespace launcher::flowtest {
namespace {

using platform::CheckState;
using platform::Dialog;
using platform::IDCANCEL;
using platform::IDOK;

namespace settings_ids {
constexpr std::int32_t kLanguage = 1070;
constexpr std::int32_t kLogChat = 1015;
constexpr std::int32_t kChat = 1037;
constexpr std::int32_t kAudio = 1004;
constexpr std::int32_t kDisplay = 1006;
constexpr std::int32_t kFtp = 1007;
}  // namespace settings_ids

// The tests store values through Settings(), run the launcher with a queued script, then read the
// values back. Checks on a dialog sit in QueueCall steps, because the dialogs exist only while the
// launcher runs.
class SettingsDialogsTest : public LauncherFixture {
protected:
    SettingsDialogsTest() { usePeer_ = false; }

    // Opens the Settings dialog from the log-on dialog, runs the script, leaves.
    void InSettings(const std::function<void()>& script) {
        // The script must close the Settings dialog itself, with OK or Cancel, because the exit
        // click queued after it belongs to the log-on dialog. Every call makes and runs a new app,
        // so a test can call this several times and change the stored values in between.
        dialogs_.QueueClick(login::kSettings);
        script();
        dialogs_.QueueClick(login::kExit);
        MakeApp(processes_)->WinMain();
    }

    // Reads a value stored as a DWORD. A missing value fails here and, as -99 is no value used in
    // these tests, fails the caller's comparison too. EXPECT is used because gtest's ASSERT macros
    // cannot stand in a function that returns a value.
    std::int32_t Dword(std::string_view name) {
        std::int32_t value = -99;
        EXPECT_TRUE(Settings().GetDword(name, value)) << name;
        return value;
    }
    // The same for the settings that are kept as a number written in text; which reader fits
    // depends on the setting, not on its control.
    std::int32_t NumberText(std::string_view name) {
        std::int32_t value = -99;
        EXPECT_TRUE(Settings().GetNumberText(name, value)) << name;
        return value;
    }

    platform::RecordingProcessLauncher processes_;
};

TEST_F(SettingsDialogsTest, TheSettingsDialogStoresLanguageAndChatOptions) {
    // A language needs a file with at least one text before it can be used, so French gets one
    // here.
    testsupport::WriteFile(launcher_ / "Languages" / "_MirelLang_003.ALANG", "s200:R\xe9glages\r\n");
    // List positions count from 0 and language codes from 1, so code 3 is expected at position 2.
    Settings().Setmc5LanguageCode(3);
    Settings().SetLogChatToFile(1);
    // 0 offers the chat box unticked; -1 would hide it, as a later test shows.
    Settings().SetLauncherConnectToChatServer(0);
    InSettings([&] {
        dialogs_
            .QueueCall([](Dialog& dialog) {
                EXPECT_EQ(dialog.TemplateId(), 112);
                EXPECT_EQ(dialog.ComboSelection(settings_ids::kLanguage), 2);
                EXPECT_EQ(dialog.Check(settings_ids::kLogChat), CheckState::Checked);
                EXPECT_TRUE(dialog.IsVisible(settings_ids::kChat));
                EXPECT_EQ(dialog.Check(settings_ids::kChat), CheckState::Unchecked);
            })
            .QueueClick(settings_ids::kLogChat)
            .QueueClick(settings_ids::kChat)
            .QueueClick(IDOK);
    });
    // Each box was clicked once, so both values have turned over: 1 to 0 and 0 to 1. The log
    // option is stored as number text, the chat option as a DWORD.
    EXPECT_EQ(NumberText(setting::kLogChatToFile), 0);
    EXPECT_EQ(Dword(setting::kLauncherConnectToChatServer), 1);
    EXPECT_EQ(Dword(setting::kMc5LanguageCode), 3);
}

TEST_F(SettingsDialogsTest, EveryLanguageIsListedAndOneWithoutTextsKeepsTheCurrentOne) {
    // English ships; French is installed here; a slot file without a single text is no language either.
    testsupport::WriteFile(launcher_ / "Languages" / "_MirelLang_003.ALANG", "s200:R\xe9glages\r\n");
    testsupport::WriteFile(launcher_ / "Languages" / "_MirelLang_004.ALANG", "// nothing yet\r\n");
    // The literal is split after \xe7 because a hex escape takes in every hex digit that follows,
    // and the "a" of "ais" is one. "R\xe9glages" needs no split, since "g" is not a hex digit.
    const std::vector<std::string> all = {"English (UK)", "Deutsch",
                                          "Fran\xe7"
                                          "ais",
                                          "Italiano"};
    struct Case {
        std::int32_t position;
        bool refused;
        std::string caption;  // the dialog's caption afterwards
        std::int32_t stored;  // after OK
    };
    // The code asked for is the position plus one: position 2 asks for code 3, whose file is
    // installed, while positions 1 and 3 ask for codes 2 and 4 and are refused. The last case
    // picks the language already in use and must raise no box.
    const Case cases[] = {
        {1, true, English(200), 1},  // no file at all
        {3, true, English(200), 1},  // a file without texts
        {2, false, "R\xe9glages", 3},
        {0, false, English(200), 1},
    };
    for (const Case& c : cases) {
        // The case before may have stored another code; each one starts from English, at position
        // 0.
        Settings().Setmc5LanguageCode(1);
        // Keeps the count of message boxes below to this case alone.
        dialogs_.ClearEvents();
        std::string caption;
        // Neither a position nor the -1 of an empty selection, so a step that never ran cannot
        // pass for a result.
        std::int32_t shown = -2;
        if (c.refused) {
            dialogs_.AnswerBox(IDOK, English(217));
        }
        InSettings([&] {
            dialogs_
                .QueueCall([&all](Dialog& dialog) {
                    EXPECT_EQ(dialog.ComboOf(settings_ids::kLanguage)->items, all);
                    EXPECT_EQ(dialog.ComboSelection(settings_ids::kLanguage), 0);
                })
                .QueueSelect(settings_ids::kLanguage, c.position)
                .QueueCall([&](Dialog& dialog) {
                    // Read after the selection but before OK: the dialog must already show the new
                    // language, or the old one after a refusal. The step writes to locals of the
                    // loop body, which is fine because InSettings returns only when the launcher
                    // has ended.
                    caption = dialog.Caption();
                    shown = dialog.ComboSelection(settings_ids::kLanguage);
                })
                .QueueClick(IDOK);
        });
        EXPECT_EQ(caption, c.caption) << c.position;
        // After a refusal the selection must jump back to position 0. If it stayed on the refused
        // entry, OK would store that language's code.
        EXPECT_EQ(shown, c.refused ? 0 : c.position) << "the list shows the language in use";
        EXPECT_EQ(Dword(setting::kMc5LanguageCode), c.stored) << c.position;
        const auto boxes = dialogs_.MessageBoxes();
        ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u) << c.position;
        if (c.refused) {
            EXPECT_EQ(boxes[0].text, English(217));
            EXPECT_NE(boxes[0].dialog, 0u) << "the box belongs to the settings dialog";
        }
    }
}

TEST_F(SettingsDialogsTest, AnOptionNotOfferedStaysSoAndNoChoiceKeepsTheLanguage) {
    // -1 means that the option is not offered, so its box is hidden.
    Settings().SetLauncherConnectToChatServer(-1);
    Settings().Setmc5LanguageCode(7);  // not in the list: nothing selected
    InSettings([&] {
        dialogs_
            .QueueCall([](Dialog& dialog) {
                EXPECT_FALSE(dialog.IsVisible(settings_ids::kChat));
                EXPECT_EQ(dialog.ComboSelection(settings_ids::kLanguage), -1);
            })
            .QueueClick(IDOK);
    });
    // The hidden box is unticked, yet OK must not store that as 0, or the option would turn up in
    // the next run.
    EXPECT_EQ(Dword(setting::kLauncherConnectToChatServer), -1);
    EXPECT_EQ(Dword(setting::kMc5LanguageCode), 7);  // not -1 + 1 = 0, the test language
}

// Choosing a language does two separate things: the texts change at once for the whole run, and
// the code is stored only by OK.
TEST_F(SettingsDialogsTest, ANewLanguageHoldsAtOnceForThisRunEvenWhenCancelled) {
    testsupport::WriteFile(launcher_ / "Languages" / "_MirelLang_002.ALANG",
                           "s200:EINSTELLUNGEN\r\ns147:ANMELDEN\r\ns152:HILFE\r\n");
    std::string loginButton;
    InSettings([&] {
        dialogs_.QueueSelect(settings_ids::kLanguage, 1)
            .QueueCall([](Dialog& dialog) { EXPECT_EQ(dialog.Caption(), "EINSTELLUNGEN"); })
            .QueueClick(IDCANCEL)
            .QueueCall([&](Dialog& login) { loginButton = login.Text(login::kLogin); });
    });
    // Cancel has closed the Settings dialog, and the log-on dialog behind it still shows the
    // German text.
    EXPECT_EQ(loginButton, "ANMELDEN");
    EXPECT_EQ(Dword(setting::kMc5LanguageCode), 1);  // Cancel stores nothing

    // A second run, starting again from the stored code 1; the same choice followed by OK stores 1
    // + 1 = 2.
    InSettings([&] { dialogs_.QueueSelect(settings_ids::kLanguage, 1).QueueClick(IDOK); });
    EXPECT_EQ(Dword(setting::kMc5LanguageCode), 2);
}

namespace audio_ids {
constexpr std::int32_t kSurround = 1071;
constexpr std::int32_t kQuality = 1045;
constexpr std::int32_t kStereo = 1073;
constexpr std::int32_t kMusic = 1074;
constexpr std::int32_t kStreaming = 1075;
constexpr std::int32_t kVoice = 1077;
}  // namespace audio_ids

// The list doubles from entry to entry: position 0 stands for 2 sounds, 1 for 4, 2 for 8, 3 for 16
// and 5 for 64, which is two to the power of position + 1. Turning surround off is stored as 0.
TEST_F(SettingsDialogsTest, AudioQualityMapsToTheNumberOfSounds) {
    struct Case {
        std::int32_t stored;
        std::int32_t shownPosition;  // -2: surround off, list disabled
        std::function<void()> script;
        std::int32_t expected;
    };
    // The 12 has no entry of its own, so the list shows position 2, and an OK without any change
    // then stores 8 in its place. In the last case position 0 is picked, which stores 2.
    const Case cases[] = {
        {4, 1, [] {}, 4},
        {12, 2, [] {}, 8},  // not a quality of the list
        {64, 5, [&] { dialogs_.QueueClick(audio_ids::kSurround); }, 0},
        {0, -2, [&] { dialogs_.QueueClick(audio_ids::kSurround); }, 8},  // ticked anew: position 2
        {16, 3, [&] { dialogs_.QueueSelect(audio_ids::kQuality, 0); }, 2},
    };
    for (const Case& c : cases) {
        Settings().SetMax3DSounds(c.stored);
        InSettings([&] {
            dialogs_.QueueClick(settings_ids::kAudio).QueueCall([&](Dialog& dialog) {
                EXPECT_EQ(dialog.TemplateId(), 102);
                // This check is queued ahead of the case's own clicks, so it sees the dialog as it
                // opened: for a stored 0 the box is unticked and the list is disabled.
                if (c.shownPosition == -2) {
                    EXPECT_EQ(dialog.Check(audio_ids::kSurround), CheckState::Unchecked);
                    EXPECT_FALSE(dialog.IsEnabled(audio_ids::kQuality));
                } else {
                    EXPECT_EQ(dialog.ComboSelection(audio_ids::kQuality), c.shownPosition) << c.stored;
                }
            });
            c.script();
            // OK closes the audio dialog and Cancel the Settings dialog under it. The value must
            // be stored all the same, because the audio dialog saves on its own OK.
            dialogs_.QueueClick(IDOK).QueueClick(IDCANCEL);
        });
        EXPECT_EQ(Dword(setting::kMax3DSounds), c.expected) << c.stored;
    }
}

// All four boxes are clicked once. Stereo, music and voice store 1 for a tick, but the streaming
// box stands for the opposite of its setting.
TEST_F(SettingsDialogsTest, AudioBoxesMapToTheirValuesOneOfThemInverted) {
    Settings().SetNormalSFX(0);
    Settings().SetMusicEnabled(1);
    Settings().SetgsVoiceEnabled(0);
    Settings().SetDisableStreamingAudio(1);
    InSettings([&] {
        dialogs_.QueueClick(settings_ids::kAudio)
            .QueueCall([](Dialog& dialog) {
                EXPECT_EQ(dialog.Check(audio_ids::kStereo), CheckState::Unchecked);
                EXPECT_EQ(dialog.Check(audio_ids::kMusic), CheckState::Checked);
                // The setting says "disable", so a stored 1 shows as unticked; the click ticks the
                // box and OK stores 0.
                EXPECT_EQ(dialog.Check(audio_ids::kStreaming), CheckState::Unchecked);
            })
            .QueueClick(audio_ids::kStereo)
            .QueueClick(audio_ids::kMusic)
            .QueueClick(audio_ids::kVoice)
            .QueueClick(audio_ids::kStreaming)
            .QueueClick(IDOK)
            .QueueClick(IDOK);
    });
    EXPECT_EQ(Dword(setting::kNormalSFX), 1);
    EXPECT_EQ(Dword(setting::kMusicEnabled), 0);
    EXPECT_EQ(Dword(setting::kGsVoiceEnabled), 1);
    EXPECT_EQ(Dword(setting::kDisableStreamingAudio), 0);
}

TEST_F(SettingsDialogsTest, DisplayListsStorePositionsAndBoxesTheirValues) {
    // One combo box of the display dialog. Its position is stored as it is, with no offset, unlike
    // the language list.
    struct ListCase {
        std::int32_t id;
        std::string_view name;
        bool numberText;
        std::int32_t stored;
        std::int32_t pick;  // -1: leave it
        std::int32_t expected;
    };
    const ListCase lists[] = {
        {1026, setting::kScreenMode, true, 7, -1, 7},  // nothing selected keeps the value
        {1027, setting::kRu4MeshEffectLevel, false, 3, 0, 0}, {1028, setting::kTextureDetail, true, 2, 1, 1},
        {1029, setting::kEffectsDetail, true, 0, 2, 2},       {1030, setting::kClouds, true, 1, -1, 1},
        {1032, setting::kGsChatFont, false, 0, 2, 2},         {1033, setting::kRu4ShaderMode, false, 6, 3, 3},
    };
    // One tick box of the display dialog, with its look for the stored value and the value that
    // one click and OK leave behind.
    struct BoxCase {
        std::int32_t id;
        std::string_view name;
        bool numberText;
        std::int32_t stored;
        bool shownTicked;
        std::int32_t afterClick;
    };
    // The three settings named "Disable" are inverted: auto bump stored as 0 shows ticked and
    // becomes 1 when unticked. Any value but 0 counts as set, so specular's 5 shows unticked and
    // the reference rasteriser's 2 shows ticked; after the click they are stored as plain 0.
    const BoxCase boxes[] = {
        {1084, setting::kGravityWellEnabled, false, 1, true, 0},
        {1127, setting::kRu4DisableAutoBump, false, 0, true, 1},
        {1015, setting::kRu4DisableAutoSpecular, false, 5, false, 0},
        {1085, setting::kDisableSkyBox, false, 1, false, 0},
        {1016, setting::kRu4FullSceneAntiAlias, false, 0, false, 1},
        {1017, setting::kWindowed, true, 1, true, 0},
        {1018, setting::kUseSoftwareCursor, false, 0, false, 1},
        {1019, setting::kRu4UseReferenceRast, false, 2, true, 0},
    };
    for (const ListCase& c : lists) {
        // The setter has to match the way the launcher keeps this setting, as text or as a DWORD;
        // the final checks choose their reader by the same flag.
        c.numberText ? Settings().SetNumberText(c.name, c.stored) : Settings().SetDword(c.name, c.stored);
    }
    for (const BoxCase& c : boxes) {
        c.numberText ? Settings().SetNumberText(c.name, c.stored) : Settings().SetDword(c.name, c.stored);
    }
    InSettings([&] {
        dialogs_.QueueClick(settings_ids::kDisplay).QueueCall([&](Dialog& dialog) {
            EXPECT_EQ(dialog.TemplateId(), 119);
            for (const ListCase& c : lists) {
                const std::int32_t size = static_cast<std::int32_t>(dialog.ComboOf(c.id)->items.size());
                // A stored position past the end of the list selects nothing. The screen mode's 7
                // is such a value, and OK must then leave it alone instead of storing -1.
                EXPECT_EQ(dialog.ComboSelection(c.id), c.stored < size ? c.stored : -1) << c.name;
            }
            for (const BoxCase& c : boxes) {
                EXPECT_EQ(dialog.Check(c.id) == CheckState::Checked, c.shownTicked) << c.name;
            }
        });
        for (const ListCase& c : lists) {
            // Lists with pick -1 are not touched, so OK alone decides what becomes of them: the
            // screen mode must stay 7 and the clouds 1.
            if (c.pick >= 0) {
                dialogs_.QueueSelect(c.id, c.pick);
            }
        }
        for (const BoxCase& c : boxes) {
            dialogs_.QueueClick(c.id);
        }
        // The display dialog saves on its own OK too, so cancelling the Settings dialog afterwards
        // loses nothing.
        dialogs_.QueueClick(IDOK).QueueClick(IDCANCEL);
    });
    for (const ListCase& c : lists) {
        EXPECT_EQ(c.numberText ? NumberText(c.name) : Dword(c.name), c.expected) << c.name;
    }
    for (const BoxCase& c : boxes) {
        EXPECT_EQ(c.numberText ? NumberText(c.name) : Dword(c.name), c.afterClick) << c.name;
    }
}

namespace ftp_ids {
// Control numbers count only within one dialog: 1004 is the folder here but the audio button in
// the Settings dialog. The synchronise box has the same number in the long dialog (113) and in the
// short one (115).
constexpr std::int32_t kServer = 1100;
constexpr std::int32_t kUser = 1087;
constexpr std::int32_t kPassword = 1003;
constexpr std::int32_t kFolder = 1004;
constexpr std::int32_t kSync = 1013;
constexpr std::int32_t kRemember = 1014;
}  // namespace ftp_ids

// The first run fills in and remembers the details, then reopens the dialog to see them shown
// again. The second run starts from those stored values, so its single click on the remember box
// unticks it.
TEST_F(SettingsDialogsTest, FileTransferSettingsAreKeptOnlyWhenRemembered) {
    InSettings([&] {
        dialogs_.QueueClick(settings_ids::kFtp)
            .QueueCall([](Dialog& dialog) {
                EXPECT_EQ(dialog.TemplateId(), 113);
                EXPECT_EQ(dialog.Caption(), English(320));
                EXPECT_EQ(dialog.FocusedId(), ftp_ids::kServer);
            })
            .QueueType(ftp_ids::kServer, "ftp.example.org")
            .QueueType(ftp_ids::kUser, "ada")
            .QueueType(ftp_ids::kPassword, "ftp secret")
            .QueueType(ftp_ids::kFolder, "empire")
            .QueueClick(ftp_ids::kSync)
            .QueueClick(ftp_ids::kRemember)
            .QueueClick(IDOK)
            .QueueClick(settings_ids::kFtp)
            .QueueCall([](Dialog& dialog) {
                EXPECT_EQ(dialog.Text(ftp_ids::kServer), "ftp.example.org");
                EXPECT_EQ(dialog.Text(ftp_ids::kPassword), "ftp secret");
                EXPECT_EQ(dialog.Check(ftp_ids::kSync), CheckState::Checked);
            })
            .QueueClick(IDCANCEL)
            .QueueClick(IDCANCEL);
    });
    EXPECT_EQ(Settings().LauncherFTPServer(), "ftp.example.org");
    EXPECT_EQ(Settings().LauncherFTPSync(), 1);
    std::string stored;
    ASSERT_TRUE(Settings().GetString(setting::kLauncherFTPPassword, stored));
    // The stored text must not contain the password as typed; it can be read back only through the
    // getter that is given Secrets().
    EXPECT_EQ(stored.find("ftp secret"), std::string::npos);
    EXPECT_EQ(Settings().LauncherFTPPassword(Secrets()), "ftp secret");

    // Not remembered: everything goes, synchronisation too, whatever the box shows.
    InSettings([&] {
        dialogs_.QueueClick(settings_ids::kFtp)
            .QueueClick(ftp_ids::kRemember)
            .QueueClick(IDOK)
            .QueueClick(IDCANCEL);
    });
    EXPECT_EQ(Settings().LauncherFTPRemember(), 0);
    EXPECT_EQ(Settings().LauncherFTPServer(), "");
    EXPECT_EQ(Settings().LauncherFTPUser(), "");
    EXPECT_EQ(Settings().LauncherFTPPassword(Secrets()), "");
    EXPECT_EQ(Settings().LauncherFTPDirectory(), "");
    // The synchronise box was still ticked when OK was clicked, but without remembering 0 is
    // stored.
    EXPECT_EQ(Settings().LauncherFTPSync(), 0);
}

TEST_F(SettingsDialogsTest, TheTutorialProductHasTheShortSynchroniseDialog) {
    InstallSettings(std::string(kQuorvaneProduct));
    // The launcher takes its product from this file, so it has to name the tutorial product before
    // the run, just as that product's settings must be in place.
    testsupport::WriteFile(install_ / "Assets" / "_build_version",
                           BuildVersionFile(std::string(kQuorvaneProduct)));
    // Opened on the tutorial product's own settings, where the short dialog stores its value; the
    // last check reads from here.
    LauncherSettings settings(registry_);
    ASSERT_TRUE(settings.Open(kQuorvaneProduct));
    InSettings([&] {
        dialogs_
            .QueueCall([](Dialog& dialog) { EXPECT_EQ(dialog.Text(settings_ids::kFtp), "SYNC Settings..."); })
            .QueueClick(settings_ids::kFtp)
            .QueueCall([](Dialog& dialog) {
                EXPECT_EQ(dialog.TemplateId(), 115);
                EXPECT_EQ(dialog.Caption(), "FTP Settings");
                EXPECT_EQ(dialog.Text(ftp_ids::kSync), "Synchronize");
            })
            .QueueClick(ftp_ids::kSync)
            .QueueClick(IDOK)
            .QueueClick(IDCANCEL);
    });
    // The short dialog has no remember box in this script, and the one click on synchronise is
    // enough for OK to store 1.
    EXPECT_EQ(settings.LauncherFTPSync(), 1);
}

// On a full disk a dialog's OK leaves the settings file as it was, and the
// launcher's log and one box say what was not saved and why; the start-up's
// own rewrite of the values it read is logged only.
TEST_F(SettingsDialogsTest, OnAFullDiskEachDialogTellsWhatItCouldNotSaveAndTheFileStaysWhole) {
    const std::string tutorials(kQuorvaneProduct);
    // The order matters: the small disk goes over the registry folder first, then both products'
    // settings are written onto it, then their files are read for comparison, and only then is the
    // disk filled. Filled any earlier, the settings could not be written.
    testsupport::SmallDisk disk(dir_ / "registry");
    ASSERT_EQ(disk.error(), "");
    // On the small disk, in place of the keys it hides.
    InstallSettings(kProduct);
    InstallSettings(tutorials);
    // Asks the registry for the key's folder, so the test need not know how a key path turns into
    // directories. The key is opened for reading only.
    const auto keyFile = [this](const std::string& product) {
        platform::RegKey key;
        EXPECT_EQ(registry_.OpenKey(platform::reg::HKEY_CURRENT_USER, LauncherSettings::KeyPath(product),
                                    platform::reg::KEY_READ, key),
                  platform::reg::ERROR_SUCCESS);
        return key.Folder() / "@values.reg";
    };
    const std::string before = testsupport::ReadFile(keyFile(kProduct));
    const std::string tutorialsBefore = testsupport::ReadFile(keyFile(tutorials));
    // From here on saving fails, and every case below runs against the same full disk.
    ASSERT_TRUE(disk.Fill());

    struct Case {
        const char* dialog;
        std::string product;
        std::function<void()> script;  // in the Settings dialog, which it leaves
        const char* notSaved;          // the box's second line
        const char* names;             // the log's, in the order written
    };
    // OK writes all the values of its dialog, changed or not: the audio case only opens the dialog
    // and clicks OK, yet five names are reported. The number in the box must match the names in
    // the log, and a single one reads "1 setting".
    const Case cases[] = {
        {"Settings", kProduct, [this] { dialogs_.QueueClick(settings_ids::kLogChat).QueueClick(IDOK); },
         "Not saved: 3 settings.", "mc5LanguageCode, LogChatToFile, LauncherConnectToChatServer"},
        {"Audio Settings", kProduct,
         [this] { dialogs_.QueueClick(settings_ids::kAudio).QueueClick(IDOK).QueueClick(IDCANCEL); },
         "Not saved: 5 settings.",
         "Max3DSounds, NormalSFX, MusicEnabled, gsVoiceEnabled, DisableStreamingAudio"},
        {"Display Settings", kProduct,
         [this] { dialogs_.QueueClick(settings_ids::kDisplay).QueueClick(IDOK).QueueClick(IDCANCEL); },
         "Not saved: 15 settings.",
         "ScreenMode, ru4MeshEffectLevel, Texture Detail, Effects Detail, Clouds, gsChatFont, ru4ShaderMode, "
         "GravityWellEnabled, ru4DisableAutoBump, ru4DisableAutoSpecular, DisableSkyBox, "
         "ru4FullSceneAntiAlias, "
         "Windowed, UseSoftwareCursor, ru4UseReferenceRast"},
        {"FTP Settings", kProduct,
         [this] { dialogs_.QueueClick(settings_ids::kFtp).QueueClick(IDOK).QueueClick(IDCANCEL); },
         "Not saved: 6 settings.",
         "LauncherFTPRemember, LauncherFTPUser, LauncherFTPPassword, LauncherFTPDirectory, "
         "LauncherFTPServer, "
         "LauncherFTPSync"},
        {"the short FTP Settings", tutorials,
         [this] {
             dialogs_.QueueClick(settings_ids::kFtp)
                 .QueueClick(ftp_ids::kSync)
                 .QueueClick(IDOK)
                 .QueueClick(IDCANCEL);
         },
         "Not saved: 1 setting.", "LauncherFTPSync"},
    };
    const std::string line =
        "Settings not saved (error " + std::to_string(platform::reg::ERROR_DISK_FULL) + "): ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Selects the product for this case; the short dialog appears only for the tutorial
        // product.
        testsupport::WriteFile(install_ / "Assets" / "_build_version", BuildVersionFile(c.product));
        dialogs_.ClearEvents();
        // Set up before the run with the box's first two lines and its caption; the folder named
        // further down in the text is checked separately.
        dialogs_.AnswerBox(IDOK, std::string("Settings save FAILED: the disk is full.\n") + c.notSaved,
                           std::string(kLauncherCaption));
        InSettings(c.script);
        // One box for the whole dialog, however many values failed. The start-up's failed rewrite
        // would make it two if it raised a box as well.
        ASSERT_EQ(dialogs_.MessageBoxes().size(), 1u);
        EXPECT_NE(dialogs_.MessageBoxes()[0].text.find("Settings folder: " +
                                                       (dir_ / "registry" / "HKEY_CURRENT_USER").string()),
                  std::string::npos);
        // Both products' files are compared in every case, so a failed save may neither shorten
        // its own file nor touch the other product's.
        EXPECT_EQ(testsupport::ReadFile(keyFile(kProduct)), before);
        EXPECT_EQ(testsupport::ReadFile(keyFile(tutorials)), tutorialsBefore);
        // The log is scrambled on disk. Scrambling it once more gives the plain text back, so the
        // same function serves for reading.
        const std::string logged = LauncherLog::Scramble(testsupport::ReadFile(launcher_ / "launcher.dat"));
        // The line end after the names makes sure that no further name follows. The names differ
        // from case to case, so a line from an earlier case cannot satisfy this check.
        EXPECT_NE(logged.find(line + c.names + "\r\n"), std::string::npos) << logged;
    }
}

}  // namespace
}  // namespace launcher::flowtest
