// The chat window's player panel: the partner table, its modes and lists,
// the width grip and the periodic refresh of the visible players.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "client/ui/CheckBox.h"
#include "client/windows/chat/ChatPlayerPanel.h"
#include "client/windows/chat/ChatWindow.h"
#include "client/windows/chat/tests/ChatTestSupport.h"
#include "core/SettingNames.h"

namespace client {
namespace {

// Empty slots come out as -1 in their place, so the result has one entry per slot and comparing
// two snapshots checks the order as well as the members.
std::vector<std::int32_t> Players(const ChatPartnerTable& table) {
    std::vector<std::int32_t> players;
    for (const ChatPartnerSlot& slot : table.Slots()) {
        players.push_back(slot.playerId);
    }
    return players;
}

// Record answers true for a partner that was not yet in the table. The first goes to index 31, the
// last slot, and the next to index 30 in front of it.
TEST(ChatPartnerTableTest, NewPartnersTakeTheLastEmptySlotThenTheOldest) {
    ChatPartnerTable table;
    EXPECT_TRUE(table.Record(5, 100));
    EXPECT_EQ(table.Slots()[31].playerId, 5);
    EXPECT_TRUE(table.Record(6, 101));
    // The next empty slot from the end; the newer stays in front.
    EXPECT_EQ(table.Slots()[30].playerId, 6);
    EXPECT_EQ(table.Slots()[31].playerId, 5);
    // Players 7 to 36 are 30 more, which with 5 and 6 makes 32, one for each of the slots 0 to 31.
    // Their times, 107 to 136, are all later than player 5's 100, so 5 stays the oldest.
    for (std::int32_t player = 7; player < 37; ++player) {
        table.Record(player, 100 + player);
    }
    const std::vector<std::int32_t> full = Players(table);
    ASSERT_EQ(std::count(full.begin(), full.end(), -1), 0);
    EXPECT_TRUE(table.Record(99, 1000));
    const std::vector<std::int32_t> players = Players(table);
    EXPECT_EQ(std::count(players.begin(), players.end(), 5), 0);  // the earliest time went
    EXPECT_EQ(std::count(players.begin(), players.end(), 99), 1);
}

// Recording a known partner answers false and leaves the slots where they are. The new time shows
// in the order only when the next new partner comes in.
TEST(ChatPartnerTableTest, AKnownPartnerOnlyRefreshesItsTime) {
    ChatPartnerTable table;
    table.Record(1, 10);
    table.Record(2, 20);
    table.Record(3, 30);
    const std::vector<std::int32_t> before = Players(table);
    // The slots now read 3, 2, 1 from front to back, with the times 30, 20 and 40. Player 1 is the
    // newest but still stands last, two places behind player 3.
    EXPECT_FALSE(table.Record(1, 40));
    EXPECT_EQ(Players(table), before);
    // The next new partner's two passes move the refreshed one at most two places.
    table.Record(4, 50);
    const std::vector<std::int32_t> after = Players(table);
    // Gives a player's slot index, smaller being nearer the front. A player who is not in the
    // table yields the table's size, which is past every real slot.
    const auto at = [&after](std::int32_t p) {
        return std::find(after.begin(), after.end(), p) - after.begin();
    };
    // By time the order is 4 (50), 1 (40), 3 (30). Player 1 had to pass both 2 and 3, which is
    // exactly the two places the passes allow.
    EXPECT_LT(at(4), at(1));
    EXPECT_LT(at(1), at(3));
}

TEST(ChatPartnerTableTest, TheGripWidthRules) {
    struct Case {
        std::int32_t width;
        std::int32_t dx;
        std::int32_t result;
    };
    // A panel at 26 is folded: pulling it wider opens it to 59, whether the pull is 1 or 50, and
    // pulling it narrower leaves it at 26. An open panel follows the pointer up to 240, so 238 + 5
    // = 243 gives 240. Narrowing stops at 56: 57 - 1 = 56 stands, but 56 - 1 = 55 folds to 26.
    const Case cases[] = {
        {26, 1, 59},  {26, 50, 59}, {100, 5, 105},  {238, 5, 240}, {240, 1, 240},
        {56, -1, 26}, {57, -1, 56}, {100, -30, 70}, {100, 0, 100}, {26, -4, 26},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChatPanelSideBar::DraggedWidth(c.width, c.dx), c.result) << c.width << " " << c.dx;
    }
}

class ChatPlayerPanelTest : public chattest::ChatWorldTest {
protected:
    ChatPlayerPanelTest() {
        // The window is built in the constructor's body, after the base fixtures have put the
        // settings, the texts and the host's theatre in place.
        window = std::make_unique<ChatWindow>(&host, host.ownPlayer);
        Place(*window, 0, 600, 930, 159);
    }
    ~ChatPlayerPanelTest() override {
        // The manager must let go of the window before it is destroyed. The base destructors run
        // after this one and drop the theatre and the settings, so the window goes while both
        // still exist.
        manager->RemoveChild(window.get());
        window.reset();
    }
    ChatPlayerPanel& Panel() const { return window->PlayerPanel(); }
    // Counts the "list 9" notes that RecordingChatHost::RequestList leaves for kind 9. The count
    // runs from the fixture's start, so tests compare it with an earlier value.
    std::int32_t ListRequests() const {
        return static_cast<std::int32_t>(std::count(host.calls.begin(), host.calls.end(), "list 9"));
    }
    // Acts out a click on a mode box: the box changes first, then the panel is told. In these
    // boxes 0 is the selected state and 1 the released one.
    void Uncheck(CheckBox& box) {
        box.SetChecked(0);
        Panel().OnUnchecked(&box);
    }

    std::unique_ptr<ChatWindow> window;
};

TEST_F(ChatPlayerPanelTest, ShownFirstItAsksForTheVisiblePlayers) {
    EXPECT_EQ(Panel().GetMode(), 2);
    EXPECT_TRUE(Panel().IsShown());
    EXPECT_EQ(ListRequests(), 1);
    // Showing a panel that is already shown must not send a second request.
    Panel().SetShown(true);
    EXPECT_EQ(ListRequests(), 1);
}

TEST_F(ChatPlayerPanelTest, RecentPartnersListOnlyRealPlayers) {
    Uncheck(Panel().RecentBox());
    EXPECT_EQ(Panel().GetMode(), 0);
    // Three lines arrive, on the channels 12, -2 and the own player 7. Two partners are recorded
    // but only 12 gets an entry, so the table may hold more than the list shows.
    window->AddConversationLine(u"hi", 0, AgentId{0, -1}, -1, 12);
    window->AddConversationLine(u"help", 0, AgentId{0, -1}, -1, -2);
    window->AddConversationLine(u"me", 0, AgentId{0, -1}, -1, host.ownPlayer);
    ASSERT_EQ(Panel().Entries().size(), 1u);
    EXPECT_EQ(Panel().Entries()[0]->GetPlayerId(), 12);
    const auto& slots = Panel().Partners().Slots();
    EXPECT_EQ(std::count_if(slots.begin(), slots.end(), [](const auto& s) { return s.playerId != -1; }), 2);
    host.calls.clear();
    Panel().OnButtonClicked(Panel().Entries()[0].get());
    // The missing " clear" suffix shows that the click leaves the typed input alone.
    EXPECT_EQ(host.calls, std::vector<std::string>{"activate 12"});
}

TEST_F(ChatPlayerPanelTest, TheSelectedVisibleBoxAsksAgainWhenClicked) {
    const std::int32_t before = ListRequests();
    // Clicking the box that is already selected would release it to 1. The panel sets it back to
    // 0, so one mode stays selected, and takes the click as a wish for a fresh list.
    Panel().VisibleBox().SetChecked(1);
    Panel().OnChecked(&Panel().VisibleBox());
    EXPECT_EQ(Panel().VisibleBox().IsChecked(), 0);
    EXPECT_EQ(ListRequests(), before + 1);
    Uncheck(Panel().AlliesBox());
    EXPECT_EQ(Panel().GetMode(), 1);
    EXPECT_EQ(Panel().VisibleBox().IsChecked(), 1);
    EXPECT_EQ(ListRequests(), before + 1);
}

TEST_F(ChatPlayerPanelTest, TheVisiblePlayersAreAskedForEvery240SecondsUnlessThePointerMoves) {
    const std::int32_t before = ListRequests();
    // The clock counts milliseconds: 239 seconds fall short of the 240, and the 2 more below make
    // 241.
    Advance(239 * 1000);
    Draw();
    EXPECT_EQ(ListRequests(), before);
    Advance(2 * 1000);
    Draw();
    EXPECT_EQ(ListRequests(), before + 1);

    Panel().OnMouseEnter(MouseEvent{10, 610});
    Advance(241 * 1000);
    Draw();
    EXPECT_EQ(ListRequests(), before + 1);  // moving inside: the count restarts
    Panel().OnHoverStill(MouseEvent{10, 610});
    Advance(241 * 1000);
    Draw();
    EXPECT_EQ(ListRequests(), before + 2);  // resting: it goes on

    Uncheck(Panel().RecentBox());
    Advance(500 * 1000);
    Draw();
    EXPECT_EQ(ListRequests(), before + 2);  // only the visible players' mode refreshes
}

TEST_F(ChatPlayerPanelTest, NarrowPanelsCutTheModeBoxes) {
    // At 100 only the visible players' box has its full 22 rows; the recent box gets them by 131
    // and the allies box by 171, one pixel past the default width of 170.
    Panel().SetSize(100, 159);
    EXPECT_EQ(Panel().VisibleBox().GetHeight(), 22);
    EXPECT_EQ(Panel().RecentBox().GetHeight(), 14);
    EXPECT_EQ(Panel().AlliesBox().GetHeight(), 14);
    Panel().SetSize(131, 159);
    EXPECT_EQ(Panel().RecentBox().GetHeight(), 22);
    EXPECT_EQ(Panel().AlliesBox().GetHeight(), 14);
    Panel().SetSize(171, 159);
    EXPECT_EQ(Panel().AlliesBox().GetHeight(), 22);
}

TEST_F(ChatPlayerPanelTest, TheSideButtonsReachTheSession) {
    host.calls.clear();
    ChatPanelSideBar& bar = Panel().SideBar();
    bar.OnButtonClicked(&bar.FindButton());
    bar.OnButtonClicked(&bar.ConferenceButton());
    bar.OnButtonClicked(&bar.AmbassadorButton());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"finder", "new conference", "ambassador fallback"}));
}

TEST_F(ChatPlayerPanelTest, TheWidthIsReadClampedAndWrittenBack) {
    EXPECT_EQ(Panel().GetWidth(), ChatPlayerPanel::kDefaultWidth);
    Panel().SetSize(90, 159);
    manager->RemoveChild(window.get());
    window.reset();
    EXPECT_EQ(settings_.ReadLong(core::setting::kOvlABGDragWidth, 0, 1000, -1), 90);
    // The value is written while no window exists, so no old panel can put its own width over it
    // before the new window reads it.
    settings_.WriteLong(core::setting::kOvlABGDragWidth, 500);
    window = std::make_unique<ChatWindow>(&host, host.ownPlayer);
    Place(*window, 0, 600, 930, 159);
    EXPECT_EQ(Panel().GetWidth(), ChatPlayerPanel::kMaxWidth);
}

}  // namespace
}  // namespace client
