/*
 * Drives the particle system manager with small definition files written to a temporary folder, a
 * hand-moved clock and a recording device. The fixture writes the files, a test loads them through
 * the manager, creates live systems by system id and then works with the instance ids that come
 * back. Drawing also steps the simulation by the time since the previous draw, so a test that
 * needs living particles has to draw at least twice. The last fixture takes the same path through
 * the display's own entry points and looks at the draw calls the device recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/scene/ParticleLogCodes.h"
#include "client/scene/tests/SkyTestSupport.h"
#include "platform/base/Clock.h"
#include "platform/base/RandomGenerator.h"

namespace {

using client::ParticleSystemManager;
using platform::D3DXVECTOR3;

// `extra` goes after the standard lines and before the end line, so a key given there comes second
// in the block. The one-shot test counts on that: its lifespan of 0.05 has to replace the 5
// written here.
std::string Definition(const std::string& name, std::int32_t id, std::int32_t count = 10,
                       const std::string& extra = "") {
    return "particlesystembegin " + name + "\nsystemid " + std::to_string(id) + "\nemitternumparticles " +
           std::to_string(count) + "\nparticlelifespan 5\nparticleacceleration 1\n" + extra +
           "particlesystemend -\n";
}

// Member order matters here: the clock is declared before the guard that installs it and the
// backend before the device built on it, because members are constructed in that order and
// destroyed in reverse.
class ParticleManagerTest : public ::testing::Test {
protected:
    // The files differ in one respect each: an upper-case extension, a system id used twice (5), a
    // file that is not a .zps and an empty one. The fixed seed makes the random draws repeat from
    // run to run.
    ParticleManagerTest() : clockGuard_(clock_), device_(backend_) {
        platform::SeedRand(11);
        Write("b_second.zps", Definition("second", 5) + Definition("other", 6, 4));
        Write("a_first.ZPS", Definition("first", 5, 10));
        Write("notes.txt", Definition("ignored", 7));
        Write("empty.zps", "");
        std::filesystem::create_directories(std::filesystem::path(dir_.str()) /
                                            "Assets/ParticleSystems/Textures");
    }
    void Write(const std::string& name, const std::string& text) {
        testsupport::WriteFile(dir_ / ("Assets/ParticleSystems/" + name), text);
    }
    // The manager reads the folder here, so a test that needs another definition file must write
    // it before calling this.
    std::unique_ptr<ParticleSystemManager> Loaded() {
        auto manager = std::make_unique<ParticleSystemManager>(dir_.str());
        EXPECT_TRUE(manager->LoadAll(*device_.device));
        return manager;
    }
    std::int32_t Create(ParticleSystemManager& manager, std::int32_t id, std::int32_t owner = -1) {
        std::int32_t instance = -1;
        EXPECT_TRUE(manager.CreateSystem(id, instance, owner)) << id;
        return instance;
    }

    platform::ManualClock clock_;
    platform::ScopedClock clockGuard_;
    testsupport::TempDir dir_;
    testsupport::LogCapture log_;
    platform::RecordingBackend backend_;
    displaytest::StandaloneDevice device_;
};

TEST_F(ParticleManagerTest, FilesAreReadInNameOrderSoTheFirstDuplicateWins) {
    auto manager = Loaded();
    // The three are "first" and "second", both with id 5, and "other" with id 6. A duplicate id
    // therefore still takes up a template slot; it just loses when a system is created by id.
    EXPECT_EQ(manager->LoadedTemplates(), 3);
    EXPECT_EQ(manager->Template(0).name, "first");
    const std::int32_t id = Create(*manager, 5);
    EXPECT_EQ(manager->FindLive(id)->name, "first");
}

TEST_F(ParticleManagerTest, InstanceIdsStartAtTwoAndAreNeverReused) {
    auto manager = Loaded();
    std::int32_t instance = -1;
    // The failed creation must not use up a number: the next success still gets 2.
    EXPECT_FALSE(manager->CreateSystem(99, instance, -1));
    EXPECT_EQ(Create(*manager, 5), 2);
    EXPECT_EQ(Create(*manager, 6), 3);
    EXPECT_TRUE(manager->DestroySystem(2));
    EXPECT_FALSE(manager->DestroySystem(2));
    // A reload destroys the live systems but does not restart the numbering. After 2 and 3 the
    // next id is 4, so an id kept from before the reload cannot come to mean a new system.
    EXPECT_TRUE(manager->Reload(*device_.device));
    EXPECT_TRUE(manager->LiveSystems().empty());
    EXPECT_EQ(Create(*manager, 5), 4);
}

TEST_F(ParticleManagerTest, ReloadResetsSlotsToSystemIdZero) {
    // Cuts the 11 characters of "systemid 5\n" out of the block, leaving a definition without an
    // id. The name c.zps sorts after the fixture's files, which puts this template in slot 3.
    Write("c.zps", Definition("noid", 5).replace(Definition("noid", 5).find("systemid 5\n"), 11, ""));
    auto manager = Loaded();
    EXPECT_EQ(manager->Template(3).systemId, -1);
    ASSERT_TRUE(manager->Reload(*device_.device));
    // The same file gives a different id the second time: -1 for a slot filled by the first load,
    // 0 for one filled by a reload.
    EXPECT_EQ(manager->Template(3).systemId, 0);
}

struct DetailCase {
    std::int32_t level;
    std::size_t particles;
};

class ParticleDetailTest : public ParticleManagerTest, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(ParticleDetailTest, LiveSystemsGetAShareOfTheParticles) {
    auto manager = Loaded();
    // The level is set before the system is created, as the share is checked on the new live
    // system. Of 10 particles it gets 2, 5 or 10 at levels 0, 1 and 2, while the template keeps
    // all 10.
    manager->SetDetailLevel(GetParam().level);
    const std::int32_t id = Create(*manager, 5);
    EXPECT_EQ(manager->FindLive(id)->particles.size(), GetParam().particles);
    EXPECT_EQ(manager->Template(0).particles.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Levels, ParticleDetailTest,
                         ::testing::Values(DetailCase{0, 2}, DetailCase{1, 5}, DetailCase{2, 10}));

// Before loading, every call on a system fails because nothing is live and no template exists.
// Afterwards the same calls work for a live id and still fail for the id after it.
TEST_F(ParticleManagerTest, OperationsOnUnknownOrEarlySystemsFail) {
    ParticleSystemManager manager(dir_.str());
    EXPECT_FALSE(manager.SetOneShot(2, true));
    EXPECT_FALSE(manager.SetEmitterPosition(2, D3DXVECTOR3(1, 1, 1)));
    std::int32_t instance = -1;
    EXPECT_FALSE(manager.CreateSystem(5, instance, -1));
    ASSERT_TRUE(manager.LoadAll(*device_.device));
    EXPECT_FALSE(manager.LoadAll(*device_.device));
    // One message in total up to here, over all the failed calls above together.
    EXPECT_EQ(log_.CountOf(client::kLogParticleManager), 1u);
    const std::int32_t id = Create(manager, 5);
    EXPECT_TRUE(manager.SetOneShot(id, true));
    EXPECT_TRUE(manager.FindLive(id)->oneShot);
    EXPECT_TRUE(manager.SetEmitterDirection(id, D3DXVECTOR3(0, 0, 4)));
    // The direction is stored at unit length: (0, 0, 4) becomes (0, 0, 1).
    EXPECT_EQ(manager.FindLive(id)->emitterDirection, D3DXVECTOR3(0, 0, 1));
    EXPECT_TRUE(manager.SetDestination(id, D3DXVECTOR3(1, 2, 3)));
    EXPECT_TRUE(manager.FindLive(id)->destinationOn);
    EXPECT_FALSE(manager.SetDestination(id + 1, D3DXVECTOR3(1, 2, 3)));
}

TEST_F(ParticleManagerTest, MissingFolderLeavesTheManagerUnloaded) {
    ParticleSystemManager manager(dir_.str() + "/nowhere");
    EXPECT_FALSE(manager.LoadAll(*device_.device));
    EXPECT_FALSE(manager.Initialised());
}

// The draw with its camera, culling and owner filter given directly.
class ParticleRenderTest : public ParticleManagerTest {
protected:
    // Moves the clock 20 ms before each draw, so every draw after a manager's first one simulates
    // a step of 0.02 s. The two fixed vectors are the camera's up and right axes.
    void Draw(ParticleSystemManager& manager, const D3DXVECTOR3& camera, std::int32_t owner = -1) {
        platform::D3DXMATRIX world{};
        clock_.AdvanceMs(20);
        manager.RenderWith(camera, D3DXVECTOR3(0, 0, -1), D3DXVECTOR3(1, 0, 0), world, owner, InView,
                           nullptr);
    }
    // Systems with x below 1000 are in view.
    static bool InView(const D3DXVECTOR3& centre, void*) { return centre.x < 1000.0f; }
    // Reads the manager's own live list, which the draw sorts in place; the result is the order
    // left by the last draw.
    std::vector<std::int32_t> Order(const ParticleSystemManager& manager) {
        std::vector<std::int32_t> ids;
        for (const auto& system : manager.LiveSystems()) {
            ids.push_back(system->instanceId);
        }
        return ids;
    }
};

// The first draw has no earlier clock reading to measure from, so it simulates nothing. The second
// has 20 ms to work with.
TEST_F(ParticleRenderTest, FirstDrawOnlyReadsTheCounter) {
    auto manager = Loaded();
    const std::int32_t id = Create(*manager, 5);
    Draw(*manager, D3DXVECTOR3(0, 0, 0));
    EXPECT_FALSE(manager->FindLive(id)->simulated);
    Draw(*manager, D3DXVECTOR3(0, 0, 0));
    EXPECT_TRUE(manager->FindLive(id)->simulated);
}

TEST_F(ParticleRenderTest, FarthestFirstAndTiesByNewerId) {
    auto manager = Loaded();
    const std::int32_t a = Create(*manager, 5);
    const std::int32_t b = Create(*manager, 6);
    const std::int32_t c = Create(*manager, 6);
    manager->SetEmitterPosition(a, D3DXVECTOR3(10, 0, 0));
    manager->SetEmitterPosition(b, D3DXVECTOR3(50, 0, 0));
    manager->SetEmitterPosition(c, D3DXVECTOR3(50, 0, 0));
    // Seen from x = 1, a is 9 away and b and c are both 49 away. The farther two come first, and c
    // precedes b because its id is higher.
    Draw(*manager, D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(Order(*manager), (std::vector<std::int32_t>{c, b, a}));
    // The camera did not move: a system moved since keeps its place.
    manager->SetEmitterPosition(a, D3DXVECTOR3(500, 0, 0));
    Draw(*manager, D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(Order(*manager), (std::vector<std::int32_t>{c, b, a}));
    // Any camera movement brings a new sort: from x = 2, a is now 498 away and moves to the front,
    // with b and c at 48.
    Draw(*manager, D3DXVECTOR3(2, 0, 0));
    EXPECT_EQ(Order(*manager), (std::vector<std::int32_t>{a, c, b}));
}

TEST_F(ParticleRenderTest, CulledSystemsAreSimulatedButNotCounted) {
    auto manager = Loaded();
    const std::int32_t seen = Create(*manager, 5);
    const std::int32_t hidden = Create(*manager, 6);
    manager->SetEmitterPosition(hidden, D3DXVECTOR3(5000, 0, 0));
    // Three draws give two simulated steps, since the first only reads the clock.
    Draw(*manager, D3DXVECTOR3(0, 0, 0));
    Draw(*manager, D3DXVECTOR3(0, 0, 0));
    Draw(*manager, D3DXVECTOR3(0, 0, 0));
    EXPECT_TRUE(manager->FindLive(hidden)->simulated);
    // The statistic sums the living particles of each draw: 10 in each of two draws.
    EXPECT_EQ(manager->TakeParticleCount(), 20);
    // Taking the count also resets it to zero.
    EXPECT_EQ(manager->TakeParticleCount(), 0);
    (void)seen;
}

TEST_F(ParticleRenderTest, OwnerFilterDrawsOneOwnersSystems) {
    auto manager = Loaded();
    Create(*manager, 5, 7);
    Create(*manager, 6, 8);
    Draw(*manager, D3DXVECTOR3(0, 0, 0));
    Draw(*manager, D3DXVECTOR3(0, 0, 0), 8);
    // Only the second draw simulates, and it is limited to owner 8, whose system has 4 particles.
    // Owner 7's system would have added 10.
    EXPECT_EQ(manager->TakeParticleCount(), 4);
}

TEST_F(ParticleRenderTest, FinishedOneShotIsRemovedAtTheNextStep) {
    Write("d.zps", Definition("shot", 9, 3, "emitterduration oneshot\nparticlelifespan 0.05\n"));
    auto manager = Loaded();
    const std::int32_t id = Create(*manager, 9);
    // Six draws are just enough. The first reads the clock, the second gives birth at age 0, and
    // the next three bring the age to 0.02, 0.04 and 0.06, past the 0.05 lifespan. The sixth
    // removes the finished system. The id is looked up again each time because a draw can delete
    // the system.
    for (int frame = 0; frame < 6 && manager->FindLive(id) != nullptr; ++frame) {
        Draw(*manager, D3DXVECTOR3(0, 0, 0));
    }
    EXPECT_EQ(manager->FindLive(id), nullptr);
}

// The display's entry points with the real manager and the shipped effects.
class ParticleDisplayEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The definition has to be on disk before the display is made. It names a texture and an
        // effect file, so drawing goes through a material.
        fixture_.Write("assets/ParticleSystems/test.zps",
                       Definition("glow", 1000, 8,
                                  "particletexture glow.png\neffectfile assets\\effects\\particles.fx\n"));
        display_ = fixture_.Make();
        ASSERT_FALSE(display_->NotInitialised()) << display_->FailureText();
    }
    // Declared before the display so that it is destroyed after it; the display uses the fixture's
    // clock and backend.
    skytest::SkyFixture fixture_;
    std::unique_ptr<client::DisplaySystem> display_;
};

TEST_F(ParticleDisplayEntryTest, DrawsLivingParticlesThroughTheMaterial) {
    std::int32_t id = -1;
    ASSERT_TRUE(display_->CreateParticleSystem(1000, id, 3));
    EXPECT_EQ(id, 2);
    EXPECT_TRUE(display_->SetParticleSystemPosition(id, D3DXVECTOR3(0, 0, 30)));
    EXPECT_TRUE(display_->SetParticleSystemContinuous(id, false));
    EXPECT_FALSE(display_->SetParticleSystemOrientation(id + 1, D3DXVECTOR3(1, 0, 0)));
    // The camera stands at z = -20 and looks towards the system at z = 30, so the system is in
    // view and not culled.
    display_->SetCameraPosition(D3DXVECTOR3(0, 0, -20));
    display_->FaceCameraTowards(D3DXVECTOR3(0, 0, 30), false);
    std::vector<platform::DrawPrimitiveCall> draws;
    for (int frame = 0; frame < 3; ++frame) {
        fixture_.clock_.AdvanceMs(20);
        // The log is cleared every frame, so `draws` ends up holding the third frame's calls only.
        // The first frame just starts the clock and the second gives birth to the particles.
        fixture_.backend.log().Clear();
        ASSERT_TRUE(display_->BeginScene(0.5));
        EXPECT_TRUE(display_->RenderParticleSystems(-1));
        draws = fixture_.backend.log().Of<platform::DrawPrimitiveCall>();
        display_->EndScene();
    }
    ASSERT_EQ(draws.size(), 1u);
    // Two triangles for each of the 8 particles, all in one call.
    EXPECT_EQ(draws[0].primitiveCount, 16u);
    EXPECT_EQ(draws[0].drawn.fvf, client::WorldVertex::kFvf);
    EXPECT_EQ(fixture_.log.CountOf(client::kLogParticleDefinition), 0u);
    EXPECT_EQ(fixture_.log.CountOf(client::kLogParticleMaterial), 0u);
    EXPECT_TRUE(display_->DestroyParticleSystem(id));
    EXPECT_FALSE(display_->DestroyParticleSystem(id));
    EXPECT_TRUE(display_->HandleConsoleCommand("/dd zps 1000"));
    EXPECT_TRUE(display_->DestroyAllParticleSystems());
}

}  // namespace
