/*
 * Exercises the motion controller step by step: speeding up and slowing down, easing into a turn,
 * steering to a goal and reacting to request bits. Those tests own a bare position and an arrival
 * flag, which the controller's Step updates in place. Two further tests go through a theatre,
 * where Tick removes steered agents that run past the bound and where an agent's Step eases a
 * docked object to its host.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/world/ClientTheatre.h"
#include "client/world/MotionController.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/tests/WorldFixtures.h"
#include "platform/gfx/Math.h"
#include "tests/support/LogCapture.h"

namespace {

using client::MotionController;
using client::TheatrePosition;
using client::Vector3;

class MotionTest : public ::testing::Test {
protected:
    // The square size is global state shared with other tests, so it is set before each test. The
    // goal in a neighbouring square relies on 1000.
    void SetUp() override { client::SetGlobalSquareSize(1000.0f); }
    // The controller is stepped as if it stood in square (2, 2), whatever the position grows to;
    // the position and the arrival flag carry over from one call to the next.
    void Step(MotionController& c, int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            c.Step(position, 2, 2, arrived);
        }
    }
    float position[3] = {0.0f, 0.0f, 0.0f};
    bool arrived = false;
};

// Speed grows by 0.05 a step up to 0.2, and after a stop it shrinks to 0.8 of itself a step until
// it is cut to zero.
TEST_F(MotionTest, SpeedsUpAndStopsOnTheFourteenthStep) {
    MotionController c;
    ASSERT_TRUE(c.StartMoving());
    const float up[] = {0.05f, 0.10f, 0.15f, 0.20f, 0.20f};
    for (float expected : up) {
        Step(c);
        EXPECT_NEAR(c.speed, expected, 1e-6);
    }
    ASSERT_TRUE(c.StopMoving());
    // A stop is already under way, so a second one changes nothing and says so.
    EXPECT_FALSE(c.StopMoving());
    for (int step = 1; step <= 13; ++step) {
        Step(c);
        EXPECT_NEAR(c.speed, 0.2 * std::pow(0.8, step), 1e-5) << step;
        EXPECT_TRUE(c.moving);
    }
    // The thirteenth step left about 0.011. The fourteenth would leave about 0.0088, but the speed
    // drops to exactly zero and both motion flags clear with it.
    Step(c);
    EXPECT_EQ(c.speed, 0.0f);
    EXPECT_FALSE(c.moving);
    EXPECT_FALSE(c.decelerating);
    // The default facing is world +y: the position moved along y only.
    EXPECT_NEAR(position[0], 0.0f, 1e-5);
    EXPECT_GT(position[1], 1.0f);
    EXPECT_NEAR(c.GetDistance(true, false), position[1], 1e-4);
    EXPECT_EQ(c.GetDistance(false, false), 0.0f);
}

TEST_F(MotionTest, HeadingsAndParameters) {
    testsupport::LogCapture log;
    MotionController c;
    EXPECT_NEAR(c.GetHeading(), 0.0f, 1e-5);
    ASSERT_TRUE(c.SetTarget(Vector3(1.0f, 0.0f, 0.0f), true));
    // Heading is 0 along +y and a quarter turn along +x, so it is measured from +y towards +x. The
    // second argument of SetTarget makes the turn immediate.
    EXPECT_NEAR(c.GetHeading(), M_PI / 2.0, 1e-4);
    c.SetParameter(0, 0.99f);
    float decay = 0.0f;
    ASSERT_TRUE(c.GetParameter(0, decay));
    // 0.99 is above what this parameter accepts, so it is held at 0.95 and not rejected.
    EXPECT_FLOAT_EQ(decay, 0.95f);
    c.SetParameter(4, 1.0f);
    EXPECT_FALSE(c.GetParameter(5, decay));
    EXPECT_FALSE(c.GetStateFlag(3));
    // Of the parameter calls above, exactly two are logged; the unknown state flag goes under its
    // own code.
    EXPECT_EQ(log.CountOf(client::kLogMotionParameter), 2u);
    EXPECT_EQ(log.CountOf(client::kLogMotionStateFlag), 1u);
}

TEST_F(MotionTest, TurnsEaseInAndEnd) {
    MotionController c;
    EXPECT_FALSE(c.SetTarget(Vector3(0.0f, 1.0f, 0.0f), false)) << "already facing it";
    ASSERT_TRUE(c.SetTarget(Vector3(1.0f, 0.0f, 0.0f), false));
    // The blend starts at 0.01 and grows by one percent a step: 0.01, 0.0101, 0.010201. A turn
    // therefore begins very gently.
    EXPECT_FLOAT_EQ(c.blend, 0.01f);
    Step(c);
    EXPECT_FLOAT_EQ(c.blend, 0.0101f);
    Step(c);
    EXPECT_FLOAT_EQ(c.blend, 0.010201f);
    int steps = 2;
    // The step limit turns a turn that doesn't end into a failed check instead of a hang. At one
    // percent a step the blend would pass 1 after about 463 steps.
    while (c.turning && steps < 2000) {
        Step(c);
        ++steps;
    }
    EXPECT_FALSE(c.turning);
    EXPECT_NEAR(c.GetHeading(), M_PI / 2.0, 1e-2);
}

TEST_F(MotionTest, SteersToAGoalAndReportsArrival) {
    MotionController c;
    c.SetGoal(TheatrePosition{0.0f, 0.5f, 0.0f, 2, 2}, 3, 1.0f);
    // The goal is 0.5 away and the radius is 1, so no movement is needed to reach it.
    Step(c);
    EXPECT_TRUE(arrived) << "a goal within the radius is reached on the first step";
    EXPECT_EQ(c.goalMode, 0);
    EXPECT_EQ(c.arrivedMode, 1);
    EXPECT_FALSE(c.moving) << "it slowed down from a standstill at once";

    MotionController far;
    // The first controller shares this position, so it is put back to the origin before the second
    // one starts.
    position[0] = position[1] = 0.0f;
    // The goal lies in the next square east: 1000 units along world +x.
    far.SetGoal(TheatrePosition{-990.0f, 0.0f, 0.0f, 3, 2}, 0, 1.0f);
    int steps = 0;
    arrived = false;
    while (!arrived && steps < 1000) {
        far.Step(position, 2, 2, arrived);
        ++steps;
    }
    EXPECT_TRUE(arrived);
    // One square east is 1000 units, so the goal at -990 there lies at 1000 - 990 = 10 on this
    // square's x axis, and arrival means being within the radius of 1.
    EXPECT_LT(std::hypot(position[0] - 10.0f, position[1]), 1.0f);
    EXPECT_EQ(far.goalMode, 0);
}

TEST_F(MotionTest, RequestBitsStartStopAndDropTheGoal) {
    MotionController c;
    c.SetGoal(TheatrePosition{}, 0, 1.0f);
    // Bit 0x01 starts the movement and 0x10 keeps the goal. A request without 0x10 drops the goal,
    // as the next one shows.
    c.UpdateState(0x01 | 0x10);
    EXPECT_TRUE(c.moving);
    EXPECT_EQ(c.goalMode, 1);
    // Some speed is needed first: from a standstill the stop would be over at once, and the last
    // check would have nothing to test.
    Step(c, 4);
    c.UpdateState(0x02);
    EXPECT_TRUE(c.decelerating);
    EXPECT_EQ(c.goalMode, 0);
    c.UpdateState(0x01);
    EXPECT_TRUE(c.decelerating) << "a controller that slows down stops first";
}

TEST(SteeredAgents, PastTheBoundTheTickRemovesThem) {
    worldtest::WorldFolder world;
    auto theatre = world.Make();
    // The runner starts at y 899.5, already moving through request bit 0x01, so a few ticks are
    // enough to carry it over the bound.
    client::Agent* runner = theatre->CreateLocalAgent(1, client::Agent::kFlagMobile, {1, 50}, 7,
                                                      TheatrePosition{0.0f, 899.5f, 0.0f, 1, 1},
                                                      client::kIdentityQuaternion, 0x01);
    ASSERT_NE(runner, nullptr);
    client::Quaternion facingY;
    const Vector3 y(0.0f, 1.0f, 0.0f);
    MotionController::OrientationFromDirection(&facingY, &y);
    // Facing +y makes the runner leave across the edge it stands next to.
    runner->SetOrientation(facingY);
    client::Agent* crate = theatre->CreateLocalAgent(
        2, client::Agent::kFlagMobile | client::Agent::kFlagPhysics, {1, 51}, 7,
        TheatrePosition{0.0f, 0.0f, -5000.0f, 1, 1}, client::kIdentityQuaternion, 0);
    ASSERT_NE(crate, nullptr);
    // The body is put much farther out than the runner will get, so the crate's survival can't be
    // due to its distance.
    crate->Body()->SetPosition({0.0, 2000.0, 0.0});
    for (int i = 0; i < 10 && theatre->FindAgent({1, 50}) != nullptr; ++i) {
        theatre->Tick();
    }
    EXPECT_EQ(theatre->FindAgent({1, 50}), nullptr);
    EXPECT_EQ(theatre->RemovedByTick(), 1);
    EXPECT_NE(theatre->FindAgent({1, 51}), nullptr) << "a physics object is never removed this way";
}

// The three cases fit 32 / (speed + 1): speed 0 gives 32 steps, 3 gives 8 and 15 gives 2.
TEST(Docking, EasesInOverThirtyTwoOrTwoSteps) {
    worldtest::WorldFolder world;
    auto theatre = world.Make();
    client::Agent* host = theatre->CreateLocalAgent(
        3, 0, {1, 60}, 7, TheatrePosition{10.0f, 20.0f, 0.0f, 1, 1}, client::kIdentityQuaternion, 0);
    ASSERT_NE(host, nullptr);
    struct Case {
        std::uint32_t speed;
        int steps;
    } cases[] = {{0, 32}, {15, 2}, {3, 8}};
    std::int32_t slot = 61;
    for (const Case& c : cases) {
        // A new rider for each case, so that no offset or hidden state is left over from the case
        // before.
        client::Agent* rider = theatre->CreateLocalAgent(3, 0, {1, slot++}, 7, TheatrePosition{0, 0, 0, 1, 1},
                                                         client::kIdentityQuaternion, 0);
        // The speed travels in the upper 16 bits of the dock flags, above the low bits that hold
        // 4.
        rider->DockTo({1, 60}, Vector3(4.0f, 0.0f, 0.0f), 4u | (c.speed << 16));
        EXPECT_TRUE(rider->Hidden());
        for (int step = 1; step <= c.steps; ++step) {
            rider->Step(0.0f, *theatre, nullptr);
            // The full offset must be reached on the last step exactly; reaching it earlier fails
            // as surely as reaching it late.
            EXPECT_EQ(rider->DockOffset().x == 4.0f, step == c.steps) << c.speed << " step " << step;
        }
        EXPECT_FALSE(rider->Hidden());
        // Host x 10 plus offset 4 gives 14, while y is simply the host's 20.
        EXPECT_FLOAT_EQ(rider->GetPosition().x, 14.0f);
        EXPECT_FLOAT_EQ(rider->GetPosition().y, 20.0f);
    }
    client::Agent* orphan = theatre->CreateLocalAgent(
        3, 0, {1, 70}, 7, TheatrePosition{1.0f, 2.0f, 0.0f, 1, 1}, client::kIdentityQuaternion, 0);
    // No agent has this id. The orphan stays docked, hidden and where it was, and undocking
    // without a host still clears the link.
    orphan->DockTo({9, 99}, Vector3(1.0f, 0.0f, 0.0f), 0);
    orphan->Step(0.0f, *theatre, nullptr);
    EXPECT_TRUE(orphan->Hidden());
    EXPECT_FLOAT_EQ(orphan->GetPosition().x, 1.0f) << "it keeps its last position";
    orphan->Undock(nullptr);
    EXPECT_TRUE(orphan->Host().IsNone());
}

}  // namespace
