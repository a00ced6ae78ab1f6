// Every dialog of the launcher, as its own code fills it in each language
// that ships: every text of a static, link, button, check box and group box,
// measured in the face the dialogs draw with, fits its control (wrapped where
// the control wraps), and no control reaches past its dialog; so too the help
// popup of every control with a help text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "launcher/HelpSurface.h"
#include "launcher/HelpWindow.h"
#include "launcher/LauncherTexts.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/dialog/FltkDialogSystem.h"
#include "platform/dialog/FltkX11.h"
#include "platform/dialog/tests/LabelFit.h"
#include "platform/process/RecordingProcessLauncher.h"

namespace launcher::flowtest {
namespace {

using platform::Dialog;

// The launcher's language files: each one that ships is a language to look at.
std::vector<std::int32_t> ShippedLanguages() {
    std::vector<std::int32_t> languages;
    for (const auto& entry : fs::directory_iterator(HM_LAUNCHER_LANGUAGES)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("_MirelLang_") && name.ends_with(".ALANG")) {
            languages.push_back(std::stoi(name.substr(11, 3)));
        }
    }
    return languages;
}

class DialogLabelsDisplayTest : public LauncherFixture {
protected:
    void SetUp() override {
        // ./test always gives display tests an X display: without one they fail.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
        ASSERT_TRUE(platform::OpenFltkDisplay()) << "the display would not open";
        LauncherFixture::SetUp();
        // The help popup is sized as the FLTK backend measures its text.
        dialogs_.SetTextMeasure(&platform::FltkMeasureStaticText);
    }

    // The product's installation: Quorvane Empire has the tutorials and the SYNC settings.
    void Install(const std::string& product, std::int32_t language) {
        InstallSettings(product);
        testsupport::WriteFile(install_ / "Assets" / "_build_version", BuildVersionFile(product));
        for (const auto& entry : fs::directory_iterator(HM_LAUNCHER_LANGUAGES)) {
            fs::copy_file(entry.path(), launcher_ / "Languages" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
        LauncherSettings settings(registry_);
        ASSERT_TRUE(settings.Open(product));
        settings.Setmc5LanguageCode(language);
    }

    // Measures the dialog in front (and the sheet around a page).
    void QueueLook(bool withOwner = false) {
        dialogs_.QueueCall([this, withOwner](Dialog& dialog) {
            Look(dialog);
            if (withOwner && dialog.Owner() != nullptr) {
                Look(*dialog.Owner());
            }
        });
    }

    void Look(Dialog& dialog) {
        seen_.insert(dialog.TemplateId());
        ExpectWhole(dialog);
        LookAtHelp(dialog);
    }

    static void ExpectWhole(const Dialog& dialog) {
        for (const std::string& cut : platform::testing::CutLabels(dialog)) {
            ADD_FAILURE() << cut;
        }
    }

    // The help popup of every control that has a help text, as F1 on it shows it.
    void LookAtHelp(Dialog& dialog) {
        for (const platform::ControlState& control : dialog.Controls()) {
            if (control.id() <= 0 || dialogs_.Help(dialog, control.id()) != platform::InputResult::Done) {
                continue;
            }
            dialogs_.WaitForPosted(dialog, std::chrono::milliseconds(0));
            const HelpWindow* help = TheHelpWindow();
            if (help == nullptr || !help->IsShown()) {
                continue;
            }
            const auto* surface = dynamic_cast<const DialogHelpSurface*>(help->Surface());
            ASSERT_NE(surface, nullptr);
            ASSERT_NE(surface->Window(), nullptr);
            SCOPED_TRACE("help of control " + std::to_string(control.id()) + " of dialog " +
                         std::to_string(dialog.TemplateId()));
            ExpectWhole(*surface->Window());
            helped_.insert(dialog.TemplateId());
            HideHelpWindow();
        }
    }

    // Every dialog the launcher has, reached as a player reaches it.
    void QueueEveryDialog(bool quorvane) {
        QueueLook();  // the log-on dialog
        dialogs_.QueueClick(login::kSettings);
        QueueLook();
        for (const std::int32_t button : {1004, 1006, 1007}) {  // audio, display, file transfer
            dialogs_.QueueClick(button);
            QueueLook();
            dialogs_.QueueClick(platform::IDCANCEL);
        }
        dialogs_.QueueClick(platform::IDCANCEL).QueueClick(login::kRegistration);
        QueueLook();
        dialogs_.QueueClick(platform::IDCANCEL);
        if (quorvane) {
            dialogs_.QueueClick(login::kTutorials);
            QueueLook();
            dialogs_.QueueClick(1035);  // no disc: the prompt
            QueueLook();
            dialogs_.QueueClick(platform::IDCANCEL).QueueEscape();  // the prompt, then the list
        }
        QueueLogOn(player_, kPassword);
        QueueLook(true);  // my games, in the sheet
        dialogs_.QueueSelectOwner(platform::kSheetTabsId, 1);
        QueueLook();
        dialogs_.QueueSelectOwner(platform::kSheetTabsId, 2);
        QueueLook();
        dialogs_.QueueClick(1112);  // Change Password
        QueueLook();
        dialogs_.QueueClick(platform::IDCANCEL).QueueEscape().QueueClick(login::kExit);
    }

    platform::RecordingProcessLauncher processes_;
    std::set<std::int32_t> seen_;
    std::set<std::int32_t> helped_;  // dialogs with a help popup looked at
};

TEST_F(DialogLabelsDisplayTest, EveryDialogShowsItsTextsWholeInEveryLanguage) {
    const struct {
        std::string product;
        bool quorvane;
        std::set<std::int32_t> dialogs;
        std::set<std::int32_t> helped;
    } products[] = {
        {kProduct,
         false,
         {0, 101, 102, 105, 109, 110, 111, 112, 113, 114, 119},
         {0, 101, 102, 105, 109, 110, 111, 112, 113, 114, 119}},
        {std::string(kQuorvaneProduct),
         true,
         {0, 101, 102, 105, 109, 110, 111, 112, 114, 115, 117, 118, 119},
         {0, 101, 102, 105, 109, 110, 111, 112, 114, 115, 117, 119}},
    };
    const std::vector<std::int32_t> languages = ShippedLanguages();
    ASSERT_FALSE(languages.empty());
    for (const auto& product : products) {
        for (const std::int32_t language : languages) {
            SCOPED_TRACE(product.product + ", language " + std::to_string(language));
            Install(product.product, language);
            seen_.clear();
            helped_.clear();
            QueueEveryDialog(product.quorvane);
            MakeApp(processes_)->WinMain();
            EXPECT_EQ(seen_, product.dialogs);
            EXPECT_EQ(helped_, product.helped);
        }
    }
}

}  // namespace
}  // namespace launcher::flowtest
