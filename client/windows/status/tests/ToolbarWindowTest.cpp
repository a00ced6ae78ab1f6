// The toolbar on the recording renderer with a manual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ConfirmDialog.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/status/OnlineStatusSelector.h"
#include "client/windows/status/ToolbarWindow.h"

namespace client {
namespace {

// Builds a toolbar whose hooks write into the fixture's own fields, so a test can press buttons
// and then read what was asked for. The toolbar is laid out once in the constructor, giving the
// widgets real positions before the first test line.
class ToolbarTest : public uitest::UiTest {
protected:
    ToolbarTest() {
        ToolbarWindow::Hooks hooks;
        hooks.setOnlineStatus = [this](std::int32_t status) { requests_.push_back(status); };
        hooks.showHelpPage = [this](std::int32_t page) { helpPages_.push_back(page); };
        hooks.readBubbleHelp = [this] { return storedBubble_; };
        hooks.writeBubbleHelp = [this](std::int32_t value) { storedBubble_ = value; };
        toolbar_ = std::make_unique<ToolbarWindow>(std::move(hooks));
        toolbar_->SetHorizontalAnchor(2);
        toolbar_->SetVerticalAnchor(2);
        toolbar_->SetSize(300, 70);
        manager->AddChild(toolbar_.get());
        manager->Layout(0, 0, 1024, 768);
    }
    ~ToolbarTest() override {
        // A test may already have removed and destroyed the toolbar to watch what its destructor
        // does, so there may be nothing left to remove.
        if (toolbar_) {
            manager->RemoveChild(toolbar_.get());
        }
    }

    std::vector<std::int32_t> requests_;
    std::vector<std::int32_t> helpPages_;
    std::int32_t storedBubble_ = 1;
    // Must stay the last member: its destructor writes the bubble setting through a hook into
    // storedBubble_, which therefore has to be destroyed after it.
    std::unique_ptr<ToolbarWindow> toolbar_;
};

TEST_F(ToolbarTest, DropDownShowsAndHidesAndAChoiceSendsOneRequest) {
    OnlineStatusSelector& selector = toolbar_->GetSelector();
    selector.OnButtonClicked(&selector.GetDropButton());
    EXPECT_TRUE(selector.GetList().IsVisible());
    selector.OnButtonClicked(&selector.GetDropButton());
    EXPECT_FALSE(selector.GetList().IsVisible());
    selector.OnButtonClicked(&selector.GetDropButton());
    // Choosing a status does three things at once: it closes the list, sends the request and moves
    // the selection.
    selector.OnButtonClicked(&selector.GetStatusButton(2));
    EXPECT_FALSE(selector.GetList().IsVisible());
    EXPECT_EQ(requests_, std::vector<std::int32_t>{2});
    EXPECT_EQ(selector.GetSelected(), 2);
    EXPECT_EQ(selector.GetStatusText().GetColour(), 0xFFFFA800u);
    // Setting the index from outside recolours the text but sends nothing, so the count of
    // requests stays at 1. A status reported to the toolbar is thus not sent back as a new choice.
    toolbar_->SelectedIndex(3);
    EXPECT_EQ(selector.GetStatusText().GetColour(), 0xFFFF0000u);
    EXPECT_EQ(requests_.size(), 1u);
    EXPECT_EQ(OnlineStatusSelector::StatusName(4), "Unknown");
    manager->Layout(0, 0, 1024, 768);
    // The list's own offset equals the selector's absolute position plus (2, 35), so it is placed
    // in screen coordinates and needs a layout pass to follow the selector.
    EXPECT_EQ(selector.GetList().GetOffsetX(), selector.GetAbsoluteX() + 2);
    EXPECT_EQ(selector.GetList().GetOffsetY(), selector.GetAbsoluteY() + 35);
}

TEST_F(ToolbarTest, BubbleHelpFlashesOnlyWhenOnAndForTwoAndAHalfSeconds) {
    toolbar_->SetShown(true);
    // Changed after the toolbar was built, and it still reports bubble help as on: the setting was
    // read earlier and is kept by the toolbar. The 1 found at the end therefore comes from the
    // write on destruction.
    storedBubble_ = 0;
    {
        ToolbarWindow::Hooks hooks;
        hooks.readBubbleHelp = [] { return 0; };
        // This second toolbar has no write hook, so its destruction at the end of the block leaves
        // storedBubble_ alone.
        ToolbarWindow off(std::move(hooks));
        off.SetDetailViewMode(true);
        EXPECT_TRUE(off.GetBubbleBox()->IsVisible());
        EXPECT_FALSE(off.IsBubbleHelpOn());
    }
    toolbar_->SetDetailViewMode(true);
    EXPECT_TRUE(toolbar_->IsBubbleHelpOn());
    Draw();
    // The draws fall at 0, 2400 and 2600 ms, on either side of the 2500 ms limit.
    Advance(2400);
    Draw();
    Advance(200);
    Draw();
    toolbar_->SetDetailViewMode(false);
    EXPECT_FALSE(toolbar_->GetBubbleBox()->IsVisible());
    manager->RemoveChild(toolbar_.get());
    toolbar_.reset();
    EXPECT_EQ(storedBubble_, 1);  // written back on destruction
}

TEST_F(ToolbarTest, TheBubbleHelpBoxShowsItsTickWhileBubbleHelpIsOn) {
    uitest::ShippedSkins skins;
    toolbar_->SetShown(true);
    toolbar_->SetDetailViewMode(true);
    Draw();
    ASSERT_TRUE(toolbar_->IsBubbleHelpOn());
    EXPECT_TRUE(skins.ShowsTick(*toolbar_->GetBubbleBox(), renderer));
    CheckBox& box = *toolbar_->GetBubbleBox();
    Click(box.GetAbsoluteX() + 6, box.GetAbsoluteY() + 6);
    Frame(0, 0);
    EXPECT_FALSE(toolbar_->IsBubbleHelpOn());
    EXPECT_FALSE(skins.ShowsTick(box, renderer));

    std::vector<uitest::SkinCut> cuts;
    // Gathers the picture cuts from the widgets and from the recorded blits into one list.
    // Comparing the faults with an empty list, and not just their number, makes a failure print
    // them.
    uitest::CollectCuts(*toolbar_, renderer, cuts);
    uitest::CollectBlits(renderer, cuts);
    EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
}

TEST_F(ToolbarTest, ExitQuestionReplacesThePendingDisconnectQuestion) {
    EXPECT_TRUE(toolbar_->AskDisconnect());
    EXPECT_TRUE(toolbar_->GetDialog()->IsVisible());
    // Both questions share one dialog, so asking about exit drops the pending disconnect question,
    // and the Yes that follows confirms exit alone.
    EXPECT_TRUE(toolbar_->AskExit());
    toolbar_->OnButtonClicked(toolbar_->GetDialog()->GetYesButton());
    EXPECT_TRUE(toolbar_->IsExitConfirmed());
    EXPECT_FALSE(toolbar_->IsDisconnectConfirmed());
    EXPECT_FALSE(toolbar_->GetDialog()->IsVisible());
    // Asked again through the button this time; with no exit question after it, the same Yes
    // button now confirms the disconnect.
    toolbar_->OnButtonClicked(&toolbar_->GetDisconnectButton());
    toolbar_->OnButtonClicked(toolbar_->GetDialog()->GetYesButton());
    EXPECT_TRUE(toolbar_->IsDisconnectConfirmed());
    toolbar_->OnButtonClicked(&toolbar_->GetHelpButton());
    EXPECT_EQ(helpPages_, std::vector<std::int32_t>{-15});
}

TEST_F(ToolbarTest, HidingFreesTheDisconnectLetter) {
    toolbar_->SetShown(true);
    EXPECT_EQ(manager->GetHotKey('d'), &toolbar_->GetDisconnectButton());
    toolbar_->SetShown(false);
    // The letter is claimed while the toolbar is shown and given up when it hides, so a hidden
    // toolbar cannot be made to disconnect by a key press. Showing it again claims the letter
    // anew.
    EXPECT_EQ(manager->GetHotKey('d'), nullptr);
    toolbar_->SetShown(true);
    EXPECT_EQ(manager->GetHotKey('d'), &toolbar_->GetDisconnectButton());
}

}  // namespace
}  // namespace client
