/*
 * Tests the motion of a single body, the messages that overwrite its state, and the theatre's tick
 * that joins both to the landscape. The first group steps a bare DynamicsBody by hand, with or
 * without a flat plane under it, and compares the result with worked-out values. The second group
 * builds binary body messages, reads them and sends them through the theatre to an agent. The z
 * axis points down: falling raises z, and a point above the ground at 0 has a negative z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/world/BodyEventMsg.h"
#include "client/world/ClientTheatre.h"
#include "client/world/DynamicsBody.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/tests/WorldFixtures.h"
#include "platform/base/ByteWriter.h"
#include "tests/support/LandscapeWriter.h"
#include "tests/support/LogCapture.h"

namespace {

using client::DoubleVector;
using client::DynamicsBody;
using client::PhysicalMaterial;
using worldtest::FlatLandscape;

// Counts impact callbacks. Record is static so that it fits a plain function pointer, and the
// context pointer leads it back to the object. Contact with the ground names no other agent, so
// the id must be -1.
struct Impacts {
    int calls = 0;
    float speed = 0.0f;
    static void Record(client::AgentId other, float speed, void* context) {
        auto* self = static_cast<Impacts*>(context);
        EXPECT_EQ(other.id, -1);
        ++self->calls;
        self->speed = speed;
    }
};

// Without gravity and drag, the velocity changes through contact alone, so the expected values
// need no correction for the step itself.
DynamicsBody Weightless() {
    DynamicsBody body(1.0f);
    body.gravity = false;
    body.dragFactor = 0.0f;
    return body;
}

void Step(DynamicsBody& body, const client::LandscapeQuery* ground = nullptr, Impacts* impacts = nullptr,
          const PhysicalMaterial& own = {}) {
    float out[3];
    // The callback is passed only when there is something to receive it; the step's output array
    // is not looked at here.
    body.Step(ground, impacts != nullptr ? &Impacts::Record : nullptr, impacts, own, out);
}

TEST(Dynamics, FreeFallGainsPointOneNineSixPerStep) {
    DynamicsBody body(1.0f);
    body.dragFactor = 0.0f;
    for (int step = 1; step <= 5; ++step) {
        Step(body);
        // One step lasts 0.02 seconds, so gravity adds 9.8 * 0.02 = 0.196.
        EXPECT_NEAR(body.velocity.z, 0.196 * step, 1e-9);
        EXPECT_EQ(body.mode, DynamicsBody::kModeFree);
    }
    // Each step moves by the mean of the old and the new speed, which sums to 25 / 2 units after
    // five steps, or 0.049. Moving by the new speed alone would sum to 15 and give 0.0588.
    EXPECT_NEAR(body.position.z, 0.196 * 0.02 * 25 / 2.0, 1e-9);
}

TEST(Dynamics, DragLimitsTheFallNearFiftyTwoPointNine) {
    DynamicsBody body(1.0f);
    for (int step = 0; step < 3000; ++step) {
        Step(body);
    }
    // The fall stops speeding up where drag equals gravity: 0.0035 * v * v = 9.8 gives v = 52.915.
    // The 3000 steps are 60 seconds, enough to get that close.
    EXPECT_NEAR(body.velocity.z, std::sqrt(9.8 / 0.0035), 0.05);
}

TEST(Dynamics, RestingAndTinyMovesStayPut) {
    DynamicsBody resting = Weightless();
    resting.mode = DynamicsBody::kModeRest;
    resting.pendingForce = {100.0, 0.0, 0.0};
    Step(resting);
    EXPECT_EQ(resting.position, DoubleVector{});
    // The force is dropped, not kept; otherwise it would push the body as soon as it left rest
    // mode.
    EXPECT_EQ(resting.pendingForce, DoubleVector{});

    DynamicsBody creeping = Weightless();
    // 0.01 units a second over 0.02 seconds is a move of 0.0002, below the limit.
    creeping.velocity = {0.01, 0.0, 0.0};
    Step(creeping);
    EXPECT_EQ(creeping.position, DoubleVector{}) << "a move of 0.001 or less is not made";
}

struct BounceCase {
    const char* name;
    float ownRestitution;
    float groundRestitution;
    double expectedUp;
};

// The two restitutions are averaged: 0.9 and 0.5 give 0.7, and 0.7 * 2.0 gives 1.4 upward, hence
// the minus sign. A product would give 0.9 and the smaller value 1.0, so the third case tells
// these rules apart.
TEST(Dynamics, BouncesKeepTheRestitutionShareOfTheNormalSpeed) {
    const BounceCase cases[] = {
        {"both 0.9", 0.9f, 0.9f, -1.8},
        {"both 0", 0.0f, 0.0f, 0.0},
        {"0.9 and 0.5", 0.9f, 0.5f, -1.4},
    };
    for (const BounceCase& c : cases) {
        PhysicalMaterial ground;
        ground.restitution = c.groundRestitution;
        PhysicalMaterial own;
        own.restitution = c.ownRestitution;
        FlatLandscape plane(0.0, ground);
        DynamicsBody body = Weightless();
        // The body starts 0.01 above the plane and moves 0.04 in the step, so it is sure to hit.
        body.position = {0.0, 0.0, -0.01};
        body.velocity = {0.0, 0.0, 2.0};
        Step(body, &plane, nullptr, own);
        EXPECT_NEAR(body.velocity.z, c.expectedUp, 1e-6) << c.name;
    }
}

TEST(Dynamics, GrazingHitsSlideAndKeepTheirSpeed) {
    FlatLandscape plane(0.0);
    DynamicsBody body = Weightless();
    body.position = {0.0, 0.0, -0.001};
    body.velocity = {10.0, 0.0, 0.5};
    const double speed = body.velocity.Length();
    Step(body, &plane);
    EXPECT_EQ(body.mode, DynamicsBody::kModeSurface);
    EXPECT_NEAR(body.velocity.z, 0.0, 1e-9);
    // Sliding removes the downward part but keeps the full speed of about 10.0125, so the sideways
    // part has to grow slightly from 10.
    EXPECT_NEAR(body.velocity.Length(), speed, 1e-9);
    EXPECT_NEAR(body.position.z, 0.0, 1e-9);
}

TEST(Dynamics, ImpactsAreReportedFromTwoUnitsASecond) {
    struct Case {
        double speed;
        int calls;
    } cases[] = {{1.9, 0}, {2.0, 1}, {6.0, 1}};
    // Even the slowest case moves 0.038 in one step, more than the 0.01 gap. All three therefore
    // hit the ground, and a missing report comes from the speed limit, which includes 2.0 itself.
    for (const Case& c : cases) {
        FlatLandscape plane(0.0);
        DynamicsBody body = Weightless();
        body.position = {0.0, 0.0, -0.01};
        body.velocity = {0.0, 0.0, c.speed};
        Impacts impacts;
        Step(body, &plane, &impacts);
        EXPECT_EQ(impacts.calls, c.calls) << c.speed;
        if (c.calls != 0) {
            EXPECT_FLOAT_EQ(impacts.speed, static_cast<float>(c.speed));
        }
    }
}

TEST(Dynamics, ComesToRestAfterTwoHundredNearZeroContacts) {
    FlatLandscape plane(0.0);
    DynamicsBody body(1.0f);
    // Gravity presses the body onto the plane in each step, and each near-zero contact raises the
    // counter by one. Step 199 must still be moving; step 200 changes the mode.
    for (int step = 1; step < 200; ++step) {
        Step(body, &plane);
        ASSERT_NE(body.mode, DynamicsBody::kModeRest) << step;
        EXPECT_EQ(body.restCount, step);
    }
    Step(body, &plane);
    EXPECT_EQ(body.mode, DynamicsBody::kModeRest);
    EXPECT_EQ(body.velocity, DoubleVector{});
    EXPECT_NEAR(body.position.z, 0.0, 1e-9);

    DynamicsBody turning(1.0f);
    turning.yawConstant = true;
    // 250 steps are well past the 200 that would put a still body to rest.
    for (int step = 0; step < 250; ++step) {
        Step(turning, &plane);
    }
    EXPECT_NE(turning.mode, DynamicsBody::kModeRest) << "a turning body does not rest";
}

TEST(Dynamics, AxesAndHeading) {
    DynamicsBody body(1.0f);
    EXPECT_NEAR(body.forward.x, 1.0, 1e-6);
    EXPECT_NEAR(body.up.z, -1.0, 1e-6);
    // Heading is measured from the y axis towards the x axis: forward along x gives a quarter
    // turn, along y zero and against y a half turn.
    EXPECT_NEAR(body.GetHeading(), M_PI / 2.0, 1e-5);
    body.SetForward({0.0, 1.0, 0.0});
    EXPECT_NEAR(body.GetHeading(), 0.0, 1e-5);
    body.SetForward({0.0, -1.0, 0.0});
    EXPECT_NEAR(body.GetHeading(), M_PI, 1e-5);
}

// --- Body messages

std::vector<std::uint8_t> MotionMessage(std::uint16_t type, client::AgentId id, std::uint8_t mode,
                                        const float q[4], double x, bool full = false) {
    // The short form has 110 bytes: 16 for the header with its id, 1 for the mode, 16 for the
    // quaternion, 72 for nine doubles and 5 at the end. The full form puts 66 more before the
    // mode: 10 flags, 10 floats and 4 more floats, 176 in all.
    platform::ByteWriter out;
    out.u16(type);
    out.u16(full ? 176 : 110);
    out.u32(0);
    out.i32(id.rev);
    out.i32(id.id);
    if (full) {
        for (int i = 0; i < 10; ++i) {
            // The first flag differs from the rest, and each value equals its own index, so a
            // reader that is off by one field gives a wrong result.
            out.u8(i == 0 ? 0 : 1);
        }
        for (int i = 0; i < 10; ++i) {
            out.f32(static_cast<float>(i));
        }
        out.f32(0.0f);
        out.f32(0.0f);
        out.f32(0.0f);
        out.f32(2.0f);
    }
    out.u8(mode);
    for (int i = 0; i < 4; ++i) {
        out.f32(q[i]);
    }
    out.f64(x);
    out.f64(2.0);
    out.f64(3.0);
    for (int i = 0; i < 6; ++i) {
        out.f64(0.5);
    }
    out.u8(9);
    out.i32(44);
    return out.take();
}

TEST(BodyMessages, AreAppliedOnlyWhole) {
    const float identity[4] = {0, 0, 0, 1};
    const float scaled[4] = {0, 0, 0, 4};
    const float zero[4] = {0, 0, 0, 0};
    const float nan[4] = {0, 0, std::numeric_limits<float>::quiet_NaN(), 1};
    const double inf = std::numeric_limits<double>::infinity();
    auto shortMessage = MotionMessage(0x30E0, {1, 1}, 1, identity, 1.0);
    // One byte is cut off while the length field still says 110, so the real size has to be
    // checked.
    shortMessage.resize(109);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> message;
        bool read;
    } cases[] = {
        {"motion", MotionMessage(0x30E0, {1, 1}, 2, identity, 1.0), true},
        {"full state", MotionMessage(0x30E1, {1, 1}, 1, identity, 1.0, true), true},
        {"short", shortMessage, false},
        {"mode 0", MotionMessage(0x30E0, {1, 1}, 0, identity, 1.0), false},
        {"mode 4", MotionMessage(0x30E2, {1, 1}, 4, identity, 1.0), false},
        {"zero quaternion", MotionMessage(0x30E3, {1, 1}, 1, zero, 1.0), false},
        {"NaN quaternion", MotionMessage(0x30E3, {1, 1}, 1, nan, 1.0), false},
        {"infinite position", MotionMessage(0x30E0, {1, 1}, 1, identity, inf), false},
        {"other type", MotionMessage(0x30E5, {1, 1}, 1, identity, 1.0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client::BodyEventMsg::Read(c.message).has_value(), c.read) << c.name;
    }
    const auto normalised = client::BodyEventMsg::Read(MotionMessage(0x30E2, {1, 1}, 3, scaled, 1.0));
    ASSERT_TRUE(normalised);
    // A quaternion of length 4 is accepted and scaled to length 1. Zero length cannot be scaled,
    // which is why that case is refused.
    EXPECT_FLOAT_EQ(normalised->state->orientation.w, 1.0f);
    const auto full = client::BodyEventMsg::Read(MotionMessage(0x30E1, {1, 1}, 1, identity, 1.0, true));
    ASSERT_TRUE(full && full->controls);
    EXPECT_FALSE(full->controls->flags[0]);
    EXPECT_FLOAT_EQ(full->controls->values[9], 9.0f);
}

TEST(BodyMessages, ReachTheAddressedBodyOnly) {
    testsupport::LogCapture log;
    worldtest::WorldFolder world;
    auto theatre = world.Make();
    constexpr std::uint32_t kPhysics = client::Agent::kFlagMobile | client::Agent::kFlagPhysics;
    client::Agent* crate = theatre->CreateLocalAgent(
        2, kPhysics, {3, 5}, 7, client::TheatrePosition{0, 0, 0, 1, 1}, client::kIdentityQuaternion, 0);
    client::Agent* hall = theatre->CreateLocalAgent(3, 0, {3, 6}, 7, client::TheatrePosition{0, 0, 0, 1, 1},
                                                    client::kIdentityQuaternion, 0);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(hall, nullptr);
    const float identity[4] = {0, 0, 0, 1};
    EXPECT_TRUE(theatre->ProcessAgentEvent(MotionMessage(0x30E0, {3, 5}, 3, identity, 7.5)));
    // Mode 3 in the message is rest mode. The position has to reach both the body and the agent,
    // or the two would disagree until the next step.
    EXPECT_EQ(crate->Body()->mode, DynamicsBody::kModeRest);
    EXPECT_DOUBLE_EQ(crate->Body()->position.x, 7.5);
    EXPECT_FLOAT_EQ(crate->GetPosition().x, 7.5f);
    EXPECT_EQ(crate->Body()->contactTriangle, 44);
    EXPECT_TRUE(theatre->ProcessAgentEvent(MotionMessage(0x30E1, {3, 5}, 2, identity, 1.0, true)));
    // The builder's flag 0 is off and the others are on, and value 7 is 7.0, so these three checks
    // tie named fields to their places in the message.
    EXPECT_FALSE(crate->Body()->gravity);
    EXPECT_TRUE(crate->Body()->spinB);
    EXPECT_FLOAT_EQ(crate->Body()->yawRate, 7.0f);

    log.Clear();
    // The hall was created without physics and has no body, and revision 4 of slot 5 does not
    // exist. Both messages are readable but have no target; mode 9 below is refused while reading
    // and gets a different log code.
    EXPECT_FALSE(theatre->ProcessAgentEvent(MotionMessage(0x30E0, {3, 6}, 1, identity, 2.0)));
    EXPECT_FALSE(theatre->ProcessAgentEvent(MotionMessage(0x30E0, {4, 5}, 1, identity, 2.0)));
    EXPECT_EQ(log.CountOf(client::kLogAgentBodyMessage), 2u);
    EXPECT_FALSE(theatre->ProcessAgentEvent(MotionMessage(0x30E0, {3, 5}, 9, identity, 2.0)));
    EXPECT_EQ(log.CountOf(client::kLogAgentBodyRefused), 1u);
    EXPECT_DOUBLE_EQ(crate->Body()->position.x, 1.0) << "refused messages change nothing";
}

TEST(BodyMessages, TickStepsBodiesOverTheirSquaresLandscape) {
    worldtest::WorldFolder world;
    auto theatre = world.Make();
    // The body is stepped over the landscape of the square it stands in, so this has to be the
    // square given to the agent.
    theatre->SetSquareLandscape(theatre->SquareIndex(1, 1), std::make_unique<FlatLandscape>(0.0));
    constexpr std::uint32_t kPhysics = client::Agent::kFlagMobile | client::Agent::kFlagPhysics;
    client::Agent* crate = theatre->CreateLocalAgent(
        2, kPhysics, {3, 5}, 7, client::TheatrePosition{0, 0, -2.0f, 1, 1}, client::kIdentityQuaternion, 0);
    ASSERT_NE(crate, nullptr);
    for (int i = 0; i < 600; ++i) {
        theatre->Tick();
    }
    EXPECT_NEAR(crate->GetPosition().z, 0.0f, 1e-4) << "it fell onto the ground and stayed there";
    EXPECT_EQ(crate->Body()->mode, DynamicsBody::kModeRest);
    EXPECT_GE(crate->Impacts(), 1);
}

TEST(BodyMessages, RestOnAFixtureLandscapeAfterTwoHundredContacts) {
    worldtest::WorldFolder world;
    // The file must be written before it is loaded by name from the landscape folder.
    worldtest::WriteFlatLandscape(world.path() / "Assets" / "Landscapes" / "flat.land");
    auto theatre = world.Make();
    const std::int32_t square = theatre->SquareIndex(1, 1);
    ASSERT_TRUE(theatre->LoadSquareLandscape(square, "flat.land"));
    EXPECT_FALSE(theatre->LoadSquareLandscape(square, "missing.land"));
    ASSERT_TRUE(theatre->LoadSquareLandscape(square, "flat.land"));
    constexpr std::uint32_t kPhysics = client::Agent::kFlagMobile | client::Agent::kFlagPhysics;
    client::Agent* crate = theatre->CreateLocalAgent(
        2, kPhysics, {3, 5}, 7, client::TheatrePosition{10, 20, 0, 1, 1}, client::kIdentityQuaternion, 0);
    ASSERT_NE(crate, nullptr);
    DynamicsBody* body = crate->Body();
    int steps = 0;
    // The limit of 1000 ends the loop if the body never rests, so the test fails on the count
    // instead of hanging.
    while (body->mode != DynamicsBody::kModeRest && steps < 1000) {
        theatre->Tick();
        ++steps;
    }
    // The crate starts exactly on the ground, so the first tick is already a contact and no step
    // is lost to falling.
    EXPECT_EQ(steps, 200);
    EXPECT_EQ(body->contactMaterial.tag, "rock");
    EXPECT_NEAR(body->position.z, 0.0, 1e-6);
    // The ground's normal points up, which is negative on this axis.
    EXPECT_NEAR(body->contactNormal[2], -1.0f, 1e-6);
}

}  // namespace
