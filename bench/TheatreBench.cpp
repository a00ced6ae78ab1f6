// The world's fixed step: ClientTheatre::Tick over 10,000 steered agents and
// 1,000 physics bodies driving over a rolling landscape (a landscape file of
// 2,048 triangles in every square, queried through the scene's collision),
// and FindAgent over random ids of a full table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "client/world/ClientTheatre.h"
#include "client/world/tests/WorldFixtures.h"
#include "platform/base/RandomGenerator.h"
#include "tests/support/LandscapeWriter.h"

namespace {

// Times a full tick and a lookup by id on a world built once per benchmark call, outside the timed
// loop. Each benchmark makes a scratch folder holding the class file, and MakeWorld then builds a
// theatre on it and fills it with steered agents and physics bodies. Fixed random seeds repeat the
// same draws in every run. The folder is declared before the theatre, so it is removed only after
// the theatre is gone.
constexpr std::int32_t kSteered = 10000;
constexpr std::int32_t kBodies = 1000;
constexpr std::int32_t kGrid = 10;

// A folder with the class file, removed at the end.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "theatre-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string{};
        // The leading 1 and 2 are the class numbers MakeWorld passes to CreateLocalAgent, so both
        // places must change together.
        const std::vector<worldtest::ClassSpec> classes = {
            {1, 1, "Runner", {{5, 0.2f}, {7, 0.8f}, {8, 0.05f}}, {}},
            {2, 5, "Crate", {{33, 1.0f}, {32, 0.0035f}, {42, 20.0f}, {43, 20.0f}, {51, 5.0f}}, {}},
        };
        worldtest::WriteBytes(std::filesystem::path(path_) / "Assets" / "client.MAL",
                              worldtest::ClassFile(classes, 4));
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::unique_ptr<client::ClientTheatre> MakeWorld(const BenchFolder& folder) {
    client::TheatreSetup setup = worldtest::SmallWorld();
    setup.gridWidth = setup.gridHeight = kGrid;
    // Ids run from 0 to 10,999, which leaves 100 entries spare.
    setup.agentTableSize = kSteered + kBodies + 100;
    setup.squareSize = 100000.0f;
    client::WorldServices services;
    services.base = folder.path();
    auto theatre = std::make_unique<client::ClientTheatre>(setup, services);
    for (std::int32_t s = 0; s < kGrid * kGrid; ++s) {
        theatre->LoadSquareLandscape(s, "rolling.land");
    }
    platform::RandomGenerator random(7);
    // A draw of 0 gives -0.5 and one of 32767 gives 0.5, so the positions below lie within 500 of
    // zero on both axes.
    const auto unit = [&random] { return static_cast<float>(random.Next()) / 32767.0f - 0.5f; };
    for (std::int32_t i = 0; i < kSteered; ++i) {
        // The squares are dealt out in turn and repeat after 100: agent 237 gets 7 and 3, and each
        // square ends up with 100 steered agents.
        const client::TheatrePosition at{unit() * 1000.0f, unit() * 1000.0f, -1.0f, i % kGrid,
                                         (i / kGrid) % kGrid};
        client::Agent* agent = theatre->CreateLocalAgent(1, client::Agent::kFlagMobile, {1, i}, 2, at,
                                                         client::kIdentityQuaternion, 0x01);
        agent->Motion()->SetTarget(client::Vector3(unit(), unit(), 0.0f), false);
    }
    for (std::int32_t i = 0; i < kBodies; ++i) {
        const client::TheatrePosition at{unit() * 1000.0f, unit() * 1000.0f, -5.0f, i % kGrid,
                                         (i / kGrid) % kGrid};
        // Counting on from kSteered keeps these ids apart from those of the steered agents.
        client::Agent* agent =
            theatre->CreateLocalAgent(2, client::Agent::kFlagMobile | client::Agent::kFlagPhysics,
                                      {1, kSteered + i}, 2, at, client::kIdentityQuaternion, 0);
        client::DynamicsBody* body = agent->Body();
        body->contactForwardControl = true;
        body->contactForwardTarget = 2.0f;
        body->velocity = {unit() * 4.0, unit() * 4.0, 0.0};
    }
    return theatre;
}

void BM_TheatreTick(benchmark::State& state) {
    BenchFolder folder;
    auto theatre = MakeWorld(folder);
    for (auto _ : state) {
        // The world is not rebuilt between iterations, so each tick carries on from the state the
        // last one left.
        theatre->Tick();
    }
    state.counters["agents"] = theatre->AgentTotal();
    state.SetItemsProcessed(state.iterations() * (kSteered + kBodies));
}
BENCHMARK(BM_TheatreTick)->Unit(benchmark::kMicrosecond);

void BM_FindAgent(benchmark::State& state) {
    BenchFolder folder;
    auto theatre = MakeWorld(folder);
    platform::RandomGenerator random(11);
    std::vector<client::AgentId> ids(4096);
    for (auto& id : ids) {
        // One draw stops at 32767, so two are joined; the largest result, 2^30 - 1, still fits 32
        // bits. The remainder runs to 11,099, past the last id MakeWorld hands out.
        id = {1, (random.Next() * 32768 + random.Next()) % (kSteered + kBodies + 100)};
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps 4096 back to 0, which works only while the number of ids is a power of
        // two.
        benchmark::DoNotOptimize(theatre->FindAgent(ids[i++ & 4095]));
    }
}
BENCHMARK(BM_FindAgent);

}  // namespace
