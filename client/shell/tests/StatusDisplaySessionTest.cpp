// The status overlay in the run state: made with the in-game windows, driven
// every frame, its requests turned into records and view changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHouseServiceList.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/StatusPage.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/windows/status/EmpireWindow.h"
#include "client/windows/status/InGameStatusDisplay.h"
#include "client/windows/status/ScoresWindow.h"
#include "client/windows/status/SessionWindow.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"

namespace {

using client::kViewDetail;
using client::kViewEighthHouse;
using client::kViewEmpire;
using client::kViewStatus;
using runtest::RecordWriter;

// Drives the status overlay inside an entered run and checks what each frame's refresh makes of
// it. A test puts the session into a view with Grant, presses buttons by calling their handlers
// directly, then calls Refresh, the point at which the presses become records to the server or
// view requests. The outcome is read from the records in sent, from TakeViewRequests, from the
// console lines and from the widgets themselves. Setup often causes view requests of its own, so a
// test that compares requests empties them first.
class StatusDisplaySessionTest : public runtest::EnteredRunFixture {
protected:
    // Looked up anew at each call and dereferenced unchecked, so the in-game window must be
    // registered. Display() goes further and needs the overlay to exist: between SaveInGameUI and
    // CreateInGameUI its pointer is null, and only Window().Display() may be used then.
    client::InGameStatusDisplay& Window() { return *Session().Windows().Find<client::InGameStatusDisplay>(); }
    client::StatusDisplay& Display() { return *Window().Display(); }
    client::SessionViews& Views() { return Session().Views(); }
    // Plays the server's side of a view change: a 16-byte record of type 0x3021 with the view at
    // byte 8 and its value at byte 12. It goes through the same dispatch as other incoming
    // records, so the view's own side effects happen too, such as a detail square being remembered
    // for the return tab.
    bool Grant(std::int32_t view, std::int32_t value) {
        return Dispatch(RecordWriter(0x3021, 16).I32(8, view).I32(12, value).Record());
    }
    // Stands for one drawn frame. Button presses and context flags wait in the overlay until this
    // call, so a check made between a press and Refresh would still see the old state.
    void Refresh() { client::ViewFrameDrawn(Session()); }
};

// The height follows the granted view at once, while the tabs are checked after a refresh. That
// difference is used at the end: with the interface hidden, the refresh must skip the layout.
TEST_F(StatusDisplaySessionTest, MadeShownAndSizedByTheView) {
    ASSERT_NE(Window().Display(), nullptr);
    EXPECT_TRUE(Display().IsVisible());
    ASSERT_TRUE(Grant(kViewEighthHouse, 0));
    EXPECT_EQ(Display().GetHeight(), client::StatusDisplay::kTopBarHeight);
    ASSERT_TRUE(Grant(kViewEmpire, 0));
    EXPECT_EQ(Display().GetHeight(), client::StatusDisplay::kHeight);
    Refresh();
    EXPECT_TRUE(Display().GetReturnTab()->IsVisible());  // mode 1
    Session().ShowInGameUI(false);
    EXPECT_FALSE(Display().IsVisible());
    // The status page's layout would hide the return tab, so the tab still being visible after
    // this grant and a refresh shows that the old layout was kept.
    ASSERT_TRUE(Grant(kViewStatus, 0));
    Refresh();  // the interface is hidden: the layout stays
    EXPECT_TRUE(Display().GetReturnTab()->IsVisible());
}

// One frame's refresh in its order: the overlay takes the view's layout before
// the Eighth House steps (the chat-room page that step shows asks for its rooms
// with the layout already in place), and the session window's request goes out
// before the empire window shows the new counts.
TEST_F(StatusDisplaySessionTest,
       TheRefreshLaysOutTheOverlayFirstAndActsOnTheSessionWindowBeforeTheEmpireWindow) {
    // Starts from the status page because its layout hides the return tab. The tab then serves as
    // the marker for the order: hidden means the old layout, visible means the one for the Eighth
    // House view.
    ASSERT_TRUE(Grant(kViewStatus, 0));
    Display().GetSessionWindow()->SetVisible(true);
    Display().ShowEmpireWindow();
    Session().Status().onlinePlayers = 3;  // the players' button usable
    Refresh();
    ASSERT_FALSE(Display().GetReturnTab()->IsVisible());  // the status page's layout

    // No refresh follows this grant, so the tabs still have the status page's layout when the
    // measured frame begins.
    ASSERT_TRUE(Grant(kViewEighthHouse, 0));
    client::EighthHouseWindow& house = *Session().Windows().Find<client::InGameEighthHouse>()->Window();
    // Only the chat-room row is left unchecked, which singles out that page from the others in the
    // service list.
    for (const auto& row : house.GetServiceList().Rows()) {
        row->SetChecked(row->PageType() == client::kPageChatRooms ? 0 : 1);
    }
    client::SessionWindow& session = *Display().GetSessionWindow();
    // The press is merely noted here; its request of type 0x30A0 is sent in the measured refresh.
    session.OnButtonClicked(session.GetActionButton(0));
    // Reads the empire window's text afresh at each call, so the same lambda gives the value
    // before the refresh, at the moment of each send and afterwards.
    const auto islands = [this] { return Display().GetEmpireWindow()->GetValue(1)->GetText(); };
    const std::string before = islands();
    // An island of another owner changes the count that the empire window shows. It is created
    // after the old text was read and before the refresh, so that the text changes during the
    // measured frame.
    client::IslandListRecord foreign;
    foreign.index = 40;
    foreign.owner = 2;
    foreign.name = "Far";
    foreign.squareX = 3;
    foreign.squareY = 2;
    ASSERT_TRUE(Session().Theatre()->CreateIslandFS(foreign));
    // Emptied so that sent and seen start together: entry n of one then belongs to entry n of the
    // other, which the index taken from list relies on further down.
    sent.clear();

    struct Seen {
        std::uint16_t type;
        bool returnTab;
        std::string islands;
    };
    std::vector<Seen> seen;
    // Takes a snapshot at the moment of each send, since after the refresh both the layout and the
    // counts are already new and the order could no longer be told. The lambda holds references to
    // locals of this test, so it is taken off again right after the refresh.
    onSend = [&](std::uint16_t type) {
        seen.push_back({type, Display().GetReturnTab()->IsVisible(), islands()});
    };
    Refresh();
    onSend = nullptr;
    // Guards the last check: had the text not changed in this frame, finding the old text at the
    // time of the send would prove nothing about the order.
    ASSERT_NE(islands(), before);
    const auto list = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.type == 0x30A0; });
    ASSERT_NE(list, seen.end());
    // Also keeps the loop below from passing without looking at a single record.
    ASSERT_NE(list, seen.begin());  // the chat-room page asked first
    for (auto it = seen.begin(); it != list; ++it) {
        EXPECT_TRUE(it->returnTab) << std::hex << it->type;
    }
    EXPECT_EQ(Int(sent[static_cast<std::size_t>(list - seen.begin())], 8), 0);  // visible players
    EXPECT_EQ(list->islands, before);
}

// Each case presses one row's action button and expects exactly one record. A kind of -1 marks a
// record whose type alone is compared; for the others the kind is the number at byte 8.
TEST_F(StatusDisplaySessionTest, SessionWindowButtonsSendTheirRequests) {
    Display().GetSessionWindow()->SetVisible(true);
    Session().Status().onlinePlayers = 3;
    Session().Status().waitingMessages = 1;
    const struct {
        std::size_t row;
        std::uint16_t type;
        std::int32_t kind;
    } cases[] = {{0, 0x30A0, 0}, {1, 0x30A0, 2}, {2, 0x30A0, 4}, {5, 0x302B, -1}};
    for (const auto& c : cases) {
        // A request still pending from the case before would hold back the next one, so both flags
        // are cleared. The refresh after that brings the buttons up to date before the press, and
        // whatever it sends is thrown away.
        Session().Lists().Pending().listRequestPending = false;
        Session().Lists().Pending().nextMessagePending = false;
        Refresh();
        sent.clear();
        client::SessionWindow& window = *Display().GetSessionWindow();
        window.OnButtonClicked(window.GetActionButton(c.row));
        Refresh();
        ASSERT_EQ(sent.size(), 1u) << c.row;
        // The type stands in the first two bytes, low byte first: A0 30 reads as 0xA0 | 0x30 << 8
        // = 0x30A0.
        EXPECT_EQ(sent[0][0] | sent[0][1] << 8, c.type);
        if (c.kind >= 0) {
            EXPECT_EQ(Int(sent[0], 8), c.kind);
        }
        sent.clear();
        Refresh();  // reported once
        EXPECT_TRUE(sent.empty());
    }
    EXPECT_EQ(Display().GetSessionWindow()->GetCountButton(0)->GetCaptionText(), "3");
}

// Walks through the overlay's buttons one at a time, each answered by a grant as the server would
// do it. A request is a pair of view and value, and taking the requests empties the list, so each
// comparison sees just the last press.
TEST_F(StatusDisplaySessionTest, ClickFlagsBecomeViewRequests) {
    ASSERT_TRUE(Grant(kViewEmpire, 0));
    TakeViewRequests();
    Display().OnButtonClicked(Display().GetViewButton());
    Refresh();
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kViewStatus, 0}}));
    ASSERT_TRUE(Grant(kViewStatus, 0));
    Display().OnButtonClicked(Display().GetMapTab());
    Refresh();
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kViewEmpire, 0}}));
    // The detail view is entered and left again so that square 7 is remembered. The return tab
    // must then ask for that square and not merely for the detail view.
    ASSERT_TRUE(Grant(kViewDetail, 7));
    ASSERT_TRUE(Grant(kViewStatus, 0));
    Display().OnButtonClicked(Display().GetReturnTab());
    Refresh();
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kViewDetail, 7}}));
    ASSERT_TRUE(Grant(kViewStatus, 0));
    // Without a home island the home button asks for nothing.
    Views().Home().island = -1;
    Display().OnButtonClicked(Display().GetHomeButton());
    Refresh();
    EXPECT_TRUE(TakeViewRequests().empty());
    EXPECT_FALSE(Display().GetHomeButton()->IsVisible());
}

// With the welcome window open, the press is used up by closing it. The empty request list shows
// that the same press does not ask for a view as well.
TEST_F(StatusDisplaySessionTest, ViewButtonInTheStatusPageClosesTheWelcomeWindow) {
    ASSERT_TRUE(Grant(kViewStatus, 0));
    TakeViewRequests();
    ASSERT_TRUE(Views().OpenFirstSessionWindow());
    Display().OnButtonClicked(Display().GetViewButton());
    Refresh();
    EXPECT_FALSE(Views().FirstSessionWindow());
    EXPECT_TRUE(TakeViewRequests().empty());
}

// Runs the presses of a single frame against different starting states. When several buttons were
// pressed, the one that acts is decided by a fixed order of view, map, return, home, and not by
// which was pressed first.
TEST_F(StatusDisplaySessionTest, OnlyTheFirstViewButtonPressedActsAndAsksTheServerWithoutAWord) {
    using Requests = std::vector<std::pair<std::int32_t, std::int32_t>>;
    constexpr std::int32_t kHomeIsland = 5;
    constexpr std::int32_t kHomeSquare = 23;
    struct Case {
        const char* what;
        std::int32_t view;
        std::int32_t value;
        bool welcome;
        // A view change that is still waiting for its answer: the presses are dropped, and the
        // flag must stay on.
        bool pending;
        // The detail square to return to, or -1 for none, in which case the return tab acts like
        // the home button.
        std::int32_t lastSquare;
        bool home;
        // Listed in the order of pressing. {1, 0} presses map before view, yet the view button
        // acts; {3, 2} presses home before return, yet the return acts.
        std::vector<std::size_t> pressed;  // 0 view, 1 map, 2 return, 3 home
        Requests requests;
        // Expected only when the return leads to a remembered square; a trip to the home square
        // does not put the camera back.
        bool cameraRestore;
        // The home island's number when the request leads home, otherwise -1.
        std::int32_t islandToFind;
    };
    // Two rows show the return tab's choice. With last square 7 it asks for detail 7 and plans to
    // restore the camera; with -1 it asks for home square 23 and leaves island 5 to be found on
    // arrival.
    const Case cases[] = {
        {"the first of two in the map",
         kViewEmpire,
         0,
         false,
         false,
         -1,
         true,
         {1, 0},
         {{kViewStatus, 0}},
         false,
         -1},
        {"the map asked again in the map",
         kViewEmpire,
         0,
         false,
         false,
         -1,
         true,
         {1},
         {{kViewEmpire, 0}},
         false,
         -1},
        {"the status page asked again on it",
         kViewStatus,
         0,
         false,
         false,
         -1,
         true,
         {0},
         {{kViewStatus, 0}},
         false,
         -1},
        {"on the status page with the welcome: it closes, nothing else",
         kViewStatus,
         0,
         true,
         false,
         -1,
         true,
         {0, 1},
         {},
         false,
         -1},
        {"a change pending: nothing", kViewEmpire, 0, false, true, 7, true, {0}, {}, false, -1},
        {"a change pending: not the return either", kViewStatus, 0, false, true, 7, true, {2}, {}, false, -1},
        {"the return to the last square, its camera put back",
         kViewStatus,
         0,
         false,
         false,
         7,
         true,
         {3, 2},
         {{kViewDetail, 7}},
         true,
         -1},
        {"the return without a last square goes home",
         kViewEmpire,
         0,
         false,
         false,
         -1,
         true,
         {2},
         {{kViewDetail, kHomeSquare}},
         false,
         kHomeIsland},
        {"home from the home square asks again",
         kViewDetail,
         kHomeSquare,
         false,
         false,
         7,
         true,
         {3},
         {{kViewDetail, kHomeSquare}},
         false,
         kHomeIsland},
        {"home without a home", kViewStatus, 0, false, false, -1, false, {3}, {}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Grant(c.view, c.value));
        if (c.welcome) {
            ASSERT_TRUE(Views().OpenFirstSessionWindow());
        }
        // Set after the grant, because granting a detail view changes the remembered square
        // itself. All of these values are written for each case, since the cases share one session
        // and would otherwise inherit from the one before.
        Views().SetLastDetailSquare(c.lastSquare);
        Views().Home().island = c.home ? kHomeIsland : -1;
        Views().Home().squareIndex = c.home ? kHomeSquare : -1;
        Views().SetChangePending(c.pending);
        TakeViewRequests();
        watch.console.clear();
        client::Button* const buttons[] = {Display().GetViewButton(), Display().GetMapTab(),
                                           Display().GetReturnTab(), Display().GetHomeButton()};
        for (const std::size_t button : c.pressed) {
            Display().OnButtonClicked(buttons[button]);
        }
        Refresh();
        EXPECT_EQ(TakeViewRequests(), c.requests);
        // A request that went out turns the flag on; a change already pending keeps it on even
        // though nothing was asked.
        EXPECT_EQ(Views().ChangePending(), c.pending || !c.requests.empty());
        EXPECT_EQ(watch.console, std::vector<std::string>{});  // never "Already in this view mode."
        EXPECT_FALSE(Views().FirstSessionWindow());
        const client::DetailView::ArrivalPlan& arrival = Views().Find<client::DetailView>()->Arrival();
        EXPECT_EQ(arrival.cameraRestore, c.cameraRestore);
        EXPECT_EQ(arrival.islandToFind, c.islandToFind);
        // Every button was taken: the next frame asks nothing.
        Refresh();
        EXPECT_TRUE(TakeViewRequests().empty());
    }
}

// A flag left on after a failed send would block the view buttons, as a pending change makes them
// do nothing and no answer would come to clear it.
TEST_F(StatusDisplaySessionTest, AViewButtonsRequestThatCannotBeSentSaysSoAndLeavesNothingPending) {
    ASSERT_TRUE(Grant(kViewStatus, 0));
    sendWorks = false;
    Display().OnButtonClicked(Display().GetMapTab());
    Refresh();
    EXPECT_EQ(watch.console, std::vector<std::string>{"2:Request could not be sent to the server!"});
    EXPECT_FALSE(Views().ChangePending());
}

// The boxes work the other way round from the switches: checking a box turns its filter off and
// unchecking turns it on. So when the session itself disables the status filter, the box must end
// up checked. The boxes act at once, while the context flags are handed over only by the refresh.
TEST_F(StatusDisplaySessionTest, FilterSwitchesReachTheSessionAndItsSwitchReachesTheBox) {
    const client::SessionStatusActions& switches = Session().StatusSwitches();
    Display().OnChecked(Display().GetPickFilterBox());
    Display().OnUnchecked(Display().GetMapFlagBox());
    EXPECT_FALSE(switches.Switches().pickFilter);
    EXPECT_TRUE(switches.Switches().statusMap);
    Display().OnUnchecked(Display().GetStatusFilterBox());
    EXPECT_TRUE(switches.Switches().statusFilter);
    Session().StatusDisplayActions()->DisableStatusFilter();
    EXPECT_FALSE(switches.Switches().statusFilter);
    EXPECT_EQ(Display().GetStatusFilterBox()->IsChecked(), 1);
    Display().SetContextFlags(5);
    Refresh();
    EXPECT_EQ(switches.Switches().contextFlags, 5);
}

// Saving takes the overlay down and creating builds a new one, so the empire window's visibility
// and its offset of 12, 300 have to be kept outside the widgets. Pointers and references taken
// before the save must not be used afterwards, which is why the windows are fetched again.
TEST_F(StatusDisplaySessionTest, PositionsSurviveTheRunState) {
    Display().GetEmpireWindow()->SetVisible(true);
    Display().GetEmpireWindow()->SetOffset(12, 300);
    Session().SaveInGameUI();
    EXPECT_EQ(Window().Display(), nullptr);
    Session().CreateInGameUI();
    ASSERT_NE(Window().Display(), nullptr);
    EXPECT_TRUE(Display().GetEmpireWindow()->IsVisible());
    EXPECT_EQ(Display().GetEmpireWindow()->GetOffsetX(), 12);
    EXPECT_EQ(Display().GetEmpireWindow()->GetOffsetY(), 300);
}

}  // namespace
