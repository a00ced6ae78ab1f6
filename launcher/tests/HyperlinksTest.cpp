/*
 * Checks what happens when a link text in a dialog is clicked: the address goes to the desktop's
 * browser as a detached process, or a warning box appears. The fixture joins a headless dialog, a
 * process launcher that records requests and a private desktop with a browser of its own, so
 * nothing real is started. Links are kept by dialog and control id and last until they are removed
 * for that dialog. The closing tests cover the address helpers alone: which addresses are let
 * through, and how an empire name is put into one.
 */
#include "launcher/Hyperlinks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "launcher/WebAddress.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "tests/support/PrivateDesktop.h"

namespace launcher {
namespace {

constexpr std::int32_t kLink = 1132;
constexpr std::int32_t kOtherLink = 1134;

// A registration dialog with two link texts, on the headless dialog layer.
class HyperlinksTest : public testing::Test {
protected:
    HyperlinksTest() : links_(launcher_) {
        platform::DialogDescription description;
        description.width = 300;
        description.height = 200;
        description.controls.push_back(
            {kLink, platform::ControlKind::StaticText, {10, 10, 200, 20}, "Buy", {}});
        description.controls.push_back(
            {kOtherLink, platform::ControlKind::StaticText, {10, 40, 200, 20}, "Privacy", {}});
        dialog_ = system_.Create(description, controller_);
    }

    // Besides collecting the addresses, this checks that every request went to the private
    // desktop's browser and was detached. All arguments are gathered, so an extra one would show
    // up as an additional entry.
    std::vector<std::string> Opened() const {
        std::vector<std::string> addresses;
        for (const platform::SpawnRequest& request : launcher_.requests()) {
            EXPECT_EQ(request.program, browser_);
            EXPECT_EQ(request.mode, platform::SpawnMode::Detached);
            addresses.insert(addresses.end(), request.arguments.begin(), request.arguments.end());
        }
        return addresses;
    }

    platform::HeadlessDialogSystem system_;
    platform::DialogController controller_;
    std::unique_ptr<platform::Dialog> dialog_;
    // Must stay above links_, whose constructor is handed this launcher.
    platform::RecordingProcessLauncher launcher_;
    Hyperlinks links_;
    // Must stay above browser_, whose initializer adds the browser to this desktop.
    testsupport::PrivateDesktop desktop_;
    std::string browser_ = desktop_.AddBrowser();
};

TEST_F(HyperlinksTest, AClickOpensTheLinksAddress) {
    links_.AttachHyperlink(*dialog_, kLink, "https://example.org/buy");
    links_.AttachHyperlink(*dialog_, kOtherLink, "http://example.org/privacy");
    EXPECT_TRUE(links_.OnCommand(*dialog_, kLink, platform::BN_CLICKED));
    EXPECT_TRUE(links_.OnCommand(*dialog_, kOtherLink, platform::BN_CLICKED));
    // The OK button has no link, so the command is reported as not handled.
    EXPECT_FALSE(links_.OnCommand(*dialog_, platform::IDOK, platform::BN_CLICKED));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"https://example.org/buy", "http://example.org/privacy"}));
    EXPECT_TRUE(system_.MessageBoxes().empty());
}

TEST_F(HyperlinksTest, AttachingAgainChangesTheAddressOfTheOneLink) {
    links_.AttachHyperlink(*dialog_, kLink, "https://example.org/old");
    // Attaching to the same control replaces the address instead of adding a second link, so one
    // click opens one page.
    links_.AttachHyperlink(*dialog_, kLink, "https://example.org/new");
    EXPECT_EQ(links_.Count(), 1u);
    EXPECT_TRUE(links_.OnCommand(*dialog_, kLink, platform::BN_CLICKED));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"https://example.org/new"}));
}

TEST_F(HyperlinksTest, AnAddressThatCannotBeOpenedGivesTheWarningBox) {
    struct Case {
        const char* name;
        const char* address;
        bool spawnFails;
    };
    // The first three addresses are refused before any process is asked for. The fourth is well
    // formed and fails only when the browser is started.
    const Case cases[] = {
        {"FileAddress", "file:///etc/passwd", false},
        {"ScriptAddress", "javascript:alert(1)", false},
        {"ControlCharacter", "https://example.org/\n", false},
        {"NoBrowser", "https://example.org/", true},
    };
    for (const Case& c : cases) {
        platform::RecordingProcessLauncher::Outcome outcome;
        if (c.spawnFails) {
            outcome.spawnError = std::make_error_code(std::errc::no_such_file_or_directory);
        }
        // Set on every pass, so that a failure is in force only for the case that wants it.
        launcher_.SetOutcome(outcome);
        // The answer is queued before the click, because the box comes up while OnCommand is
        // running.
        system_.AnswerBox(platform::IDOK, std::string(Hyperlinks::kOpenFailedText), "Kesk Launcher");
        links_.AttachHyperlink(*dialog_, kLink, c.address);
        // The click counts as handled even though no page opened.
        EXPECT_TRUE(links_.OnCommand(*dialog_, kLink, platform::BN_CLICKED)) << c.name;
    }
    const auto boxes = system_.MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    for (const auto& box : boxes) {
        // Spelled out instead of using the constant, so a change to the wording is noticed here.
        EXPECT_EQ(box.text, "Unable to open web page: ShellExecute() failed");
        EXPECT_EQ(box.caption, "Kesk Launcher");
        EXPECT_EQ(box.icon, platform::MessageBoxIcon::Warning);
        EXPECT_EQ(box.dialog, dialog_->Serial());
    }
    // Only the last, well-formed address reached the process layer.
    EXPECT_EQ(launcher_.requests().size(), 1u);
    EXPECT_TRUE(system_.Failures().empty());
}

TEST_F(HyperlinksTest, ClosingTheDialogDropsItsLinks) {
    links_.AttachHyperlink(*dialog_, kLink, "https://example.org/");
    links_.RemoveHyperlinks(*dialog_);
    // The control still exists in the dialog, but without its link a click on it is no longer
    // handled.
    EXPECT_FALSE(links_.OnCommand(*dialog_, kLink, platform::BN_CLICKED));
    EXPECT_EQ(links_.Count(), 0u);
    EXPECT_FALSE(links_.AddressOf(*dialog_, kLink));
}

TEST_F(HyperlinksTest, WithoutABrowserOnTheDesktopALinkGivesTheWarningBox) {
    // The desktop no longer names a program for web pages.
    std::filesystem::remove(desktop_.configHome() / "mimeapps.list");
    links_.AttachHyperlink(*dialog_, kLink, "https://example.org/");
    system_.AnswerBox(platform::IDOK, std::string(Hyperlinks::kOpenFailedText), "Kesk Launcher");
    EXPECT_TRUE(links_.OnCommand(*dialog_, kLink, platform::BN_CLICKED));
    ASSERT_EQ(system_.MessageBoxes().size(), 1u);
    EXPECT_EQ(system_.MessageBoxes()[0].text, "Unable to open web page: ShellExecute() failed");
    // Unlike a browser that fails to start, a missing one leads to no process request at all.
    EXPECT_TRUE(launcher_.requests().empty());
}

TEST(WebAddressTest, OnlyWebPagesAreHandedToTheDesktop) {
    // The scheme may be in capitals, but something must follow it. The address ending in 0x7f is
    // refused for that control character, and the last one for its length of 3008 characters.
    const std::pair<std::string, bool> cases[] = {
        {"https://example.org/", true},
        {"HTTP://example.org/", true},
        {"http://", false},
        {"file:///tmp/x.html", false},
        {"mailto:me@example.org", false},
        {"example.org", false},
        {"https://a/\x7f", false},
        {"https://" + std::string(3000, 'a'), false},
    };
    for (const auto& [address, allowed] : cases) {
        EXPECT_EQ(IsWebAddress(address), allowed) << address;
    }
}

TEST(WebAddressTest, TheEmpireNameIsEncodedIntoTheFirstPlaceholderOnly) {
    // The space, "&" and "/" become %20, %26 and %2F, so a name cannot start another parameter or
    // path part. The second placeholder stays as it was.
    EXPECT_EQ(InsertEmpireName("https://chat.example.org/?e=__empirename__&x=__empirename__", "Sun & Moon/1"),
              "https://chat.example.org/?e=Sun%20%26%20Moon%2F1&x=__empirename__");
    // Without a placeholder the address comes back unchanged and the name is not used.
    EXPECT_EQ(InsertEmpireName("https://chat.example.org/", "Annland"), "https://chat.example.org/");
}

}  // namespace
}  // namespace launcher
