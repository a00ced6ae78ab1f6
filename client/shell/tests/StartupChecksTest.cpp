// The start-up's checks and dialogs: screen size, system figures, the
// agreement, the loading dialog, the failure texts and the web short-cuts.
#include <gtest/gtest.h>

#include "client/shell/NoticeQueue.h"
#include "client/shell/StartupChecks.h"
#include "core/SettingsStore.h"
#include "core/SystemHelpers.h"
#include "platform/base/Clock.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/process/PosixProcessLauncher.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/TempDir.h"

namespace {

using platform::HeadlessDialogSystem;
using platform::HeadlessEventKind;

// Shared base for the tests below. Its dialog system records what it would have shown, so a test
// calls a check and then reads back the boxes, texts and captions it raised.
class StartupChecksTest : public testing::Test {
protected:
    StartupChecksTest() : settings_(platform::Registry::InFolder(dir_.path() / "registry")) {
        settings_.SetProductName("Orvandel (CLIENT)");
    }
    // Gives the recorded message boxes in the order they were raised. ClearEvents is the way to
    // start a fresh count inside a loop.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : dialogs_.MessageBoxes()) {
            texts.push_back(box.text);
        }
        return texts;
    }

    // Must stay declared before settings_: members are built in this order, and the constructor
    // puts the registry folder inside this directory.
    testsupport::TempDir dir_;
    testsupport::LogCapture log_;
    core::SettingsStore settings_;
    // Non-strict because no test queues a click on this system, though some raise message boxes on
    // it and one opens the agreement with nobody to answer. Tests that press buttons build their
    // own system instead.
    HeadlessDialogSystem dialogs_{HeadlessDialogSystem::Options{.strict = false}};
};

TEST_F(StartupChecksTest, TheScreenChoiceFollowsTheSettingsAndTheDesktop) {
    struct Case {
        const char* windowed;
        const char* mode;
        std::int32_t desktopWidth;
        std::int32_t desktopHeight;
        bool expectWindowed;
        std::int32_t width;
        std::int32_t height;
        bool desktopSize;
        bool menu;
        std::size_t boxes;
    };
    for (const Case c : {
             Case{"0", "3", 1920, 1080, true, 1280, 768, false, true, 0},    // mode 3 forces windowed
             Case{"1", "4", 1280, 1024, true, 1280, 1024, true, false, 1},   // capped: no menu, no caption
             Case{"0", "7", 1920, 1080, false, 1024, 768, false, false, 0},  // unknown mode
             Case{"1", "0", 1920, 1080, true, 800, 600, false, true, 0},
         }) {
        // The store lives through the whole loop, so both values are written for each row;
        // otherwise a row would inherit the mode of the one before it.
        settings_.WriteString("Windowed", c.windowed);
        settings_.WriteString("ScreenMode", c.mode);
        dialogs_.ClearEvents();
        client::ScreenChoice choice;
        ASSERT_TRUE(client::ChooseScreenSize(dialogs_, settings_, "Orvandel", c.desktopWidth, c.desktopHeight,
                                             false, choice));
        EXPECT_EQ(choice.windowed, c.expectWindowed) << c.mode;
        EXPECT_EQ(choice.width, c.width) << c.mode;
        EXPECT_EQ(choice.height, c.height) << c.mode;
        EXPECT_EQ(choice.desktopSize, c.desktopSize) << c.mode;
        EXPECT_EQ(choice.menu, c.menu) << c.mode;
        EXPECT_EQ(dialogs_.MessageBoxes().size(), c.boxes) << c.mode;
    }
    client::ScreenChoice choice;
    // Runs with the last row's settings still stored, which ask for 800 x 600. That row raised no
    // box, so the last text can come only from this refusal of a 640 x 480 desktop.
    EXPECT_FALSE(client::ChooseScreenSize(dialogs_, settings_, "Orvandel", 640, 480, false, choice));
    EXPECT_NE(BoxTexts().back().find("less than 800 x 600"), std::string::npos);
}

TEST_F(StartupChecksTest, TheCloudsSettingTurnsCloudsOnAtItsLevel) {
    struct Case {
        const char* value;  // null: not stored
        bool enabled;
        std::int32_t level;
    };
    // The null row has to come first, since nothing removes the value once a later row has stored
    // it. Numbers other than 0 turn clouds on, 2 gives level 1 while 1, 3 and -1 give level 0, and
    // text that is no number counts as off.
    for (const Case c : {Case{nullptr, false, 0}, Case{"0", false, 0}, Case{"1", true, 0}, Case{"2", true, 1},
                         Case{"3", true, 0}, Case{"-1", true, 0}, Case{"cloudy", false, 0}}) {
        if (c.value != nullptr) {
            settings_.WriteString("Clouds", c.value);
        }
        const client::CloudChoice choice = client::ReadCloudChoice(settings_);
        EXPECT_EQ(choice.enabled, c.enabled) << (c.value ? c.value : "missing");
        EXPECT_EQ(choice.level, c.level) << (c.value ? c.value : "missing");
    }
}

TEST_F(StartupChecksTest, SystemFiguresWarnAndOnlyAnOldGraphicsVersionStops) {
    struct Case {
        // Empty when the version could not be found out. That stops the start like an old version
        // does, but with two boxes: one saying so, then the requirement.
        std::optional<std::int32_t> directX;
        std::uint32_t cpu;
        std::uint32_t available;
        std::uint32_t total;
        bool fatal;
        // How each expected box begins, in the order they appear. An empty list means that no box
        // may appear.
        std::vector<std::string> starts;
    };
    const client::ProductContacts contacts;
    // The first row passes at 490 MHz and the second warns at 479. The memory rows pair 16 MB
    // available with a large total, then 17 MB available with a total of just 64; both give the
    // same warning and neither is fatal.
    for (const Case& c : std::vector<Case>{
             {9, 490, 512, 2048, false, {}},
             {9, 479, 512, 2048, false, {"Your CPU may be too slow"}},
             {9, 2000, 16, 2048, false, {"Orvandel requires at least 16MB"}},
             {9, 2000, 17, 64, false, {"Orvandel requires at least 16MB"}},
             {8, 2000, 512, 2048, true, {"This product requires at least DirectX 9.0c"}},
             {std::nullopt, 2000, 512, 2048, true, {"I cannot establish", "This product requires"}},
         }) {
        dialogs_.ClearEvents();
        client::SystemFigures figures;
        figures.directXMajor = c.directX;
        figures.cpuMHz = c.cpu;
        figures.availableMB = c.available;
        figures.totalMB = c.total;
        EXPECT_EQ(client::CheckSystem(dialogs_, "Orvandel", contacts, figures), c.fatal);
        const auto texts = BoxTexts();
        // Stops here on a wrong count, because the loop indexes the expected list by the number of
        // boxes shown and would read past its end if there were one too many.
        ASSERT_EQ(texts.size(), c.starts.size()) << c.cpu;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Searching backwards from position 0 can match only at the very start, so a result of
            // 0 means the text begins with the expected words.
            EXPECT_EQ(texts[i].rfind(c.starts[i], 0), 0u) << texts[i];
        }
    }
}

TEST_F(StartupChecksTest, TheAgreementShowsItsFirstBytesAndOnlyForANewVersion) {
    testsupport::WriteFile(dir_.path() / "_release_info.txt", std::string(5000, 'x'));
    HeadlessDialogSystem scripted;
    // Clicks are queued before the call because ConfirmAgreement runs the dialog itself and
    // returns the answer. Here 1010 accepts and 2 rejects.
    scripted.QueueClick(1010);
    EXPECT_TRUE(client::ConfirmAgreement(scripted, settings_, "Orvandel", dir_.str()));
    const auto texts = scripted.EventsOf(HeadlessEventKind::TextSet);
    ASSERT_FALSE(texts.empty());
    // The file holds 5000 bytes, so this proves the cut: 3071 of them reach the dialog.
    EXPECT_EQ(texts.back().text.size(), 3071u);
    EXPECT_EQ(scripted.EventsOf(HeadlessEventKind::CaptionSet).back().caption, "Orvandel");

    // A stored version that differs, 4.817, brings the dialog back with the upgrade caption. The
    // events of the first run are still recorded, hence back() for the newest caption.
    settings_.WriteString("Version Major", "4");
    settings_.WriteString("Version Minor", "817");
    scripted.QueueClick(2);
    EXPECT_FALSE(client::ConfirmAgreement(scripted, settings_, "Orvandel", dir_.str()));
    EXPECT_EQ(scripted.EventsOf(HeadlessEventKind::CaptionSet).back().caption, "Orvandel - upgraded client");

    settings_.WriteString("Version Minor", "818");
    EXPECT_TRUE(client::ConfirmAgreement(scripted, settings_, "Orvandel", dir_.str()));  // no dialog at all

    // Nobody to answer: the agreement counts as rejected.
    settings_.WriteString("Version Minor", "1");
    EXPECT_FALSE(client::ConfirmAgreement(dialogs_, settings_, "Orvandel", dir_.str()));
}

TEST_F(StartupChecksTest, WithoutTheAgreementFileOnlyRejectWorks) {
    HeadlessDialogSystem scripted;
    // No agreement file was written in this test. If Accept did work, this click would end the
    // dialog with true and the second one would never be needed.
    scripted.QueueClick(1010);  // refused: Accept stays disabled
    scripted.QueueClick(2);
    EXPECT_FALSE(client::ConfirmAgreement(scripted, settings_, "Orvandel", dir_.str()));
    EXPECT_EQ(scripted.EventsOf(HeadlessEventKind::TextSet).back().text,
              "Could not read license agreement - bad installation?");
}

TEST_F(StartupChecksTest, TheLoadingDialogStandsAtThreeQuartersWhenTheAssetsAreDone) {
    HeadlessDialogSystem scripted;
    platform::DialogController controller;
    auto dialog = scripted.Create(client::LoadingDialogDescription(), controller);
    ASSERT_TRUE(dialog);
    client::DrawLoadingProgress(100.0f, dialog.get(), "Orvandel");
    // The bar does not start from nothing for asset loading: 100 percent stands at 75 here and 40
    // percent at 60 in the pacing test, both matching 50 + percent / 4.
    EXPECT_EQ(dialog->Progress(client::kLoadingProgress)->position, 75);
    EXPECT_EQ(dialog->Text(client::kLoadingPleaseWait), "Please wait, loading Orvandel ...");
    client::UpdateLoadingDialog(dialog.get(), "Starting up ...", 2, "");
    EXPECT_EQ(dialog->Text(client::kLoadingPleaseWait), "Please wait, preparing for load...");
    EXPECT_EQ(dialog->Text(client::kLoadingMessage), "Starting up ...");
    // A null dialog must be accepted and ignored; the check is simply that the call returns.
    client::UpdateLoadingDialog(nullptr, "nothing happens", 5, "");
}

// Reports closer together than a refresh get no frame of their own, but the
// first one always does, the dialog follows every one, and a pacer without a
// rate lets every report draw.
TEST_F(StartupChecksTest, LoadingFramesComeAtTheRefreshRateAtMostAndTheDialogFollowsEveryReport) {
    platform::ManualClock clock;
    // Puts the manual clock in place for this scope, so time moves only through AdvanceMs. The
    // clock is declared first so that it outlives the guard.
    platform::ScopedClock guard(clock);
    client::LoadingFramePacer paced(60);
    client::LoadingFramePacer unpaced(0);
    struct Step {
        std::int64_t afterMs;
        bool pacedDue;
    };
    // At 60 Hz a frame lasts about 16.7 ms, counted from the last report that was due, not from
    // the last report. So 0 + 10 + 7 = 17 ms is due, then 16 is not, and one more millisecond
    // makes 17 again. Refused reports must not restart the count.
    const Step steps[] = {{0, true}, {0, false}, {10, false}, {7, true}, {16, false}, {1, true}, {100, true}};
    for (const Step& step : steps) {
        clock.AdvanceMs(step.afterMs);
        EXPECT_EQ(paced.Due(), step.pacedDue) << "after " << step.afterMs << " ms";
        EXPECT_TRUE(unpaced.Due());
    }

    HeadlessDialogSystem scripted;
    platform::DialogController controller;
    auto dialog = scripted.Create(client::LoadingDialogDescription(), controller);
    ASSERT_TRUE(dialog);
    client::LoadingFramePacer pacer(60);
    // Uses up the first frame, which is always due. The clock then stands still, so the next
    // report gets no frame, yet it must still return true and move the bar.
    ASSERT_TRUE(pacer.Due());
    EXPECT_TRUE(client::DrawLoadingProgress(40.0f, dialog.get(), "Orvandel", &pacer));
    EXPECT_EQ(dialog->Progress(client::kLoadingProgress)->position, 60);
}

TEST_F(StartupChecksTest, FailureTextsNameTheirCauseAndTheContact) {
    client::ProductContacts contacts;
    contacts.supportContact = "help@example.org";
    const std::string display = client::StartupFailureText(1, "Orvandel", contacts, "no device", false);
    EXPECT_NE(display.find("NO DISPLAY MANAGER CREATED"), std::string::npos);
    EXPECT_NE(display.find("'help@example.org'"), std::string::npos);
    EXPECT_NE(client::StartupFailureText(2, "Orvandel", contacts, "", false).find("'Orvandel.exe'"),
              std::string::npos);
    EXPECT_EQ(client::StartupFailureText(9, "Orvandel", contacts, "", false)
                  .rfind("Startup failed for an unknown reason", 0),
              0u);
    // A detail of 2000 characters is longer than the whole text may be, so each of these kinds has
    // to cut its result to 1023 characters at most.
    for (const std::int32_t kind : {1, 2, 3, 4, 5}) {
        EXPECT_LE(client::StartupFailureText(kind, "Orvandel", contacts, std::string(2000, 'e'), true).size(),
                  1023u);
    }
}

class WebPageTest : public StartupChecksTest {
protected:
    WebPageTest() {
        // LaunchWebPage looks for the short-cut below this stored folder. The base constructor has
        // already run, so dir_ and settings_ are ready to use.
        settings_.WriteString("InstallationFolder", dir_.str());
        std::filesystem::create_directories(dir_.path() / "Help" / "Internet");
    }
    std::string Open(const std::string& contents) { return Open(contents, launcher_); }
    // Writes the short-cut, launches it and returns the notice shown, or an empty string if there
    // was none. Tests that need a browser must add it to desktop_ before calling this.
    std::string Open(const std::string& contents, platform::ProcessLauncher& launcher) {
        testsupport::WriteFile(dir_.path() / "Help" / "Internet" / "homepage.url", contents);
        // A new queue for each call keeps a notice from an earlier launch out of this result.
        notices_ = std::make_unique<client::NoticeQueue>(800, 600, nullptr);
        client::LaunchWebPage(&settings_, "Help\\Internet\\homepage.url", launcher, notices_.get());
        notices_->Update();
        const std::u16string shown = notices_->ShownText();
        // Narrows each UTF-16 unit to one char, which is right only for plain ASCII; the notices
        // compared here are ASCII.
        return std::string(shown.begin(), shown.end());
    }

    platform::RecordingProcessLauncher launcher_;
    std::unique_ptr<client::NoticeQueue> notices_;
    // Has no browser until a test calls AddBrowser, which the test without a browser depends on.
    testsupport::PrivateDesktop desktop_;
};

TEST_F(WebPageTest, TheLastUrlLineIsOpenedAsOneArgument) {
    const std::string browser = desktop_.AddBrowser();
    // The later URL line wins, its CR LF is dropped, and the space stays inside the address
    // instead of splitting it into two arguments.
    EXPECT_EQ(Open("[InternetShortcut]\r\nURL=https://first.example/\r\nURL=https://second.example/a b\r\n"),
              "");
    ASSERT_EQ(launcher_.requests().size(), 1u);
    EXPECT_EQ(launcher_.requests()[0].program, browser);
    EXPECT_EQ(launcher_.requests()[0].arguments, std::vector<std::string>{"https://second.example/a b"});
}

TEST_F(WebPageTest, OnlyWebAddressesAreOpened) {
    for (const char* address :
         {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "ftp://x.example/"}) {
        // No browser was added, yet the notice blames the short-cut and not the browser: the
        // address is turned down before a browser is looked for.
        EXPECT_EQ(
            Open(std::string("URL=") + address + "\n"),
            "Failed to read the Internet short-cut; please check that the product is correctly installed")
            << address;
    }
    // The recording launcher is shared by all the passes above, so this one check covers every
    // refused address.
    EXPECT_TRUE(launcher_.requests().empty());
    EXPECT_EQ(Open("[InternetShortcut]\n"),
              "Failed to read the Internet short-cut; please check that the product is correctly installed");
}

TEST_F(WebPageTest, AMissingShortcutOrFolderBecomesANotice) {
    std::filesystem::remove_all(dir_.path() / "Help");
    notices_ = std::make_unique<client::NoticeQueue>(800, 600, nullptr);
    // Calls the launch directly because Open would write the short-cut that this test needs to be
    // absent.
    client::LaunchWebPage(&settings_, "Help\\Internet\\homepage.url", launcher_, notices_.get());
    notices_->Update();
    // The first 30 characters are enough to tell "Failed to open" from the "Failed to read" notice
    // of a short-cut with unusable contents.
    EXPECT_EQ(notices_->ShownText().substr(0, 30), u"Failed to open the Internet sh");
    // A second store in its own registry folder, so no InstallationFolder is found and the launch
    // has to return false.
    core::SettingsStore empty(platform::Registry::InFolder(dir_.path() / "other"));
    empty.SetProductName("Nothing");
    EXPECT_FALSE(client::LaunchWebPage(&empty, "Help\\Internet\\homepage.url", launcher_, notices_.get()));
}

TEST_F(WebPageTest, WithoutABrowserTheNoticeSaysSo) {
    // The desktop names no program for web pages: xdg-open is there, but
    // nothing it could hand the address to.
    platform::BrowserCommand browser;
    // Confirms the starting condition first, so that the notice below is known to come from the
    // absence of a browser.
    EXPECT_FALSE(core::FindDefaultBrowser(browser));
    EXPECT_EQ(Open("URL=https://www.hollowmere.example/\n"),
              "Cannot locate your web browser. Please check it is installed correctly");
    EXPECT_TRUE(launcher_.requests().empty());
}

TEST_F(WebPageTest, TheDesktopsBrowserReceivesTheAddress) {
    // The address takes the place of %u, while --new-window remains an argument of its own in
    // front of it.
    desktop_.AddBrowser("testbrowser.desktop", "--new-window %u");
    // Starts a real process this time. The address carries &, $( ) and a space, which a shell
    // would act on; arriving unchanged as one argument shows that none came between.
    EXPECT_EQ(Open("URL=https://www.hollowmere.example/downloads?a=1&b=$(x) y\n",
                   platform::SystemProcessLauncher()),
              "");
    EXPECT_EQ(
        desktop_.WaitForArguments(),
        (std::vector<std::string>{"--new-window", "https://www.hollowmere.example/downloads?a=1&b=$(x) y"}));
}

}  // namespace
