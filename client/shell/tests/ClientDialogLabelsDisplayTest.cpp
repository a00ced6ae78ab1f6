// The client's own dialogs as its start-up and its menu fill them: the
// agreement, the loading dialog through every start-up step, About, and the
// start-up failure. Every text of a static, button and group box, measured in
// the face the dialogs draw with, fits its control (wrapped where the control
// wraps), and no control reaches past its dialog.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "client/shell/ClientApp.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/ClientWindowProc.h"
#include "client/shell/StartupChecks.h"
#include "client/shell/tests/ClientInstallation.h"
#include "core/SettingsStore.h"
#include "platform/dialog/FltkX11.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/dialog/tests/LabelFit.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "tests/support/TempDir.h"

namespace {

using platform::Dialog;
using platform::HeadlessDialogSystem;

constexpr std::int32_t kAgreementTemplate = 114;
constexpr std::int32_t kLoadingTemplate = 115;
constexpr std::int32_t kAboutTemplate = 104;
constexpr std::int32_t kFailureTemplate = 112;
constexpr std::int32_t kAgreementAccept = 1010;

class ClientDialogLabelsDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        // ./test always gives display tests an X display: without one they fail.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
        ASSERT_TRUE(platform::OpenFltkDisplay()) << "the display would not open";
        ASSERT_NO_FATAL_FAILURE(programtest::EnterClientInstallation(install_.path(), previousFolder_));
    }
    void TearDown() override { ASSERT_EQ(::chdir(previousFolder_.c_str()), 0); }

    void Look(const Dialog& dialog) {
        seen_.insert(dialog.TemplateId());
        for (const std::string& cut : platform::testing::CutLabels(dialog)) {
            ADD_FAILURE() << cut << " (\"" << dialog.Caption() << "\")";
        }
    }

    testsupport::TempDir install_;
    testsupport::TempDir registry_;
    testsupport::TempDir secrets_;
    std::string previousFolder_;
    HeadlessDialogSystem dialogs_{HeadlessDialogSystem::Options{.strict = false}};
    platform::RecordingBackend backend_;
    platform::RecordingProcessLauncher launcher_;
    std::set<std::int32_t> seen_;
};

// A first start after an upgrade: the agreement, then the loading dialog at
// each step of the start-up; in the run, About from the menu.
TEST_F(ClientDialogLabelsDisplayTest, TheAgreementLoadingAndAboutShowTheirTextsWhole) {
    core::SettingsStore settings(platform::Registry::InFolder(registry_.path()));
    settings.SetProductName("Orvandel (CLIENT)");
    settings.WriteString("Version Major", "4");
    settings.WriteString("Version Minor", "817");
    testsupport::WriteFile(install_.path() / "_release_info.txt", "Our terms.");

    dialogs_.QueueCall([this](Dialog& dialog) { Look(dialog); }).QueueClick(kAgreementAccept);
    // The start-up pumps the dialogs at each of its steps: one look each.
    for (int step = 0; step < 6; ++step) {
        dialogs_.QueueCall([this](Dialog& dialog) {
            if (dialog.TemplateId() == kLoadingTemplate) {
                Look(dialog);
            }
        });
    }

    client::ClientEnvironment environment;
    environment.dialogs = &dialogs_;
    environment.registry = platform::Registry::InFolder(registry_.path());
    environment.secretsFolder = secrets_.str();
    environment.takeEnvironment = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    environment.createDirect3D = backend_.Creator();
    environment.launcher = &launcher_;
    client::SystemFigures figures;
    figures.directXMajor = 9;
    figures.cpuMHz = 2000;
    figures.cyclesPerSecond = 2'000'000'000;
    figures.availableMB = 1024;
    figures.totalMB = 4096;
    environment.systemFigures = figures;
    platform::ScriptedMainWindow* window = nullptr;
    environment.onScriptedWindow = [&window](platform::ScriptedMainWindow& made) { window = &made; };
    int passes = 0;
    environment.onPass = [&](client::MirelUI&) {
        ++passes;
        if (passes == 1) {
            dialogs_.AnswerMenu(client::command::kAbout);
            window->Post({platform::WM_KEYDOWN, platform::VK_APPS, 0});
        } else if (passes == 5) {
            if (Dialog* about = dialogs_.ActiveDialog(); about != nullptr) {
                Look(*about);
            }
            window->Post({platform::WM_CLOSE, 0, 0});
        }
    };
    EXPECT_EQ(client::ClientWinMain(environment), 0);
    EXPECT_EQ(seen_, (std::set<std::int32_t>{kAgreementTemplate, kLoadingTemplate, kAboutTemplate}));
}

TEST_F(ClientDialogLabelsDisplayTest, TheStartupFailureShowsItsTextsWhole) {
    dialogs_.QueueCall([this](Dialog& dialog) { Look(dialog); }).QueueClick(platform::IDOK);
    client::ShowStartupFailure(
        dialogs_, client::StartupFailureText(1, "Orvandel", client::ProductContacts{}, "0x80004005", true));
    EXPECT_EQ(seen_, std::set<std::int32_t>{kFailureTemplate});
}

}  // namespace
