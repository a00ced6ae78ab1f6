// The launcher's start-up: its checks and boxes, the single-instance guard,
// the test language, the shared values written back, and the log-on dialog
// it ends in.
#include <gtest/gtest.h>

#include <functional>

#include "launcher/HelpWindow.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/process/InstanceLock.h"
#include "platform/process/RecordingProcessLauncher.h"

namespace launcher::flowtest {
namespace {

using platform::MessageBoxIcon;

// These tests run the whole start-up through WinMain() and look at what it leaves behind. Each
// test first arranges files and settings, then queues dialog actions and box answers in dialogs_,
// and finally calls Run(), which returns once WinMain() does. The start-up either ends at one
// message box or reaches the log-on dialog, where the queued steps are played in order. Results
// are read back from the settings, the folders, the recorded boxes and processes_. Queuing has to
// come before Run(), since nothing can be added from outside while it blocks.
class LauncherStartupTest : public LauncherFixture {
protected:
    LauncherStartupTest() { usePeer_ = false; }

    int Run() { return MakeApp(processes_)->WinMain(); }

    platform::RecordingProcessLauncher processes_;
};

// One row of the failure table: how to break the installation, and the box that must follow. The
// text is a function, so it is looked up when the test runs and not while the parameter list is
// being built.
struct StartupFailure {
    const char* name;
    // Runs before WinMain(). The lambdas are not members of the test class, so they reach the
    // folders through InstallFolder() and LauncherFolder().
    std::function<void(LauncherStartupTest&)> arrange;
    std::function<std::string()> text;
    MessageBoxIcon icon;
};

class LauncherStartupFailureTest : public LauncherStartupTest,
                                   public testing::WithParamInterface<StartupFailure> {
public:
    void Arrange() { GetParam().arrange(*this); }
};

// A failed start still returns 0, so the failure is recognised by its single box and by the
// absence of any created dialog.
TEST_P(LauncherStartupFailureTest, ShowsOneBoxAndEnds) {
    Arrange();
    std::unique_ptr<platform::InstanceLock> held;
    // The lock must stay held for the whole of Run(), and arrange has nowhere to keep it once it
    // returns. The row is therefore picked out by its name, and renaming the row means changing
    // this string too.
    if (std::string(GetParam().name) == "already running") {
        held = std::make_unique<platform::InstanceLock>(platform::InstanceLock::Create(kInstanceLockName));
        ASSERT_TRUE(held->held());
    }
    dialogs_.AnswerBox(platform::IDOK, GetParam().text(), "Kesk Launcher");
    EXPECT_EQ(Run(), 0);
    // Stops the test here on a wrong count, so that the next line does not index an empty list.
    ASSERT_EQ(dialogs_.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs_.MessageBoxes()[0].icon, GetParam().icon);
    EXPECT_TRUE(dialogs_.EventsOf(HeadlessEventKind::DialogCreated).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LauncherStartupFailureTest,
    testing::Values(
        StartupFailure{
            "no build-version file",
            [](LauncherStartupTest& t) { fs::remove(t.InstallFolder() / "Assets" / "_build_version"); },
            [] { return std::string("Unable to read the build version file"); }, MessageBoxIcon::Error},
        StartupFailure{
            "a build-version file with the product twice",
            [](LauncherStartupTest& t) {
                // The file is well formed up to the appended line. A second product name must give
                // the same box as a missing file, not a silent choice of either name.
                testsupport::WriteFile(t.InstallFolder() / "Assets" / "_build_version",
                                       BuildVersionFile(kProduct) + "$installProductName = \"Again\"\r\n");
            },
            [] { return std::string("Unable to read the build version file"); }, MessageBoxIcon::Error},
        StartupFailure{"no settings key for the product",
                       [](LauncherStartupTest& t) {
                           // This file can be read, but it names a product without settings, so
                           // the start gets one step further and fails with a different text.
                           testsupport::WriteFile(t.InstallFolder() / "Assets" / "_build_version",
                                                  BuildVersionFile("Not Installed"));
                       },
                       [] { return std::string("Unable to initialize the registry system"); },
                       MessageBoxIcon::Error},
        StartupFailure{"no default language",
                       [](LauncherStartupTest& t) {
                           fs::remove(t.LauncherFolder() / "Languages" / "_MirelLang_001.ALANG");
                       },
                       [] { return std::string("The default language is missing"); },
                       MessageBoxIcon::Warning},
        StartupFailure{"one game-kind bitmap missing",
                       [](LauncherStartupTest& t) { fs::remove(t.LauncherFolder() / "blitz_16.bmp"); },
                       [] { return English(text::kBitmapFailed); }, MessageBoxIcon::Error},
        StartupFailure{"already running", [](LauncherStartupTest&) {},
                       [] { return English(text::kAlreadyRunning); }, MessageBoxIcon::Error}),
    [](const testing::TestParamInfo<StartupFailure>& info) {
        // GoogleTest accepts only letters, digits and underscores here, and the names must be
        // unique. "no build-version file" becomes "no_build_version_file", so two rows must not
        // differ in punctuation alone.
        std::string name = info.param.name;
        for (char& c : name) {
            // std::isalnum is undefined for negative values, which a plain char can hold; hence
            // the cast.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST_F(LauncherStartupTest, EndsInTheLogOnDialogWithItsTextsAndCaption) {
    Settings().SetLauncherLoginRemember(1);
    Settings().SetLauncherLoginCID("1000007");
    Settings().SetLauncherDefaultGameID(12);
    dialogs_
        .QueueCall([](platform::Dialog& login) {
            EXPECT_EQ(login.TemplateId(), 101);
            EXPECT_EQ(login.Caption(), "Kesk Launcher - Orvandel [1.4.2]");
            EXPECT_EQ(login.Text(kLoginVersionLabel), "v1.28/1.4.2");
            EXPECT_EQ(login.Text(login::kLogin), English(147));
            // The default game's number is appended to the label: 12 from the settings gives "
            // [12]".
            EXPECT_EQ(login.Text(login::kDefaultGame), English(151) + " [12]");
            EXPECT_FALSE(login.IsVisible(login::kTutorials));  // not the tutorial product
            EXPECT_EQ(login.Text(login::kCid), "1000007");
            // Six line feeds are expected in the password field, although this test stores no
            // digest.
            EXPECT_EQ(login.Text(login::kPassword), "\n\n\n\n\n\n");
            EXPECT_EQ(login.Check(login::kRemember), platform::CheckState::Checked);
            EXPECT_NE(login.PictureOf(1001), nullptr);  // the splash picture
            EXPECT_EQ(login.FocusedId(), login::kCid);
        })
        .QueueClick(login::kRemember)  // no longer remembered
        .QueueClick(login::kExit);
    EXPECT_EQ(Run(), 0);

    // Leaving without remembering empties what was remembered.
    EXPECT_EQ(Settings().LauncherLoginRemember(), 0);
    EXPECT_EQ(Settings().LauncherLoginCID(), "");
    // The shared values exist now, with the launcher's defaults.
    std::int32_t sounds = 0;
    // The variable starts at 0, so the comparison with 4 also proves that GetDword() filled it in.
    EXPECT_TRUE(Settings().GetDword(setting::kMax3DSounds, sounds));
    EXPECT_EQ(sounds, 4);
    EXPECT_TRUE(fs::exists(launcher_ / "launcher.dat"));
    EXPECT_TRUE(processes_.requests().empty());
}

TEST_F(LauncherStartupTest, F1ShowsTheControlsHelpUntilAClickOrAnotherProgram) {
    // The null check comes first because the wait may poll before any help window exists.
    auto shown = [](platform::Dialog&) { return TheHelpWindow() != nullptr && TheHelpWindow()->IsShown(); };
    dialogs_.QueueHelp(login::kCid, 300, 200)
        .QueueWaitUntil(shown)
        .QueueCall([](platform::Dialog& login) {
            EXPECT_EQ(login.TemplateId(), 101);  // the popup never takes the activation
            EXPECT_EQ(TheHelpWindow()->CurrentText(), English(152));
            // Help was asked for at 300, 200, so the popup stands 15 to the right of that point
            // and at the same height.
            EXPECT_EQ(TheHelpWindow()->Bounds().x, 315);
            EXPECT_EQ(TheHelpWindow()->Bounds().y, 200);
        })
        .QueueClick(login::kRemember)
        .QueueCall([](platform::Dialog&) { EXPECT_FALSE(TheHelpWindow()->IsShown()); })
        .QueueHelp(login::kRemember)
        .QueueWaitUntil(shown)
        .QueueCall([this](platform::Dialog& login) {
            EXPECT_EQ(TheHelpWindow()->CurrentText(), English(154));
            dialogs_.Deactivate(login, true);  // to another of our windows: stays
            EXPECT_TRUE(TheHelpWindow()->IsShown());
            dialogs_.Deactivate(login, false);
            EXPECT_FALSE(TheHelpWindow()->IsShown());
        })
        .QueueClick(login::kExit);
    EXPECT_EQ(Run(), 0);
}

TEST_F(LauncherStartupTest, TheTestLanguageIsAskedAboutAtEveryStart) {
    testsupport::WriteFile(launcher_ / "Languages" / "_MirelLang_000.ALANG", "s140:TEST INTRODUCTION\r\n");
    Settings().Setmc5LanguageCode(0);
    // Both rounds start from the same stored code 0. Yes takes text 140 from the file written
    // above, No takes the English one.
    for (const std::int32_t answer : {platform::IDYES, platform::IDNO}) {
        dialogs_.AnswerBox(answer, "You have the test language set for your language\npreferences.");
        std::string intro;
        dialogs_.QueueCall([&](platform::Dialog& login) { intro = login.Text(1128); })
            .QueueClick(login::kExit);
        Run();
        EXPECT_EQ(intro, answer == platform::IDYES ? "TEST INTRODUCTION" : English(140));
        EXPECT_EQ(Settings().mc5LanguageCode(), 0);  // the answer is never stored
    }
}

// A launcher killed while it fetched a database file left the download's
// temporary file in LDB; the next start clears it and nothing else.
TEST_F(LauncherStartupTest, TheStartClearsAnInterruptedDownload) {
    // Only the first two names must go. The third has the same kind of ending but is no database
    // file, and the fourth has neither the leading dot nor the extra ending.
    for (const char* name :
         {"._cdb_0001_1000001_0000001.mcdb.td6aFE", "._idb_0001_1000001_0000001.midb.Zz9Yy8",
          ".Readme.txt.td6aFE", "_cdb_0001_1000001_0000001.mcdb"}) {
        testsupport::WriteFile(install_ / "LDB" / name, "x");
    }
    dialogs_.QueueClick(login::kExit);
    Run();
    EXPECT_FALSE(fs::exists(install_ / "LDB" / "._cdb_0001_1000001_0000001.mcdb.td6aFE"));
    EXPECT_FALSE(fs::exists(install_ / "LDB" / "._idb_0001_1000001_0000001.midb.Zz9Yy8"));
    EXPECT_TRUE(fs::exists(install_ / "LDB" / ".Readme.txt.td6aFE"));
    EXPECT_TRUE(fs::exists(install_ / "LDB" / "_cdb_0001_1000001_0000001.mcdb"));
}

TEST_F(LauncherStartupTest, AChatDefaultOfMinusOneComesFromTheBuildVersionFile) {
    // The second argument is the chat default written to the file; its minus sign must survive the
    // reading.
    testsupport::WriteFile(install_ / "Assets" / "_build_version", BuildVersionFile(kProduct, -1));
    dialogs_.QueueClick(login::kExit);
    Run();
    EXPECT_EQ(Settings().LauncherConnectToChatServer(), -1);
}

TEST_F(LauncherStartupTest, TheTutorialProductShowsItsTutorialsButton) {
    // The product needs settings of its own as well as the new build-version file, or the start
    // would end at the registry box.
    InstallSettings(std::string(kQuorvaneProduct));
    testsupport::WriteFile(install_ / "Assets" / "_build_version",
                           BuildVersionFile(std::string(kQuorvaneProduct)));
    // Starts as false, so the test also fails if the dialog never opens.
    bool shown = false;
    dialogs_.QueueCall([&](platform::Dialog& login) { shown = login.IsVisible(login::kTutorials); })
        .QueueClick(login::kExit);
    Run();
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace launcher::flowtest
