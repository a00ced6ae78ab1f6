// The Tutorials dialog and the disc prompt: where the videos are looked for,
// the prompt's Retry and Cancel, and the video handed to the desktop.
#include <gtest/gtest.h>

#include "launcher/TutorialsDialog.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "tests/support/PrivateDesktop.h"

namespace launcher::flowtest {
namespace {

using platform::Dialog;

// A mount counts if its file system is one used on discs (iso9660, udf), wherever it is mounted,
// or if it lies under a media folder, as the vfat stick does. The table writes a space in a path
// as \040, which must be decoded: "My\040Disc" becomes "My Disc". The order of the table is kept,
// and a line with too few fields is passed over.
TEST(TutorialMediaTest, MountedDiscsAndMediaFoldersAreLookedIn) {
    const std::string table =
        "/dev/sda1 / ext4 rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "/dev/sr0 /srv/disc iso9660 ro 0 0\n"
        "/dev/sdb1 /media/ada/My\\040Disc vfat rw 0 0\n"
        "/dev/sr1 /mnt/dvd udf ro 0 0\n"
        "/dev/sr2 relative/disc iso9660 ro 0 0\n"  // not a folder the kernel would name
        "short line\n";
    EXPECT_EQ(MediaRootsFromMountTable(table),
              (std::vector<std::string>{"/srv/disc", "/media/ada/My Disc", "/mnt/dvd"}));
}

TEST(TutorialMediaTest, TheVideoIsFoundOnTheFirstMediumThatHoldsItWhateverItsCase) {
    testsupport::TempDir dir;
    // The first medium has the folder but not the video, so finding the folder must not end the
    // search.
    fs::create_directories(dir / "first" / "Tutorials");
    testsupport::WriteFile(dir / "second" / "TUTORIALS" / "TUTORIAL_003.MPG", "video");
    std::string path = "untouched";
    EXPECT_FALSE(FindTutorialDrive({(dir / "first").string()}, 3, path));
    // A failed search leaves the caller's path as it was.
    EXPECT_EQ(path, "untouched");
    ASSERT_TRUE(FindTutorialDrive({(dir / "first").string(), (dir / "second").string()}, 3, path));
    // The path comes back in the spelling found on the disc, which a case-sensitive file system
    // needs to open it.
    EXPECT_EQ(path, (dir / "second" / "TUTORIALS" / "TUTORIAL_003.MPG").string());
}

class TutorialsDialogTest : public LauncherFixture {
protected:
    TutorialsDialogTest() { usePeer_ = false; }

    void SetUp() override {
        LauncherFixture::SetUp();
        InstallSettings(std::string(kQuorvaneProduct));
        // Makes the launcher start as the tutorial product, whose log-on dialog leads to the
        // Tutorials dialog.
        testsupport::WriteFile(install_ / "Assets" / "_build_version",
                               BuildVersionFile(std::string(kQuorvaneProduct)));
        // Only this one picture is supplied; the first test relies on another being absent.
        testsupport::WriteFile(launcher_ / "viewing.bmp", BitmapFile::Encode(Square(64, 90)));
        settings_ = std::make_unique<LauncherSettings>(registry_);
        ASSERT_TRUE(settings_->Open(kQuorvaneProduct));
    }

    // The script must end with the Tutorials dialog in front: the Escape queued after it closes
    // that dialog, and the exit click then goes to the log-on dialog.
    void InTutorials(const std::function<void()>& script) {
        dialogs_.QueueClick(login::kTutorials);
        script();
        dialogs_.QueueEscape().QueueClick(login::kExit);
        MakeApp(processes_)->WinMain();
    }

    platform::RecordingProcessLauncher processes_;
    testsupport::PrivateDesktop desktop_;
    // Needs desktop_, so it must stay declared after it.
    const std::string browser_ = desktop_.AddBrowser();
};

TEST_F(TutorialsDialogTest, WithoutTheDiscThePromptComesBackUntilCancelled) {
    // The folder is there from the start, but no setting names it yet, so the first click and the
    // Retry both end at the prompt.
    const fs::path disc = dir_ / "disc";
    testsupport::WriteFile(disc / "Tutorials" / "tutorial_002.mpg", "video");
    InTutorials([&] {
        dialogs_
            .QueueCall([](Dialog& dialog) {
                EXPECT_EQ(dialog.Caption(), "Tutorials");
                EXPECT_EQ(dialog.Text(1035), "Viewing your Empire, and using the Camera");
                EXPECT_NE(dialog.PictureOf(1120), nullptr);
                EXPECT_EQ(dialog.PictureOf(1121), nullptr);  // its file is missing
            })
            .QueueClick(1043)
            .QueueCall([](Dialog& prompt) {
                EXPECT_EQ(prompt.TemplateId(), 118);
                EXPECT_EQ(prompt.Caption(), "Kesk Launcher - Quorvane Empire [1.4.2]");
                EXPECT_NE(prompt.PictureOf(1121), nullptr);  // the warning sign
            })
            .QueueClick(platform::IDRETRY)
            .QueueCall([](Dialog& prompt) { EXPECT_EQ(prompt.TemplateId(), 118); })
            .QueueClick(platform::IDCANCEL)
            .QueueCall([&](Dialog& dialog) {
                EXPECT_EQ(dialog.TemplateId(), 117);
                // The disc arrives (here: the folder the setting names).
                Settings().SetString(setting::kLauncherTutorialMedia, disc.string());
            })
            .QueueClick(1043)
            .QueueClick(1133);  // the link to the tutorials page
    });
    // One beep for each time the prompt came up: after the first click and after Retry.
    EXPECT_EQ(dialogs_.EventsOf(HeadlessEventKind::Beep).size(), 2u);
    const auto requests = processes_.requests();
    // Only the found video and the link start a program; the failed searches start none.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].program, "xdg-open");
    // The desktop's opener gets the video as a file URL, while the link below goes straight to the
    // browser.
    EXPECT_EQ(requests[0].arguments[0].rfind("file://", 0), 0u);
    EXPECT_NE(requests[0].arguments[0].find("tutorial_002.mpg"), std::string::npos);
    EXPECT_EQ(requests[1].program, browser_);
    EXPECT_EQ(requests[1].arguments,
              std::vector<std::string>{"http://www.quorvane-empire.example/tutorials"});
}

TEST_F(TutorialsDialogTest, AVideoTheDesktopCannotPlayGivesOneBox) {
    testsupport::WriteFile(dir_ / "disc" / "Tutorials" / "tutorial_001.mpg", "video");
    Settings().SetString(setting::kLauncherTutorialMedia, (dir_ / "disc").string());
    platform::RecordingProcessLauncher::Outcome failing;
    // The video is found this time, and it is starting the opener that fails, so the error box
    // comes up and not the disc prompt.
    failing.spawnError = std::make_error_code(std::errc::no_such_file_or_directory);
    processes_.SetOutcome(failing);
    dialogs_.AnswerBox(platform::IDOK, "Unable to play tutorial: ShellExecute() failed", "Kesk Launcher");
    InTutorials([&] { dialogs_.QueueClick(1035); });
}

}  // namespace
}  // namespace launcher::flowtest
