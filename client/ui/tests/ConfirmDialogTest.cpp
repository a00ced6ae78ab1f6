/*
 * Puts a yes/no dialog on the test screen and answers it by letter and by pointer. The fixture
 * adds one listener and starts with the dialog hidden; Ask shows it and runs a layout, and the
 * listener's list then tells which buttons were reported and in what order. Letters travel through
 * the manager's hot keys, held only while the dialog is shown, and dragging goes through the
 * manager's capture, so the tests check both for leftovers.
 */
#include "client/ui/ConfirmDialog.h"

#include <gtest/gtest.h>

#include "client/ui/Button.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/UiTestSupport.h"

namespace {

using client::Button;
using client::ConfirmDialog;

class Owner : public client::ButtonListener {
public:
    void OnButtonClicked(Button* button) override { clicked.push_back(button); }
    std::vector<Button*> clicked;
};

class ConfirmDialogTest : public uitest::UiTest {
protected:
    ConfirmDialogTest() {
        dialog.AddListener(&owner);
        // The size of 0 by 0 does not last: the dialog keeps itself at its minimum of 192 by 65.
        Place(dialog, 300, 300, 0, 0);
        dialog.Show(false);
    }

    void Ask() {
        dialog.SetMessage("Quit now?");
        dialog.Show(true);
        manager->Layout(0, 0, 1024, 768);
    }

    ConfirmDialog dialog;
    Owner owner;
};

TEST_F(ConfirmDialogTest, IsBuiltAtItsMinimumSize) {
    EXPECT_EQ(dialog.GetWidth(), 192);
    // The first 12 is the height of the question's font; a taller font replaces that term and the
    // rest stays.
    EXPECT_EQ(dialog.GetHeight(), 12 + 12 + 41);
    ASSERT_NE(dialog.GetYesButton(), nullptr);
    EXPECT_EQ(dialog.GetYesButton()->GetWidth(), 90);
    EXPECT_EQ(dialog.GetQuestion()->GetText(), u"Confirm operation");
}

TEST_F(ConfirmDialogTest, LettersAnswerOnlyWhileShown) {
    EXPECT_FALSE(manager->KeyChar(u'n'));
    Ask();
    // Yes is reported but leaves the dialog up, while No also hides it.
    EXPECT_TRUE(manager->KeyChar(u'y'));
    EXPECT_TRUE(dialog.IsVisible());
    ASSERT_EQ(owner.clicked.size(), 1u);
    EXPECT_EQ(owner.clicked[0], dialog.GetYesButton());

    EXPECT_TRUE(manager->KeyChar(u'n'));
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(owner.clicked.back(), dialog.GetNoButton());
    // Hidden, the letters go back to whatever else uses them.
    EXPECT_EQ(manager->GetHotKey('y'), nullptr);
    EXPECT_EQ(manager->GetHotKey('n'), nullptr);
}

// Only the two letters answer: Escape is left to the session.
TEST_F(ConfirmDialogTest, EscapeIsNotTakenWhileShown) {
    Ask();
    EXPECT_FALSE(manager->KeyChar(u'\x1b'));
    EXPECT_TRUE(dialog.IsVisible());
    EXPECT_TRUE(owner.clicked.empty());
}

TEST_F(ConfirmDialogTest, CloseButtonHidesIt) {
    Ask();
    const Button* close = dialog.GetCloseButton();
    Click(close->GetAbsoluteX() + 3, close->GetAbsoluteY() + 3);
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(owner.clicked.back(), close);
}

TEST_F(ConfirmDialogTest, LongQuestionNeitherWrapsNorGrowsTheDialog) {
    // Sixty characters make the question 360 wide, at 6 each, while the dialog stays at 192.
    dialog.SetMessage(std::string(60, 'x'));
    EXPECT_EQ(dialog.GetWidth(), 192);
    EXPECT_EQ(dialog.GetQuestion()->GetLineCount(), 1);
    EXPECT_EQ(dialog.GetQuestion()->GetWidth(), 360);
    dialog.SetMessageW(u"\u4e2d");
    EXPECT_EQ(dialog.GetQuestion()->GetFont(), 4);
    EXPECT_EQ(dialog.GetHeight(), renderer.FontHeight(4) + 12 + 41);
}

TEST_F(ConfirmDialogTest, DraggingKeepsTheDialogOnTheScreen) {
    Ask();
    // Beside the buttons, below the texts.
    Frame(450, 330);
    Frame(450, 330, true);
    EXPECT_TRUE(dialog.IsDragging());
    // The pointer is far off the screen, but the dialog stops with its right edge at 1023, one
    // short of the screen's width of 1024.
    Frame(2000, 340, true);
    EXPECT_EQ(dialog.GetOffsetX() + dialog.GetWidth(), 1023);
    Frame(2000, -500, true);
    EXPECT_EQ(dialog.GetOffsetY(), 0);
    Frame(2000, -500, false);
    EXPECT_FALSE(dialog.IsDragging());
    EXPECT_EQ(manager->GetCapture(), nullptr);
}

TEST_F(ConfirmDialogTest, PressOnAButtonNeverStartsADrag) {
    Ask();
    const Button* no = dialog.GetNoButton();
    const std::int32_t x = no->GetAbsoluteX() + 5;
    const std::int32_t y = no->GetAbsoluteY() + 5;
    Frame(x, y);
    Frame(x, y, true);
    EXPECT_FALSE(dialog.IsDragging());
    // The release over the same button completes a click on No, which hides the dialog.
    Frame(x, y, false);
    EXPECT_FALSE(dialog.IsVisible());
}

TEST_F(ConfirmDialogTest, MissingSkinGivesNoButtons) {
    renderer.SetMissing("assets\\textures\\ui_factory.png");
    EXPECT_EQ(ConfirmDialog::MakeButton(0), nullptr);
    EXPECT_EQ(ConfirmDialog::MakeButton(2), nullptr);
    // Without the picture the dialog has no buttons, yet showing it and adding a listener must
    // still work. No letter is registered, since there is no button for it to press.
    ConfirmDialog bare;
    EXPECT_EQ(bare.GetYesButton(), nullptr);
    bare.Show(true);
    bare.AddListener(&owner);
    EXPECT_EQ(manager->GetHotKey('y'), nullptr);
}

TEST_F(ConfirmDialogTest, DestroyedWhileDraggingReleasesTheCaptureAndTheKeys) {
    auto doomed = std::make_unique<ConfirmDialog>();
    Place(*doomed, 100, 100, 0, 0);
    doomed->Show(true);
    Frame(250, 130);
    Frame(250, 130, true);
    ASSERT_EQ(manager->GetCapture(), doomed.get());
    doomed.reset();
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_EQ(manager->GetHotKey('y'), nullptr);
    // The point lies inside the area the dialog covered, so a stale pointer to it would be used
    // here.
    Frame(120, 150, false);
}

}  // namespace
