// The island pop-up expanded over its close-up and the island details window,
// drawn for real on the GL backend and saved as PNGs.

#include <gtest/gtest.h>

#include <memory>

#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayMeshViewHost.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/windows/views/IslandCloseUpPanel.h"
#include "client/windows/views/IslandDetailsWindow.h"
#include "client/windows/views/IslandPopupController.h"
#include "client/windows/views/IslandPopupWindow.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "client/world/tests/SquareTestSupport.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;
using uidisplaytest::Channels;
using uidisplaytest::Rgb;

// Both tests hand this colour to DrawOverGround and then compare a pixel inside the window with
// one beside it. Its three low bytes add up to 32 + 48 + 64 = 144, and the tests compare such
// channel sums, so no exact frame colour has to be known.
constexpr std::uint32_t kGround = 0xFF203040u;

// Holds one surveyed island, number 4 of player 12, and a controller that is given only a view and
// a canvas. The objects point at one another by raw pointer or reference, so the order in SetUp
// and its reverse in TearDown both matter.
class IslandPopupDisplayTest : public uidisplaytest::ToolkitDisplayFixture {
protected:
    void SetUp() override {
        StartDisplay({"islandpopups.png", "ChatWindow.png", "UI.png", "OnlineStatus.png", "ui_factory.png"});
        // A fatal assertion inside StartDisplay only returns from that function. Without this
        // check SetUp would go on and use a display that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        // The shipped meshes and sky, so that the close-up shows the island's square.
        installation_ = std::make_unique<squaretest::SquareInstallation>(folder().path());
        std::int32_t errors = 0;
        EXPECT_TRUE(display->LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr, nullptr));
        // Takes the display as a raw pointer, so it has to be released before the base fixture
        // takes the display down.
        presentation_ = std::make_unique<client::DisplayAudioPresentation>(display.get(), nullptr, nullptr);
        client::WorldServices services;
        services.link = &link_;
        services.presentation = presentation_.get();
        services.display = display.get();
        services.base = folder().str();
        theatre = std::make_unique<client::ClientTheatre>(worldtest::SmallWorld(), services);
        ASSERT_TRUE(theatre->IsReady());
        // Survey stamps lie well after the clock's epoch.
        clock_.Advance(std::chrono::hours(24 * 400));
        // The same number 12 owns the island and the agent below, which gives the owner a name to
        // show.
        theatre->SetPlayerName(12, "Cinder League", false, false);
        client::IslandListRecord record;
        record.index = 4;
        record.owner = 12;
        record.name = "cinder holm";
        record.sizeValue = 4;
        record.islandType = squaretest::kIslandType;
        record.x = 100.0f;
        record.y = 50.0f;
        record.squareX = 1;
        record.squareY = 1;
        ASSERT_TRUE(theatre->CreateIslandFS(record));
        // Makes the island's square a known one; an island on a square not yet asked for gets a
        // different owner text.
        theatre->RequestGridSquare(1, 1);
        client::Island& island = *theatre->GetIsland(4);
        const float amounts[] = {640.0f, 210.0f, 1250.0f, 90.0f, 480.0f};
        // Fills indices 0 to 4 only. The pop-up has a sixth resource value, index 5, which stays
        // unset here.
        for (std::int32_t i = 0; i < 5; ++i) {
            island.SetResource(i, amounts[i]);
        }
        // Runs after the resources are set, because setting them stamps the survey with the
        // current time. Moving the stamp back by 2 * 86400 + 5 * 3600 = 190,800 seconds makes the
        // survey 2 days and 5 hours old.
        island.SetSurveyTime(island.SurveyTime() - (2 * 86400 + 5 * 3600));
        island.SetNotes("Deep harbour on the east side");
        // Stands in the island's own square, 30 units along x and 20 along y from its centre at
        // (100, 50).
        theatre->CreateLocalAgent(3, client::Agent::kFlagListed, client::AgentId{1, 10}, 12,
                                  client::TheatrePosition{130.0f, 70.0f, 0.0f, 1, 1},
                                  client::kIdentityQuaternion, 0);
        canvas_ = client::MakeDisplayCloseUpCanvas();
        client::IslandPopupParts parts;
        parts.view = &view_;
        parts.canvas = canvas_.get();
        // Keeps using the theatre, the view and the canvas after this call, so all three must
        // outlive the controller.
        controller_ = std::make_unique<client::IslandPopupController>(*theatre, parts);
    }
    // Releases users before what they use: the controller before its canvas and theatre, the
    // theatre before the presentation it was given, and that before the base class's display. The
    // installation folder goes last, after the base TearDown.
    void TearDown() override {
        controller_.reset();
        canvas_.reset();
        theatre.reset();
        presentation_.reset();
        ToolkitDisplayFixture::TearDown();
        installation_.reset();
    }

    std::unique_ptr<squaretest::SquareInstallation> installation_;
    worldtest::RecordingLink link_;
    std::unique_ptr<client::DisplayAudioPresentation> presentation_;
    std::unique_ptr<client::ClientTheatre> theatre;
    client::DisplayMeshViewHost view_;
    std::unique_ptr<client::CloseUpCanvas> canvas_;
    std::unique_ptr<client::IslandPopupController> controller_;
};

TEST_F(IslandPopupDisplayTest, AnExpandedPopupOverItsCloseUp) {
    // The map's camera orbits a target; the close-up borrows the camera and
    // must leave target, offset and eye as the map had them.
    client::Camera& camera = display->GetCamera();
    camera.SetTarget(platform::D3DXVECTOR3{200.0f, 100.0f, 0.0f});
    camera.SetPosition(platform::D3DXVECTOR3{200.0f, -300.0f, -400.0f});
    // A copy, since the reference above follows the live camera and would compare equal to itself
    // whatever the drawing did to it.
    const client::Camera before = camera;
    // The pop-up opens with its top left corner at the pointer, so the pixels read below are
    // counted from (80, 60).
    controller_->Hover(4, 80, 60);
    client::IslandPopupWindow& popup = *controller_->Popup();
    ASSERT_TRUE(popup.IsVisible());
    ASSERT_TRUE(popup.IsExpanded());
    const Picture picture = DrawOverGround(kGround);
    // Compares exactly, without a tolerance: the camera has to be put back to its former values,
    // and a small drift on each frame would otherwise go unnoticed.
    const auto same = [](const platform::D3DXVECTOR3& a, const platform::D3DXVECTOR3& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    };
    EXPECT_TRUE(same(camera.Target(), before.Target()));
    EXPECT_TRUE(same(camera.Offset(), before.Offset()));
    EXPECT_TRUE(same(camera.Eye(), before.Eye()));
    EXPECT_TRUE(same(camera.GetDirection(), before.GetDirection()));
    DisplayTestHarness::SaveTestPng(picture);
    // The frame is drawn over the ground; beside the window the ground shows.
    const Rgb frame = Channels(picture.At(80 + 2, 60 + 20));
    // The pop-up is 320 wide and covers x from 80 to 399, so x = 480 lies 80 pixels clear of its
    // right edge on the same row.
    const Rgb ground = Channels(picture.At(80 + 400, 60 + 20));
    EXPECT_NE(frame.r + frame.g + frame.b, ground.r + ground.g + ground.b);
}

TEST_F(IslandPopupDisplayTest, TheDetailsWindowWithRatingsAndNotes) {
    // The turning model borrows the map's camera too and leaves it as it was.
    client::Camera& camera = display->GetCamera();
    camera.SetTarget(platform::D3DXVECTOR3{200.0f, 100.0f, 0.0f});
    camera.SetPosition(platform::D3DXVECTOR3{200.0f, -300.0f, -400.0f});
    // Direction and target are copied before the window is opened and drawn, so that they hold the
    // map's values for the comparison afterwards.
    const platform::D3DXVECTOR3 direction = camera.GetDirection();
    const platform::D3DXVECTOR3 target = camera.Target();
    ASSERT_TRUE(controller_->ShowIslandDetails(4));
    client::IslandDetailsWindow& details = *controller_->Details();
    // A fixed place for the pixel checks. At 260 wide the window spans x from 300 to 559, so 320
    // falls inside it and 700 well outside.
    details.SetOffset(300, 100);
    const Picture picture = DrawOverGround(kGround);
    EXPECT_EQ(camera.GetDirection().x, direction.x);
    EXPECT_EQ(camera.GetDirection().y, direction.y);
    EXPECT_EQ(camera.GetDirection().z, direction.z);
    EXPECT_EQ(camera.Target().x, target.x);
    EXPECT_EQ(camera.Target().y, target.y);
    DisplayTestHarness::SaveTestPng(picture);
    const Rgb body = Channels(picture.At(300 + 20, 100 + 150));
    const Rgb ground = Channels(picture.At(300 + 400, 100 + 150));
    EXPECT_NE(body.r + body.g + body.b, ground.r + ground.g + ground.b);
}

}  // namespace
