// Resident memory of the world a session set-up declares: a theatre at the
// largest sizes the client accepts (a 4096 x 4096 grid, tables of 2^22
// slots) beside one of a 10 x 10 grid, each measured as the process's
// resident size once the theatre stands and before any object arrives, then
// again after 10,000 objects have arrived at the large one.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/BenchSupport.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/WorldFixtures.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr std::int32_t kObjects = 10000;

class TheatreFolder : public benchsupport::ScratchFolder {
public:
    TheatreFolder() : ScratchFolder("theatre-memory-bench") {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path()) / "LDB", ignored);
        worldtest::WriteBytes(std::filesystem::path(path()) / "Assets" / "client.MAL",
                              worldtest::ClassFile({{3, 2, "Hall", {}, {}, {}}}, 4));
    }
};

client::TheatreSetup Declared(std::int32_t grid, std::int32_t table) {
    client::TheatreSetup setup = worldtest::SmallWorld();
    setup.gridWidth = setup.gridHeight = grid;
    setup.agentTableSize = setup.islandTableSize = setup.playerTableSize = table;
    return setup;
}

// Resident bytes with the theatre standing; with objects, after they arrived
// spread over the whole grid and the whole table.
double ResidentWith(const client::TheatreSetup& setup, std::int32_t objects) {
    // What an earlier theatre freed goes back first, so it is not counted here.
    malloc_trim(0);
    TheatreFolder folder;
    worldtest::RecordingLink link;
    client::WorldServices services;
    services.base = folder.path();
    services.link = &link;
    client::ClientTheatre theatre(setup, services);
    if (!theatre.IsReady()) {
        return 0.0;
    }
    const std::int32_t step = setup.agentTableSize / (objects > 0 ? objects : 1);
    for (std::int32_t i = 0; i < objects; ++i) {
        const std::int32_t square = static_cast<std::int32_t>(static_cast<std::int64_t>(i) * setup.gridWidth *
                                                              setup.gridHeight / objects);
        theatre.CreateLocalAgent(3, 0, {1, i * step}, setup.ownPlayer,
                                 {0.0f, 0.0f, 0.0f, square % setup.gridWidth, square / setup.gridWidth},
                                 client::kIdentityQuaternion, 0);
    }
    return benchsupport::ResidentBytes();
}

void BM_DeclaredWorldResidentMemory(benchmark::State& state) {
    double small = 0.0;
    double largest = 0.0;
    double largestWithObjects = 0.0;
    for (auto _ : state) {
        small = ResidentWith(Declared(10, 100), 0);
        largest = ResidentWith(Declared(4096, 1 << 22), 0);
        largestWithObjects = ResidentWith(Declared(4096, 1 << 22), kObjects);
    }
    if (small <= 0.0 || largest <= 0.0) {
        state.SkipWithError("a theatre would not stand");
        return;
    }
    state.counters["smallMiB"] = small / kMiB;
    state.counters["largestMiB"] = largest / kMiB;
    state.counters["largestWithObjectsMiB"] = largestWithObjects / kMiB;
    state.counters["residentRatio"] = largest / small;
}
// Once per repetition: each measurement stands a new theatre anyway.
BENCHMARK(BM_DeclaredWorldResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
