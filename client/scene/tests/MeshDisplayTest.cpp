// The shipped mesh library drawn on the GL device: buildings and vehicles at
// their levels, a billboard tree, the bump-mapped wall, the sky bodies and
// two walking figures in different states. Each frame is saved as a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/scene/AnimMeshManager.h"
#include "client/scene/MeshManager.h"
#include "client/scene/SceneSeams.h"
#include "platform/gfx/Math.h"
#include "tests/support/TempDir.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using namespace platform;
using client::DisplaySystem;
using testsupport::DisplayTestHarness;
using testsupport::Picture;

// The display is created at this size, and the tests divide the captured picture by the same
// numbers.
constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 240;

using testsupport::DrawnPixels;

class MeshDisplayTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    // Remembers the old working folder before changing it. The assets are copied into the test's
    // own folder, which becomes the current one, so that relative paths such as the one in SetUp
    // resolve there.
    MeshDisplayTest() : previous_(std::filesystem::current_path()) {
        std::filesystem::copy(
            testsupport::SourceDir() / "assets", folder() / "Assets",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(folder().str());
    }
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    ~MeshDisplayTest() override { std::filesystem::current_path(previous_); }

    // A fatal failure here makes gtest skip the test body, so the tests can use display_ without
    // checking it.
    void SetUp() override {
        client::DisplayEnvironment environment = Environment();
        environment.createDirect3D = DisplayTestHarness::Creator();
        environment.workingFolder = folder().str();
        environment.seams = &sceneSeams_;
        // The environment is moved into the display, so its fields have to be filled in before
        // this line.
        display_ = std::make_unique<DisplaySystem>(nullptr, true, kWidth, kHeight, 2, 2, false, false,
                                                   "sky.def", std::move(environment));
        ASSERT_FALSE(display_->NotInitialised()) << display_->FailureCode() << " " << display_->FailureText();
        std::int32_t errors = 0;
        ASSERT_TRUE(display_->LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr, nullptr));
        // The eye above the ground looking along +y and a little down.
        display_->SetCameraPosition(D3DXVECTOR3(0.0f, -30.0f, -8.0f));
        // Up is -z: the eye at height 8 looks at a point 30 units ahead and 5 lower.
        display_->FaceCameraTowards(D3DXVECTOR3(0.0f, 0.0f, -3.0f), false);
        display_->Tick();
    }

    // Draws one complete frame and returns its pixels. The frustum is updated after the camera is
    // set and before draw runs, and the capture waits until EndScene has finished the frame. The
    // checks are EXPECTs because a function returning a Picture cannot use ASSERT.
    Picture Frame(const std::function<void(DisplaySystem&)>& draw, const std::string& name) {
        EXPECT_TRUE(display_->BeginScene(0.5));
        display_->UpdateViewFrustum();
        draw(*display_);
        EXPECT_TRUE(display_->EndScene());
        Picture picture = DisplayTestHarness::Capture(*display_->Device());
        DisplayTestHarness::SaveTestPng(picture, name);
        return picture;
    }
    // Puts the mesh on the ground plane z = 0 and passes on RenderMesh's result, so the caller
    // decides whether a refusal fails the test.
    bool Place(DisplaySystem& display, std::int32_t id, float x, float y, float angle = 0.6f,
               float scale = 1.0f) {
        return display.RenderMesh(id, D3DXVECTOR3(x, y, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f), angle, scale,
                                  0);
    }

    std::filesystem::path previous_;
    // Declared before display_, which receives its address, so it is destroyed after the display.
    client::SceneSeams sceneSeams_;
    std::unique_ptr<DisplaySystem> display_;
};

TEST_F(MeshDisplayTest, TheLibraryDrawsItsMeshes) {
    const Picture picture = Frame(
        [&](DisplaySystem& display) {
            // The camera looks along +y, so negative x falls on the left of the picture and
            // positive x on the right. The positions are spread to give each third something to
            // show.
            EXPECT_TRUE(Place(display, 0, -12.0f, 6.0f));   // hut
            EXPECT_TRUE(Place(display, 1, 12.0f, 12.0f));   // tower
            EXPECT_TRUE(Place(display, 2, -4.0f, -10.0f));  // cart
            EXPECT_TRUE(Place(display, 3, 6.0f, -8.0f));    // boat
            EXPECT_TRUE(Place(display, 4, 0.0f, 4.0f));     // billboard pine
            EXPECT_TRUE(Place(display, 5, -2.0f, 20.0f, 0.0f));
            EXPECT_TRUE(Place(display, 6, -14.0f, 20.0f, 0.0f, 3.0f));
            EXPECT_TRUE(Place(display, 7, 14.0f, 0.0f, 0.0f, 1.5f));
            EXPECT_TRUE(Place(display, 79, 4.0f, -16.0f));
        },
        "library");
    // Something drew in each third of the picture.
    EXPECT_GT(DrawnPixels(picture, 0, 0, kWidth / 3, kHeight), 200);
    // With a width of 320 the thirds meet at columns 106 and 213.
    EXPECT_GT(DrawnPixels(picture, kWidth / 3, 0, 2 * kWidth / 3, kHeight), 200);
    EXPECT_GT(DrawnPixels(picture, 2 * kWidth / 3, 0, kWidth, kHeight), 200);
}

TEST_F(MeshDisplayTest, DetailLevelsAndTheBillboardFollowTheCamera) {
    // The hut near and far, the pine seen from two sides.
    const Picture near = Frame([&](DisplaySystem& display) { Place(display, 0, 0.0f, -10.0f); }, "hut-near");
    const Picture far = Frame([&](DisplaySystem& display) { Place(display, 0, 0.0f, 400.0f); }, "hut-far");
    EXPECT_GT(DrawnPixels(near, 0, 0, kWidth, kHeight), DrawnPixels(far, 0, 0, kWidth, kHeight));
    // LevelFor is reached through the concrete manager, so the cast must succeed before the level
    // chosen for a distance of 500 can be checked.
    auto* meshes = dynamic_cast<client::MeshManager*>(display_->Meshes());
    ASSERT_NE(meshes, nullptr);
    EXPECT_EQ(meshes->Entry(0)->LevelFor(500.0f), 2);
    const Picture tree = Frame([&](DisplaySystem& display) { Place(display, 4, 0.0f, 0.0f, 1.3f); }, "pine");
    EXPECT_GT(DrawnPixels(tree, kWidth / 3, 0, 2 * kWidth / 3, kHeight), 300);
}

// Draws one mesh twice per frame under instance numbers 1 and 2, and checks that each keeps a
// movement state of its own.
TEST_F(MeshDisplayTest, TwoFiguresWalkAndStand) {
    D3DXMATRIX standing;
    D3DXMatrixTranslation(&standing, -3.0f, 0.0f, 0.0f);
    D3DXMATRIX jogging;
    D3DXMatrixTranslation(&jogging, 3.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 still(0.0f, 0.0f, 0.0f);
    // The two calls differ in velocity as well as place: zero leads to state 1 and 9 units along y
    // to state 6.
    const D3DXVECTOR3 fast(0.0f, 9.0f, 0.0f);
    Picture picture;
    for (int frame = 0; frame < 4; ++frame) {
        // Moves the test clock before each frame, 480 ms over the four, so the figures are drawn
        // at different times.
        clock_.AdvanceMs(120);
        picture = Frame(
            [&](DisplaySystem& display) {
                EXPECT_TRUE(display.RenderAnimatedMesh(-2, standing, &still, 0, 0, 3.0f, 1));
                EXPECT_TRUE(display.RenderAnimatedMesh(-2, jogging, &fast, 0, 0, 3.0f, 2));
            },
            frame == 3 ? "figures" : "");
    }
    auto* figures = dynamic_cast<client::AnimMeshManager*>(display_->AnimatedMeshes());
    ASSERT_NE(figures, nullptr);
    // The mesh drawn as -2 is looked up here as 2. The pointer is checked first because the next
    // lines use it.
    ASSERT_NE(figures->Instance(2, 1), nullptr);
    EXPECT_EQ(figures->Instance(2, 1)->MoveState(), 1);
    EXPECT_EQ(figures->Instance(2, 2)->MoveState(), 6);
    // The figures stand at x = -3 and x = 3, one on each side of the middle column 160, so each
    // half must show one.
    EXPECT_GT(DrawnPixels(picture, 0, 0, kWidth / 2, kHeight), 100);
    EXPECT_GT(DrawnPixels(picture, kWidth / 2, 0, kWidth, kHeight), 100);
}

}  // namespace
