// The camera controller's keys, drags, wheel and screen-edge pushes on the
// display's camera (recording backend).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "client/display/tests/DisplayTestSupport.h"
#include "client/ingame/ViewType.h"
#include "client/shell/CameraController.h"
#include "client/ui/UiTexts.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "client/world/WorldSeams.h"
#include "client/world/tests/WorldFixtures.h"

namespace {

using client::AgentId;
using client::CameraController;
using platform::D3DXVECTOR3;

// Straight-line distance between two points, used on velocities as well as positions to ask
// whether anything changed.
float Moved(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The fifth is a whole-number division: 1024 / 5 gives 204, not 204.8. A width of 4 gives a fifth
// of 0, and there the scale must be 0 instead of a division by zero; negative widths get the same
// answer.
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
    // Derived fixtures must run this first, because their own set-up relies on the display and on
    // a level camera.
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
    // In the camera's own axes: looking along the world's +y, forward speed still shows in z.
    D3DXVECTOR3 Velocity() { return Camera().Velocity(); }

    std::unique_ptr<client::DisplaySystem> display;
    // One controller serves all the cases of a test. Level resets the camera but not the
    // controller, so drag state carries over from case to case.
    CameraController controller;
};

// Moves and speeds go into the camera's velocity, turns into its turn rates.
TEST_F(CameraControllerTest, KeyCommandsMoveOrSpeedTheCameraAndShiftTurnsInstead) {
    // Command 1 shows the effect of shift: without it the camera gains forward speed, with it the
    // command is handled but the velocity stays as it was. Command 23 moves backward even with
    // shift. Commands 4 and 9 move without any forward part, 15 is handled without changing the
    // velocity, and 5 and 24 are left to others.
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
        // Reduces the change to its sign, with a dead zone of 1e-6 so that rounding does not count
        // as movement.
        EXPECT_EQ(forward > 1e-6f ? 1.0f : forward < -1e-6f ? -1.0f : 0.0f, c.forward) << c.command;
    }
    Level();
    // The last argument is false here and true in the table, and it brings the speed down to a
    // tenth. The check reads the velocity itself, not a change, so it relies on Level leaving the
    // camera at rest.
    controller.HandleKeyCommand(13, false, false, true, false);
    EXPECT_NEAR(Velocity().z, 1.6f, 1e-5f);  // 16 at a tenth
}

TEST_F(CameraControllerTest, ARightDragOrbitsOnceTwoPixelsAddUp) {
    // One pixel is too little and is refused, but it is remembered: the second call brings the sum
    // to 2 and the orbit starts.
    EXPECT_FALSE(controller.HandleMouseDrag(client::kViewEmpire, 1, 0, 0, CameraController::kRight));
    EXPECT_FALSE(controller.OrbitDragged());
    EXPECT_TRUE(controller.HandleMouseDrag(client::kViewEmpire, 1, 0, 0, CameraController::kRight));
    EXPECT_TRUE(controller.OrbitDragged());
    // Letting go ends the drag: the next one starts from nothing again.
    EXPECT_FALSE(controller.HandleMouseDrag(client::kViewEmpire, 0, 0, 0, 0));
    // Had the earlier pixels still counted, this single one would have been accepted.
    EXPECT_FALSE(controller.HandleMouseDrag(client::kViewEmpire, 1, 0, 0, CameraController::kRight));
    controller.SetOffMap(true);
    // Five pixels are well over the threshold, so the refusal comes from being off the map.
    EXPECT_FALSE(controller.HandleMouseDrag(client::kViewEmpire, 5, 0, 0, CameraController::kRight));
}

TEST_F(CameraControllerTest, TheWheelSpeedsTheCameraByTheView) {
    // One notch adds 5 in the empire view and 15 in the detail view; the other two views decline
    // the wheel and leave the speed alone.
    const struct {
        client::ViewType view;
        bool handled;
        float forward;
    } cases[] = {{client::kViewEmpire, true, 5.0f},
                 {client::kViewDetail, true, 15.0f},
                 {client::kViewHunting, false, 0.0f},
                 {client::kViewStatus, false, 0.0f}};
    for (const auto& c : cases) {
        Level();
        // Taken before the notch, so that the check measures what the wheel added.
        const float forward = Camera().Velocity().z;
        EXPECT_EQ(controller.HandleMouseDrag(c.view, 0, 0, 1, 0), c.handled) << c.view;
        EXPECT_NEAR(Camera().Velocity().z - forward, c.forward, 1e-3f) << c.view;
    }
}

// However many notches come, the detail view's wheel glides the camera
// forward only as far as a little above the ground (z 0; up is -z);
// climbing and level flight keep the whole speed.
TEST_F(CameraControllerTest, TheDetailViewsWheelNeverGlidesIntoTheGround) {
    // Both directions are 45 degrees off level, as 0.7071 is the sine and cosine of 45 degrees. A
    // positive z points down here.
    const D3DXVECTOR3 down = {0.0f, 0.7071f, 0.7071f};
    const D3DXVECTOR3 up = {0.0f, 0.7071f, -0.7071f};
    // The floor is at z -4. From -30 the camera may sink 26 before reaching it, which is about
    // 36.8 along the 45-degree path; from -200 there is room for a whole notch, and a start at -2
    // is already below the floor.
    const struct {
        const char* name;
        float height;
        D3DXVECTOR3 look;
        std::int32_t notches;
        bool oneByOne;
        bool whole;  // the wheel's whole speed is given
    } cases[] = {
        {"one notch high up", -200.0f, down, 1, false, true},
        {"ten notches at once, looking down", -30.0f, down, 10, false, false},
        {"ten notches one after another", -30.0f, down, 10, true, false},
        {"ten notches looking up", -30.0f, up, 10, false, true},
        {"one notch already at the ground", -2.0f, down, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        display->ResetCamera();
        display->LookAt({0.0f, 0.0f, c.height}, c.look);
        Camera().Update();
        const float before = Velocity().z;
        // Ten notches arrive either as ten calls of 1 or as one call of 10, because a limit that
        // looked at one call alone could be passed by adding up small ones. Each call must report
        // the wheel as handled, even when the speed is cut.
        for (std::int32_t i = 0; i < (c.oneByOne ? c.notches : 1); ++i) {
            EXPECT_TRUE(controller.HandleMouseDrag(client::kViewDetail, 0, 0, c.oneByOne ? 1 : c.notches, 0));
        }
        const float added = Velocity().z - before;
        // The whole speed is 15 per notch, so ten notches give 150. Where the speed should be
        // limited, the added amount must differ from that.
        EXPECT_EQ(std::fabs(added - 15.0f * static_cast<float>(c.notches)) < 1e-3f, c.whole) << added;
        // Gives the glide time to run out, so the checks below see where the camera ends up.
        for (int step = 0; step < 300; ++step) {
            Camera().Update();
        }
        if (c.look.z > 0.0f) {
            // Lower means a larger z, so max picks the lower of the start and the floor: -4 for a
            // start at -30, but -2 for a start at -2, which must not sink any further.
            EXPECT_LE(Camera().Eye().z, std::max(c.height, -4.0f) + 1e-3f);
        }
        if (c.whole) {
            EXPECT_NE(Camera().Eye().z, c.height) << "it flew";
        } else if (c.height < -4.0f) {
            // Limiting the speed must not stop the camera short: from -30 it has to arrive at the
            // floor.
            EXPECT_NEAR(Camera().Eye().z, -4.0f, 0.05f) << "it flew down to the floor";
        }
    }
}

TEST_F(CameraControllerTest, AMiddleDragTurnsInEveryThreeDeeView) {
    for (const client::ViewType view : {client::kViewEmpire, client::kViewDetail, client::kViewHunting}) {
        Level();
        // A call without a button ends the drag left over from the previous view.
        controller.HandleMouseDrag(view, 0, 0, 0, 0);
        EXPECT_TRUE(controller.HandleMouseDrag(view, 40, 0, 0, CameraController::kMiddle)) << view;
        // The turn is still waiting in the camera, since no Update has run after the drag.
        EXPECT_TRUE(Camera().StepsPending()) << view;
    }
    // Forty pixels would be plenty for an orbit, so it is the hunting view that refuses the right
    // button.
    EXPECT_FALSE(controller.HandleMouseDrag(client::kViewHunting, 0, 40, 0, CameraController::kRight));
}

TEST_F(CameraControllerTest, EdgeFlagsMoveTheCameraLevel) {
    const D3DXVECTOR3 still = Velocity();
    EXPECT_FALSE(controller.ApplyEdgeFlags(0, 10.0f));
    // 16 is not an edge flag, so it is ignored just like 0; the velocity check below covers both
    // calls.
    EXPECT_FALSE(controller.ApplyEdgeFlags(16, 10.0f));
    EXPECT_NEAR(Moved(Velocity(), still), 0.0f, 1e-6f);
    EXPECT_TRUE(controller.ApplyEdgeFlags(CameraController::kEdgeTop, 10.0f));
    EXPECT_GT(Velocity().z, still.z);
    // Top and bottom together cancel out.
    Level();
    // The call still reports true, because flags were present, although the two pushes add up to
    // nothing.
    EXPECT_TRUE(controller.ApplyEdgeFlags(CameraController::kEdgeTop | CameraController::kEdgeBottom, 10.0f));
    // The reference was taken before the first Level, and it still fits because Level restores the
    // same state.
    EXPECT_NEAR(Moved(Velocity(), still), 0.0f, 1e-5f);
}

// Meshes of known sizes: the runner's boat (mesh 3) and every island's.
class SizedMeshes final : public client::WorldPresentation {
public:
    static constexpr float kBoat = 4.0f;
    static constexpr float kIsland = 26.0f;

    // Ids 0 to 254 count as loaded.
    bool IsMeshLoaded(std::int32_t id) const override { return id >= 0 && id < 255; }
    bool ThreeDSoundRunning() const override { return false; }
    bool IsThreeDSoundLoaded(std::int32_t) const override { return false; }
    void RemoveAnimatedInstance(std::int32_t, std::int32_t) override {}
    void DestroyParticleSystem(std::int32_t) override {}
    void StopVoice(std::int32_t) override {}
    // Mesh 3 is the boat. The others answer 0, which the controller has to treat as an unknown
    // size.
    float MeshRadius(std::int32_t id) override { return id == 3 ? kBoat : 0.0f; }
    float ObjectTypeMeshRadius(std::int32_t) override { return kIsland; }
};

// Following and focusing on objects of a small world; the camera stands
// in square 0 at height -100 looking along +y.
class CameraFollowTest : public CameraControllerTest {
protected:
    void SetUp() override {
        // The base fixture comes first: it makes the display and levels the camera that these
        // tests then move.
        CameraControllerTest::SetUp();
        client::WorldServices services = world.Services();
        services.presentation = &meshes;
        theatre = std::make_unique<client::ClientTheatre>(worldtest::SmallWorld(), services);
        ASSERT_TRUE(theatre->IsReady());
        // Matches the default square of Put, so objects placed without a square are in the
        // camera's own one.
        controller.SetCurrentSquare(0);
    }
    // A hall (class 3, no mesh of its own) or the runner (class 1, the boat).
    client::Agent* Put(std::int32_t slot, float x, float y, std::int32_t squareX = 0,
                       std::int32_t classId = 3) {
        // Objects get the id {1, slot} and stand at z -100, the camera's height, so a target
        // straight ahead needs no tilt.
        return theatre->CreateLocalAgent(classId, 0, {1, slot}, 7, {x, y, -100.0f, squareX, 0},
                                         client::kIdentityQuaternion, 0);
    }
    D3DXVECTOR3 Eye() {
        D3DXVECTOR3 eye;
        display->GetCameraPosition(eye);
        return eye;
    }

    // The theatre holds a pointer to the meshes. Members are destroyed in reverse order, so
    // declaring the theatre last takes it down before the things it uses.
    SizedMeshes meshes;
    worldtest::WorldFolder world;
    std::unique_ptr<client::ClientTheatre> theatre;
};

TEST_F(CameraFollowTest, FocusSetsTheTargetButTurnsOnlyWhenNearAndOffToTheSide) {
    // The near targets are 50 away. The factors are the sine and cosine of the angle off the view
    // line: 0.3122 and 0.95 make about 18 degrees, which is left alone, while 0.5 and 0.8660 make
    // 30 degrees, which starts a turn. The first target is straight ahead but 900 away, so
    // distance alone rules it out.
    const struct {
        float x, y;
        bool focused;
        bool turns;
    } cases[] = {
        {0.0f, 900.0f, false, false},                   // too far to turn to
        {50.0f * 0.3122f, 50.0f * 0.95f, true, false},  // nearly straight ahead
        {50.0f * 0.5f, 50.0f * 0.8660f, true, true},    // 30 degrees off
        {0.0f, 50.0f, true, false},
    };
    // Earlier objects stay in the theatre, so each case needs a slot of its own.
    std::int32_t slot = 10;
    for (const auto& c : cases) {
        Level();
        ASSERT_NE(Put(slot, c.x, c.y), nullptr);
        EXPECT_EQ(controller.FollowAgent(*theatre, {1, slot}), c.focused) << c.x;
        // The target is set in each case, even for the object at 900 where FollowAgent returns
        // false.
        EXPECT_TRUE(Moved(Camera().Target(), D3DXVECTOR3(c.x, c.y, -100.0f)) < 1e-3f) << c.x;
        EXPECT_EQ(Camera().SmoothTurn(), c.turns) << c.x;
        ++slot;
    }
    // A target in another square is no focus at all.
    ASSERT_NE(Put(30, 0.0f, 50.0f, 1), nullptr);
    EXPECT_FALSE(controller.FollowAgent(*theatre, {1, 30}));
}

TEST_F(CameraFollowTest, TrackingNeedsTheObjectAndHoveringPutsTheCameraAboveIt) {
    // Slot 40 is still empty, so tracking is refused and the mode stays at 0.
    EXPECT_FALSE(controller.TrackAgent(*theatre, CameraController::kHover, {1, 40}, 1));
    EXPECT_EQ(controller.Mode(), 0);
    ASSERT_NE(Put(40, 20.0f, 30.0f), nullptr);
    EXPECT_TRUE(controller.TrackAgent(*theatre, CameraController::kHover, {1, 40}, 1));
    EXPECT_TRUE(controller.CameraPlaced());
    // The hall has no mesh size, so a radius of 10 stands in: two radii above z -100 is z -120,
    // with x and y taken from the object.
    EXPECT_LT(Moved(Eye(), D3DXVECTOR3(20.0f, 30.0f, -120.0f)), 1e-3f) << "two radii above it";
    EXPECT_TRUE(
        controller.TrackAgent(*theatre, CameraController::kWatch, {1, 40}, CameraController::kKeepLookFlags));
    // The 1 comes from the hover call; kKeepLookFlags carried it over into the watch mode.
    EXPECT_EQ(controller.LookFlags(), 1);
    EXPECT_EQ(controller.GetModeCaption(*theatre),
              client::UiText(1283) + " " + std::string(theatre->FindAgent({1, 40})->GetName()));
    // RemoveAgent takes the id by pointer, so it needs a named variable.
    const AgentId gone{1, 40};
    ASSERT_TRUE(theatre->RemoveAgent(&gone));
    // The caption is asked for before the mode, with no Update between: looking up the missing
    // object is what ends the follow and puts the mode back to 0.
    EXPECT_EQ(controller.GetModeCaption(*theatre), client::UiText(360));  // the follow ended
    EXPECT_EQ(controller.Mode(), 0);
}

// The camera closes in on what it looks at only to its own size: 1.5 radii
// of an object's mesh, 0.9 of an island's; hovering stands two radii above.
TEST_F(CameraFollowTest, EachTargetKeepsTheCameraAtItsOwnDistance) {
    // The island shares the spot (0, 60, -100) with both objects below, so one distance check
    // serves all three targets. Its x is left at the default.
    client::IslandListRecord isle;
    isle.index = 4;
    isle.name = "Isle";
    isle.islandType = -2;
    isle.y = 60.0f;
    isle.z = -100.0f;
    ASSERT_TRUE(theatre->CreateIslandFS(isle));
    // Class 1 gives the boat with its radius of 4; the hall in the next slot has no mesh and falls
    // back to a radius of 10.
    ASSERT_NE(Put(70, 0.0f, 60.0f, 0, 1), nullptr);
    ASSERT_NE(Put(71, 0.0f, 60.0f), nullptr);
    const struct {
        const char* name;
        std::function<bool()> follow;
        // Expected stopping distances: 1.5 x 4 = 6 for the boat, 0.9 x 26 = 23.4 for the island
        // and 1.5 x 10 = 15 for the hall.
        float distance;
    } cases[] = {
        {"a small boat",
         [&] {
             return controller.FollowAgent(*theatre, {1, 70});
         },
         1.5f * SizedMeshes::kBoat},
        {"a large island", [&] { return controller.FollowIsland(*theatre, 4); }, 0.9f * SizedMeshes::kIsland},
        {"an object of unknown size",
         [&] {
             return controller.FollowAgent(*theatre, {1, 71});
         },
         15.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Level();
        // Switched on after Level, so that the camera reset cannot come between it and the flight.
        display->SetCameraMinDistanceEnabled(true);
        ASSERT_TRUE(c.follow());
        // Full speed ahead: the flight would carry it far past the target.
        Camera().AddVelocityZ(1000.0f);
        for (int step = 0; step < 300; ++step) {
            Camera().Update();
        }
        EXPECT_NEAR(Moved(Eye(), D3DXVECTOR3(0.0f, 60.0f, -100.0f)), c.distance, 1e-3f);
        // The distance alone would also fit a camera that had flown through to the far side. On
        // the near side the boat, for example, stops it at y 54.
        EXPECT_LT(Eye().y, 60.0f) << "it stayed on its side";
    }
    ASSERT_TRUE(controller.TrackAgent(*theatre, CameraController::kHover, {1, 70}, 1));
    // Two boat radii are 8, so the eye belongs at z -108.
    EXPECT_LT(Moved(Eye(), D3DXVECTOR3(0.0f, 60.0f, -100.0f - 2.0f * SizedMeshes::kBoat)), 1e-3f);
}

TEST_F(CameraFollowTest, AFollowedObjectLeavingTheSquareAsksForItsSquareEveryStep) {
    client::Agent* agent = Put(50, 0.0f, 50.0f);
    ASSERT_NE(agent, nullptr);
    // Watching starts while the object is still in the camera's square, so the first Update has
    // nothing to ask for.
    ASSERT_TRUE(controller.TrackAgent(*theatre, CameraController::kWatch, {1, 50}, 0));
    std::vector<std::int32_t> asked;
    controller.Update(*theatre, [&](std::int32_t square) { asked.push_back(square); });
    EXPECT_TRUE(asked.empty());
    theatre->MoveAgentToSquare(*agent, 1, 0);
    // The camera's square is not changed between these two updates, so the request is repeated:
    // square 1 is asked for twice, once per step.
    controller.Update(*theatre, [&](std::int32_t square) { asked.push_back(square); });
    controller.Update(*theatre, [&](std::int32_t square) { asked.push_back(square); });
    EXPECT_EQ(asked, (std::vector<std::int32_t>{1, 1}));
}

TEST_F(CameraFollowTest, TheFlyByJumpsAheadOnlyOfAnObjectMovingAway) {
    // A still object heads along +y.
    ASSERT_NE(Put(60, 0.0f, 0.0f), nullptr);
    ASSERT_TRUE(controller.TrackAgent(*theatre, CameraController::kFlyBy, {1, 60}, 0));
    // The camera is ahead of the object on its heading, so the object is coming closer and the
    // camera must stay where it is.
    display->SetCameraPosition(D3DXVECTOR3(0.0f, 150.0f, -100.0f));  // 150 ahead: it approaches
    controller.Update(*theatre, nullptr);
    EXPECT_LT(Moved(Eye(), D3DXVECTOR3(0.0f, 150.0f, -100.0f)), 1e-3f);

    controller.Random().Seed(77);
    // A second generator with the same seed foretells the controller's draws. The order matters:
    // the first number decides the side, the second the lift.
    platform::RandomGenerator same(77);
    const float side = same.Next() % 2 == 0 ? 5.0f : -5.0f;
    const float lift = same.Next() % 4 == 0 ? -5.0f : 5.0f;
    display->SetCameraPosition(D3DXVECTOR3(0.0f, -150.0f, -100.0f));  // 150 behind: it moves away
    controller.Update(*theatre, nullptr);
    // Side is heading x up = -x; the other is heading x side = +z.
    EXPECT_LT(Moved(Eye(), D3DXVECTOR3(-side, 100.0f, -100.0f + lift)), 1e-3f);
}

}  // namespace
