// Views the server grants, the player's view commands and clicks, and the
// camera requests of other windows, without a server.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/RunRecords.h"
#include "client/shell/RunState.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/EmpireView.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/TextField.h"
#include "client/windows/markers/InGameMarkerEditor.h"
#include "client/windows/markers/MarkerEditorWindow.h"
#include "client/windows/status/InGameToolbar.h"
#include "client/windows/status/ToolbarWindow.h"
#include "client/windows/views/InGameScanner.h"
#include "client/windows/views/InGameScoreWindows.h"
#include "client/windows/views/IslandDetailsWindow.h"
#include "client/windows/views/IslandPopupController.h"
#include "client/windows/views/IslandPopupWindow.h"
#include "client/world/Agent.h"
#include "client/world/ClientDatabase.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"

namespace {

using client::AgentId;
using client::kViewDetail;
using client::kViewEighthHouse;
using client::kViewEmpire;
using client::kViewHunting;
using client::kViewPassing;
using client::kViewPlayerChoice;
using client::kViewPriming;
using client::kViewStatus;
using client::TheatrePosition;
using platform::D3DXVECTOR3;
using runtest::RecordWriter;

// Drives the views of an entered run with server records, UI events, clicks and direct calls, and
// checks the view, camera, windows, sounds and requests that result. Going to another view usually
// takes two steps: the client sends a request, which TakeViewRequests collects, and the view
// changes when Grant dispatches the record a server would send. Effects of arriving, such as a
// restored camera, therefore show only after the grant. Hover results come either from a view's
// Step or straight from the test, and DispatchInput then acts on them. Two tables check plain
// functions without a session, and a second fixture adds the real island windows.
bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

class ViewsTest : public runtest::EnteredRunFixture {
protected:
    client::ClientTheatre& World() { return *Session().Theatre(); }
    client::SessionViews& Views() { return Session().Views(); }
    client::DetailView& Detail() { return *Views().Find<client::DetailView>(); }
    client::EmpireView& Empire() { return *Views().Find<client::EmpireView>(); }
    // Plays the server's part: a 16-byte record of type 0x3021 with the view at byte 8 and its
    // value at byte 12. For the detail view the value is the square index.
    bool Grant(std::int32_t view, std::int32_t value) {
        return Dispatch(RecordWriter(0x3021, 16).I32(8, view).I32(12, value).Record());
    }
    client::Camera& Camera() { return display->GetCamera(); }
    D3DXVECTOR3 Eye() {
        // Brings the camera up to date first, so that the position read below is that of the
        // latest move.
        Camera().Update();
        D3DXVECTOR3 eye;
        display->GetCameraPosition(eye);
        return eye;
    }
    void Place(const D3DXVECTOR3& eye, const D3DXVECTOR3& direction) {
        display->LookAt(eye, direction);
        Camera().Update();
    }
};

TEST_F(ViewsTest, ThePlayersChangesAreCheckedBeforeTheyAreAsked) {
    Views().SetCurrent(kViewStatus);
    Views().SetDetailSquare(12);
    // The rows run in order and share one session. The accepted change to the map in the third row
    // stays pending, and that alone is why the fourth is refused, although square 13 would be a
    // new one.
    const struct {
        client::ViewType view;
        std::int32_t value;
        bool pending;
        const char* line;
    } cases[] = {
        {kViewStatus, 0, false, "2:Already in this view mode."},
        {kViewEighthHouse, 0, false, "2:View change not possible."},
        {kViewEmpire, 0, true, nullptr},
        {kViewDetail, 13, true, "2:View change already pending"},
    };
    for (const auto& c : cases) {
        watch.console.clear();
        // A change is accepted only in the row that is left pending without a console line; the
        // last row is pending too, but from the row before it.
        EXPECT_EQ(Views().ChangeView(c.view, c.value), c.pending && c.line == nullptr) << c.view;
        EXPECT_EQ(Views().ChangePending(), c.pending) << c.view;
        EXPECT_EQ(watch.console, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << c.view;
    }
    // The grant also ends the pending change; otherwise the next call would be refused with the
    // pending line and not the one for the same area.
    ASSERT_TRUE(Grant(kViewDetail, 12));
    EXPECT_FALSE(Views().ChangeView(kViewDetail, 12));
    EXPECT_EQ(watch.console.back(), "2:Already viewing this area.");
    // Five changes were asked for, and only the accepted one sent a request.
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kViewEmpire, 0}}));
}

TEST_F(ViewsTest, TheEmpireViewRestoresItsCameraAndBackReturnsToTheLastSquare) {
    Empire().SetMapFocus(D3DXVECTOR3(5.0f, 6.0f, 0.0f));
    ASSERT_TRUE(Grant(kViewEmpire, 0));  // the first visit looks down on the map focus
    // Height is negative z, so the first visit puts the eye 8.5 above the focus at (5, 6).
    EXPECT_TRUE(Near(Eye(), D3DXVECTOR3(5.0f, 6.0f, -8.5f)));
    Place({1.0f, 2.0f, -40.0f}, {0.0f, 1.0f, 0.0f});
    // Leaving the map is what stores its camera, as moved by the line before. Square 23 is column
    // 3 of row 2 on the grid of ten columns.
    ASSERT_TRUE(Grant(kViewDetail, 23));
    EXPECT_TRUE(Empire().StoredCamera().saved);
    // A different place for the detail camera, so that the two stored cameras cannot be mistaken
    // for each other.
    Place({7.0f, 8.0f, -30.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Grant(kViewEmpire, 0));
    EXPECT_TRUE(Near(Eye(), D3DXVECTOR3(1.0f, 2.0f, -40.0f)));
    EXPECT_EQ(Views().LastDetailSquare(), 23);

    sent.clear();
    EXPECT_TRUE(Session().DispatchUIEvent(6, 0));  // Ctrl+D
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kViewDetail, 23}}));
    // Going back only marks the arrival; the camera is put back when the grant comes, and the mark
    // is cleared with it.
    EXPECT_TRUE(Detail().Arrival().cameraRestore);
    // Moves the camera away from the stored place, so the check after the grant cannot pass just
    // because nothing moved.
    Place({0.0f, 0.0f, -90.0f}, {0.0f, 1.0f, 0.0f});
    ASSERT_TRUE(Grant(kViewDetail, 23));
    EXPECT_TRUE(Near(Eye(), D3DXVECTOR3(7.0f, 8.0f, -30.0f)));
    EXPECT_FALSE(Detail().Arrival().cameraRestore);
    EXPECT_TRUE(Near(display->GetCameraDirection(), D3DXVECTOR3(1.0f, 0.0f, 0.0f)));

    EXPECT_TRUE(Session().DispatchUIEvent(5, 0));  // Ctrl+E
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kViewEmpire, 0}}));
}

TEST_F(ViewsTest, HomeGoesToTheHomeSquareAndPutsTheCameraOnTheHomeIsland) {
    EXPECT_FALSE(Session().DispatchUIEvent(4, 0));  // no home yet
    // Island 5 lies in column 3 of row 2, which makes the home square 2 * 10 + 3 = 23.
    AddIsland(5, 3, 2);
    Views().Home().island = 5;
    Views().Home().squareIndex = World().SquareIndex(3, 2);
    // Starts outside the detail view, so that going home has to ask for a view change first.
    Views().SetCurrent(kViewStatus);
    EXPECT_TRUE(Session().DispatchUIEvent(4, 0));  // Ctrl+H
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kViewDetail, 23}}));
    // The arrival holds the island until the square is granted, since the camera can be put on it
    // only then.
    EXPECT_EQ(Detail().Arrival().islandToFind, 5);
    ASSERT_TRUE(Grant(kViewDetail, 23));
    EXPECT_EQ(Session().Services().camera->FocusIsland(), 5);
    EXPECT_EQ(Session().Services().camera->CurrentSquare(), 23);
    // The eye stands off the island: 30 west, 25 north and 48 above.
    EXPECT_TRUE(Near(Eye(), D3DXVECTOR3(70.0f, 175.0f, -48.0f)));
    // The island has been used up: -1 stands for none, so a later grant does not move the camera
    // there again.
    EXPECT_EQ(Detail().Arrival().islandToFind, -1);
    // Already there: the camera moves without a request.
    EXPECT_TRUE(Views().CameraToIsland(5));
    EXPECT_TRUE(TakeViewRequests().empty());
}

TEST_F(ViewsTest, ARefusalStopsTheFollowAndABadViewIsLoggedAndAnsweredWithTheStatusPage) {
    AddIsland(5, 3, 2);
    ASSERT_TRUE(Grant(kViewDetail, 23));
    ASSERT_TRUE(Views().CameraToIsland(5));
    ASSERT_TRUE(Session().Services().camera->Following());
    // Set by hand, in place of a request, to show that the refusal clears it.
    Views().SetChangePending(true);
    // The refusal is a 20-byte record of type 0x3022, here for the detail view. It stops the
    // camera's follow as well as the pending change.
    ASSERT_TRUE(Dispatch(RecordWriter(0x3022, 20).I32(8, kViewDetail).I32(16, 1).Record()));
    EXPECT_FALSE(Session().Services().camera->Following());
    EXPECT_FALSE(Views().ChangePending());

    // The passing view, a view before any grant and one the client does not know.
    const client::ViewType badViews[] = {kViewPassing, client::kViewConnecting, client::ViewType{12}};
    for (const client::ViewType view : badViews) {
        Views().SetCurrent(view);
        sent.clear();
        log.Take();
        // An input is enough to find the bad view out: it is logged once, the current view becomes
        // the status page at once, and that page is also requested.
        EXPECT_FALSE(Session().DispatchInput(0));
        EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadView}) << view;
        EXPECT_EQ(Views().Current(), kViewStatus);
        EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kViewStatus, 0}}))
            << view;
        // The request for the status page leaves a change pending, which would keep the next row
        // from sending its own.
        Views().SetChangePending(false);
    }
}

TEST_F(ViewsTest, AnEventElsewhereIsSeenFromBehindAndAbove) {
    TheatrePosition at{10.0f, 20.0f, 0.0f, 4, 5};
    World().ReportEvent(1, &at, nullptr, -1, 0, -1, 0);
    // The event just reported is the last one in the list.
    const std::int32_t event = World().EventCount() - 1;
    ASSERT_GE(event, 0);
    EXPECT_TRUE(Views().GoToEvent(event));
    // Column 4 of row 5 gives square 5 * 10 + 4 = 54.
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kViewDetail, 54}}));
    ASSERT_TRUE(Grant(kViewDetail, 54));
    // The eye stands 60 back along y and 50 up from the event: 20 - 60 = -40 and 0 - 50 = -50.
    EXPECT_TRUE(Near(Eye(), D3DXVECTOR3(10.0f, -40.0f, -50.0f)));
    // The line from the eye to the event is (0, 60, 50), divided by its length, the root of 3600 +
    // 2500 = 6100.
    EXPECT_TRUE(Near(display->GetCameraDirection(),
                     D3DXVECTOR3(0.0f, 60.0f / std::sqrt(6100.0f), 50.0f / std::sqrt(6100.0f))));
    // One past the last event is refused.
    EXPECT_FALSE(Views().GoToEvent(event + 1));
}

TEST_F(ViewsTest, TheFirstDetailViewOpensItsHelpOnceAndStatusClicksAskForLists) {
    Detail().SetHelpPending(true);
    ASSERT_TRUE(Grant(kViewDetail, 23));
    ASSERT_TRUE(Grant(kViewEmpire, 0));
    ASSERT_TRUE(Grant(kViewDetail, 24));
    // Two detail grants with the map between them open the page once, so the first arrival used up
    // the pending help.
    EXPECT_EQ(helpPages, std::vector<std::int32_t>{-18});

    ASSERT_TRUE(Grant(kViewStatus, 0));
    // The hit code says what lies under the pointer and the button picks among its requests: code
    // 4 asks for kind 2 with button 0 and kind 1 with button 1. A kind of -1 marks a message whose
    // kind is not checked.
    const struct {
        std::int32_t button;
        std::int32_t hit;
        std::uint16_t type;
        std::int32_t kind;
    } cases[] = {{0, 1, 0x302B, -1}, {0, 2, 0x30A0, 0}, {0, 3, 0x3013, -1}, {0, 4, 0x30A0, 2},
                 {0, 7, 0x30A0, 4},  {1, 4, 0x30A0, 1}, {1, 7, 0x30A0, 3}};
    for (const auto& c : cases) {
        // No server answers here, so the three pending flags are cleared by hand; a request left
        // open by one row could otherwise hold back the next.
        Session().Lists().Pending().listRequestPending = false;
        Session().Lists().Pending().nextMessagePending = false;
        Session().Status().attemptPending = false;
        Views().Pointer().statusHitCode = c.hit;
        sent.clear();
        EXPECT_FALSE(Session().DispatchInput(c.button));
        // Stops the test on failure, because the bytes of the first message are read next.
        ASSERT_EQ(sent.size(), 1u) << c.hit;
        // The type is in the first two bytes, low byte first: 0x2B and 0x30 make 0x302B.
        EXPECT_EQ(sent[0][0] | sent[0][1] << 8, c.type);
        if (c.kind >= 0) {
            EXPECT_EQ(Int(sent[0], 8), c.kind);
        }
    }

    // A right click on a hovered recent event deletes it.
    TheatrePosition at{10.0f, 20.0f, 0.0f, 4, 5};
    World().ReportEvent(1, &at, nullptr, -1, 0, -1, 0);
    ASSERT_EQ(World().EventCount(), 1);
    // Drops the hit code left by the last row, so that only the hovered event can take the click.
    Views().Pointer() = client::PointerResults{};
    Views().Pointer().hoveredEvent = 0;
    EXPECT_TRUE(Session().DispatchInput(1));
    EXPECT_EQ(World().EventCount(), 0);
}

TEST_F(ViewsTest, ALeftClickOnTheFollowCaptionStopsTheFollow) {
    AddIsland(5, 3, 2);
    ASSERT_TRUE(Grant(kViewDetail, 23));
    ASSERT_TRUE(Views().CameraToIsland(5));
    const std::int32_t width = display->Width();
    // The first point lies on the caption; the second is 16 lower and the third 70 further right,
    // and both miss it.
    const struct {
        std::int32_t x, y;
        bool stops;
    } cases[] = {{width - 100, 204, true}, {width - 100, 220, false}, {width - 30, 204, false}};
    for (const auto& c : cases) {
        // Starts the follow anew for each row, because a click that hits the caption ends it.
        ASSERT_TRUE(Views().CameraToIsland(5));
        ASSERT_TRUE(Session().Services().camera->Following());
        // The step works out whether the pointer is on the caption, and the click relies on that
        // result, so the step has to come first.
        Detail().Step(c.x, c.y);
        EXPECT_EQ(Detail().FollowCaptionHovered(), c.stops) << c.x << "," << c.y;
        Session().DispatchInput(0);
        EXPECT_EQ(Session().Services().camera->Following(), !c.stops) << c.x << "," << c.y;
    }
}

TEST_F(ViewsTest, TheDetailStepDrawsItsSquareAndASquareOutsideTheGridGivesTheStatusPage) {
    // Placed in column 3 of row 2, the square 23 granted below; the agent is not in view until
    // that square is stepped.
    ASSERT_TRUE(World().CreateLocalAgent(1, 0, {1, 10}, 7, TheatrePosition{5, 6, 7, 3, 2}, {0, 0, 0, 1}, 0));
    client::Agent* agent = World().FindAgent(AgentId{1, 10});
    ASSERT_NE(agent, nullptr);
    ASSERT_FALSE(agent->InView());
    ASSERT_TRUE(Grant(kViewDetail, 23));
    Detail().Step(10, 10);
    EXPECT_EQ(Views().Current(), kViewDetail);
    EXPECT_TRUE(TakeViewRequests().empty());
    // The square's objects went through the frame step.
    EXPECT_TRUE(agent->InView());

    // The dispatcher refuses such a grant; a square held from before can still lie outside.
    Views().SetDetailSquare(100);  // one past the 10 x 10 grid
    // The first step already falls back to the status page. The further ones must neither leave it
    // nor ask for it again, so three ticks end in a single request.
    for (int tick = 0; tick < 3; ++tick) {
        Detail().Step(10, 10);
        EXPECT_EQ(Views().Current(), kViewStatus);
    }
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kViewStatus, 0}}));
}

TEST(EmpireMapOptions, NamesCloseUpEventsWithThePickFilterMarkersWithTheStatusFilter) {
    // Each switch adds its own bit: close-up names 0x100, the pick filter 0x200 and the status
    // filter 0x400, together 0x700. An eye at height 20 still gets the names and one at 34 does
    // not.
    const struct {
        float eyeZ;
        bool pickFilter, statusFilter;
        std::uint32_t options;
    } cases[] = {
        {-20.0f, false, false, 0x100}, {-34.0f, false, false, 0},   {-50.0f, true, false, 0x200},
        {-50.0f, false, true, 0x400},  {-10.0f, true, true, 0x700},
    };
    for (const auto& c : cases) {
        client::StatusMapSwitches switches;
        switches.pickFilter = c.pickFilter;
        switches.statusFilter = c.statusFilter;
        EXPECT_EQ(client::EmpireMapOptions(c.eyeZ, switches), c.options)
            << c.eyeZ << " " << c.pickFilter << c.statusFilter;
    }
}

TEST(FollowFrames, BlinkWithTwiceTheSineOfTheSeconds) {
    // The times are 0, a quarter, three quarters and half of pi. Twice each gives sines of 0, 1,
    // -1 and 0, which the alpha spreads over 0 to 255 with 127 in the middle; one blink thus lasts
    // pi seconds.
    const struct {
        double seconds;
        std::uint8_t alpha;
    } cases[] = {{0.0, 127}, {0.7853981634, 255}, {2.3561944902, 0}, {1.5707963268, 127}};
    for (const auto& c : cases) {
        EXPECT_EQ(client::FollowFrameAlpha(c.seconds), c.alpha) << c.seconds;
    }
}

TEST_F(ViewsTest, TheMapHighlightsTheObjectItWasCentredOnAndNotAnIsland) {
    AddIsland(5, 3, 2);
    ASSERT_TRUE(World().CreateLocalAgent(1, client::Agent::kFlagListed, {1, 10}, 7,
                                         TheatrePosition{5, 6, 0, 3, 2}, {0, 0, 0, 1}, 0));
    ASSERT_TRUE(Grant(kViewEmpire, 0));
    const AgentId agent{1, 10};
    const AgentId missing{1, 99};
    // The -1 stands for no island, so only the object can be centred on.
    ASSERT_TRUE(Session().FocusMapOn(&agent, -1));
    EXPECT_EQ(Empire().FocusedObject(), agent);
    // A missing object centres on the island, which carries no highlight of an object.
    ASSERT_TRUE(Session().FocusMapOn(&missing, 5));
    EXPECT_TRUE(Empire().FocusedObject().IsNone());
    // Puts the highlight back through the views themselves, so that the reset below has something
    // to clear.
    ASSERT_TRUE(Views().FocusMap(World(), &agent, -1));
    EXPECT_EQ(Empire().FocusedObject(), agent);
    Views().ResetRun();
    EXPECT_TRUE(Empire().FocusedObject().IsNone());
}

TEST_F(ViewsTest, TheDetailStepLabelsByTheSessionsFilterAndHighlightsTheObjectGoneTo) {
    AddIsland(5, 3, 2);
    ASSERT_TRUE(World().CreateLocalAgent(1, client::Agent::kFlagListed | client::Agent::kFlagMobile, {1, 10},
                                         7, TheatrePosition{5, 6, 0, 3, 2}, {0, 0, 0, 1}, 0));
    ASSERT_TRUE(Grant(kViewDetail, 23));
    // One island and one listed, mobile object are in the square, which gives two labels with no
    // filter. Bits 0x1 and 0x2 each take one away, and both together leave none.
    const struct {
        std::uint32_t filter;
        std::size_t labels;
    } cases[] = {{0, 2}, {0x1, 1}, {0x2, 1}, {0x1 | 0x2, 0}};
    for (const auto& c : cases) {
        Detail().Labels().filter = c.filter;
        // The labels are built by the step, so the filter has to be set before it. The pointer is
        // kept clear of the scanner.
        Detail().Step(10, 300);
        EXPECT_EQ(World().Labels().size(), c.labels) << c.filter;
    }
    // Going to an object marks it for highlighting at once, without a further step.
    ASSERT_TRUE(Views().GoToObject(AgentId{1, 10}, false));
    EXPECT_EQ(Detail().Labels().highlighted, (AgentId{1, 10}));
    Views().ResetRun();
    EXPECT_TRUE(Detail().Labels().highlighted.IsNone());
    // The loop left the filter at 3, so a zero here shows that the reset cleared it.
    EXPECT_EQ(Detail().Labels().filter, 0u);
}

TEST_F(ViewsTest, AnObjectUnderThePointerGivesItsClassTipWhileBubblesAreOnAndTheScannerAnswersFOne) {
    // Class 60 at the square's centre: the scanner's blip at (width - 114, 105).
    ASSERT_TRUE(World().CreateLocalAgent(60, client::Agent::kFlagListed, {1, 10}, 7,
                                         TheatrePosition{0, 0, 0, 3, 2}, {0, 0, 0, 1}, 0));
    ASSERT_TRUE(Grant(kViewDetail, 23));
    client::ToolbarWindow* toolbar = Session().Windows().Find<client::InGameToolbar>()->Window();
    ASSERT_NE(toolbar, nullptr);
    const std::int32_t width = display->Width();
    const struct {
        std::int32_t x, y;
        std::int32_t bubbleBox;  // checked: bubbles off
        std::int32_t hoveredClass;
        // The expected tips, each as position and class. The tip stands 4 to the right of the
        // pointer: a pointer at width - 114 gives a tip at width - 110.
        std::vector<std::string> tips;
        std::optional<std::int32_t> page;
    } cases[] = {
        {width - 114,
         105,
         0,
         60,
         {std::to_string(width - 110) + ",105 60"},
         client::InGameScanner::kHelpPage},
        {width - 114, 105, 1, 60, {}, client::InGameScanner::kHelpPage},
        {width - 60, 40, 0, -1, {}, client::InGameScanner::kHelpPage},
        // The scanner's lower strip and the world beside it are not the scanner.
        {width - 150, 210, 0, -1, {}, Detail().HelpPage()},
        {10, 300, 0, -1, {}, Detail().HelpPage()},
    };
    for (const auto& c : cases) {
        // Checking the box turns the tips off but not the picking: the second row still finds
        // class 60 and only the tip is missing.
        toolbar->GetBubbleBox()->SetChecked(c.bubbleBox);
        helpCalls.tips.clear();
        Detail().Step(c.x, c.y);
        EXPECT_EQ(Detail().HoveredClass(), c.hoveredClass) << c.x << "," << c.y;
        EXPECT_EQ(helpCalls.tips, c.tips) << c.x << "," << c.y;
        // The help page follows the pointer of the last step: the scanner's page over the scanner,
        // even with no blip there, and the detail view's page elsewhere.
        EXPECT_EQ(Session().ContextHelpPage(), c.page) << c.x << "," << c.y;
    }
    // The scanner is the detail view's: the map's F1 is the map's page.
    Detail().Step(width - 114, 105);
    ASSERT_TRUE(Grant(kViewEmpire, 0));
    EXPECT_EQ(Session().ContextHelpPage(), Empire().HelpPage());
}

TEST_F(ViewsTest, TheFollowCaptionBlinksItsTwoFramesWhileTheCameraFollows) {
    AddIsland(5, 3, 2);
    ASSERT_TRUE(Grant(kViewDetail, 23));
    client::QuadBlitter* blitter = client::TheQuadBlitter();
    ASSERT_NE(blitter, nullptr);
    // Makes sure that the first count is taken without a follow.
    Session().Services().camera->ClearFollow();
    // Taking the count also starts it again from zero, so the next take covers just the step
    // between.
    blitter->TakeBlitCount();
    Detail().Step(10, 300);
    const std::int32_t still = blitter->TakeBlitCount();
    ASSERT_TRUE(Views().CameraToIsland(5));
    ASSERT_TRUE(Session().Services().camera->Following());
    Detail().Step(10, 300);
    // Both steps use the same pointer and square, so the two extra blits are the caption's frames.
    EXPECT_EQ(blitter->TakeBlitCount(), still + 2);
}

TEST_F(ViewsTest, TheEmpireStepKeepsItsViewWhileTheMapPicksNothing) {
    ASSERT_TRUE(Grant(kViewEmpire, 0));
    for (int tick = 0; tick < 3; ++tick) {
        // Repeated steps over the same empty spot must neither pick an island or object nor ask
        // for another view.
        Empire().Step(200, 150);
    }
    EXPECT_EQ(Views().Current(), kViewEmpire);
    EXPECT_TRUE(TakeViewRequests().empty());
    EXPECT_FALSE(Views().Pointer().hoverObject);
    EXPECT_EQ(Views().Pointer().hoveredIsland, -1);
}

TEST_F(ViewsTest, CameraRequestsOutsideTheRunStateAreLoggedAndDoNothing) {
    // The request takes effect with the frame step below, so that step is needed before the camera
    // calls.
    Session().RequestState(client::kStateQuit);
    Session().FrameStep();
    display->EndScene();
    // Drops what the change of state logged, leaving just the entries of the two camera calls.
    log.Take();
    sent.clear();
    EXPECT_FALSE(Views().CameraToAgent(AgentId{1, 3}));
    EXPECT_FALSE(Views().CameraToIsland(5));
    EXPECT_EQ(log.TakeCodes(),
              (std::vector<std::uint32_t>{client::kLogNotInRunState, client::kLogNotInRunState}));
    EXPECT_TRUE(TakeViewRequests().empty());
}

TEST_F(ViewsTest, TheToolbarFollowsTheGrantedViews) {
    client::ToolbarWindow& toolbar = *Session().Windows().Find<client::InGameToolbar>()->Window();
    client::ComponentManager& root = *client::GetComponentManager();
    // The rows run in order on one toolbar, so each starts from what the row before left. Hunting
    // finds the toolbar shown because the Eighth House row showed it.
    const struct {
        client::ViewType view;
        bool shown;
        bool detail;
    } cases[] = {
        {kViewDetail, true, true},
        {kViewEmpire, true, false},
        {kViewPriming, false, false},
        {kViewStatus, true, false},
        {kViewPlayerChoice, false, false},
        {kViewEighthHouse, true, false},
        // The hunting mode is already there: it hides the toolbar only when it starts.
        {kViewHunting, true, false},
    };
    for (const auto& c : cases) {
        // Adds the view to every failure in this round, including one in the grant itself.
        SCOPED_TRACE(c.view);
        // Detail and hunting are granted with square 12; the other views get 0.
        ASSERT_TRUE(Grant(c.view, c.view == kViewDetail || c.view == kViewHunting ? 12 : 0));
        EXPECT_EQ(toolbar.IsVisible(), c.shown);
        // The 'd' key reaches Disconnect only while the toolbar shows.
        EXPECT_EQ(root.GetHotKey('d') == &toolbar.GetDisconnectButton(), c.shown);
        // The bubble box shows in the detail view only, even where the rest of the toolbar is
        // visible.
        EXPECT_EQ(toolbar.GetBubbleBox()->IsVisible(), c.detail);
    }
}

TEST_F(ViewsTest, AChangedViewSoundsItsTransitionAndPutsAwayWhatItLeft) {
    const std::int32_t oldSquare = World().SquareIndex(3, 2);
    Views().SetCurrent(kViewStatus);
    Views().SetDetailSquare(oldSquare);
    client::InGameStatusBar* bar = Session().Windows().Find<client::InGameStatusBar>();
    ASSERT_NE(bar, nullptr);
    // Shown by hand, so that the check after the grant can tell that the change of view hid it.
    bar->SetVisible(true);
    // Empties the list of sounds, so that the counts below begin with the first grant.
    audio->placed.clear();
    // Into a square: where the square shown before was.
    ASSERT_TRUE(Grant(kViewDetail, World().SquareIndex(1, 1)));
    ASSERT_EQ(audio->placed.size(), 1u);
    EXPECT_EQ(audio->placed[0].id, 84);
    // The sound is placed at (3, 2), the square being left, although the grant was for (1, 1).
    EXPECT_EQ(audio->placed[0].squareX, 3);
    EXPECT_EQ(audio->placed[0].squareY, 2);
    EXPECT_FALSE(bar->Visible());
    // The same view again sounds nothing; the map sounds nowhere in particular.
    ASSERT_TRUE(Grant(kViewDetail, World().SquareIndex(1, 1)));
    // The count is still one after the repeated grant, so an unchanged view and square places no
    // sound.
    EXPECT_EQ(audio->placed.size(), 1u);
    ASSERT_TRUE(Grant(kViewEmpire, 0));
    ASSERT_EQ(audio->placed.size(), 2u);
    EXPECT_EQ(audio->placed[1].id, 80);
    // A square of -1 means that the sound has no place in the world.
    EXPECT_EQ(audio->placed[1].squareX, -1);
    // The passing view 5 has no sound.
    ASSERT_TRUE(Grant(kViewPassing, 0));
    EXPECT_EQ(audio->placed.size(), 2u);
}

TEST_F(ViewsTest, ALeftClickOnAMarkerOfTheMapOpensTheEditorOnIt) {
    client::ClientDatabase& database = *World().Database();
    client::TheatrePosition at;
    at.squareX = 4;
    at.squareY = 5;
    ASSERT_TRUE(database.AddMarker(&at, 3, "Harbour", 0x39));
    const std::int32_t marker = database.Markers().front().id;
    Views().SetCurrent(kViewEmpire);
    // Set by hand in place of a map step that found the marker under the pointer.
    Views().Pointer().hoveredMarker = marker;
    EXPECT_TRUE(Session().DispatchInput(0));
    client::InGameMarkerEditor& entry = *Session().Windows().Find<client::InGameMarkerEditor>();
    // This reference ends with the window when the entry is destroyed further down, which is why
    // fresh is fetched afterwards.
    client::MarkerEditorWindow& editor = *entry.Window();
    EXPECT_TRUE(editor.IsVisible());
    EXPECT_EQ(editor.EditedMarker(), marker);
    EXPECT_EQ(editor.GetTextField().GetAnsiText(), "Harbour");
    EXPECT_TRUE(sent.empty());  // no view change for a marker

    // A new run's editor: the first opening puts it at the pointer, moved in to
    // stay on the screen; later ones leave it.
    entry.Destroy();
    entry.Create(Session());
    client::MarkerEditorWindow& fresh = *entry.Window();
    ASSERT_TRUE(Session().OpenMarkerEditor(marker, 1000, 700));
    // The window is 260 wide and 169 high on a screen of 1024 by 768. Opened at (1000, 700) it
    // would run off both edges, so it is moved in to (764, 599).
    EXPECT_EQ(fresh.GetOffsetX(), 1024 - 260);
    EXPECT_EQ(fresh.GetOffsetY(), 768 - 169);
    // The pointer is now at (10, 20), but the window keeps the place that the first opening gave
    // it.
    ASSERT_TRUE(Session().OpenMarkerEditor(marker, 10, 20));
    EXPECT_EQ(fresh.GetOffsetX(), 1024 - 260);
    // A marker the world does not have opens nothing.
    EXPECT_FALSE(Session().OpenMarkerEditor(marker + 100, 10, 20));
}

// The island windows of the world views, made as the program makes them,
// over one island of the small world.
class IslandWindowsViewTest : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The status map draws the pinned island's highlight with the shipped picture.
        CopyShippedTextures({"empire_highlight_object.png"});
        // Replaces the factory before the world is made and the run entered, so that the run gets
        // its map objects from here. The wrapper only notes the concrete object for the tests and
        // hands the ownership on.
        Session().Services().makeMapObjects = [this](client::ClientTheatre& theatre,
                                                     client::InGameHost& host) {
            std::unique_ptr<client::MapObjectsSeam> made = client::MakeIslandPopups(theatre, host);
            // The cast relies on MakeIslandPopups returning an IslandPopups behind the seam's
            // interface.
            popups = static_cast<client::IslandPopups*>(made.get());
            return made;
        };
        MakeWorld();
        EnterRun();
        AddIsland(kIsland, 3, 2);
        // Shows that the factory was really called; the tests use this pointer without checking it
        // again.
        ASSERT_NE(popups, nullptr);
        ASSERT_NE(popups->Controller(), nullptr);
    }
    bool Grant(std::int32_t view, std::int32_t value) {
        return Dispatch(RecordWriter(0x3021, 16).I32(8, view).I32(12, value).Record());
    }
    client::IslandPopupWindow& Popup() { return *popups->Controller()->Popup(); }
    client::IslandDetailsWindow& Details() { return *popups->Controller()->Details(); }

    static constexpr std::int32_t kIsland = 5;
    // Points at an object that belongs to whoever took the factory's result, so it must not be
    // deleted here.
    client::IslandPopups* popups = nullptr;
};

// The map's pop-up is the map's alone: any other view closes it at once,
// while the pinned details window stays.
TEST_F(IslandWindowsViewTest, LeavingTheMapClosesTheIslandPopup) {
    // The first row grants the map while the map is already shown: that is no leaving, so the
    // pop-up stays.
    const struct {
        client::ViewType to;
        std::int32_t value;
        bool popupStays;
    } cases[] = {{kViewEmpire, 0, true}, {kViewStatus, 0, false}, {kViewDetail, 23, false}};
    for (const auto& c : cases) {
        // Returns to the map first, because the row before may have ended in another view with the
        // pop-up closed.
        ASSERT_TRUE(Grant(kViewEmpire, 0));
        popups->HoverIsland(kIsland, 40, 40);
        ASSERT_TRUE(Popup().IsVisible());
        // Pins the details window in each row, to show that it outlasts the change that closes the
        // pop-up.
        ASSERT_TRUE(popups->ShowIslandDetails(kIsland));
        ASSERT_TRUE(Grant(c.to, c.value));
        EXPECT_EQ(Popup().IsVisible(), c.popupStays) << c.to;
        EXPECT_TRUE(Details().IsVisible()) << c.to;
    }
}

// The pop-up closes only once the new view has set itself up: the detail
// view's first help page opens while it is still there.
TEST_F(IslandWindowsViewTest, ThePopupClosesAfterTheNewViewIsSetUp) {
    ASSERT_TRUE(Grant(kViewEmpire, 0));
    popups->HoverIsland(kIsland, 40, 40);
    ASSERT_TRUE(Popup().IsVisible());
    // Without pending help no page would open, and the moment in the middle of the change could
    // not be seen.
    Session().Views().Find<client::DetailView>()->SetHelpPending(true);
    std::vector<bool> popupAtHelp;
    // Notes whether the pop-up is up at the moment a help page opens, which is while the grant is
    // still being handled.
    helpCalls.onPage = [&] { popupAtHelp.push_back(Popup().IsVisible()); };
    ASSERT_TRUE(Grant(kViewDetail, 23));
    // The callback refers to a local vector, so it is taken away before the test ends.
    helpCalls.onPage = nullptr;
    // A single true says two things: one page opened, and the pop-up was still up when it did.
    EXPECT_EQ(popupAtHelp, std::vector<bool>{true});
    EXPECT_FALSE(Popup().IsVisible());
}

// Leaving the Eighth House, its window closes before the island pop-up does:
// the pop-up is still up as the closing window's refresh request goes out.
TEST_F(IslandWindowsViewTest, LeavingViewSixClosesTheHouseBeforeThePopup) {
    ASSERT_TRUE(Grant(kViewEighthHouse, 0));
    client::EighthHouseWindow& house = *Session().Windows().Find<client::InGameEighthHouse>()->Window();
    ASSERT_TRUE(house.IsVisible());
    popups->HoverIsland(kIsland, 40, 40);
    ASSERT_TRUE(Popup().IsVisible());
    std::vector<bool> popupAtRefresh;
    onSend = [&](std::uint16_t type) {
        // Other messages also go out during the change; only the closing window's refresh request
        // marks the moment to look at.
        if (type == client::kWaitingCountRequestType) {
            popupAtRefresh.push_back(Popup().IsVisible());
        }
    };
    // Both windows are closed within this one grant, so their order can be seen only from the send
    // callback.
    ASSERT_TRUE(Grant(kViewStatus, 0));
    onSend = nullptr;
    EXPECT_EQ(popupAtRefresh, std::vector<bool>{true});
    EXPECT_FALSE(house.IsVisible());
    EXPECT_FALSE(Popup().IsVisible());
}

// The status map marks the island the details window shows, and only while it shows it.
TEST_F(IslandWindowsViewTest, TheMapHighlightsTheIslandOfTheDetailsWindow) {
    ASSERT_TRUE(Grant(kViewEmpire, 0));
    client::EmpireView& empire = *Session().Views().Find<client::EmpireView>();
    client::QuadBlitter& blitter = *client::TheQuadBlitter();
    // The whole map in sight from above.
    display->LookAt(D3DXVECTOR3(0.0f, -20.0f, -160.0f), D3DXVECTOR3(0.0f, 0.12f, 1.0f));
    display->GetCamera().Update();
    // Counts the blits of a single map step; the first take throws away whatever was drawn before
    // it.
    const auto blits = [&] {
        blitter.TakeBlitCount();
        empire.Step(1, 1);
        return blitter.TakeBlitCount();
    };
    // The number without a pinned island is the base for both checks, so the camera must stay
    // where it is from here on.
    const std::int32_t unpinned = blits();
    ASSERT_TRUE(popups->ShowIslandDetails(kIsland));
    // The highlight is one extra blit.
    EXPECT_EQ(blits(), unpinned + 1);
    popups->Controller()->HideDetails();
    // Hiding the details window brings the count back to the base, so no highlight is left behind.
    EXPECT_EQ(blits(), unpinned);
}

}  // namespace
