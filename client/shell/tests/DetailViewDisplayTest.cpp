// The detail view of the home square as the player reaches it: the run state
// on a whole application drawn by the GL device, the world filled from the
// game-server peer's small world through the session's dispatcher, Ctrl+H
// asked and granted, a few frames rendered and saved as a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/orders/PieManager.h"
#include "client/shell/CameraController.h"
#include "client/shell/tests/GlDisplaySupport.h"
#include "client/shell/tests/PeerServedRunFixture.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/MouseState.h"
#include "client/world/Agent.h"
#include "client/world/Island.h"
#include "tests/peers/game_server/GameServerWire.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/WorldScript.h"
#include "tests/peers/game_server/WorldWire.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;

class DetailViewDisplayTest : public runtest::PeerServedRunFixture {
protected:
    void SetUp() override {
        InstallOnGl();
        RunFixture::SetUp();
        JoinSmallWorld();
    }

    // The home square as Ctrl+H shows it: the negotiated home, the run entered,
    // the square's islands and objects served, the view granted.
    void EnterHomeSquare() {
        client::GameSession& session = Session();
        EnterRunAtHomeAtNoon();
        client::ClientTheatre& theatre = *session.Theatre();
        ASSERT_NE(theatre.GetIsland(kHomeIsland), nullptr);
        ASSERT_NE(theatre.FindAgent(client::AgentId{1, 10}), nullptr);
        ASSERT_EQ(session.Views().Current(), client::kViewStatus);

        ASSERT_TRUE(session.DispatchUIEvent(4, 0));  // Ctrl+H
        Serve();                                     // the peer grants view 3 on the home square
        ASSERT_EQ(session.Views().Current(), client::kViewDetail);
        ASSERT_EQ(session.Views().DetailSquare(), session.Views().Home().squareIndex);
        ASSERT_EQ(session.Services().camera->FocusIsland(), kHomeIsland);
    }
};

TEST_F(DetailViewDisplayTest, HomeShowsTheHomeSquaresIslandsAndAgentsUnderTheSky) {
    ASSERT_NO_FATAL_FAILURE(EnterHomeSquare());
    client::GameSession& session = Session();
    client::ClientTheatre& theatre = *session.Theatre();

    Picture picture;
    for (int frame = 0; frame < 3; ++frame) {
        picture = Frame();
    }
    DisplayTestHarness::SaveTestPng(picture, "home_square");
    EXPECT_EQ(session.Views().Current(), client::kViewDetail);

    // The camera looks at the home island: its middle is near the screen's.
    client::TheatrePosition home;
    ASSERT_TRUE(theatre.GetIsland(kHomeIsland)->GetTheatrePosition(&home));
    platform::D3DXVECTOR3 middle = theatre.SquareToWorld(home, session.Views().DetailSquare());
    ASSERT_TRUE(display->ProjectToScreen(middle));
    EXPECT_NEAR(middle.x, kWidth / 2, kWidth / 6);
    EXPECT_NEAR(middle.y, kHeight / 2, kHeight / 6);
    // The island and the hall by it are in view, drawn around the middle.
    client::Agent* hall = theatre.FindAgent(client::AgentId{1, 10});
    ASSERT_NE(hall, nullptr);
    EXPECT_TRUE(hall->InView());
    EXPECT_GT(testsupport::DrawnPixels(picture, kWidth / 4, kHeight / 4, 3 * kWidth / 4, 3 * kHeight / 4),
              kWidth * kHeight / 20);
    // The follow caption stands at the right, in green.
    std::int32_t green = 0;
    for (std::int32_t y = 198; y < 212; ++y) {
        for (std::int32_t x = kWidth - 180; x < kWidth - 40; ++x) {
            const std::uint32_t pixel =
                picture.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            green += ((pixel >> 8) & 0xFF) > 150 && ((pixel >> 16) & 0xFF) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 20);
}

// The player's own hand on the mouse: the button pressed beside the hall,
// dragged past the watchtower and let go, through the application's input.
TEST_F(DetailViewDisplayTest, ABoxDraggedOverOwnBuildingsSelectsThem) {
    ASSERT_NO_FATAL_FAILURE(EnterHomeSquare());
    client::GameSession& session = Session();
    client::ClientTheatre& theatre = *session.Theatre();
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
    }
    const client::AgentId buildings[] = {{1, 10}, {1, 20}};  // "Harbour Hall" and "Reach Watchtower"
    std::int32_t left = kWidth;
    std::int32_t top = kHeight;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    for (const client::AgentId& id : buildings) {
        client::Agent* building = theatre.FindAgent(id);
        ASSERT_NE(building, nullptr);
        ASSERT_FALSE(building->IsSelected());
        // The box takes what it holds the middle of.
        platform::D3DXVECTOR3 point = building->GetMeshCentre();
        ASSERT_TRUE(display->ProjectToScreen(point));
        left = std::min(left, static_cast<std::int32_t>(point.x) - 40);
        top = std::min(top, static_cast<std::int32_t>(point.y) - 40);
        right = std::max(right, static_cast<std::int32_t>(point.x) + 40);
        bottom = std::max(bottom, static_cast<std::int32_t>(point.y) + 40);
    }
    left = std::max(left, 1);
    top = std::max(top, 1);
    right = std::min(right, kWidth - 2);
    bottom = std::min(bottom, kHeight - 2);
    ASSERT_LT(left + 4, right);
    ASSERT_LT(top + 4, bottom);

    client::MirelUI& app = *application;
    client::MouseState& mouse = *client::TheMouseState();
    window.MovePointer(left, top);
    app.UpdateInput();
    Frame();
    mouse.SetButton(client::MouseState::Button::Left, true);
    app.UpdateInput();
    Frame();
    window.MovePointer(right, bottom);
    app.UpdateInput();
    Frame();
    app.UpdateInput();
    const Picture dragging = Frame();
    EXPECT_TRUE(theatre.DragBoxValid());
    DisplayTestHarness::SaveTestPng(dragging, "detail_drag_box");

    mouse.SetButton(client::MouseState::Button::Left, false);
    app.UpdateInput();
    Frame();
    app.UpdateInput();
    Frame();
    EXPECT_FALSE(theatre.Dragging());
    for (const client::AgentId& id : buildings) {
        EXPECT_TRUE(theatre.FindAgent(id)->IsSelected()) << id.id;
    }
    EXPECT_GE(session.Services().pieMenu->Selection().Count(), 2);
    EXPECT_FALSE(theatre.FindAgent(client::AgentId{1, 11})->IsSelected())
        << "the runner stands below the box";
}

// The tug's "Go to an island" shows the range map; a click on an island of
// the map (over the menu's panel, where the world sees no pointer) sends the
// tug there, not to whatever the world had under the pointer.
TEST_F(DetailViewDisplayTest, AClickOnAnIslandOfTheRangeMapSendsTheShipThere) {
    ASSERT_NO_FATAL_FAILURE(EnterHomeSquare());
    client::GameSession& session = Session();
    client::PieManager& pie = *session.Services().pieMenu;
    constexpr client::AgentId kTug{1, 19};
    constexpr std::int32_t kSaltmarsh = 6;
    ASSERT_TRUE(pie.SelectObject(kTug, client::PieManager::kReplace));
    const auto entries = pie.Entries();
    const auto goTo = std::find_if(entries.begin(), entries.end(), [](const client::PieEntry& e) {
        return e.order == 0 && (e.mode & client::pie_mode::kIsland) != 0;
    });
    ASSERT_NE(goTo, entries.end());
    pie.Drawn().hitCode = static_cast<std::int32_t>(goTo - entries.begin());
    ASSERT_TRUE(pie.HandleInput(0, -1, client::AgentId{0, client::AgentId::kNone}));
    ASSERT_EQ(pie.ActiveMode() & client::pie_mode::kIsland, client::pie_mode::kIsland);
    Frame();

    // Where the map draws the island: the place its drawing reports it hovered.
    // The map draws an island as a square of 2 x size + 1 pixels, so a grid of
    // that pitch puts a point on it; a finer one only draws the menu more often.
    const client::Island* saltmarsh = session.Theatre()->GetIsland(kSaltmarsh);
    ASSERT_NE(saltmarsh, nullptr);
    const std::int32_t pitch = 2 * saltmarsh->SizeValue() + 1;
    std::optional<std::pair<std::int32_t, std::int32_t>> spot;
    for (std::int32_t y = 100; y < kHeight - 40 && !spot; y += pitch) {
        for (std::int32_t x = 216; x < 640 && !spot; x += pitch) {
            std::int32_t island = -1;
            client::AgentId agent{0, client::AgentId::kNone};
            std::int32_t help = 0;
            pie.Draw(x, y, island, agent, help);
            if (island == kSaltmarsh) {
                spot.emplace(x, y);
            }
        }
    }
    display->Flush2D();
    ASSERT_TRUE(spot) << "the range map shows the island";

    client::MirelUI& app = *application;
    window.MovePointer(spot->first, spot->second);
    app.UpdateInput();
    Frame();
    DisplayTestHarness::SaveTestPng(Frame(), "range_map_island_hovered");
    EXPECT_TRUE(pie.IsMouseOverMenu());
    EXPECT_EQ(session.Views().Pointer().hoveredIsland, kSaltmarsh);
    // The click as the application hands it to the session.
    EXPECT_TRUE(session.DispatchInput(0));
    // The order went (the test's world has no network to carry it).
    EXPECT_EQ(pie.LastExecutedEntry(), static_cast<std::int32_t>(goTo - entries.begin()));
    EXPECT_EQ(pie.ActiveEntry(), -1);
}

// The wheel flies the camera at what it looks at, and stops at that one's own
// size: well off the large home island, close by the small tug; the flight
// never goes below the ground.
TEST_F(DetailViewDisplayTest, TheWheelStopsShortOfEachTargetAtItsOwnSize) {
    ASSERT_NO_FATAL_FAILURE(EnterHomeSquare());
    client::GameSession& session = Session();
    client::ClientTheatre& theatre = *session.Theatre();
    client::SessionViews& views = session.Views();
    constexpr client::AgentId kTug{1, 19};
    const client::Island& home = *theatre.GetIsland(kHomeIsland);
    client::Agent* tug = theatre.FindAgent(kTug);
    ASSERT_NE(tug, nullptr);
    ASSERT_GT(home.GetRadius(), 0.0f) << "the island's mesh is loaded";
    ASSERT_GT(tug->GetMeshRadius(), 0.0f) << "the tug's mesh is loaded";
    ASSERT_GT(home.GetRadius(), 2.0f * tug->GetMeshRadius() * tug->Scale());
    const struct {
        const char* name;
        std::function<bool()> look;
        client::TheatrePosition at;
        float distance;
    } cases[] = {
        {"island_framed", [&] { return views.CameraToIsland(kHomeIsland); },
         [&] {
             client::TheatrePosition p;
             home.GetTheatrePosition(&p);
             return p;
         }(),
         0.9f * home.GetRadius()},
        {"ship_framed", [&] { return views.CameraToAgent(kTug); },
         [&] {
             client::TheatrePosition p;
             tug->GetTheatrePosition(&p);
             return p;
         }(),
         1.5f * tug->GetMeshRadius() * tug->Scale()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From afar, so that each request places the camera itself.
        display->SetCameraPosition(platform::D3DXVECTOR3(0.0f, 0.0f, -300.0f));
        ASSERT_TRUE(c.look());
        Frame();
        const platform::D3DXVECTOR3 target = theatre.SquareToWorld(c.at, views.DetailSquare());
        // Ten notches at once, then the glide runs out.
        EXPECT_TRUE(session.PointerInput(0, 0, 10, 0));
        for (int step = 0; step < 150; ++step) {
            application->Tick();
            platform::D3DXVECTOR3 eye;
            display->GetCameraPosition(eye);
            ASSERT_LT(eye.z, 0.0f) << "above the ground, step " << step;
        }
        const Picture picture = Frame();
        DisplayTestHarness::SaveTestPng(picture, c.name);
        platform::D3DXVECTOR3 eye;
        display->GetCameraPosition(eye);
        const platform::D3DXVECTOR3 off = eye - target;
        EXPECT_NEAR(std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z), c.distance, 0.5f);
        EXPECT_GT(testsupport::DrawnPixels(picture, kWidth / 4, kHeight / 4, 3 * kWidth / 4, 3 * kHeight / 4),
                  kWidth * kHeight / 20);
    }
}

}  // namespace
