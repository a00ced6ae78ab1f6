// Views the server grants, the player's view commands and clicks, and the
// camera requests of other windows, without a server.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/shell/RunState.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/TextField.h"
#include "client/world/Agent.h"
#include "client/world/ClientDatabase.h"
#include "client/world/Island.h"

namespace {

using client::AgentId;
using client::TheatrePosition;
using platform::D3DXVECTOR3;
using runtest::RecordWriter;

bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

class ViewsTest : public runtest::EnteredRunFixture {
protected:
    client::ClientTheatre& World() { return *Session().Theatre(); }
    bool Grant(std::int32_t view, std::int32_t value) {
        return Dispatch(RecordWriter(0x3021, 16).I32(8, view).I32(12, value).Record());
    }
    // The requests sent, as (view, value), and forget them.
    std::vector<std::pair<std::int32_t, std::int32_t>> TakeViewRequests() {
        std::vector<std::pair<std::int32_t, std::int32_t>> requests;
        for (const auto& bytes : sent) {
            if ((bytes[0] | bytes[1] << 8) == 0x3020) {
                requests.emplace_back(Int(bytes, 8), Int(bytes, 12));
            }
        }
        sent.clear();
        return requests;
    }
    client::Camera& Camera() { return display->GetCamera(); }
    D3DXVECTOR3 Eye() {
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
    Session().viewType = 4;
    Session().detailSquare = 12;
    const struct {
        std::int32_t view;
        std::int32_t value;
        bool pending;
        const char* line;
    } cases[] = {
        {4, 0, false, "2:Already in this view mode."},
        {6, 0, false, "2:View change not possible."},
        {2, 0, true, nullptr},
        {3, 13, true, "2:View change already pending"},
    };
    for (const auto& c : cases) {
        watch.console.clear();
        EXPECT_EQ(Session().ChangeView(c.view, c.value), c.pending && c.line == nullptr) << c.view;
        EXPECT_EQ(Session().viewChangePending, c.pending) << c.view;
        EXPECT_EQ(watch.console, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{})
            << c.view;
    }
    ASSERT_TRUE(Grant(3, 12));
    EXPECT_FALSE(Session().ChangeView(3, 12));
    EXPECT_EQ(watch.console.back(), "2:Already viewing this area.");
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 0}}));
}

TEST_F(ViewsTest, TheEmpireViewRestoresItsCameraAndBackReturnsToTheLastSquare) {
    Session().views.mapFocus = D3DXVECTOR3(5.0f, 6.0f, 0.0f);
    ASSERT_TRUE(Grant(2, 0));  // the first visit looks down on the map focus
    EXPECT_TRUE(Near(Eye(), D3DXVECTOR3(5.0f, 6.0f, -8.5f)));
    Place({1.0f, 2.0f, -40.0f}, {0.0f, 1.0f, 0.0f});
    ASSERT_TRUE(Grant(3, 23));
    EXPECT_TRUE(Session().views.empireCamera.saved);
    Place({7.0f, 8.0f, -30.0f}, {1.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Grant(2, 0));
    EXPECT_TRUE(Near(Eye(), D3DXVECTOR3(1.0f, 2.0f, -40.0f)));
    EXPECT_EQ(Session().run.lastDetailSquare, 23);

    sent.clear();
    EXPECT_TRUE(Session().DispatchUIEvent(6, 0));  // Ctrl+D
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 23}}));
    EXPECT_TRUE(Session().views.cameraRestore);
    Place({0.0f, 0.0f, -90.0f}, {0.0f, 1.0f, 0.0f});
    ASSERT_TRUE(Grant(3, 23));
    EXPECT_TRUE(Near(Eye(), D3DXVECTOR3(7.0f, 8.0f, -30.0f)));
    EXPECT_FALSE(Session().views.cameraRestore);
    EXPECT_TRUE(Near(display->GetCameraDirection(), D3DXVECTOR3(1.0f, 0.0f, 0.0f)));

    EXPECT_TRUE(Session().DispatchUIEvent(5, 0));  // Ctrl+E
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 0}}));
}

TEST_F(ViewsTest, HomeGoesToTheHomeSquareAndPutsTheCameraOnTheHomeIsland) {
    EXPECT_FALSE(Session().DispatchUIEvent(4, 0));  // no home yet
    AddIsland(5, 3, 2);
    Session().homeIsland = 5;
    Session().run.homeSquareIndex = World().SquareIndex(3, 2);
    Session().viewType = 4;
    EXPECT_TRUE(Session().DispatchUIEvent(4, 0));  // Ctrl+H
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 23}}));
    EXPECT_EQ(Session().views.islandToFind, 5);
    ASSERT_TRUE(Grant(3, 23));
    EXPECT_EQ(Session().Services().camera->FocusIsland(), 5);
    EXPECT_EQ(Session().Services().camera->CurrentSquare(), 23);
    // The eye stands off the island: 30 west, 25 north and 48 above.
    EXPECT_TRUE(Near(Eye(), D3DXVECTOR3(70.0f, 175.0f, -48.0f)));
    EXPECT_EQ(Session().views.islandToFind, -1);
    // Already there: the camera moves without a request.
    EXPECT_TRUE(Session().CameraToIsland(5));
    EXPECT_TRUE(TakeViewRequests().empty());
}

TEST_F(ViewsTest, ARefusalStopsTheFollowAndABadViewIsLoggedAndAnsweredWithTheStatusPage) {
    AddIsland(5, 3, 2);
    ASSERT_TRUE(Grant(3, 23));
    ASSERT_TRUE(Session().CameraToIsland(5));
    ASSERT_TRUE(Session().Services().camera->Following());
    Session().viewChangePending = true;
    ASSERT_TRUE(Dispatch(RecordWriter(0x3022, 20).I32(8, 3).I32(16, 1).Record()));
    EXPECT_FALSE(Session().Services().camera->Following());
    EXPECT_FALSE(Session().viewChangePending);

    for (const std::int32_t view : {5, 1, 12}) {
        Session().viewType = view;
        sent.clear();
        log.Take();
        EXPECT_FALSE(Session().DispatchInput(0));
        EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadView}) << view;
        EXPECT_EQ(Session().viewType, 4);
        EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{4, 0}})) << view;
        Session().viewChangePending = false;
    }
}

TEST_F(ViewsTest, AnEventElsewhereIsSeenFromBehindAndAbove) {
    TheatrePosition at{10.0f, 20.0f, 0.0f, 4, 5};
    World().ReportEvent(1, &at, nullptr, -1, 0, -1, 0);
    const std::int32_t event = World().EventCount() - 1;
    ASSERT_GE(event, 0);
    EXPECT_TRUE(Session().GoToEvent(event));
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 54}}));
    ASSERT_TRUE(Grant(3, 54));
    EXPECT_TRUE(Near(Eye(), D3DXVECTOR3(10.0f, -40.0f, -50.0f)));
    EXPECT_TRUE(Near(display->GetCameraDirection(),
                     D3DXVECTOR3(0.0f, 60.0f / std::sqrt(6100.0f), 50.0f / std::sqrt(6100.0f))));
    EXPECT_FALSE(Session().GoToEvent(event + 1));
}

TEST_F(ViewsTest, TheFirstDetailViewOpensItsHelpOnceAndStatusClicksAskForLists) {
    Session().run.detailHelpPending = true;
    ASSERT_TRUE(Grant(3, 23));
    ASSERT_TRUE(Grant(2, 0));
    ASSERT_TRUE(Grant(3, 24));
    EXPECT_EQ(helpPages, std::vector<std::int32_t>{-18});

    ASSERT_TRUE(Grant(4, 0));
    const struct {
        std::int32_t button;
        std::int32_t hit;
        std::uint16_t type;
        std::int32_t kind;
    } cases[] = {{0, 1, 0x302B, -1}, {0, 2, 0x30A0, 0}, {0, 3, 0x3013, -1}, {0, 4, 0x30A0, 2},
                 {0, 7, 0x30A0, 4},  {1, 4, 0x30A0, 1}, {1, 7, 0x30A0, 3}};
    for (const auto& c : cases) {
        Session().run.listRequestPending = false;
        Session().run.nextMessagePending = false;
        Session().status.attemptPending = false;
        Session().views.pointer.statusHitCode = c.hit;
        sent.clear();
        EXPECT_FALSE(Session().DispatchInput(c.button));
        ASSERT_EQ(sent.size(), 1u) << c.hit;
        EXPECT_EQ(sent[0][0] | sent[0][1] << 8, c.type);
        if (c.kind >= 0) {
            EXPECT_EQ(Int(sent[0], 8), c.kind);
        }
    }

    // A right click on a hovered recent event deletes it.
    TheatrePosition at{10.0f, 20.0f, 0.0f, 4, 5};
    World().ReportEvent(1, &at, nullptr, -1, 0, -1, 0);
    ASSERT_EQ(World().EventCount(), 1);
    Session().views.pointer = client::PointerResults{};
    Session().views.pointer.hoveredEvent = 0;
    EXPECT_TRUE(Session().DispatchInput(1));
    EXPECT_EQ(World().EventCount(), 0);
}

TEST_F(ViewsTest, ALeftClickOnTheFollowCaptionStopsTheFollow) {
    AddIsland(5, 3, 2);
    ASSERT_TRUE(Grant(3, 23));
    ASSERT_TRUE(Session().CameraToIsland(5));
    const std::int32_t width = display->Width();
    const struct {
        std::int32_t x, y;
        bool stops;
    } cases[] = {{width - 100, 204, true}, {width - 100, 220, false}, {width - 30, 204, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Session().CameraToIsland(5));
        ASSERT_TRUE(Session().Services().camera->Following());
        Session().DetailViewStep(c.x, c.y);
        EXPECT_EQ(Session().views.followCaptionHovered, c.stops) << c.x << "," << c.y;
        Session().DispatchInput(0);
        EXPECT_EQ(Session().Services().camera->Following(), !c.stops) << c.x << "," << c.y;
    }
}

TEST_F(ViewsTest, TheDetailStepDrawsItsSquareAndASquareOutsideTheGridGivesTheStatusPage) {
    ASSERT_TRUE(World().CreateLocalAgent(1, 0, {1, 10}, 7, TheatrePosition{5, 6, 7, 3, 2}, {0, 0, 0, 1}, 0));
    client::Agent* agent = World().FindAgent(AgentId{1, 10});
    ASSERT_NE(agent, nullptr);
    ASSERT_FALSE(agent->InView());
    ASSERT_TRUE(Grant(3, 23));
    Session().DetailViewStep(10, 10);
    EXPECT_EQ(Session().viewType, 3);
    EXPECT_TRUE(TakeViewRequests().empty());
    // The square's objects went through the frame step.
    EXPECT_TRUE(agent->InView());

    // The dispatcher refuses such a grant; a square held from before can still lie outside.
    Session().detailSquare = 100;  // one past the 10 x 10 grid
    for (int tick = 0; tick < 3; ++tick) {
        Session().DetailViewStep(10, 10);
        EXPECT_EQ(Session().viewType, 4);
    }
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{4, 0}}));
}

TEST_F(ViewsTest, TheEmpireStepKeepsItsViewWhileTheMapPicksNothing) {
    ASSERT_TRUE(Grant(2, 0));
    for (int tick = 0; tick < 3; ++tick) {
        Session().EmpireViewStep(200, 150);
    }
    EXPECT_EQ(Session().viewType, 2);
    EXPECT_TRUE(TakeViewRequests().empty());
    EXPECT_FALSE(Session().views.pointer.hoverObject);
    EXPECT_EQ(Session().views.pointer.hoveredIsland, -1);
}

TEST_F(ViewsTest, CameraRequestsOutsideTheRunStateAreLoggedAndDoNothing) {
    Session().RequestState(client::kStateQuit);
    Session().FrameStep();
    display->EndScene();
    log.Take();
    sent.clear();
    EXPECT_FALSE(Session().CameraToAgent(AgentId{1, 3}));
    EXPECT_FALSE(Session().CameraToIsland(5));
    EXPECT_EQ(log.TakeCodes(),
              (std::vector<std::uint32_t>{client::kLogNotInRunState, client::kLogNotInRunState}));
    EXPECT_TRUE(TakeViewRequests().empty());
}

TEST_F(ViewsTest, TheToolbarFollowsTheGrantedViews) {
    client::ToolbarWindow& toolbar = *Session().windows.toolbar;
    client::ComponentManager& root = *client::GetComponentManager();
    const struct {
        std::int32_t view;
        bool shown;
        bool detail;
    } cases[] = {
        {3, true, true},
        {2, true, false},
        {9, false, false},
        {4, true, false},
        {8, false, false},
        {6, true, false},
        // The hunting mode is already there: it hides the toolbar only when it starts.
        {7, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        ASSERT_TRUE(Grant(c.view, c.view == 3 || c.view == 7 ? 12 : 0));
        EXPECT_EQ(toolbar.IsVisible(), c.shown);
        // The 'd' key reaches Disconnect only while the toolbar shows.
        EXPECT_EQ(root.GetHotKey('d') == &toolbar.GetDisconnectButton(), c.shown);
        EXPECT_EQ(toolbar.GetBubbleBox()->IsVisible(), c.detail);
    }
}

TEST_F(ViewsTest, AChangedViewSoundsItsTransitionAndPutsAwayWhatItLeft) {
    const std::int32_t oldSquare = World().SquareIndex(3, 2);
    Session().viewType = 4;
    Session().detailSquare = oldSquare;
    Session().windows.statusBar = client::MakeFixedStatusBar(1024, 600);
    Session().windows.statusBar->SetVisible(true);
    audio->placed.clear();
    // Into a square: where the square shown before was.
    ASSERT_TRUE(Grant(3, World().SquareIndex(1, 1)));
    ASSERT_EQ(audio->placed.size(), 1u);
    EXPECT_EQ(audio->placed[0].id, 84);
    EXPECT_EQ(audio->placed[0].squareX, 3);
    EXPECT_EQ(audio->placed[0].squareY, 2);
    EXPECT_FALSE(Session().windows.statusBar->Visible());
    // The same view again sounds nothing; the map sounds nowhere in particular.
    ASSERT_TRUE(Grant(3, World().SquareIndex(1, 1)));
    EXPECT_EQ(audio->placed.size(), 1u);
    ASSERT_TRUE(Grant(2, 0));
    ASSERT_EQ(audio->placed.size(), 2u);
    EXPECT_EQ(audio->placed[1].id, 80);
    EXPECT_EQ(audio->placed[1].squareX, -1);
    // The passing view 5 has no sound.
    ASSERT_TRUE(Grant(5, 0));
    EXPECT_EQ(audio->placed.size(), 2u);
}

TEST_F(ViewsTest, ALeftClickOnAMarkerOfTheMapOpensTheEditorOnIt) {
    client::ClientDatabase& database = *World().Database();
    client::TheatrePosition at;
    at.squareX = 4;
    at.squareY = 5;
    ASSERT_TRUE(database.AddMarker(&at, 3, "Harbour", 0x39));
    const std::int32_t marker = database.Markers().front().id;
    Session().viewType = 2;
    Session().views.pointer.hoveredMarker = marker;
    EXPECT_TRUE(Session().DispatchInput(0));
    client::MarkerEditorWindow& editor = *Session().windows.markerEditor;
    EXPECT_TRUE(editor.IsVisible());
    EXPECT_EQ(editor.EditedMarker(), marker);
    EXPECT_EQ(editor.GetTextField().GetAnsiText(), "Harbour");
    EXPECT_TRUE(sent.empty());  // no view change for a marker

    // The first opening puts it at the pointer, moved in to stay on the screen; later ones leave it.
    editor.SetVisible(false);
    Session().windows.markerEditorPlaced = false;
    ASSERT_TRUE(Session().OpenMarkerEditor(marker, 1000, 700));
    EXPECT_EQ(editor.GetOffsetX(), 1024 - 260);
    EXPECT_EQ(editor.GetOffsetY(), 768 - 169);
    ASSERT_TRUE(Session().OpenMarkerEditor(marker, 10, 20));
    EXPECT_EQ(editor.GetOffsetX(), 1024 - 260);
    // A marker the world does not have opens nothing.
    EXPECT_FALSE(Session().OpenMarkerEditor(marker + 100, 10, 20));
}

}  // namespace
