// The score delta window and the status page's frame as windows of the run
// state: made with the in-game windows, fed by the status record, shown by
// "/deltas" and the overlay's button, asked for the pointer and saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ingame/InGameWindowList.h"
#include "client/orders/PieManager.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/windows/views/CombatManager.h"
#include "client/windows/views/CombatRecords.h"
#include "client/windows/views/InGameCombatManager.h"
#include "client/windows/views/InGameScoreWindows.h"
#include "client/windows/views/ScoreDeltaWindow.h"
#include "client/world/ClientTheatre.h"
#include "core/SettingsStore.h"

namespace {

using runtest::RecordWriter;

// Looks the window owners up on each call instead of keeping pointers, because tests save and
// remake the in-game windows halfway through. Find's result is used without a check, so these
// accessors need the run state's window list to be in place, as EnteredRunFixture leaves it. An
// owner can outlive its window, which is why tests assert that Window() is not null before using
// it.
class ScoreWindowsSessionTest : public runtest::EnteredRunFixture {
protected:
    client::InGameScoreDelta& Deltas() { return *Session().Windows().Find<client::InGameScoreDelta>(); }
    client::InGameCombatManager& Combat() { return *Session().Windows().Find<client::InGameCombatManager>(); }
    client::InGameStatusBar& Bar() { return *Session().Windows().Find<client::InGameStatusBar>(); }
    // A status record whose score block holds a score and objects to be scored.
    bool Status(std::int32_t score) {
        // The score block starts at byte 44 of the 97, so the object count of 3 lands at 72 and
        // the score at 76. RecordWriter zeroes its buffer, so every other figure in the block is
        // 0.
        return Dispatch(RecordWriter(0x3028, 97).I32(44 + 28, 3).I32(44 + 32, score).Record());
    }
    // Writes the first field of the same block and leaves the score at 0. It is the figure the
    // combat manager shows in row 1.
    bool Figures(std::int32_t kg) {
        return Dispatch(RecordWriter(0x3028, 97).I32(44, kg).I32(44 + 28, 3).Record());
    }
    // Grants a view the test never requested, with the view's number at offset 8.
    bool Grant(std::int32_t view) { return Dispatch(RecordWriter(0x3021, 16).I32(8, view).Record()); }
};

TEST_F(ScoreWindowsSessionTest, TheStatusRecordsFiguresReachTheShownWindow) {
    ASSERT_NE(Deltas().Window(), nullptr);
    client::ScoreDeltaWindow& window = *Deltas().Window();
    EXPECT_FALSE(window.IsVisible());
    ASSERT_TRUE(Status(100));
    EXPECT_TRUE(window.FiguresReceived());
    // Both records arrive while the window is still hidden, so the difference has to be kept
    // without being shown: 130 - 100 gives the "+ 30" read from row 1 below.
    ASSERT_TRUE(Status(130));
    ASSERT_TRUE(Session().ExecuteSlashCommand("/deltas", 0));
    EXPECT_TRUE(window.IsVisible());
    Session().FrameStep();
    EXPECT_EQ(window.RowValue(1).GetText(), "+ 30");
    // F1 over the shown window asks for its page; the world loses the pointer while it is inside.
    EXPECT_EQ(Session().ContextHelpPage(), -31);
    window.OnMouseEnter(client::MouseEvent{});
    EXPECT_TRUE(Session().PointerOverWindow());
    window.OnMouseLeave(client::MouseEvent{});
    EXPECT_FALSE(Session().PointerOverWindow());
    // The overlay's button shows it too.
    window.SetVisible(false);
    // The window was hidden just before, so only this action can make it visible again.
    Session().StatusDisplayActions()->ShowScoreDeltaWindow();
    EXPECT_TRUE(window.IsVisible());
}

TEST_F(ScoreWindowsSessionTest, TheCombatManagerTakesTheBlockBeforeTheRecordsLinesAndTheDeltasAfterThem) {
    ASSERT_NE(Combat().Window(), nullptr);
    ASSERT_NE(Deltas().Window(), nullptr);
    std::vector<std::string> seen;
    // The hook samples both windows at the moment a line is printed, in the middle of Dispatch.
    // That is the only point where the order can be seen, since both windows hold the figures once
    // the call returns.
    watch.onConsoleLine = [&](const std::string& line) {
        seen.push_back(line + " | combat " + std::to_string(Combat().Window()->Figure(1)) + ", deltas " +
                       (Deltas().Window()->FiguresReceived() ? "yes" : "no"));
    };
    // A message waiting: the record prints its line halfway through.
    ASSERT_TRUE(Dispatch(RecordWriter(0x3028, 97).I32(12, 1).I32(44, 12).I32(44 + 28, 3).Record()));
    // The hook refers to the local list, so it is removed as soon as the record is handled.
    watch.onConsoleLine = nullptr;
    ASSERT_FALSE(seen.empty());
    // The leading "0:" is the line's kind. The combat manager already holds 12 at this point while
    // the deltas have received nothing.
    EXPECT_EQ(seen.front(),
              "0:You have messages waiting. Go to the STATUS page to read them. | combat 12, deltas no");
    EXPECT_TRUE(Deltas().Window()->FiguresReceived());
}

TEST_F(ScoreWindowsSessionTest, LeavingTheGameKeepsTheLastSessionsSnapshot) {
    ASSERT_TRUE(Status(70));
    Session().SaveInGameUI();
    // Saving also takes the window away, so a reference obtained earlier must not be used past
    // this point. The accessor returns the new window after CreateInGameUI.
    EXPECT_EQ(Deltas().Window(), nullptr);
    Session().CreateInGameUI();
    ASSERT_NE(Deltas().Window(), nullptr);
    // Snapshot 1 of the new window carries the earlier session's last score, the 70 from the
    // single record above.
    const client::ScoreSnapshot& last = Deltas().Window()->Snapshot(1);
    EXPECT_TRUE(last.valid);
    EXPECT_EQ(last.s, 70);
}

TEST_F(ScoreWindowsSessionTest, TheStatusPageIsFramedByTheBarAndOnlyThere) {
    ASSERT_NE(Bar().Bar(), nullptr);
    ASSERT_TRUE(Grant(client::kViewStatus));
    Session().FrameStep();
    EXPECT_TRUE(Bar().Bar()->IsVisible());
    // The width and height go in before the broadcast, and the windows answer by filling in the
    // panels. Panel 0 must line up with the bar's button 0 on its left and bottom edges.
    client::StatusPagePanels page;
    page.screenWidth = 1024;
    page.availableHeight = 600;
    ASSERT_TRUE(Session().Windows().BroadcastStatusPage(page));
    const client::PanelRect score = page.panels[0];
    const client::AdvancedStatusBar::Rect panel = Bar().Bar()->GetButtonRect(0);
    EXPECT_EQ(score.left, panel.left);
    EXPECT_EQ(score.bottom, panel.bottom);
    // Granting another view hides the bar at once, without a frame step in between.
    ASSERT_TRUE(Grant(client::kViewEmpire));
    EXPECT_FALSE(Bar().Bar()->IsVisible());
}

TEST_F(ScoreWindowsSessionTest, TheCombatManagerShowsTheFiguresByAcmAndIsSavedWithTheGame) {
    ASSERT_NE(Combat().Window(), nullptr);
    client::CombatManager& window = *Combat().Window();
    EXPECT_FALSE(window.IsVisible());
    ASSERT_TRUE(Figures(12));
    // Clearing row 1 while the figure is 12 makes 12 its baseline, so the next figure of 15 shows
    // as a delta of 3.
    window.OnButtonClicked(&window.DeltaClear(1));
    ASSERT_TRUE(Figures(15));
    ASSERT_TRUE(Session().ExecuteSlashCommand("/acm", 0));
    EXPECT_TRUE(window.IsVisible());
    Session().FrameStep();
    EXPECT_EQ(window.DeltaValue(1).GetText(), "3");
    EXPECT_EQ(Session().ContextHelpPage(), -37);
    window.OnMouseEnter(client::MouseEvent{});
    EXPECT_TRUE(Session().PointerOverWindow());
    window.OnMouseLeave(client::MouseEvent{});
    // Hidden first, so that the toggle has to open the window.
    window.SetVisible(false);
    Session().StatusDisplayActions()->ToggleCombatManager();
    EXPECT_TRUE(window.IsVisible());
    Session().SaveInGameUI();
    Session().CreateInGameUI();
    ASSERT_NE(Combat().Window(), nullptr);
    // The baseline of 12 is what comes back, not the latest figure of 15. The window was open when
    // saved and is open again when remade.
    EXPECT_EQ(Combat().Window()->SavedValue(1), 12);
    EXPECT_TRUE(Combat().Window()->IsVisible());
}

TEST_F(ScoreWindowsSessionTest, TheCombatManagerAndTheDeltasFirstOpenApart) {
    ASSERT_NE(Combat().Window(), nullptr);
    ASSERT_NE(Deltas().Window(), nullptr);
    ASSERT_TRUE(Session().ExecuteSlashCommand("/acm", 0));
    ASSERT_TRUE(Session().ExecuteSlashCommand("/deltas", 0));
    const client::Window& a = *Combat().Window();
    const client::Window& b = *Deltas().Window();
    // Two rectangles are clear of each other if they are apart on at least one axis. Touching
    // edges count as apart: a window from 0 to 100 and another starting at 100 pass. The message
    // prints both rectangles so a failure shows how they overlap.
    const bool apartX =
        a.GetOffsetX() + a.GetWidth() <= b.GetOffsetX() || b.GetOffsetX() + b.GetWidth() <= a.GetOffsetX();
    const bool apartY =
        a.GetOffsetY() + a.GetHeight() <= b.GetOffsetY() || b.GetOffsetY() + b.GetHeight() <= a.GetOffsetY();
    EXPECT_TRUE(apartX || apartY) << a.GetOffsetX() << "," << a.GetOffsetY() << " " << a.GetWidth() << "x"
                                  << a.GetHeight() << " / " << b.GetOffsetX() << "," << b.GetOffsetY() << " "
                                  << b.GetWidth() << "x" << b.GetHeight();
}

TEST_F(ScoreWindowsSessionTest, TheCombatManagersGroupsAreThePieMenusAndKeptWithTheGame) {
    ASSERT_NE(Combat().Window(), nullptr);
    client::CombatManager& window = *Combat().Window();
    // As negotiating would: the pie menu bound to the world and its player.
    Session().AttachPieMenu(7);
    const client::AgentId own{4, 11};
    ASSERT_NE(Session().Theatre()->CreateLocalAgent(57, 0, own, 7, client::TheatrePosition{5, 6, 7, 3, 2},
                                                    {0, 0, 0, 1}, 0),
              nullptr);
    // The group is filled by hand, with the reference, the count and the set flag each written,
    // since no selection in the world does it here.
    client::PieSelectionList& group = *Session().Services().pieMenu->Selection().Group(2);
    group.refs[0] = own;
    group.count = 1;
    group.isSet = true;
    ASSERT_TRUE(Session().ExecuteSlashCommand("/acm", 0));
    Session().FrameStep();
    EXPECT_TRUE(window.GroupsLoaded()) << "the small world arrives at once";
    // Group 2 holds the one agent, and the count is read after the frame step that follows opening
    // the window.
    EXPECT_EQ(window.GroupCount(2).GetText(), "1");
    // Selecting recalls the group through the pie menu.
    window.OnButtonClicked(&window.GroupButton(2, 0));
    const client::PieSelectionList& current = Session().Services().pieMenu->Selection().Current();
    EXPECT_EQ(current.count, 1);
    EXPECT_EQ(current.refs[0], own);
    // Outside the detail view a bookmark cannot be stored.
    window.OnButtonClicked(&window.BookmarkButton(0, 2));
    EXPECT_FALSE(window.Bookmark(0).enabled);
    // The group is kept per player for the next session.
    const std::string name = window.PlayerPrefix() + "_SLGRP2";
    Session().SaveInGameUI();
    ASSERT_NE(core::TheSettings(), nullptr);
    char stored[300] = {};
    ASSERT_TRUE(core::TheSettings()->ReadStringBuf(name, stored, sizeof stored));
    // Each slot is written with the id's second number first, so {4, 11} becomes "11:4", and the
    // unused second slot is "-1:0". Ten characters cover exactly these two slots with their
    // separators.
    EXPECT_EQ(std::string(stored).substr(0, 10), "11:4|-1:0|");
}

// The first session of a new game: the world discarded the local databases, and
// the combat manager reads nothing kept for the earlier game.
class NewGameCombatTest : public runtest::RunFixture {
protected:
    // Derives from RunFixture and not EnteredRunFixture, because the world must be made with these
    // arguments before the run state is entered. The test asserts DatabaseReset to prove that they
    // had the wanted effect.
    void SetUp() override {
        RunFixture::SetUp();
        ASSERT_TRUE(MakeSmallWorld(10, 10, 64, 1));
        EnterRun();
    }
    // May return null between saving and remaking the windows, so tests assert on it first.
    client::CombatManager* Window() {
        return Session().Windows().Find<client::InGameCombatManager>()->Window();
    }
    bool Figures(std::int32_t kg) {
        return Dispatch(RecordWriter(0x3028, 97).I32(44, kg).I32(44 + 28, 3).Record());
    }
};

TEST_F(NewGameCombatTest, TheFirstFiguresAreTheBaselinesAndNothingStoredIsRead) {
    ASSERT_TRUE(Session().Theatre()->DatabaseReset());
    ASSERT_NE(Window(), nullptr);
    // With nothing stored to wait for, the groups count as loaded without a frame step.
    EXPECT_TRUE(Window()->GroupsLoaded());
    ASSERT_TRUE(Figures(40));
    EXPECT_EQ(Window()->SavedValue(1), 40);
    ASSERT_TRUE(Figures(46));
    EXPECT_EQ(Window()->SavedValue(1), 40) << "only the first figures set the baseline";
    // A value stored for the earlier game stays unread when the windows are made again.
    const std::string prefix = Window()->PlayerPrefix();
    // Saving comes before the write below, so the save cannot replace the planted 99. If the
    // remade window read stored values, 99 is what it would show.
    Session().SaveInGameUI();
    ASSERT_NE(core::TheSettings(), nullptr);
    ASSERT_TRUE(core::TheSettings()->WriteLong(client::CombatValueName(prefix, "SVAL", 1), 99));
    Session().CreateInGameUI();
    ASSERT_NE(Window(), nullptr);
    EXPECT_NE(Window()->SavedValue(1), 99);
}

}  // namespace
