// The object finder's search over a world of 10,000 named objects and 1,000
// islands: a name fragment that few match, and one that fills the list.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "client/windows/status/ObjectFinderSearch.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "client/world/tests/WorldFixtures.h"

namespace {

constexpr std::int32_t kObjects = 10000;
constexpr std::int32_t kIslands = 1000;

// A folder with the class file, removed at the end, and a world over it.
struct BenchWorld {
    // Builds the class file before the theatre, which is opened over the same folder. The islands,
    // indices 0 to 999, fill their table exactly, while the agent table has ten slots more than
    // the objects need.
    BenchWorld() {
        std::string pattern = (std::filesystem::temp_directory_path() / "finder-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string{};
        worldtest::WriteBytes(std::filesystem::path(path) / "Assets" / "client.MAL",
                              worldtest::ClassFile(worldtest::StandardClasses(), 128));
        client::TheatreSetup setup = worldtest::SmallWorld();
        setup.agentTableSize = kObjects + 10;
        setup.islandTableSize = kIslands;
        setup.gridWidth = 32;
        setup.gridHeight = 32;
        client::WorldServices services;
        services.base = path;
        theatre = std::make_unique<client::ClientTheatre>(setup, services);
        for (std::int32_t i = 0; i < kObjects; ++i) {
            // Column and row walk the 32 by 32 grid: object 1000 falls in (8, 31) and object 1024
            // starts again at (0, 0), so a square holds nine or ten objects.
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
    ~BenchWorld() {
        // Members are destroyed after this body, so without the reset the folder would go while
        // the theatre over it still lives.
        theatre.reset();
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
    std::unique_ptr<client::ClientTheatre> theatre;
};

std::uint32_t Colour(std::int32_t owner) {
    // Opaque, with one, two and three times the owner in the lower bytes: owner 59 gives
    // 0xFF3B76B1. The bytes stay apart up to owner 85, and owners here end at 59.
    return 0xFF000000u | static_cast<std::uint32_t>(owner) * 0x010203u;
}

// The world is built once, outside the timed loop. "fleet" is in every name; "VESSEL 99" fits,
// case aside, the numbers 99, 990 to 999 and 9900 to 9999, which makes 111 objects.
void BM_FindObjects(benchmark::State& state, const char* fragment) {
    BenchWorld world;
    client::FinderQuery query;
    query.islands = false;
    query.nameFilterOn = true;
    query.text = fragment;
    for (auto _ : state) {
        benchmark::DoNotOptimize(client::SearchWorld(*world.theatre, query, &Colour));
    }
    // Counts objects in the world, not matches, so the rates of both fragments compare directly.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK_CAPTURE(BM_FindObjects, few, "VESSEL 99")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindObjects, many, "fleet")->Unit(benchmark::kMicrosecond);

void BM_FindIslands(benchmark::State& state) {
    BenchWorld world;
    client::FinderQuery query;
    query.nameFilterOn = true;
    // Case aside, this fits islands 5, 50 to 59 and 500 to 599, again 111 names.
    query.text = "NUMBER 5";
    for (auto _ : state) {
        benchmark::DoNotOptimize(client::SearchWorld(*world.theatre, query, &Colour));
    }
    state.SetItemsProcessed(state.iterations() * kIslands);
}
BENCHMARK(BM_FindIslands)->Unit(benchmark::kMicrosecond);

}  // namespace
