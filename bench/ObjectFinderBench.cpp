// The object finder's search over a world of 10,000 named objects and 1,000
// islands: a name fragment that few match, and one that fills the list.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/windows/status/ObjectFinderSearch.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "client/world/tests/WorldFixtures.h"

namespace {

constexpr std::int32_t kObjects = 10000;
constexpr std::int32_t kIslands = 1000;

struct BenchWorld {
    BenchWorld() {
        client::TheatreSetup setup = worldtest::SmallWorld();
        setup.agentTableSize = kObjects + 10;
        setup.islandTableSize = kIslands;
        setup.gridWidth = 32;
        setup.gridHeight = 32;
        theatre = folder.Make(setup);
        for (std::int32_t i = 0; i < kObjects; ++i) {
            const client::TheatrePosition at{1.0f, 1.0f, 0.0f, i % 32, (i / 32) % 32};
            client::Agent* agent = theatre->CreateLocalAgent(1 + i % 5, client::Agent::kFlagListed, {1, i},
                                                             i % 60, at, client::kIdentityQuaternion, 0);
            if (agent != nullptr) {
                agent->SetName(("Vessel " + std::to_string(i) + " of the fleet").c_str());
            }
        }
        for (std::int32_t i = 0; i < kIslands; ++i) {
            client::IslandListRecord record;
            record.index = i;
            record.owner = i % 60;
            record.name = "island number " + std::to_string(i);
            record.squareX = i % 32;
            record.squareY = (i / 32) % 32;
            theatre->CreateIslandFS(record);
        }
    }
    worldtest::WorldFolder folder;
    std::unique_ptr<client::ClientTheatre> theatre;
};

std::uint32_t Colour(std::int32_t owner) {
    return 0xFF000000u | static_cast<std::uint32_t>(owner) * 0x010203u;
}

void BM_FindObjects(benchmark::State& state, const char* fragment) {
    BenchWorld world;
    client::FinderQuery query;
    query.islands = false;
    query.nameFilterOn = true;
    query.text = fragment;
    for (auto _ : state) {
        benchmark::DoNotOptimize(client::SearchWorld(*world.theatre, query, &Colour));
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK_CAPTURE(BM_FindObjects, few, "VESSEL 99")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindObjects, many, "fleet")->Unit(benchmark::kMicrosecond);

void BM_FindIslands(benchmark::State& state) {
    BenchWorld world;
    client::FinderQuery query;
    query.nameFilterOn = true;
    query.text = "NUMBER 5";
    for (auto _ : state) {
        benchmark::DoNotOptimize(client::SearchWorld(*world.theatre, query, &Colour));
    }
    state.SetItemsProcessed(state.iterations() * kIslands);
}
BENCHMARK(BM_FindIslands)->Unit(benchmark::kMicrosecond);

}  // namespace
