// The world views through the GL device: the status map with a hovered
// island and its square, the detail view with labels, the scanner and the
// follow caption, the overview map with its events and a range map with a route. Each frame is
// saved as a picture and checked where its parts must show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/scene/SceneSeams.h"
#include "client/world/ClientTheatre.h"
#include "client/world/FollowCaption.h"
#include "client/world/tests/SquareTestSupport.h"
#include "core/LanguageDatabase.h"
#include "tests/support/TempDir.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::DrawnPixels;
using testsupport::Picture;

// Draws the world views through a real display and judges the result by counting pixels in fixed
// rectangles of a 640 x 480 picture. SetUp builds a chain in which the theatre uses the
// presentation and the display, and the presentation uses the display; the destructor takes it
// down from the other end. Populate then gives all tests the same islands, objects and events. A
// test points the camera, draws inside Frame, and reads the captured picture along with the values
// the draw call wrote back. The pixel counts are lower bounds, apart from the zoomed range map,
// whose surroundings must stay empty.
constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
// SetUp copies these into the test's folder before the display and the theatre are made, so that
// they are there when either loads its pictures.
constexpr const char* kViewTextures[] = {"scanner.png", "empire_compass.png", "empire_highlight_object.png",
                                         "gravity_well_effect1.jpg", "gravity_well_effect2.jpg"};

class WorldViewsDisplayTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    WorldViewsDisplayTest() : installation_(folder().path()) {}
    // The theatre holds plain pointers to the presentation and the display, so it goes first. The
    // resets are written out because members would otherwise outlive this body, and the language
    // database must not be destroyed while they still stand. After a SetUp that stopped early some
    // pointers are null, and resetting those does nothing.
    ~WorldViewsDisplayTest() override {
        theatre_.reset();
        presentation_.reset();
        display_.reset();
        core::DestroyLanguageDatabase();
    }

    void SetUp() override {
        CopyShippedTextures(kViewTextures);
        // The pictures show the texts a player reads: the event kinds, the owners, the list's header.
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
        // The environment is moved into the display below, so all its fields have to be set before
        // that call.
        client::DisplayEnvironment environment = Environment();
        environment.createDirect3D = DisplayTestHarness::Creator();
        environment.workingFolder = folder().str();
        environment.seams = &sceneSeams_;
        display_ = std::make_unique<client::DisplaySystem>(nullptr, true, kWidth, kHeight, 2, 2, false, false,
                                                           "sky.def", std::move(environment));
        ASSERT_FALSE(display_->NotInitialised()) << display_->FailureText();
        std::int32_t errors = 0;
        ASSERT_TRUE(display_->LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr, nullptr));
        presentation_ = std::make_unique<client::DisplayAudioPresentation>(display_.get(), nullptr, nullptr);
        client::WorldServices services;
        services.presentation = presentation_.get();
        services.display = display_.get();
        services.base = folder().str();
        // The theatre is made last because its services carry pointers to the display and the
        // presentation.
        theatre_ = std::make_unique<client::ClientTheatre>(worldtest::SmallWorld(), services);
        ASSERT_TRUE(theatre_->IsReady());
        Populate();
    }

    void Populate() {
        // Names as the server's answers would have given them.
        theatre_->SetPlayerName(7, "Tidewright", false, false);
        theatre_->SetPlayerName(12, "Cinder League", false, false);
        // Four islands in four squares with four owners: the two named players, -1 and 0. Island 0
        // lies at the middle of square (1, 1), where the status map test rests its pointer.
        const struct {
            std::int32_t index, owner, sx, sy;
            float x, y;
            const char* name;
        } islands[] = {{0, 7, 1, 1, 0, 0, "greenholm"},
                       {1, 12, 2, 1, 100, 200, "cinder"},
                       {2, -1, 0, 2, -200, 0, "saltmarsh"},
                       {3, 0, 3, 0, 0, -100, "wildreach"}};
        for (const auto& i : islands) {
            client::IslandListRecord record;
            record.index = i.index;
            record.owner = i.owner;
            record.name = i.name;
            record.sizeValue = 5;
            record.islandType = squaretest::kIslandType;
            record.x = i.x;
            record.y = i.y;
            record.squareX = i.sx;
            record.squareY = i.sy;
            ASSERT_TRUE(theatre_->CreateIslandFS(record));
        }
        // Twelve objects in four columns and three rows of square (1, 1), 30 apart, with ids {1,
        // 10} to {1, 21}. For i = 6, x is 2 * 30 - 45 = 15 and y is 1 * 30 - 60 = -30; the class
        // is 2 and, as 6 divides by 3, the owner is 12. Owner 12 gets four of them and owner 7 the
        // other eight.
        for (std::int32_t i = 0; i < 12; ++i) {
            const float x = static_cast<float>(i % 4) * 30.0f - 45.0f;
            const float y = static_cast<float>(i / 4) * 30.0f - 60.0f;
            theatre_->CreateLocalAgent(2 + (i & 1), client::Agent::kFlagListed | client::Agent::kFlagMobile,
                                       client::AgentId{1, 10 + i}, i % 3 == 0 ? 12 : 7,
                                       client::TheatrePosition{x, y, 0.0f, 1, 1}, client::kIdentityQuaternion,
                                       0);
        }
        // Both events happen in square (2, 1), where island 1 stands.
        const client::TheatrePosition place{0, 0, 0, 2, 1};
        theatre_->ReportEvent(0, &place, nullptr, 1, 0, -1, 0);
        theatre_->ReportEvent(1, &place, nullptr, 1, 0, -1, 0);
    }

    // Runs one whole frame around the given drawing. The 2D queue is flushed before the capture,
    // or texts and panels would be absent from the picture, and the capture is taken before the
    // scene ends. An ASSERT that fails inside the drawing leaves just that lambda, so the scene is
    // still closed.
    Picture Frame(const std::function<void()>& draw) {
        EXPECT_TRUE(display_->BeginScene(0.5));
        draw();
        display_->Flush2D();
        Picture picture = DisplayTestHarness::Capture(*display_->Device());
        EXPECT_TRUE(display_->EndScene());
        return picture;
    }

    // Built from the folder of the DisplayFixture base, which exists by then because bases are
    // constructed before members.
    squaretest::SquareInstallation installation_;
    // The display is given a pointer to this, so it is declared before the display and outlives
    // it.
    client::SceneSeams sceneSeams_;
    std::unique_ptr<client::DisplaySystem> display_;
    std::unique_ptr<client::DisplayAudioPresentation> presentation_;
    std::unique_ptr<client::ClientTheatre> theatre_;
};

TEST_F(WorldViewsDisplayTest, TheStatusMapShowsItsRingIslandsAndTheHoveredSquare) {
    // The camera must be in place, and the tick and the frustum update done, before a point is
    // projected; otherwise the pointer position would belong to another view.
    display_->SetCameraPosition(platform::D3DXVECTOR3(0.0f, -40.0f, -160.0f));
    display_->FaceCameraTowards(platform::D3DXVECTOR3(0.0f, 0.0f, 0.0f), false);
    display_->Tick();
    display_->UpdateViewFrustum();
    // The first island's point on the screen: the pointer rests there.
    client::TheatrePosition at;
    ASSERT_TRUE(theatre_->GetIsland(0)->GetTheatrePosition(&at));
    platform::D3DXVECTOR3 point = client::StatusMapPoint(theatre_->MapDrawingValues().data(), at);
    // The projection overwrites the point: before this call it holds map coordinates, after it
    // screen pixels.
    ASSERT_TRUE(display_->ProjectToScreen(point));
    const auto px = static_cast<std::int32_t>(point.x);
    const auto py = static_cast<std::int32_t>(point.y);
    // The picks are passed by reference and start at the values for nothing, so a result of 0 for
    // the island can only come from the draw call.
    std::int32_t island = -1;
    client::AgentId object{0, client::AgentId::kNone};
    std::int32_t marker = -1;
    std::int32_t event = -1;
    const client::ClassListDisplayMode mode{0, -1, -1, 0, 0, 0};
    const Picture picture = Frame([&] {
        // The object is passed twice, once to be written as the pick and once as an input, and is
        // none at the start in both roles.
        theatre_->DrawTheatreMap(px, py, island, object, client::ClientTheatre::kMapEvents, nullptr, marker,
                                 kHeight - 40, object, -1, event, mode);
    });
    DisplayTestHarness::SaveTestPng(picture, "world_status_map");
    EXPECT_EQ(island, 0);
    EXPECT_TRUE(object.IsNone()) << "the island wins over the objects around it";
    // A tenth of the screen is 30,720 pixels.
    EXPECT_GT(DrawnPixels(picture, 0, 0, kWidth, kHeight), kWidth * kHeight / 10);
    // The square listing box in the top-right corner.
    EXPECT_GT(DrawnPixels(picture, kWidth - 226, 30, kWidth - 27, 119), 10000);
}

TEST_F(WorldViewsDisplayTest, TheDetailViewShowsLabelsGravityWellsAndTheScanner) {
    ASSERT_TRUE(theatre_->GravityWellsShown()) << "both pictures of the wells load";
    // The scanner has to be made before the view is drawn, or the check of the top-right corner
    // would find no face there.
    theatre_->CreateScanner();
    display_->SetCameraPosition(platform::D3DXVECTOR3(0.0f, -200.0f, -80.0f));
    display_->FaceCameraTowards(platform::D3DXVECTOR3(0.0f, 0.0f, 0.0f), false);
    display_->Tick();
    display_->UpdateViewFrustum();
    std::int32_t island = -1;
    client::AgentId object{0, client::AgentId::kNone};
    std::int32_t scannerIsland = -1;
    client::AgentId scannerObject{0, client::AgentId::kNone};
    // The camera follows a boat: its caption under the scanner, with the frames at their brightest.
    client::Agent* boat = theatre_->FindAgent(client::AgentId{1, 11});
    ASSERT_NE(boat, nullptr);
    boat->SetName("harbour skiff");
    // The test puts the caption together itself and hands it to DrawFollowCaption, so the pixels
    // checked below do not depend on how a followed object's name is turned into a caption.
    const std::string caption = core::getANSIString(1, 1281) + std::string(" Harbour skiff");
    // A pointer at (-1, -1) lies outside the screen, so the view picks nothing and the caption
    // reports no hover. The caption is drawn after the view and so lies over it.
    const Picture picture = Frame([&] {
        ASSERT_TRUE(theatre_->DrawDetailView(squaretest::kSquare, -1, -1, island, object, &scannerIsland,
                                             &scannerObject, 0, nullptr, true, 0));
        EXPECT_FALSE(client::DrawFollowCaption(*display_, kWidth, caption, true, 0xff, -1, -1));
    });
    DisplayTestHarness::SaveTestPng(picture, "world_detail_view");
    EXPECT_GE(theatre_->Labels().size(), 13u) << "the square's island, its neighbour and the twelve objects";
    // The scanner's face in the top-right corner.
    EXPECT_GT(DrawnPixels(picture, kWidth - 206, 17, kWidth - 25, 196), 5000);
    // The caption in green inside its box, and the lamp beside it.
    EXPECT_GT(testsupport::PixelsNear(picture, kWidth - 180, 198, kWidth - 40, 210, 0xFF00FF00u, 100), 20);
    EXPECT_GT(DrawnPixels(picture, kWidth - 199, 200, kWidth - 191, 209), 20) << "the lamp";
    // A strip one pixel high and 145 wide, so the box's edge alone has to supply the 40 pixels.
    EXPECT_GT(DrawnPixels(picture, kWidth - 183, 196, kWidth - 38, 197), 40) << "the box's top edge";
    // The pointer on the caption lights it while the camera follows, and only then.
    Frame([&] {
        // The box takes the pointer at x 460 but no longer at x 600, so its right edge is
        // exclusive. The last call points well inside it and still gets false, because the camera
        // is not following.
        EXPECT_TRUE(client::DrawFollowCaption(*display_, kWidth, caption, true, 0xff, kWidth - 180, 198));
        EXPECT_FALSE(client::DrawFollowCaption(*display_, kWidth, caption, true, 0xff, kWidth - 40, 198));
        EXPECT_FALSE(client::DrawFollowCaption(*display_, kWidth, caption, false, 0, kWidth - 100, 200));
    });
}

// While the scanner's shown byte is clear (the hunting mode holds the world,
// or the player hid the interface) the square is drawn without the scanner.
TEST_F(WorldViewsDisplayTest, TheSquareLeavesOutTheScannerWhileItsByteIsClear) {
    theatre_->CreateScanner();
    display_->SetCameraPosition(platform::D3DXVECTOR3(0.0f, -200.0f, -80.0f));
    display_->FaceCameraTowards(platform::D3DXVECTOR3(0.0f, 0.0f, 0.0f), false);
    display_->Tick();
    display_->UpdateViewFrustum();
    // Both pictures come from this one lambda with the same camera, pointer and options, so the
    // scanner's byte is the one setting that differs between them.
    const auto drawn = [&] {
        std::int32_t island = -1;
        client::AgentId object{0, client::AgentId::kNone};
        return Frame([&] {
            ASSERT_TRUE(theatre_->DrawDetailView(squaretest::kSquare, kWidth / 2, kHeight / 2, island, object,
                                                 nullptr, nullptr, 1023, nullptr, true,
                                                 client::ClientTheatre::kDetailNoPointerHighlight |
                                                     client::ClientTheatre::kDetailPickWithoutCursor |
                                                     client::ClientTheatre::kDetailNoLabels));
        });
    };
    const auto scannerFace = [](const Picture& picture) {
        return DrawnPixels(picture, kWidth - 206, 17, kWidth - 25, 196);
    };
    theatre_->SetScannerShown(false);
    const Picture hunting = drawn();
    DisplayTestHarness::SaveTestPng(hunting, "world_hunting_square");
    theatre_->SetScannerShown(true);
    const Picture detail = drawn();
    // The difference is compared because the square itself may also draw in that corner: the
    // hunting picture gives the background count and the scanner has to add more than 5000 to it.
    EXPECT_GT(scannerFace(detail) - scannerFace(hunting), 5000) << "the scanner's face is left out";
}

TEST_F(WorldViewsDisplayTest, TheOverviewMapAndItsEvents) {
    std::int32_t event = -1;
    const Picture picture =
        Frame([&] { theatre_->DrawOverviewMap(0, 0, 120, 120, 100, 20, 600, 300, event); });
    DisplayTestHarness::SaveTestPng(picture, "world_overview_map");
    // No event lies under the pointer, so the value set before the call has to come back.
    EXPECT_EQ(event, -1);
    // The event panel and the islands.
    EXPECT_GT(DrawnPixels(picture, 420, 20, 596, 317), 30000);
    EXPECT_GT(DrawnPixels(picture, 20, 20, 220, 220), 100);
}

// The map is drawn at (100, 50) with a size of 300 x 300, which is the rectangle counted at the
// end.
TEST_F(WorldViewsDisplayTest, ARangeMapWithARoute) {
    client::RangeMapOptions options;
    options.flags = client::RangeMapOptions::kGivenRange | client::RangeMapOptions::kRoute |
                    client::RangeMapOptions::kNumberStops | client::RangeMapOptions::kHeading;
    options.range = 15000.0f;
    // The stops are island indices: the route leads to island 1 and then to island 2.
    options.route[0] = 1;
    options.route[1] = 2;
    client::RangeMapResult result;
    const Picture picture = Frame([&] {
        ASSERT_TRUE(theatre_->DrawRangeMap(300, 100, 100, 50, client::AgentId{1, 10}, 300, 300, result,
                                           options, nullptr));
    });
    DisplayTestHarness::SaveTestPng(picture, "world_range_map");
    EXPECT_GT(DrawnPixels(picture, 100, 50, 400, 350), 20000);
}

// Zoomed in on a long range, the range circle is far larger than the squares
// shown: it is drawn on the map and not over what lies round it.
TEST_F(WorldViewsDisplayTest, AZoomedRangeMapKeepsItsRangeCircleOnTheMap) {
    client::RangeMapOptions options;
    options.flags = client::RangeMapOptions::kGivenRange;
    options.range = 60000.0f;
    // A zoom of 0 is the closest view, which is what makes the circle of 60000 larger than the
    // map.
    options.zoom = 0.0f;
    client::RangeMapResult result;
    const Picture picture = Frame([&] {
        ASSERT_TRUE(theatre_->DrawRangeMap(-1, -1, 200, 100, client::AgentId{1, 10}, 210, 210, result,
                                           options, nullptr));
    });
    DisplayTestHarness::SaveTestPng(picture, "world_range_map_zoomed");
    // The check is meaningful only for a map that can be zoomed at all, so the test stops here
    // when the result says otherwise.
    ASSERT_EQ(result.zoomable, 1);
    EXPECT_GT(DrawnPixels(picture, 200, 100, 410, 310), 20000);
    // Round the map: nothing.
    EXPECT_EQ(DrawnPixels(picture, 0, 0, kWidth, 95), 0);
    EXPECT_EQ(DrawnPixels(picture, 0, 0, 195, kHeight), 0);
    EXPECT_EQ(DrawnPixels(picture, 415, 0, kWidth, kHeight), 0);
    EXPECT_EQ(DrawnPixels(picture, 0, 315, kWidth, kHeight), 0);
}

}  // namespace
