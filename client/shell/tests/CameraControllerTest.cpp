// The camera controller's keys, drags, wheel and screen-edge pushes on the
// display's camera (recording backend).
#include <gtest/gtest.h>

#include <cmath>

#include "client/display/tests/DisplayTestSupport.h"
#include "client/shell/CameraController.h"

namespace {

using client::CameraController;
using platform::D3DXVECTOR3;

float Moved(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST(CameraScaleTest, DragScaleIsOneOverAFifthOfTheScreenWidth) {
    const struct {
        std::int32_t width;
        float scale;
    } cases[] = {{1024, 1.0f / 204.0f}, {1280, 1.0f / 256.0f}, {5, 1.0f}, {4, 0.0f}, {0, 0.0f}, {-20, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CameraController::DragScale(c.width), c.scale) << c.width;
    }
}

class CameraControllerTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    void SetUp() override {
        display = Make(true, 1024, 768);
        ASSERT_NE(display, nullptr);
        Level();
    }
    // Level at the origin's height, looking along +y, still.
    void Level() {
        display->ResetCamera();
        display->LookAt({0.0f, 0.0f, -100.0f}, {0.0f, 1.0f, 0.0f});
        Camera().Update();
    }
    client::Camera& Camera() { return display->GetCamera(); }
    D3DXVECTOR3 Velocity() { return Camera().Velocity(); }

    std::unique_ptr<client::DisplaySystem> display;
    CameraController controller;
};

// Moves and speeds go into the camera's velocity, turns into its turn rates.
TEST_F(CameraControllerTest, KeyCommandsMoveOrSpeedTheCameraAndShiftTurnsInstead) {
    const struct {
        std::int32_t command;
        bool shift;
        bool handled;
        bool moves;
        float forward;  // sign of the change of the forward velocity
    } cases[] = {
        {1, false, true, true, 1.0f},    {1, true, true, false, 0.0f},   {2, false, true, true, -1.0f},
        {4, false, true, true, 0.0f},    {13, false, true, true, 1.0f},  {23, true, true, true, -1.0f},
        {9, false, true, true, 0.0f},    {15, false, true, false, 0.0f}, {5, false, false, false, 0.0f},
        {24, false, false, false, 0.0f},
    };
    for (const auto& c : cases) {
        Level();
        const D3DXVECTOR3 before = Velocity();
        EXPECT_EQ(controller.HandleKeyCommand(c.command, false, c.shift, true, true), c.handled) << c.command;
        EXPECT_EQ(Moved(Velocity(), before) > 1e-6f, c.moves) << c.command;
        const float forward = Velocity().z - before.z;
        EXPECT_EQ(forward > 1e-6f ? 1.0f : forward < -1e-6f ? -1.0f : 0.0f, c.forward) << c.command;
    }
    Level();
    controller.HandleKeyCommand(13, false, false, true, false);
    EXPECT_NEAR(Velocity().z, 1.6f, 1e-5f);  // 16 at a tenth
}

TEST_F(CameraControllerTest, ARightDragOrbitsOnceTwoPixelsAddUp) {
    EXPECT_FALSE(controller.HandleMouseDrag(2, 1, 0, 0, CameraController::kRight));
    EXPECT_FALSE(controller.OrbitDragged());
    EXPECT_TRUE(controller.HandleMouseDrag(2, 1, 0, 0, CameraController::kRight));
    EXPECT_TRUE(controller.OrbitDragged());
    // Letting go ends the drag: the next one starts from nothing again.
    EXPECT_FALSE(controller.HandleMouseDrag(2, 0, 0, 0, 0));
    EXPECT_FALSE(controller.HandleMouseDrag(2, 1, 0, 0, CameraController::kRight));
    controller.SetOffMap(true);
    EXPECT_FALSE(controller.HandleMouseDrag(2, 5, 0, 0, CameraController::kRight));
}

TEST_F(CameraControllerTest, TheWheelSpeedsTheCameraByTheView) {
    const struct {
        std::int32_t view;
        bool handled;
        float forward;
    } cases[] = {{2, true, 5.0f}, {3, true, 15.0f}, {7, false, 0.0f}, {4, false, 0.0f}};
    for (const auto& c : cases) {
        Level();
        const float forward = Camera().Velocity().z;
        EXPECT_EQ(controller.HandleMouseDrag(c.view, 0, 0, 1, 0), c.handled) << c.view;
        EXPECT_NEAR(Camera().Velocity().z - forward, c.forward, 1e-3f) << c.view;
    }
}

TEST_F(CameraControllerTest, AMiddleDragTurnsInEveryThreeDeeView) {
    for (const std::int32_t view : {2, 3, 7}) {
        Level();
        controller.HandleMouseDrag(view, 0, 0, 0, 0);
        EXPECT_TRUE(controller.HandleMouseDrag(view, 40, 0, 0, CameraController::kMiddle)) << view;
        EXPECT_TRUE(Camera().StepsPending()) << view;
    }
    EXPECT_FALSE(controller.HandleMouseDrag(7, 0, 40, 0, CameraController::kRight));
}

TEST_F(CameraControllerTest, EdgeFlagsMoveTheCameraLevel) {
    const D3DXVECTOR3 still = Velocity();
    EXPECT_FALSE(controller.ApplyEdgeFlags(0, 10.0f));
    EXPECT_FALSE(controller.ApplyEdgeFlags(16, 10.0f));
    EXPECT_NEAR(Moved(Velocity(), still), 0.0f, 1e-6f);
    EXPECT_TRUE(controller.ApplyEdgeFlags(CameraController::kEdgeTop, 10.0f));
    EXPECT_GT(Velocity().z, still.z);
    // Top and bottom together cancel out.
    Level();
    EXPECT_TRUE(controller.ApplyEdgeFlags(CameraController::kEdgeTop | CameraController::kEdgeBottom, 10.0f));
    EXPECT_NEAR(Moved(Velocity(), still), 0.0f, 1e-5f);
}

}  // namespace
