// The menu's parameter panels through the GL device: the letter dial with a
// few letters and a hovered sector, and the route panel with its range map.
// Each frame is saved as a picture and checked where its parts must show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/orders/PieCanvas.h"
#include "client/orders/tests/PieTestSupport.h"
#include "client/scene/SceneSeams.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using client::AgentId;
using client::PieEntry;
using client::PieManager;
using testsupport::DisplayTestHarness;
using testsupport::DrawnPixels;
using testsupport::Picture;

constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
constexpr std::int32_t kOwn = 7;

// Sets up one scene for both tests: a DisplaySystem on the harness's device, a small world with
// one own ship selected, and three unowned islands. A failed ASSERT in SetUp keeps the test body
// from running, so the tests use the pointers without checking them again.
class PiePanelsDisplayTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    // The menu was given a raw pointer to the theatre, and the theatre one to the display, so each
    // goes before what it points to. Spelling the order out keeps it right even if the members are
    // rearranged.
    ~PiePanelsDisplayTest() override {
        pie_.reset();
        theatre_.reset();
        display_.reset();
    }

    void SetUp() override {
        client::DisplayEnvironment environment = Environment();
        environment.createDirect3D = DisplayTestHarness::Creator();
        environment.workingFolder = folder().str();
        environment.seams = &sceneSeams_;
        display_ = std::make_unique<client::DisplaySystem>(nullptr, true, kWidth, kHeight, 2, 2, false, false,
                                                           "sky.def", std::move(environment));
        ASSERT_FALSE(display_->NotInitialised()) << display_->FailureText();
        client::WorldServices services = world_.Services();
        services.display = display_.get();
        theatre_ = std::make_unique<client::ClientTheatre>(worldtest::SmallWorld(), services);
        ASSERT_TRUE(theatre_->IsReady());
        theatre_->RequestGridSquare(1, 1);
        pie_ = std::make_unique<PieManager>();
        pie_->Attach(theatre_.get(), &host_, kOwn);
        const AgentId cutter{3, 1};
        ASSERT_NE(
            theatre_->CreateLocalAgent(
                41,
                client::Agent::kFlagListed | client::Agent::kFlagMobile | client::Agent::kFlagClassCapacities,
                cutter, kOwn, client::TheatrePosition{0.0f, 0.0f, -10.0f, 1, 1}, {0, 0, 0, 1}, 0),
            nullptr);
        theatre_->FindAgent(cutter)->SetName("Wren");
        theatre_->FindAgent(cutter)->SetResource(4, 100.0f);
        // One island shares the ship's square 1,1 and the other two lie in neighbouring squares,
        // so the range map has to place islands across square borders.
        const struct {
            std::int32_t index, sx, sy;
            float x, y;
        } islands[] = {{10, 1, 1, 300.0f, 200.0f}, {11, 2, 1, 100.0f, -300.0f}, {12, 0, 2, -200.0f, 100.0f}};
        for (const auto& i : islands) {
            client::IslandListRecord record;
            record.index = i.index;
            record.owner = -1;
            record.name = "isle " + std::to_string(i.index);
            record.sizeValue = 5;
            record.x = i.x;
            record.y = i.y;
            record.squareX = i.sx;
            record.squareY = i.sy;
            ASSERT_TRUE(theatre_->CreateIslandFS(record));
        }
        pie_->SelectObject(cutter, PieManager::kReplace);
    }

    // Stands in for a click on the first row. The hit code is set to 0 by hand because no frame
    // has been drawn with the pointer there; the -1 values mean that neither an island nor an
    // agent was clicked.
    void Choose(const PieEntry& entry) {
        pie_->LoadEntries(std::span<const PieEntry>(&entry, 1));
        pie_->Drawn().hitCode = 0;
        pie_->HandleInput(0, -1, AgentId{0, -1});
    }

    // Draws one frame with the pointer at x, y and returns its picture. The scene checks are
    // EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
    Picture Frame(std::int32_t x, std::int32_t y) {
        EXPECT_TRUE(display_->BeginScene(0.5));
        client::DisplayPieCanvas canvas(*display_, nullptr, client::kNoResource);
        std::int32_t island = -1;
        AgentId agent{0, -1};
        std::int32_t help = 0;
        pie_->Draw(canvas, x, y, island, agent, help);
        // The 2D drawing has to reach the device before the capture, or the menu could be missing
        // from the picture.
        display_->Flush2D();
        Picture picture = DisplayTestHarness::Capture(*display_->Device());
        EXPECT_TRUE(display_->EndScene());
        return picture;
    }

    pietest::EnglishTexts texts_;
    worldtest::WorldFolder world_{pietest::PieClasses()};
    client::SceneSeams sceneSeams_;
    std::unique_ptr<client::DisplaySystem> display_;
    std::unique_ptr<client::ClientTheatre> theatre_;
    pietest::RecordingHost host_;
    std::unique_ptr<PieManager> pie_;
};

TEST_F(PiePanelsDisplayTest, TheLetterDialOpenWithLettersAndAHoveredSector) {
    Choose(PieEntry{712, 1, 20, 0, 0x20, 0});
    for (std::int32_t key : {0, 2, 4}) {
        // With no row or button hit, the input goes to the dial, where keys 0, 2 and 4 add a, c
        // and e.
        pie_->Drawn().hitCode = -1;
        pie_->Drawn().dialKey = key;
        pie_->HandleInput(0, -1, AgentId{0, -1});
    }
    // A sector opens every two steps, so all 16 need 32 steps; 40 leaves the dial fully open.
    host_.steps += 40;
    const std::int32_t top = pie_->SingleObjectPanelHeight(AgentId{3, 1}) + 21;
    const std::int32_t cx = 209 + 108;
    const std::int32_t cy = top + 18 + 108;
    // The point 63 right and 10 down lies about 99 degrees clockwise from straight up. At 22.5
    // degrees a sector that is sector 4.
    const Picture picture = Frame(cx + 63, cy + 10);
    DisplayTestHarness::SaveTestPng(picture, "pie_letter_dial");
    EXPECT_EQ(pie_->Drawn().dialKey, 4);
    ASSERT_EQ(pie_->Code(), "ace");
    // The limits are loose lower bounds. This box holds about 208 * 208 = 43264 pixels, so under a
    // quarter must be drawn; the button's box holds about 92 * 13 = 1196, of which half must be.
    EXPECT_GT(DrawnPixels(picture, cx - 104, cy - 104, cx + 104, cy + 104), 10000) << "the sectors";
    EXPECT_GT(DrawnPixels(picture, cx - 46, cy - 15, cx + 46, cy - 2), 600) << "the take-back button";
    EXPECT_GT(DrawnPixels(picture, cx - 60, cy + 99, cx + 60, cy + 119), 200)
        << "the letters and their squares";
}

TEST_F(PiePanelsDisplayTest, TheRoutePanelWithItsRangeMap) {
    Choose(PieEntry{674, 1, 36, 0, 0x200, 0});
    for (std::int32_t island : {10, 11}) {
        // The hit code is cleared so that the click counts for the island and adds a leg, not for
        // the row chosen before.
        pie_->Drawn().hitCode = -1;
        pie_->HandleInput(0, island, AgentId{0, -1});
    }
    ASSERT_EQ(pie_->Route().legCount, 2);
    const std::int32_t top = pie_->SingleObjectPanelHeight(AgentId{3, 1}) + 21;
    const Picture picture = Frame(280, top + 150);
    DisplayTestHarness::SaveTestPng(picture, "pie_route_panel");
    // The map is a square of 400, made smaller when the view is too low: 768 - 13 - 34 leaves 721
    // - top, so it shrinks once top passes 321.
    const std::int32_t size = std::min(400, kHeight - (top + 13) - 34);
    EXPECT_GT(DrawnPixels(picture, 360, top + 30, 360 + size, top + 30 + size), size * size / 4) << "the map";
    EXPECT_GT(DrawnPixels(picture, 221, top + 14, 357, top + 200), 4000) << "the leg's side area";
}

}  // namespace
