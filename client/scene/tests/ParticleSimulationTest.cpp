/*
 * Tests one particle system on its own, without a manager or definition files. Each test sets the
 * system's public fields, calls Simulate with a step in seconds and reads the particles back, or
 * asks BuildQuads and Render for what would be drawn. A particle is born at age 0 in one step and
 * starts to move and age in the next, so most tests spend their first step on birth alone. Some
 * then write a particle's age directly to reach a point in its life without stepping there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "client/scene/ParticleSystem.h"
#include "platform/base/RandomGenerator.h"

namespace {

using client::Particle;
using client::ParticleSystem;
using client::WorldVertex;
using platform::D3DXVECTOR3;
using platform::D3DXVECTOR4;

// A small system with no randomness in its parameters.
class ParticleSimulationTest : public ::testing::Test {
protected:
    // The seed fixes the draws that remain even with constant parameters, such as the scatter of
    // birth places around the emitter.
    ParticleSimulationTest() {
        platform::SeedRand(7);
        system_.lifespan = 2.0f;
        system_.acceleration = 1.0f;
        system_.emitterPosition = D3DXVECTOR3(10, 20, 30);
        Resize(4);
    }
    // Keeps the count field and the vector the same length and replaces every particle with an
    // unborn one. Call it before taking a reference to a particle, since `assign` may move the
    // storage.
    void Resize(std::size_t count) {
        system_.particleCount = static_cast<std::int32_t>(count);
        system_.particles.assign(count, Particle{});
    }
    std::size_t Born() const {
        std::size_t born = 0;
        for (const Particle& p : system_.particles) {
            born += p.born ? 1 : 0;
        }
        return born;
    }

    ParticleSystem system_;
};

TEST_F(ParticleSimulationTest, AllAreBornInTheFirstStepAndNotMovedInIt) {
    system_.velocity = D3DXVECTOR3(1, 0, 0);
    system_.rangeMin = D3DXVECTOR3(-1, -1, -1);
    system_.rangeMax = D3DXVECTOR3(1, 1, 1);
    system_.Simulate(0.02f);
    EXPECT_EQ(Born(), 4u);
    for (const Particle& p : system_.particles) {
        // Still 0 after a step of 0.02 s: the step that gives birth does not age the particle as
        // well.
        EXPECT_EQ(p.age, 0.0f);
        EXPECT_EQ(p.lifespan, 2.0f);
        EXPECT_EQ(p.velocity, D3DXVECTOR3(1, 0, 0));
        EXPECT_LE(std::fabs(p.offset.x), 1.0f);
        // The origin is the emitter's position with a small scatter of up to 0.25 on an axis. The
        // wider spread from rangeMin to rangeMax goes into the offset instead.
        EXPECT_LE(std::fabs(p.origin.x - 10.0f), 0.25f);
        EXPECT_LE(std::fabs(p.origin.z - 30.0f), 0.25f);
    }
    EXPECT_TRUE(system_.simulated);
}

TEST_F(ParticleSimulationTest, StartChanceHoldsBackSomeUnbornParticles) {
    Resize(200);
    // A higher value holds back more particles. With 0.5 about 100 of the 200 are born in a step,
    // and the limits of 60 and 140 leave wide room for chance.
    system_.startChance = 0.5f;
    system_.Simulate(0.02f);
    const std::size_t first = Born();
    EXPECT_GT(first, 60u);
    EXPECT_LT(first, 140u);
    system_.Simulate(0.02f);
    // The particles held back get a new draw in every step, so the number born keeps growing.
    EXPECT_GT(Born(), first);
}

// The expected offset is the one after three moving steps; the birth step before them adds
// nothing.
struct MotionCase {
    const char* name;
    D3DXVECTOR3 velocity;
    float acceleration;
    float mass;
    D3DXVECTOR3 offsetAfterThree;
};

class ParticleMotionTest : public ParticleSimulationTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(ParticleMotionTest, MovesPerFrameWhateverTheFrameTime) {
    const MotionCase& c = GetParam();
    Resize(1);
    system_.velocity = c.velocity;
    system_.acceleration = c.acceleration;
    system_.mass = c.mass;
    system_.lifespan = 100.0f;
    system_.Simulate(0.02f);
    // Very uneven steps on purpose. The movement is the same in each call, while the age adds up
    // the real seconds: 0.01 + 0.5 + 0.02 = 0.53. The lifespan of 100 keeps the particle alive
    // throughout.
    const float seconds[] = {0.01f, 0.5f, 0.02f};
    for (float s : seconds) {
        system_.Simulate(s);
    }
    const Particle& p = system_.particles[0];
    EXPECT_NEAR(p.offset.x, c.offsetAfterThree.x, 1e-4f);
    EXPECT_NEAR(p.offset.y, c.offsetAfterThree.y, 1e-4f);
    EXPECT_NEAR(p.offset.z, c.offsetAfterThree.z, 1e-4f);
    EXPECT_NEAR(p.age, 0.53f, 1e-5f);
}

// Acceleration is a factor applied to the velocity before each move. With 0.5 a speed of 8 gives
// moves of 4, 2 and 1, with 1 the speed holds, and with 0 the particle never leaves its place.
INSTANTIATE_TEST_SUITE_P(
    Motion, ParticleMotionTest,
    ::testing::Values(MotionCase{"Steady", D3DXVECTOR3(1, 2, 0), 1.0f, 0.0f, D3DXVECTOR3(3, 6, 0)},
                      MotionCase{"Stopped", D3DXVECTOR3(1, 2, 0), 0.0f, 0.0f, D3DXVECTOR3(0, 0, 0)},
                      MotionCase{"Slowing", D3DXVECTOR3(8, 0, 0), 0.5f, 0.0f, D3DXVECTOR3(4 + 2 + 1, 0, 0)},
                      // The fall step (mass x 0.196) is added along +z every frame.
                      MotionCase{"Falling", D3DXVECTOR3(0, 0, 0), 1.0f, 1.0f,
                                 D3DXVECTOR3(0, 0, 0.196f + 0.392f + 0.588f)}),
    [](const ::testing::TestParamInfo<MotionCase>& info) { return info.param.name; });

TEST_F(ParticleSimulationTest, BidirectionalAlternatesFromTheFirstBirthOfEachStep) {
    system_.emitterType = client::EmitterType::Bidirectional;
    system_.emitterDirection = D3DXVECTOR3(1, 0, 0);
    system_.velocity = D3DXVECTOR3(2, 2, 2);
    system_.Simulate(0.02f);
    std::vector<float> xs;
    for (const Particle& p : system_.particles) {
        xs.push_back(p.velocity.x);
    }
    // Within one step the births take turns, the first against the emitter direction and the
    // second along it.
    EXPECT_EQ(xs, (std::vector<float>{-2, 2, -2, 2}));
}

TEST_F(ParticleSimulationTest, CylinderRangeBirthsAtDepthTen) {
    system_.rangeType = client::RangeType::Cylinder;
    system_.rangeMin = D3DXVECTOR3(1, 0, 0);
    system_.rangeMax = D3DXVECTOR3(2, 6, 3);
    system_.Simulate(0.02f);
    for (const Particle& p : system_.particles) {
        // The depth is 10 for every particle, although the range given for z runs only from 0 to
        // 3.
        EXPECT_EQ(p.offset.z, 10.0f);
        EXPECT_NEAR(p.origin.z, 30.0f, 0.25f);
    }
}

TEST_F(ParticleSimulationTest, ColourRampPassesTheMiddleAtHalfLife) {
    Resize(1);
    system_.initialColour = D3DXVECTOR4(1, 0, 0, 1);
    system_.middleColour = D3DXVECTOR4(0, 1, 0, 1);
    system_.finalColour = D3DXVECTOR4(0, 0, 1, 0);
    // A step of zero seconds still gives birth, and leaves the age at exactly 0.
    system_.Simulate(0.0f);
    std::vector<WorldVertex> quads;
    const D3DXVECTOR3 up(0, 0, -1);
    const D3DXVECTOR3 right(1, 0, 0);
    struct Step {
        float age;
        std::uint32_t colour;
    };
    // With a lifespan of 2 these ages are 0, a half and three quarters of a life. At 1.5 the
    // colour is halfway from middle to final, (0, 0.5, 0.5, 0.5), which packs as alpha, red,
    // green, blue into 0x80008080.
    for (const Step step : {Step{0.0f, 0xFFFF0000u}, Step{1.0f, 0xFF00FF00u}, Step{1.5f, 0x80008080u}}) {
        system_.particles[0].age = step.age;
        // The return value counts the particles drawn, not the vertices. The buffer is refilled
        // from its start on each call, so index 0 belongs to the current age.
        ASSERT_EQ(system_.BuildQuads(up, right, quads), 1);
        EXPECT_EQ(quads[0].colour, step.colour) << step.age;
    }
}

TEST_F(ParticleSimulationTest, QuadsFaceTheCameraInTwoTriangles) {
    Resize(2);
    system_.Simulate(0.0f);
    system_.particles[1].age = 5.0f;  // dead: not drawn
    const Particle& p = system_.particles[0];
    const D3DXVECTOR3 at = p.origin + p.offset;
    std::vector<WorldVertex> quads;
    ASSERT_EQ(system_.BuildQuads(D3DXVECTOR3(0, 0, -1), D3DXVECTOR3(1, 0, 0), quads), 1);
    // Offsets from the particle's centre. With up = (0, 0, -1) and right = (1, 0, 0), up - right
    // is (-1, 0, -1). An unscaled quad thus reaches 1 to each side, and y never changes.
    struct Corner {
        float dx, dz, u, v;
    };
    // A (up - right), C (-up + right), D (-up - right), A, B (up + right), C.
    const Corner corners[] = {{-1, -1, 0, 0}, {1, 1, 1, 1},  {-1, 1, 0, 1},
                              {-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(quads[i].x, at.x + corners[i].dx, 1e-5f) << i;
        EXPECT_NEAR(quads[i].y, at.y, 1e-5f) << i;
        EXPECT_NEAR(quads[i].z, at.z + corners[i].dz, 1e-5f) << i;
        EXPECT_EQ(quads[i].u, corners[i].u);
        EXPECT_EQ(quads[i].v, corners[i].v);
    }
}

TEST_F(ParticleSimulationTest, ScalingAndSpinShapeTheQuad) {
    Resize(1);
    system_.scalingOn = true;
    system_.scaleStart = D3DXVECTOR3(2, 4, 0);
    // Equal start and end values, here and for the spin, take the particle's age out of the
    // result.
    system_.scaleEnd = D3DXVECTOR3(2, 4, 0);
    system_.rotationOn = true;
    system_.spinStart = system_.spinEnd = 1.5707964f;
    system_.Simulate(0.0f);
    const Particle& p = system_.particles[0];
    const D3DXVECTOR3 at = p.origin + p.offset;
    std::vector<WorldVertex> quads;
    ASSERT_EQ(system_.BuildQuads(D3DXVECTOR3(0, 0, -1), D3DXVECTOR3(1, 0, 0), quads), 1);
    // Turned a quarter about the viewing axis: the 2-wide, 4-high quad lies on its side.
    EXPECT_NEAR(std::fabs(quads[1].x - at.x), 4.0f, 1e-4f);
    // The scale is measured from the centre. Without the spin this corner would lie 2 along x and
    // 4 along z; the quarter turn swaps the two. Absolute values leave the direction of the turn
    // open.
    EXPECT_NEAR(std::fabs(quads[1].z - at.z), 2.0f, 1e-4f);
}

TEST_F(ParticleSimulationTest, SteeringTurnsTowardsATargetStraightBelow) {
    Resize(1);
    system_.lifespan = 10.0f;
    system_.velocity = D3DXVECTOR3(1, 0, 0);
    system_.Simulate(0.0f);
    Particle& p = system_.particles[0];
    p.age = 5.0f;
    system_.destinationOn = true;
    system_.destinationBehaviour = client::DestinationBehaviour::Continue;
    system_.steeringFactor = 2.0f;  // (5 / 10) x 2: fully turned
    // The target lies at a right angle to the velocity, so a full turn shows clearly: (1, 0, 0)
    // becomes (0, 0, 1), with the speed of 1 kept.
    system_.destination = p.origin + p.offset + D3DXVECTOR3(0, 0, 50);
    const D3DXVECTOR3 before = p.offset;
    // Zero seconds keep the age at half the lifespan, yet the particle still moves one whole step,
    // because movement goes by calls.
    system_.Simulate(0.0f);
    EXPECT_NEAR(p.velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p.velocity.z, 1.0f, 1e-4f);
    EXPECT_NEAR(p.offset.z - before.z, 1.0f, 1e-4f);
}

// Arrival takes three steps to play out. The first marks the particle as arrived, the second
// pushes its age past its lifespan although only 0.2 of 10 seconds have gone by, and the third
// gives it a new birth with the mark cleared.
TEST_F(ParticleSimulationTest, ArrivalWithDieBehaviourRebornsNextFrame) {
    Resize(1);
    system_.lifespan = 10.0f;
    system_.velocity = D3DXVECTOR3(1, 0, 0);
    system_.Simulate(0.0f);
    Particle& p = system_.particles[0];
    system_.destinationOn = true;
    system_.arrivalDistance = 5.0f;
    // Only 3 away with an arrival distance of 5, so the very next step counts as an arrival.
    system_.destination = p.origin + p.offset + D3DXVECTOR3(3, 0, 0);
    system_.Simulate(0.1f);
    EXPECT_TRUE(p.arrived);
    system_.Simulate(0.1f);
    EXPECT_GT(p.age, p.lifespan);
    system_.Simulate(0.1f);
    EXPECT_EQ(p.age, 0.0f);
    EXPECT_FALSE(p.arrived);
}

TEST_F(ParticleSimulationTest, OneShotFinishesOnlyAfterEveryParticleLived) {
    system_.oneShot = true;
    const D3DXVECTOR3 up(0, 0, -1);
    const D3DXVECTOR3 right(1, 0, 0);
    platform::D3DXMATRIX world{};
    float time = 0.0f;
    // Eight steps take the age from 0 to 1.75. The ninth, after the loop, makes it exactly 2,
    // which already counts as dead. Steps of 0.25 add up without rounding, so the loop ends where
    // expected.
    while (time < 2.0f) {
        system_.Simulate(0.25f);
        EXPECT_GT(system_.Render(up, right, world), 0);
        EXPECT_FALSE(system_.finished);
        time += 0.25f;
    }
    system_.Simulate(0.25f);
    EXPECT_EQ(system_.Render(up, right, world), 0);
    EXPECT_TRUE(system_.finished);
}

// Drawing nothing is not enough to finish a system: without the one-shot flag it stays and can
// give birth again.
TEST_F(ParticleSimulationTest, ContinuousSystemWithNothingAliveStays) {
    system_.lifespan = 0.0f;  // every particle dies as it is born
    system_.Simulate(0.02f);
    system_.Simulate(0.02f);
    platform::D3DXMATRIX world{};
    EXPECT_EQ(system_.Render(D3DXVECTOR3(0, 0, -1), D3DXVECTOR3(1, 0, 0), world), 0);
    EXPECT_FALSE(system_.finished);
}

// Nothing is alive here either, but the particles are still unborn rather than dead, and a
// one-shot system has to wait for them.
TEST_F(ParticleSimulationTest, OneShotHeldBackByStartChanceIsNotFinishedEarly) {
    system_.oneShot = true;
    system_.startChance = 2.0f;  // holds every unborn particle back
    system_.Simulate(0.02f);
    platform::D3DXMATRIX world{};
    EXPECT_EQ(system_.Render(D3DXVECTOR3(0, 0, -1), D3DXVECTOR3(1, 0, 0), world), 0);
    EXPECT_FALSE(system_.finished);
}

TEST(ParticleDrawTest, VarianceStaysInsideItsRange) {
    platform::SeedRand(3);
    for (int i = 0; i < 500; ++i) {
        // The second argument is the spread to either side, so 5 and 2 give 3 to 7. ParticleRange
        // below takes the two ends themselves.
        const float v = client::ParticleVariance(5.0f, 2.0f);
        EXPECT_GE(v, 3.0f);
        EXPECT_LE(v, 7.0f);
        const float r = client::ParticleRange(-1.0f, 1.0f);
        EXPECT_GE(r, -1.0f);
        EXPECT_LE(r, 1.0f);
    }
}

}  // namespace
