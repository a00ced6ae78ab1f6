/*
 * Drives the help popup without a real display: its placement, its text lookup, what hides it, how
 * its text is measured and how the process-wide instance lives. Most tests register texts for two
 * headless dialogs, ask for help on a control and read what a recording surface was told to show.
 * The later ones use the real surface on a headless dialog system, and end with the free
 * functions, which share one window that must be created first and destroyed last.
 */
#include "launcher/HelpWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/HeadlessDialogSystem.h"

namespace launcher {
namespace {

// What the popup was asked to show.
class RecordingSurface final : public HelpSurface {
public:
    struct Shown {
        platform::Rect bounds;
        std::string text;
    };
    // The text arrives as a view, so it is copied into a string that stays valid after the call
    // returns.
    void Show(const platform::Rect& bounds, std::string_view text) override {
        shown.push_back({bounds, std::string(text)});
        visible = true;
    }
    // Counts each call, even when nothing is visible, so a test can tell a skipped hide from a
    // repeated one.
    void Hide() override {
        ++hides;
        visible = false;
    }

    std::vector<Shown> shown;
    int hides = 0;
    bool visible = false;
};

// Two launcher dialogs on the headless dialog layer and a help window with a recording popup.
class HelpWindowTest : public testing::Test {
protected:
    // Both dialogs come from the same description and so have the same control ids; a text can be
    // told apart only by dialog and id together.
    HelpWindowTest() {
        platform::DialogDescription description;
        description.width = 200;
        description.height = 100;
        description.controls.push_back({1003, platform::ControlKind::Edit, {10, 10, 80, 20}, "", {}});
        description.controls.push_back({1, platform::ControlKind::DefaultButton, {10, 40, 80, 20}, "OK", {}});
        logon_ = system_.Create(description, controller_);
        settings_ = system_.Create(description, controller_);
        auto surface = std::make_unique<RecordingSurface>();
        // The raw pointer is taken before ownership moves into the help window, and is valid for
        // as long as help_ lives.
        surface_ = surface.get();
        help_ = std::make_unique<HelpWindow>(std::move(surface));
    }

    // Members are destroyed in reverse order, so the help window goes first, then the dialogs, and
    // the controller and system they were created with go last.
    platform::HeadlessDialogSystem system_;
    platform::DialogController controller_;
    std::unique_ptr<platform::Dialog> logon_;
    std::unique_ptr<platform::Dialog> settings_;
    RecordingSurface* surface_ = nullptr;
    std::unique_ptr<HelpWindow> help_;
};

TEST_F(HelpWindowTest, ShowsTheFirstTextOfTheControlRightOfThePointer) {
    help_->AddHelpText(*logon_, 1003, "Your password.");
    help_->AddHelpText(*logon_, 1003, "Registered later.");
    help_->AddHelpText(*settings_, 1003, "Another dialog's control.");
    // Three texts are registered for id 1003. The first one given for this very dialog is shown,
    // neither the later one nor the other dialog's.
    help_->ShowHelpText(*logon_, 1003, 100, 200);

    ASSERT_EQ(surface_->shown.size(), 1u);
    const TextExtent extent = HelpFontMetrics::Measure("Your password.", HelpWindow::kWrapWidth);
    // The popup starts 15 pixels right of the pointer, 100 + 15 = 115, at the same height. It is
    // 18 pixels larger than the measured text in both directions.
    const platform::Rect expected{115, 200, extent.width + 18, extent.height + 18};
    EXPECT_EQ(surface_->shown[0].bounds, expected);
    EXPECT_EQ(surface_->shown[0].text, "Your password.");
    EXPECT_TRUE(help_->IsShown());

    // Another control moves and resizes the popup with its own text.
    help_->AddHelpText(*logon_, 1, "Logs you on to the account service and starts the game.");
    // A pointer left of the origin is not clamped: -50 + 15 = -35.
    help_->ShowHelpText(*logon_, 1, -50, 10);
    ASSERT_EQ(surface_->shown.size(), 2u);
    EXPECT_EQ(surface_->shown[1].bounds.x, -35);
    EXPECT_EQ(surface_->shown[1].text, "Logs you on to the account service and starts the game.");
    EXPECT_GT(surface_->shown[1].bounds.width, surface_->shown[0].bounds.width);
}

TEST_F(HelpWindowTest, AControlWithoutTextShowsNothing) {
    help_->AddHelpText(*settings_, 1003, "Not this dialog.");
    // The id has a text, but on the other dialog, so the lookup must come up empty and the surface
    // must not be called at all.
    help_->ShowHelpText(*logon_, 1003, 0, 0);
    EXPECT_TRUE(surface_->shown.empty());
    EXPECT_FALSE(help_->IsShown());
}

TEST_F(HelpWindowTest, HelpRequestsArriveAsPostedMessages) {
    help_->AddHelpText(*logon_, 1003, "Your password.");
    // The negative x has to survive being packed into the posted message: -20 + 15 = -5. The y of
    // 768 arrives unchanged.
    EXPECT_TRUE(help_->OnHelpRequest(*logon_, MakeHelpRequest(1003, -20, 768)));
    ASSERT_EQ(surface_->shown.size(), 1u);
    EXPECT_EQ(surface_->shown[0].bounds.x, -5);
    EXPECT_EQ(surface_->shown[0].bounds.y, 768);

    platform::PostedMessage other = MakeHelpRequest(1003, 0, 0);
    // The payload still names a control that has a text, so the refusal can come only from the
    // message number.
    other.message = 0x0400;  // WM_USER
    EXPECT_FALSE(help_->OnHelpRequest(*logon_, other));
    EXPECT_EQ(surface_->shown.size(), 1u);
}

TEST_F(HelpWindowTest, ClicksAndSwitchingAwayHideThePopup) {
    help_->AddHelpText(*logon_, 1003, "Your password.");
    struct Case {
        std::uint32_t message;
        bool hides;
    };
    // Button presses hide the popup, inside a client area or on a window's frame; moves, releases
    // and keys leave it up.
    const Case cases[] = {
        {WM_LBUTTONDOWN, true},         {WM_RBUTTONDOWN, true},           {WM_NCLBUTTONDOWN, true},
        {WM_NCRBUTTONDOWN, true},       {0x0200 /* mouse move */, false}, {0x0202 /* button up */, false},
        {0x0100 /* key down */, false},
    };
    for (const Case& c : cases) {
        // Shown anew for each case, since the case before may have hidden it.
        help_->ShowHelpText(*logon_, 1003, 0, 0);
        help_->HelpMouseHookProc(c.message);
        EXPECT_EQ(help_->IsShown(), !c.hides) << c.message;
        EXPECT_EQ(surface_->visible, !c.hides) << c.message;
    }

    help_->ShowHelpText(*logon_, 1003, 0, 0);
    // The flag says whether the newly active window belongs to the launcher; the popup stays up
    // only if it does.
    help_->OnDeactivated(true);  // another launcher window
    EXPECT_TRUE(help_->IsShown());
    help_->OnDeactivated(false);  // another program
    EXPECT_FALSE(help_->IsShown());
    // Hiding a hidden popup does nothing.
    const int hides = surface_->hides;
    help_->HideHelpWindow();
    EXPECT_EQ(surface_->hides, hides);
}

TEST_F(HelpWindowTest, ClosingADialogRemovesOnlyItsTexts) {
    help_->AddHelpText(*logon_, 1003, "a");
    help_->AddHelpText(*logon_, 1, "b");
    help_->AddHelpText(*settings_, 1003, "c");
    // Takes out both texts of the log-on dialog and leaves one of three, although the remaining
    // text has the same control id as one that was removed.
    help_->RemoveHelpTexts(*logon_);
    EXPECT_EQ(help_->EntryCount(), 1u);
    help_->ShowHelpText(*logon_, 1003, 0, 0);
    EXPECT_TRUE(surface_->shown.empty());
    help_->ShowHelpText(*settings_, 1003, 0, 0);
    ASSERT_EQ(surface_->shown.size(), 1u);
    EXPECT_EQ(surface_->shown[0].text, "c");
}

TEST(HelpFontMetricsTest, LongTextsWrapAtTheWrapWidth) {
    const std::int32_t line = HelpFontMetrics::kLineHeight;
    const std::int32_t glyph = HelpFontMetrics::kCharWidth;
    EXPECT_EQ(HelpFontMetrics::Measure("Short", 300), (TextExtent{5 * glyph, line}));
    // The width is that of the longest line, "two lines" with nine characters, and the line break
    // in the text adds a second line.
    EXPECT_EQ(HelpFontMetrics::Measure("one\ntwo lines", 300), (TextExtent{9 * glyph, 2 * line}));

    std::string words;
    for (int i = 0; i < 40; ++i) {
        words += "word ";
    }
    const TextExtent wrapped = HelpFontMetrics::Measure(words, 300);
    EXPECT_LE(wrapped.width, 300);
    // Ten words with the nine spaces between them are 49 characters, so forty words take four
    // lines. The space at the very end must not open a fifth.
    EXPECT_EQ(wrapped.height, 4 * line);  // ten four-letter words fill a 300-pixel line

    // A word wider than the popup keeps its own line and its width.
    const TextExtent wide = HelpFontMetrics::Measure("a " + std::string(60, 'x') + " b", 300);
    // "a" and "b" are pushed onto lines of their own, which makes three, and the width is allowed
    // to exceed the 300 asked for.
    EXPECT_EQ(wide, (TextExtent{60 * glyph, 3 * line}));
}

TEST(DialogHelpSurfaceTest, ThePopupIsATopmostWindowAtTheRequestedPlace) {
    platform::HeadlessDialogSystem system;
    int closed = 0;
    DialogHelpSurface surface(system, [&] { ++closed; });
    surface.Show({115, 200, 120, 31}, "Your password.");
    const platform::Dialog* popup = surface.Window();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsDialogVisible());
    EXPECT_TRUE(popup->KeepOnTop());
    EXPECT_EQ(popup->Background(), (platform::Colour{255, 255, 230}));
    EXPECT_EQ(popup->FontSize(), 11);
    EXPECT_EQ(popup->Bounds(), (platform::Rect{115, 200, 120, 31}));
    EXPECT_EQ(popup->Text(DialogHelpSurface::kTextId), "Your password.");

    surface.Show({300, 10, 200, 44}, "Another text.");
    // Read again, so the checks do not depend on the second Show keeping the same dialog.
    popup = surface.Window();
    EXPECT_EQ(popup->Bounds(), (platform::Rect{300, 10, 200, 44}));
    EXPECT_EQ(popup->Text(DialogHelpSurface::kTextId), "Another text.");

    surface.Hide();
    // The pointer is used after Hide, so hiding has to keep the dialog alive. It must not run the
    // callback given to the constructor either, which the count below checks.
    EXPECT_FALSE(popup->IsDialogVisible());
    EXPECT_EQ(closed, 0);
}

TEST(DialogHelpSurfaceTest, ProcessWidePopupFollowsTheDialogs) {
    platform::HeadlessDialogSystem system;
    platform::DialogController controller;
    platform::DialogDescription description;
    description.width = 100;
    description.height = 50;
    std::unique_ptr<platform::Dialog> dialog = system.Create(description, controller);

    // The free functions below work on the one window made here.
    CreateHelpWindow(system);
    AddHelpText(*dialog, 7, "Seven.");
    EXPECT_TRUE(OnHelpRequest(*dialog, MakeHelpRequest(7, 10, 10)));
    ASSERT_NE(TheHelpWindow(), nullptr);
    EXPECT_TRUE(TheHelpWindow()->IsShown());
    EXPECT_EQ(TheHelpWindow()->CurrentText(), "Seven.");
    HideHelpWindow();
    EXPECT_FALSE(TheHelpWindow()->IsShown());
    RemoveHelpTexts(*dialog);
    EXPECT_EQ(TheHelpWindow()->EntryCount(), 0u);
    // The window was created on a system local to this test, so it has to go before that system
    // does. Afterwards a help request is simply reported as not handled.
    DestroyHelpWindow();
    EXPECT_EQ(TheHelpWindow(), nullptr);
    EXPECT_FALSE(OnHelpRequest(*dialog, MakeHelpRequest(7, 10, 10)));
}

}  // namespace
}  // namespace launcher
