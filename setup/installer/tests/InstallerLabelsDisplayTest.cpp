// Every page of the wizard, its folder browser and the wait dialog, as Setup
// fills them in each of its languages: every text of a static, button and
// check box, measured in the face the dialogs draw with, fits its control
// (wrapped where the control wraps), and no control reaches past its dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/dialog/FltkX11.h"
#include "platform/dialog/FolderBrowser.h"
#include "platform/dialog/tests/LabelFit.h"
#include "setup/installer/tests/InstallerFixture.h"

namespace setup {
namespace {

using platform::Dialog;

class InstallerLabelsDisplayTest : public testing::InstallerFixture {
protected:
    void SetUp() override {
        // ./test always gives display tests an X display: without one they fail.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
        ASSERT_TRUE(platform::OpenFltkDisplay()) << "the display would not open";
        InstallerFixture::SetUp();
    }

    void Look(const Dialog& dialog) {
        const InstallerWizard* wizard = app_ ? app_->wizard() : nullptr;
        if (dialog.TemplateId() == kWizardTemplate && wizard != nullptr && wizard->currentIndex() >= 0) {
            seen_.insert(wizard->sequence().at(static_cast<std::size_t>(wizard->currentIndex())));
        }
        for (const std::string& cut : platform::testing::CutLabels(dialog)) {
            ADD_FAILURE() << cut;
        }
    }
    void QueueLook() {
        dialogs_.QueueCall([this](Dialog& dialog) { Look(dialog); });
    }
    // Next once the page allows it, then a look at the page it leads to.
    void NextAndLook() {
        Next();
        WaitForNext();
        QueueLook();
    }

    // Change Folder on the folder page: the folder browser the display's
    // backend shows with the title Setup gives it.
    void QueueLookAtFolderBrowser() {
        dialogs_.AnswerFolderBrowse(std::nullopt);
        dialogs_.QueueClick(control::kChangeFolder).QueueCall([this](Dialog&) {
            const auto browses = dialogs_.EventsOf(platform::HeadlessEventKind::FolderBrowse);
            ASSERT_FALSE(browses.empty());
            platform::FolderBrowser browser(browses.back().caption, DefaultFolder());
            std::unique_ptr<Dialog> shown = dialogs_.Create(browser.Description(), browser);
            ASSERT_NE(shown, nullptr);
            Look(*shown);
            browsers_ += 1;
        });
    }

    std::set<std::int32_t> seen_;
    int browsers_ = 0;
};

// A fresh installation, an upgrade of a found one and an upgrade of an older
// client whose folder is unknown, in each language from its button; the
// language page before any.
TEST_F(InstallerLabelsDisplayTest, EveryPageShowsItsTextsWholeInEveryLanguage) {
    enum class Kind { Fresh, Upgrade, OlderClient };
    const struct {
        const char* name;
        Kind kind;
        std::set<std::int32_t> pages;
    } runs[] = {
        {"fresh",
         Kind::Fresh,
         {step::kLanguage, step::kWelcomeNew, step::kSystemCheck, step::kFolder, step::kFinishInstall}},
        {"upgrade", Kind::Upgrade, {step::kWelcomeUpgrade, step::kSystemCheck, step::kFinishUpgrade}},
        {"older client",
         Kind::OlderClient,
         {step::kWelcomeUpgradeWithInstall, step::kSystemCheck, step::kFolder, step::kFinishInstall}},
    };
    const struct {
        const char* name;
        std::int32_t button;
    } languages[] = {{"English", control::kLanguage1},
                     {"German", control::kLanguage2},
                     {"French", control::kLanguage3},
                     {"Italian", control::kLanguage4}};
    for (const auto& run : runs) {
        for (const auto& language : languages) {
            SCOPED_TRACE(std::string(run.name) + ", " + language.name);
            SetUp();
            seen_.clear();
            browsers_ = 0;
            if (run.kind != Kind::Fresh) {
                platform::RegKey key;
                ASSERT_EQ(registry_->CreateKey(platform::reg::HKEY_CURRENT_USER, SettingsKey(), key), 0);
                if (run.kind == Kind::Upgrade) {
                    const std::filesystem::path old = Root() / "games" / "Orvandel";
                    testsupport::WriteFile(old / "Assets" / "_build_version", "$Version = \"1.0.3\"\n");
                    ASSERT_EQ(key.SetString("InstallationFolder", old.string()), 0);
                } else {
                    ASSERT_EQ(key.SetString("Version Major", "3"), 0);
                }
            }
            QueueLook();
            dialogs_.QueueClick(language.button);
            WaitForNext();
            QueueLook();
            NextAndLook();
            if (run.kind != Kind::Upgrade) {
                NextAndLook();
                QueueLookAtFolderBrowser();
            }
            // The copy page, as the copy starts.
            Next();
            QueueLook();
            WaitForFinishPage();
            QueueLook();
            ClickFinish();
            ASSERT_EQ(RunInstaller(), 0);
            // Every page of the run looked at; the copy page only if the copy
            // did not end before the look.
            for (const std::int32_t page : run.pages) {
                EXPECT_TRUE(seen_.count(page) != 0) << "page " << page << " not looked at";
            }
            EXPECT_EQ(browsers_, run.kind == Kind::Upgrade ? 0 : 1);
        }
    }
}

TEST_F(InstallerLabelsDisplayTest, TheWaitDialogShowsItsTextWhole) {
    launcher_->SetOutcome({{}, 0, true});
    bool looked = false;
    dialogs_.AnswerBoxBy([&](const std::string&, const std::string&) {
        const Dialog* wait = dialogs_.ActiveDialog();
        EXPECT_NE(wait, nullptr);
        if (wait != nullptr) {
            EXPECT_EQ(wait->TemplateId(), kWaitTemplate);
            Look(*wait);
            looked = true;
        }
        return platform::IDNO;
    });
    EXPECT_FALSE(RunAndWait(Services(), nullptr, "/bin/true", "Checking required DLLs..."));
    EXPECT_TRUE(looked);
}

}  // namespace
}  // namespace setup
