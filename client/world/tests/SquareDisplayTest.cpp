// A square of the detail view through the GL device and the shipped meshes:
// the island with its furniture, a selected boat with its marker, and two
// carts joined by a link. The frame is saved as a picture, and the boat is
// picked under its own screen point.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/scene/SceneSeams.h"
#include "client/world/tests/SquareTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;

constexpr std::int32_t kWidth = 480;
constexpr std::int32_t kHeight = 360;

using testsupport::DrawnPixels;

class SquareDisplayTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    SquareDisplayTest() : installation_(folder().path()) {}
    ~SquareDisplayTest() override {
        scene_.reset();
        display_.reset();
    }

    void SetUp() override {
        client::DisplayEnvironment environment = Environment();
        environment.createDirect3D = DisplayTestHarness::Creator();
        environment.workingFolder = folder().str();
        environment.seams = &sceneSeams_;
        display_ = std::make_unique<client::DisplaySystem>(nullptr, true, kWidth, kHeight, 2, 2, false, false,
                                                           "sky.def", std::move(environment));
        ASSERT_FALSE(display_->NotInitialised()) << display_->FailureCode() << " " << display_->FailureText();
        std::int32_t errors = 0;
        ASSERT_TRUE(display_->LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr, nullptr));
        scene_ = std::make_unique<squaretest::SquareScene>(display_.get(), folder().str());
        ASSERT_TRUE(scene_->theatre->IsReady());
        ASSERT_TRUE(scene_->Populate());
        scene_->PlaceCamera();
    }

    squaretest::SquareInstallation installation_;
    client::SceneSeams sceneSeams_;
    std::unique_ptr<client::DisplaySystem> display_;
    std::unique_ptr<squaretest::SquareScene> scene_;
};

TEST_F(SquareDisplayTest, TheSquareShowsItsIslandFurnitureAndAgents) {
    client::Island* island = scene_->theatre->GetIsland(squaretest::kIsland);
    ASSERT_NE(island, nullptr);
    EXPECT_EQ(island->FurnitureCount(), 9);

    std::optional<client::ClientTheatre::SquarePick> pick;
    ASSERT_TRUE(scene_->Frame(-1.0f, 0.0f, &pick));
    const Picture picture = DisplayTestHarness::Capture(*display_->Device());
    DisplayTestHarness::SaveTestPng(picture, "square");
    EXPECT_FALSE(pick.has_value());
    // The island fills the middle; the boat sits in the lower right.
    EXPECT_GT(DrawnPixels(picture, kWidth / 4, kHeight / 4, 3 * kWidth / 4, 3 * kHeight / 4),
              kWidth * kHeight / 10);
    EXPECT_GT(DrawnPixels(picture, kWidth / 2, kHeight / 2, kWidth, kHeight), 500);

    // Every drawn agent is in view; the boat is picked under its own screen point.
    client::Agent* boat = scene_->theatre->FindAgent(scene_->boat);
    ASSERT_NE(boat, nullptr);
    EXPECT_TRUE(boat->InView());
    platform::D3DXVECTOR3 point = boat->GetMeshCentre();
    ASSERT_TRUE(display_->ProjectToScreen(point));
    ASSERT_TRUE(scene_->Frame(point.x, point.y, &pick));
    ASSERT_TRUE(pick.has_value());
    EXPECT_TRUE(pick->isAgent);
    EXPECT_EQ(pick->agent, scene_->boat);

    // Under the island's middle, away from the agents, the island is picked.
    platform::D3DXVECTOR3 middle(0.0f, 12.0f, -1.5f);
    ASSERT_TRUE(display_->ProjectToScreen(middle));
    ASSERT_TRUE(scene_->Frame(middle.x, middle.y, &pick));
    ASSERT_TRUE(pick.has_value());
    EXPECT_FALSE(pick->isAgent);
    EXPECT_EQ(pick->island, squaretest::kIsland);
}

}  // namespace
