// The uninstaller's dialog after a real (headless) installation, with its
// options and after the removal with its summary: every text of a static,
// button, check box and group box, measured in the face the dialogs draw
// with, fits its control (wrapped where the control wraps), and no control
// reaches past the dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/dialog/FltkX11.h"
#include "platform/dialog/tests/LabelFit.h"
#include "setup/installer/tests/InstallerFixture.h"
#include "setup/uninstaller/UninstallerApp.h"

namespace setup {
namespace {

using platform::Dialog;

class UninstallerLabelsDisplayTest : public testing::InstallerFixture {
protected:
    void SetUp() override {
        // ./test always gives display tests an X display: without one they fail.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
        ASSERT_TRUE(platform::OpenFltkDisplay()) << "the display would not open";
        InstallerFixture::SetUp();
    }

    void QueueLook(int& looks) {
        dialogs_.QueueCall([&looks](Dialog& dialog) {
            ++looks;
            for (const std::string& cut : platform::testing::CutLabels(dialog)) {
                ADD_FAILURE() << cut;
            }
        });
    }

    std::int32_t RunUninstaller() {
        uninstallServices_ = std::make_unique<UninstallerServices>(UninstallerServices{
            dialogs_,
            *launcher_,
            *registry_,
            (DataHome() / "applications").string(),
            (Home() / "Desktop").string(),
            (std::filesystem::path(DefaultFolder()) / "Assets" / "Uninstall").string(),
        });
        uninstaller_ = std::make_unique<UninstallerApp>(
            *uninstallServices_, []() -> std::optional<platform::BrowserCommand> { return std::nullopt; });
        return uninstaller_->Run("\"" + DefaultFolder() + "\" -p \"Orvandel\"");
    }

    std::unique_ptr<UninstallerServices> uninstallServices_;
    std::unique_ptr<UninstallerApp> uninstaller_;
};

TEST_F(UninstallerLabelsDisplayTest, TheOptionsAndTheSummaryShowTheirTextsWhole) {
    ScriptFreshInstall();
    ClickFinish();
    ASSERT_EQ(RunInstaller(), 0);

    int looks = 0;
    QueueLook(looks);  // as it opens, the options off
    dialogs_.QueueClick(uninstall::kRemoveProgram);
    QueueLook(looks);
    dialogs_.QueueClick(uninstall::kStart);
    dialogs_.AnswerBox(platform::IDYES, "", "Removal Confirmation");
    QueueLook(looks);  // the summary
    dialogs_.QueueClick(uninstall::kDone);
    ASSERT_EQ(RunUninstaller(), 0);
    EXPECT_EQ(looks, 3);
}

}  // namespace
}  // namespace setup
