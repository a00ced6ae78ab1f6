/*
 * Drives a camera with small inputs and compares eye, direction, velocity and steps with values
 * worked out by hand. Many calls just record a wish, which Update or BuildView carries out later,
 * so a typical test asks first, advances next and reads last. The Looking helper turns its camera
 * at once, so tests that use it start with no smooth turn running. Height runs along negative z: a
 * direction with positive z looks down. Tests build their own cameras, so no state passes between
 * them.
 */
#include "client/display/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Math.h"

namespace {

using client::Camera;
using platform::D3DX_PI;
using platform::D3DXMATRIX;
using platform::D3DXVECTOR3;

constexpr float kTolerance = 1e-4f;

// The tolerance applies to each component separately, not to the distance between the points.
// EXPECT is used so that one failure still lets the other components be reported.
void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    platform::D3DXVec3Normalize(&out, &v);
    return out;
}

// A camera at eye looking along direction, upright.
Camera Looking(const D3DXVECTOR3& eye, const D3DXVECTOR3& direction) {
    // The position is set before the turn because FaceTowards takes a point to aim at, not a
    // direction. For eye (0, -100, 0) and direction (0, 1, 0) that point is (0, -99, 0). The first
    // true turns at once; false there would start a smooth turn.
    Camera camera;
    camera.SetPosition(eye);
    camera.FaceTowards(eye + direction, Camera::kWorldUp, true, true, true, true);
    return camera;
}

// Reset puts the eye back and clears the velocity but keeps the target. It leaves the view matrix
// alone, so a reader of View sees the old shift of 10 until BuildView runs. After that the shift
// is 25, the opposite of the eye's z of -25.
TEST(CameraTest, ResetPlacesTheCameraAndTheViewFollowsOnRebuild) {
    Camera camera;
    camera.SetTarget(D3DXVECTOR3(5, 6, 7));
    camera.AddVelocityX(3);
    camera.Reset();
    ExpectNear(camera.Eye(), D3DXVECTOR3(0, 0, -25));
    ExpectNear(camera.Target(), D3DXVECTOR3(5, 6, 7));
    EXPECT_EQ(camera.Velocity(), D3DXVECTOR3());
    D3DXMATRIX translation;
    platform::D3DXMatrixTranslation(&translation, 0, 0, 10);
    EXPECT_EQ(camera.View(), translation);

    camera.BuildView();
    platform::D3DXMatrixTranslation(&translation, 0, 0, 25);
    EXPECT_EQ(camera.View(), translation);
}

TEST(CameraTest, TurnRatesDecayAndSnapToZeroBelowTheCutOff) {
    Camera camera;
    // One update keeps nine tenths: 0.0034 becomes 0.00306, which survives. The next would give
    // 0.002754, which is under the cut-off, so the rate becomes exactly zero and can be compared
    // without a tolerance.
    camera.AddTurnRateX(0.0034f);
    camera.Update();
    EXPECT_NEAR(camera.TurnRateX(), 0.00306f, 1e-7f);
    camera.Update();
    EXPECT_EQ(camera.TurnRateX(), 0.0f);
}

TEST(CameraTest, VelocityDecaysWithoutEverSnapping) {
    Camera camera;
    // AddVelocityX stores a tenth of its argument and Update keeps nine tenths of that: 10 becomes
    // 1, then 0.9, then 0.81.
    camera.AddVelocityX(10.0f);
    camera.Update();
    EXPECT_NEAR(camera.Velocity().x, 0.9f, 1e-6f);
    camera.Update();
    EXPECT_NEAR(camera.Velocity().x, 0.81f, 1e-6f);
    // After 200 more updates the speed is near 6e-10, tiny but still above zero, so code that
    // waits for a velocity of exactly zero would wait far too long.
    for (int i = 0; i < 200; ++i) {
        camera.Update();
    }
    EXPECT_GT(camera.Velocity().x, 0.0f);
}

TEST(CameraTest, MinimumDistanceStopsZoomAndKeepsTheCameraOnItsSide) {
    struct Case {
        const char* what;
        float motion;  // along the view, per update
        float expectedY;
    };
    // The eye starts 1000 from the target with a minimum of 800. A motion of 300 would reach y =
    // -700 and is held at -800. A motion of 1500 would land at y = +500, which is 500 away on the
    // far side, and the eye must still end at -800. A motion of 100 ends at -900 and is left as it
    // is.
    const Case cases[] = {
        {"stops at the minimum", 300.0f, -800.0f},
        {"would pass the target", 1500.0f, -800.0f},
        {"stays outside the minimum", 100.0f, -900.0f},
    };
    for (const Case& c : cases) {
        Camera camera = Looking(D3DXVECTOR3(0, -1000, 0), D3DXVECTOR3(0, 1, 0));
        camera.SetTarget(D3DXVECTOR3(0, 0, 0));
        camera.SetMinDistance(800.0f);
        camera.SetMinDistanceEnabled(true);
        // Damping takes a tenth first; motion is a tenth of the velocity.
        camera.AddVelocityZ(c.motion / 0.9f / 0.1f / 0.1f);
        camera.Update();
        ExpectNear(camera.Eye(), D3DXVECTOR3(0, c.expectedY, 0), 0.05f);
        // The stored offset has to follow the corrected eye, because it is kept apart from the eye
        // and the target and could otherwise still hold the distance before the stop.
        ExpectNear(camera.Offset(), camera.Eye() - camera.Target(), 0.05f);
    }
}

TEST(CameraTest, PitchStepsStopShortOfThePoles) {
    // Tilt 0.1: looking almost straight up.
    const D3DXVECTOR3 upward(0.0f, std::sin(0.1f), -std::cos(0.1f));
    struct Case {
        float angle;
        float stored;
    };
    // Tilt is measured from straight up, so a negative step moves towards the upper pole. From
    // tilt 0.1 a step of -0.1 would land on the pole and is stored as 0, while +0.1 leads away and
    // is kept. Either way a step counts as pending.
    for (const Case c : {Case{-0.1f, 0.0f}, Case{0.1f, 0.1f}}) {
        Camera camera = Looking(D3DXVECTOR3(), upward);
        EXPECT_NEAR(camera.GetTilt(), 0.1f, 1e-4f);
        camera.SetPitchStep(c.angle);
        EXPECT_FLOAT_EQ(camera.PitchStep(), c.stored);
        EXPECT_TRUE(camera.StepsPending());
    }
    // Near the lower pole the rule is mirrored.
    Camera down = Looking(D3DXVECTOR3(), D3DXVECTOR3(0.0f, std::sin(0.1f), std::cos(0.1f)));
    down.SetPitchStep(0.1f);
    EXPECT_EQ(down.PitchStep(), 0.0f);
}

TEST(CameraTest, DragPitchIsRefusedNearThePoleItMovesTowards) {
    const D3DXVECTOR3 upward(0.0f, std::sin(0.1f), -std::cos(0.1f));
    Camera camera = Looking(D3DXVECTOR3(), upward);
    // With the eye at the origin the offset is (0, -100, 0), a length the accepted drag must
    // preserve because it only rotates the offset.
    camera.SetTarget(D3DXVECTOR3(0, 100, 0));
    const D3DXVECTOR3 before = camera.Offset();
    // The refused drag comes first, so the offset can be compared exactly with its starting value.
    // The same size of drag in the other sense is then accepted, which shows that the direction
    // matters and not just the nearness of the pole.
    camera.DragPitch(-0.05f);
    EXPECT_EQ(camera.Offset(), before);
    camera.DragPitch(0.05f);
    EXPECT_NE(camera.Offset(), before);
    EXPECT_NEAR(platform::D3DXVec3Length(&camera.Offset()), platform::D3DXVec3Length(&before), 1e-3f);
}

TEST(CameraTest, HeadingFollowsTheViewingDirection) {
    struct Case {
        D3DXVECTOR3 direction;
        float heading;
    };
    // Heading 0 is +y and grows through +x, so -x is three quarters of a turn and not a negative
    // angle.
    const Case cases[] = {
        {{0, 1, 0}, 0.0f},
        {{1, 0, 0}, D3DX_PI / 2},
        {{0, -1, 0}, D3DX_PI},
        {{-1, 0, 0}, 3 * D3DX_PI / 2},
    };
    for (const Case& c : cases) {
        const Camera camera = Looking(D3DXVECTOR3(), c.direction);
        ExpectNear(camera.GetDirection(), c.direction);
        EXPECT_NEAR(camera.GetHeading(), c.heading, 1e-4f);
    }
}

TEST(CameraTest, FaceTowardsCanKeepTheCurrentHeightOfTheAim) {
    Camera flat = Looking(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
    // The last argument decides whether the height of the aim counts. With false the 50 is dropped
    // and the camera looks along (10, 10, 0); with true, below, it looks along (10, 10, 50).
    flat.FaceTowards(D3DXVECTOR3(10, 10, 50), Camera::kWorldUp, true, true, true, false);
    ExpectNear(flat.GetDirection(), Unit(D3DXVECTOR3(10, 10, 0)));

    Camera full = Looking(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
    full.FaceTowards(D3DXVECTOR3(10, 10, 50), Camera::kWorldUp, true, true, true, true);
    ExpectNear(full.GetDirection(), Unit(D3DXVECTOR3(10, 10, 50)));
}

TEST(CameraTest, SmoothTurnReachesItsGoalAndATurnRateCancelsIt) {
    Camera camera = Looking(D3DXVECTOR3(), D3DXVECTOR3(0, 1, 0));
    camera.FaceTowards(D3DXVECTOR3(1, 0, 0), Camera::kWorldUp, false, true, true, true);
    EXPECT_TRUE(camera.SmoothTurn());
    EXPECT_FLOAT_EQ(camera.TurnFactor(), 0.15f);
    int updates = 0;
    // The limit of 200 makes a turn that fails to finish show up as a failed check instead of a
    // hang. The lower bound of 5 further down rules out a turn that jumps straight to its goal.
    while (camera.SmoothTurn() && updates < 200) {
        camera.Update();
        ++updates;
    }
    EXPECT_FALSE(camera.SmoothTurn());
    EXPECT_GT(updates, 5);
    ExpectNear(camera.GetDirection(), D3DXVECTOR3(1, 0, 0));

    camera.FaceTowards(D3DXVECTOR3(0, 1, 0), Camera::kWorldUp, false, true, true, true);
    // A turn rate asks for a rotation of its own, so it ends the smooth turn at once, before the
    // next Update.
    camera.AddTurnRateY(0.5f);
    EXPECT_FALSE(camera.SmoothTurn());
}

TEST(CameraTest, LookAtTakesEffectAtTheNextUpdate) {
    Camera camera;
    const D3DXVECTOR3 direction = Unit(D3DXVECTOR3(1, 2, 0.5f));
    // The second argument is a direction that need not have length one: (2, 4, 1) is twice (1, 2,
    // 0.5) and both give the same view.
    camera.LookAt(D3DXVECTOR3(3, 4, -5), D3DXVECTOR3(2, 4, 1));
    EXPECT_TRUE(camera.LookRequested());
    ExpectNear(camera.Eye(), D3DXVECTOR3(0, 0, -25));
    camera.Update();
    EXPECT_FALSE(camera.LookRequested());
    ExpectNear(camera.Eye(), D3DXVECTOR3(3, 4, -5));
    ExpectNear(camera.GetDirection(), direction);
    // The request's update does nothing else.
    EXPECT_EQ(camera.Velocity(), D3DXVECTOR3());
}

TEST(CameraTest, DraggingOrbitsTheTargetAndKeepsLookingAtIt) {
    Camera camera = Looking(D3DXVECTOR3(0, -100, 0), D3DXVECTOR3(0, 1, 0));
    camera.SetTarget(D3DXVECTOR3(0, 0, 0));
    camera.DragYaw(D3DX_PI / 2);
    camera.Update();
    // The target is the origin, so the eye's length is the orbit radius and the negated eye is the
    // direction to the target. These checks hold for either sense of rotation.
    EXPECT_NEAR(platform::D3DXVec3Length(&camera.Eye()), 100.0f, 1e-3f);
    EXPECT_NEAR(camera.Eye().z, 0.0f, 1e-3f);
    ExpectNear(camera.GetDirection(), Unit(-camera.Eye()), 1e-3f);

    // Ignored while a smooth turn runs.
    camera.FaceTowards(D3DXVECTOR3(50, 50, 0), Camera::kWorldUp, false, true, true, true);
    const D3DXVECTOR3 before = camera.Offset();
    camera.DragYaw(0.3f);
    EXPECT_EQ(camera.Offset(), before);
}

TEST(CameraTest, LevelMovesStayParallelToTheGround) {
    // Tilted down by 45 degrees, heading along +x.
    Camera camera = Looking(D3DXVECTOR3(0, 0, -50), Unit(D3DXVECTOR3(1, 0, 1)));
    camera.MoveForwardLevel(10.0f);
    camera.Update();
    // Moving along the tilted view itself would change z as well. Here just the horizontal part of
    // the view is used, so z stays at -50 while x grows.
    EXPECT_NEAR(camera.Eye().z, -50.0f, 1e-4f);
    EXPECT_GT(camera.Eye().x, 0.0f);
    EXPECT_NEAR(camera.Eye().y, 0.0f, 1e-4f);

    Camera sideways = Looking(D3DXVECTOR3(0, 0, -50), Unit(D3DXVECTOR3(1, 0, 1)));
    sideways.MoveSidewaysLevel(10.0f);
    sideways.Update();
    EXPECT_NEAR(sideways.Eye().z, -50.0f, 1e-4f);
    EXPECT_NEAR(sideways.Eye().x, 0.0f, 1e-4f);
    EXPECT_NE(sideways.Eye().y, 0.0f);

    // Straight down: the top of the picture counts as forward.
    Camera down = Looking(D3DXVECTOR3(0, 0, -50), D3DXVECTOR3(0.0f, 0.001f, 1.0f));
    down.MoveForwardLevel(10.0f);
    down.Update();
    EXPECT_NEAR(down.Eye().z, -50.0f, 1e-3f);
    EXPECT_GT(platform::D3DXVec3Length(&down.Velocity()), 0.0f);
}

TEST(CameraTest, BoundsStopMotionOnTheirAxisOnly) {
    Camera camera = Looking(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0));
    // A velocity of 100 becomes 10 when stored and 9 after damping, and moves the eye by 0.9. That
    // would pass the x limit of 0.5, so the x motion is dropped whole: the eye stays at exactly 0
    // and is not placed on the limit. The y motion is within 150 and goes ahead.
    camera.SetBounds(D3DXVECTOR3(-150, -150, -255), D3DXVECTOR3(0.5f, 150, 255));
    camera.AddVelocityZ(100.0f);  // forward: +x
    camera.AddVelocityX(100.0f);  // right
    camera.Update();
    EXPECT_EQ(camera.Eye().x, 0.0f);
    EXPECT_NE(camera.Eye().y, 0.0f);
}

TEST(CameraTest, HeadingAndPitchStepsTurnTheCamera) {
    Camera heading = Looking(D3DXVECTOR3(), D3DXVECTOR3(0, 1, 0));
    heading.SetHeadingStep(D3DX_PI / 2);
    // BuildView alone takes the pending steps, without an Update.
    heading.BuildView();
    EXPECT_FALSE(heading.StepsPending());
    ExpectNear(heading.GetDirection(), D3DXVECTOR3(1, 0, 0));

    Camera pitch = Looking(D3DXVECTOR3(), D3DXVECTOR3(0, 1, 0));
    pitch.SetPitchStep(0.3f);
    pitch.BuildView();
    // Level is a tilt of a quarter turn, so a positive pitch step looks further down. The right
    // axis keeps z = 0, which means the camera has not rolled.
    EXPECT_NEAR(pitch.GetTilt(), D3DX_PI / 2 + 0.3f, 1e-4f);
    EXPECT_NEAR(pitch.GetRight().z, 0.0f, 1e-4f);
}

TEST(CameraTest, StepsTakenInAnUpdateEndUpright) {
    // Both steps at once pitch about the axis of the old heading, which
    // rolls the camera; the smooth turn that follows rights it.
    Camera camera = Looking(D3DXVECTOR3(), D3DXVECTOR3(0, 1, 0));
    camera.SetHeadingStep(D3DX_PI / 2);
    camera.SetPitchStep(0.3f);
    camera.Update();
    EXPECT_FALSE(camera.StepsPending());
    EXPECT_TRUE(camera.SmoothTurn());
    for (int i = 0; i < 200 && camera.SmoothTurn(); ++i) {
        camera.Update();
    }
    EXPECT_FALSE(camera.SmoothTurn());
    EXPECT_NEAR(camera.GetRight().z, 0.0f, 1e-3f);
    // The tolerance is wide because righting the camera after the combined step may shift the
    // heading slightly.
    EXPECT_NEAR(camera.GetHeading(), D3DX_PI / 2, 0.05f);
}

TEST(CameraTest, AutoAdvancePushesForwardEveryUpdate) {
    Camera camera;
    camera.SetAutoAdvance(true, 200.0f);
    camera.Update();
    // The push gives 200 x 0.1 x 0.02 x 1.1 = 0.44. Once auto-advance is off, the next update
    // applies the usual damping alone and leaves 0.396.
    EXPECT_NEAR(camera.Velocity().z, 200.0f * 0.1f * 0.02f * 1.1f, 1e-6f);
    camera.SetAutoAdvance(false, 200.0f);
    camera.Update();
    EXPECT_NEAR(camera.Velocity().z, 0.44f * 0.9f, 1e-6f);
}

TEST(CameraTest, ObjectOrientationsAreReordered) {
    Camera camera;
    camera.SetOrientation(0.1f, 0.2f, 0.3f, 0.9f);
    // The four inputs x, y, z, w are stored as z, -x, y, w, so 0.1 reappears as -0.1 in second
    // place.
    EXPECT_EQ(camera.Orientation(), (platform::D3DXQUATERNION{0.3f, -0.1f, 0.2f, 0.9f}));
}

}  // namespace
