/*
 * Checks how an agent takes its values from its class data and from later updates. MakeOne builds
 * a throwaway world holding a single class, creates one agent of it in slot 10 and hands back
 * world, theatre and agent together. The class tests then read what creation derived: range
 * figures, capacities, effect slots, the dynamics body and its material. The last test drives the
 * setters and checks which indexes and values are refused.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/support/LogCapture.h"

namespace {

using client::Agent;
using client::TheatrePosition;
using worldtest::ClassSpec;
using worldtest::WorldFolder;

constexpr std::uint32_t kMobile = Agent::kFlagMobile;
constexpr std::uint32_t kPhysics = Agent::kFlagMobile | Agent::kFlagPhysics;

// Members are destroyed in reverse order, so the theatre goes before the world it was made from.
// The agent is a plain pointer into that theatre; moving a Made keeps it good because the theatre
// stays where it is on the heap.
struct Made {
    std::unique_ptr<WorldFolder> world;
    std::unique_ptr<client::ClientTheatre> theatre;
    Agent* agent = nullptr;
};

Made MakeOne(const ClassSpec& spec, std::uint32_t flags) {
    Made made;
    made.world = std::make_unique<WorldFolder>(std::vector<ClassSpec>{spec});
    made.theatre = made.world->Make();
    made.agent = made.theatre->CreateLocalAgent(spec.id, flags, {1, 10}, 7, TheatrePosition{0, 0, 0, 1, 1},
                                                client::kIdentityQuaternion, 0);
    return made;
}

TEST(AgentClassData, FuelRangeAndSpeedFigure) {
    ClassSpec spec{20, 1, "Barge", {{5, 0.5f}, {27, 4.0f}}, {{26, 2}}, {{2, 100.0f}, {0, 10.0f}}};
    Made made = MakeOne(spec, kMobile | Agent::kFlagClassCapacities);
    ASSERT_NE(made.agent, nullptr);
    float speed = 0, range = 0, endurance = 0;
    // Capacity 100 in slot 2 divided by the 4.0 of key 27 gives the endurance of 25, and 25 times
    // the speed of 250 gives the range of 6250.
    ASSERT_TRUE(made.agent->GetTravelRange(speed, range, endurance));
    EXPECT_FLOAT_EQ(endurance, 25.0f);
    EXPECT_FLOAT_EQ(range, 6250.0f);
    EXPECT_FLOAT_EQ(speed, 250.0f);

    // Without flag bit 7 the capacities and the range stay unknown.
    Made plain = MakeOne(spec, kMobile);
    EXPECT_FALSE(plain.agent->GetTravelRange(speed, range, endurance));
}

TEST(AgentClassData, CapacitySlotSixIsRefused) {
    // The capture must exist before MakeOne, since the refused slot is logged while the agent is
    // being created.
    testsupport::LogCapture log;
    ClassSpec spec{20, 1, "Barge", {}, {}, {{6, 5.0f}, {1, 7.0f}}};
    Made made = MakeOne(spec, Agent::kFlagClassCapacities);
    EXPECT_EQ(log.CountOf(client::kLogAgentCapacity), 1u);
    made.agent->SetResource(1, 7.0f);
    float amount = 0, capacity = 0;
    ASSERT_TRUE(made.agent->GetResource(1, amount, capacity));
    EXPECT_FLOAT_EQ(capacity, 7.0f);
    EXPECT_TRUE(made.agent->IsResourceFull(1));
    // A refused slot still writes the capacity output: -1 marks it as unknown.
    EXPECT_FALSE(made.agent->GetResource(6, amount, capacity));
    EXPECT_FLOAT_EQ(capacity, -1.0f);
}

struct EffectCase {
    const char* name;
    std::int32_t classId;
    std::int32_t category;
    std::uint32_t flags;
    std::vector<std::pair<std::int32_t, std::int32_t>> ints;
    std::int32_t templates[3];
    std::int32_t modes[3];
    client::Vector3 firstOffset;
};

// Class 57 appears three times to show which rule wins: plain, with flag bit 20, which puts 1012
// and 1013 in the first two slots, and with key 44, which swaps the third template from 1014 to
// 1050 and leaves slot 0 alone.
TEST(AgentClassData, EffectSlotsFollowTheClassRules) {
    const EffectCase cases[] = {
        {"class 100", 100, 1, 0, {}, {1000, 1000, 0}, {2, 2, 0}, {-2.4f, 2.5f, -10.0f}},
        {"flag bit 20 whatever the class",
         57,
         2,
         Agent::kFlagTwinEffects,
         {},
         {1012, 1013, 1014},
         {1, 1, 0},
         {}},
        {"communicator", 57, 2, 0, {}, {1014, 0, 1014}, {0, 0, 0}, {0.0f, 0.0f, -2.187f}},
        {"key 44 takes the third slot",
         57,
         2,
         0,
         {{44, 1050}, {48, 1}},
         {1014, 0, 1050},
         {0, 0, 11},
         {0, 0, -2.187f}},
        {"vehicle sub-kind 2", 30, 1, 0, {{14, 2}}, {1002, 0, 0}, {1, 0, 0}, {}},
        {"foundry", 63, 6, 0, {}, {1018, 1019, 1016}, {8, 8, 7}, {}},
        {"nothing for a rock", 5, 5, 0, {}, {1010, 1011, 0}, {1, 1, 0}, {}},
        {"no class-table row", 70, 2, 0, {}, {0, 0, 0}, {0, 0, 0}, {}},
    };
    for (const EffectCase& c : cases) {
        ClassSpec spec{c.classId, c.category, "Effects", {}, c.ints, {}};
        Made made = MakeOne(spec, c.flags);
        ASSERT_NE(made.agent, nullptr) << c.name;
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(made.agent->Effect(slot).templateId, c.templates[slot]) << c.name << " slot " << slot;
            EXPECT_EQ(made.agent->Effect(slot).mode, c.modes[slot]) << c.name << " slot " << slot;
        }
        EXPECT_FLOAT_EQ(made.agent->Effect(0).offset.x, c.firstOffset.x) << c.name;
        EXPECT_FLOAT_EQ(made.agent->Effect(0).offset.z, c.firstOffset.z) << c.name;
    }
    // The two effects of class 100 mirror each other: slot 0 sits at x -2.4 and slot 1 at +2.4.
    Made paddler = MakeOne({100, 1, "Paddler"}, 0);
    EXPECT_FLOAT_EQ(paddler.agent->Effect(1).offset.x, 2.4f);
}

TEST(AgentClassData, BodyTakesTheTwelveParametersInOrder) {
    ClassSpec spec{40,
                   5,
                   "Crate",
                   {{32, 0.01f},
                    {33, 3.0f},
                    {34, 1.5f},
                    {42, 5.0f},
                    {43, 6.0f},
                    {51, 7.0f},
                    {52, 8.0f},
                    {35, 3.0f},
                    {56, 9.0f}},
                   {{36, 1}, {31, 4}},
                   {}};
    Made made = MakeOne(spec, kPhysics);
    client::DynamicsBody* body = made.agent->Body();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->dragFactor, 0.01f);
    EXPECT_FLOAT_EQ(body->mass, 3.0f);
    EXPECT_FLOAT_EQ(body->impactReportSpeed, 1.5f);
    EXPECT_TRUE(body->keepOrientation);
    EXPECT_FLOAT_EQ(body->forwardPushLimit, 5.0f);
    EXPECT_FLOAT_EQ(body->forwardBrakeLimit, 6.0f);
    EXPECT_FLOAT_EQ(body->sideLimit, 7.0f);
    EXPECT_FLOAT_EQ(body->verticalLimit, 8.0f);
    EXPECT_FLOAT_EQ(body->slideAngle, 1.570797f) << "the turn angle is capped";
    // The cosine of an angle this close to a quarter turn is almost zero, so the check needs an
    // absolute tolerance; a comparison in units of the last place would fail on the slightest
    // rounding.
    EXPECT_NEAR(body->slideCosine, std::cos(1.570797f), 1e-6);
    EXPECT_FLOAT_EQ(body->word, 9.0f);
    EXPECT_TRUE(body->gravity);
    EXPECT_EQ(body->mode, client::DynamicsBody::kModeFree);
    // Material 4 is in the table: the agent carries its record.
    ASSERT_NE(made.agent->Material(), nullptr);
    EXPECT_EQ(made.agent->Material()->id, 4);
    EXPECT_FLOAT_EQ(made.agent->Material()->restitution, 0.5f);

    Made resting = MakeOne(spec, kPhysics | Agent::kFlagStartsAtRest);
    EXPECT_FALSE(resting.agent->Body()->gravity);
    EXPECT_EQ(resting.agent->Body()->mode, client::DynamicsBody::kModeRest);
}

TEST(AgentClassData, UnknownMaterialIsReportedAndDefaultsKept) {
    testsupport::LogCapture log;
    // Material 77 has no record, which is not fatal: the agent is still created and carries the
    // default record.
    Made made = MakeOne({40, 5, "Crate", {}, {{31, 77}}, {}}, kPhysics);
    EXPECT_EQ(log.CountOf(client::kLogWorldCreateAgent), 1u);
    EXPECT_EQ(made.agent->Material()->id, -1);
    EXPECT_FLOAT_EQ(made.agent->Material()->restitution, 0.9f);
}

TEST(AgentValues, ServerVariablesKeepTheirRanges) {
    testsupport::LogCapture log;
    Made made = MakeOne({3, 2, "Hall"}, Agent::kFlagLinks);
    Agent& agent = *made.agent;
    float value = 1.0f;
    EXPECT_FALSE(agent.GetSVAR(0, value)) << "nothing arrived yet";
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_EQ(agent.CountStatusBits(), -1) << "unreadable, not idle";
    EXPECT_FALSE(agent.SetSVAR(4, 2.0f));
    EXPECT_EQ(log.CountOf(client::kLogAgentVariable), 1u);
    // 5 << 18 | 7 is 1310727, below 2^24, so a float holds it exactly. Shifting right by 18 drops
    // the 7 and leaves 5, binary 101, hence two status bits.
    ASSERT_TRUE(agent.SetSVAR(0, static_cast<float>((5 << 18) | 7)));
    EXPECT_TRUE(agent.GetSVAR(0, value));
    EXPECT_EQ(agent.GetStatusBits(), 5);
    EXPECT_EQ(agent.CountStatusBits(), 2);
    // Converting infinity to an integer is undefined in C++, so the range has to be tested before
    // the bits are taken.
    agent.SetSVAR(0, std::numeric_limits<float>::infinity());
    EXPECT_EQ(agent.GetStatusBits(), 0) << "a number too big for an integer reads as no bits";
    EXPECT_FALSE(agent.SetGSVAR(2, 1.0f));
    EXPECT_TRUE(agent.SetLink(3, {1, 4}));
    // Link indexes end at 3; the refused index 4 leaves the count at 1.
    EXPECT_FALSE(agent.SetLink(4, {1, 4}));
    EXPECT_EQ(agent.LinkCount(), 1);
    float current = 0, maximum = 0;
    EXPECT_FALSE(agent.GetCondition(current, maximum));
    agent.SetCondition(30.0f);
    EXPECT_TRUE(agent.GetCondition(current, maximum));
    EXPECT_TRUE(agent.SetMesh(12));
    EXPECT_FALSE(agent.SetMesh(400));
    EXPECT_EQ(agent.MeshId(), 12);
}

}  // namespace
