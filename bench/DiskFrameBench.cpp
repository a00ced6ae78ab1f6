// The longest main-thread step while the disk is busy: the half-hourly save
// of a large world (16,384 islands, a 6.5 MB island database, and a client
// database of 4,500 markers and 16,384 player names), and a server-named
// landscape load (a height field of 401,408 triangles, 50 MB). Each
// iteration runs the save or the load to its end one step after another and
// reports the longest step as its time: written in the step (before) against
// read and written on a worker while the steps go on (after). An iteration
// lasts as long as the disk work, not as its longest step, so the counts of
// iterations are fixed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/BenchSupport.h"
#include "client/world/ClientTheatre.h"
#include "client/world/SquareLandscape.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/LandscapeWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kIslands = 16384;
constexpr std::int32_t kPlayers = 16384;
constexpr std::int32_t kMarkers = 4500;
constexpr std::uint32_t kLandscapeSteps = 448;
constexpr std::int32_t kSquare = 5;
constexpr const char* kLandscapeName = "large.land";

struct World {
    benchsupport::ScratchFolder folder{"disk-frame-bench"};
    core::SettingsStore settings{
        platform::Registry::InFolder(std::filesystem::path(folder.path()) / "registry")};
    std::unique_ptr<client::ClientTheatre> theatre;

    World() {
        const std::filesystem::path base = folder.path();
        settings.SetProductName("Bench (CLIENT)");
        core::SetTheSettings(&settings);
        worldtest::WriteBytes(base / "Assets" / "client.MAL",
                              worldtest::ClassFile(worldtest::StandardClasses(), 128));
        worldtest::WriteBytes(base / "Assets" / "Binaries" / "mattrans.m4bin",
                              worldtest::MaterialFile({{0, "rock"}, {1, "grass"}}, 2));
        std::filesystem::create_directories(base / "LDB");
        testsupport::LandscapeWriter writer;
        writer.AddSurface("low__mt_grass__");
        writer.AddSurface("high__mt_rock__");
        writer.AddHeightField(
            -450.0f, -450.0f, 450.0f, 450.0f, kLandscapeSteps,
            [](float x, float y) { return -18.0f * std::sin(x * 0.021f) * std::cos(y * 0.017f); },
            [](std::uint32_t i, std::uint32_t j) {
                return static_cast<std::uint16_t>((i / 16 + j / 16) % 2);
            });
        writer.BuildOctree(8, 24);
        writer.Write(base / "Assets" / "Landscapes" / kLandscapeName);

        client::TheatreSetup setup = worldtest::SmallWorld();
        setup.islandTableSize = kIslands;
        setup.playerTableSize = kPlayers;
        client::WorldServices services;
        services.base = folder.path();
        theatre = std::make_unique<client::ClientTheatre>(setup, services);
        for (std::int32_t i = 0; i < kIslands; ++i) {
            client::IslandListRecord island;
            island.index = i;
            island.owner = i % 50;
            island.name = "Island " + std::to_string(i);
            island.islandType = 3;
            island.sizeValue = 40;
            island.squareX = i % setup.gridWidth;
            island.squareY = (i / setup.gridWidth) % setup.gridHeight;
            theatre->CreateIslandFS(island);
            theatre->GetIsland(i)->SetNotes("notes on island " + std::to_string(i));
        }
        client::ClientDatabase& database = *theatre->Database();
        for (std::int32_t i = 1; i < kPlayers; ++i) {
            database.SetPlayerName(i, ("Player " + std::to_string(i)).c_str());
        }
        for (std::int32_t i = 0; i < kMarkers; ++i) {
            client::TheatrePosition at{static_cast<float>(i % 400), 2.0f, 0.0f, i % setup.gridWidth,
                                       (i / setup.gridWidth) % setup.gridHeight};
            database.AddMarker(&at, i % 15, ("marker " + std::to_string(i)).c_str(), 0);
        }
    }
    ~World() {
        theatre.reset();
        core::SetTheSettings(nullptr);
    }

    // A marker changed since the last save, so the client database is written too.
    void Change(std::int64_t iteration) {
        client::ClientDatabase& database = *theatre->Database();
        const std::int32_t id = database.Markers().front().id;
        database.SetMarkerText(id, ("changed " + std::to_string(iteration)).c_str());
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// Runs steps until `done`, each a world tick, the first also `start`; the
// longest step in seconds.
template <typename Start, typename Done>
double LongestStep(client::ClientTheatre& theatre, Start start, Done done, std::int64_t& steps) {
    double longest = 0.0;
    steps = 0;
    do {
        const auto begin = Clock::now();
        theatre.Tick();
        if (steps == 0) {
            start();
        }
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - begin).count());
        ++steps;
        // The rest of a 20 ms step, shortened: the worker has its own core.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!done());
    return longest;
}

void BM_AutosaveLongestStep(benchmark::State& state) {
    World& world = TheWorld();
    client::ClientTheatre& theatre = *world.theatre;
    const bool background = state.range(0) != 0;
    std::int64_t steps = 0;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        world.Change(++iteration);
        bool reported = false;
        const auto save = [&] {
            if (background) {
                theatre.SaveLocalDatabases(
                    "Autosave", [&reported](const std::string&, std::int32_t) { reported = true; });
            } else {
                reported = theatre.SaveIslandDatabase() && theatre.Database()->Write();
            }
        };
        state.SetIterationTime(LongestStep(
            theatre, save, [&] { return reported; }, steps));
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.SetLabel(background ? "after: written by a worker" : "before: written in the step");
}
BENCHMARK(BM_AutosaveLongestStep)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_LandscapeLoadLongestStep(benchmark::State& state) {
    World& world = TheWorld();
    client::ClientTheatre& theatre = *world.theatre;
    const bool background = state.range(0) != 0;
    const std::vector<std::uint8_t> request = worldtest::LandscapeRequest(kSquare, kLandscapeName);
    const auto loaded = [&theatre] { return theatre.LandscapeForSquare(kSquare)->Holder().IsLoaded(); };
    std::int64_t steps = 0;
    for (auto _ : state) {
        // The square's holder: a load in the step makes a new one.
        theatre.LandscapeForSquare(kSquare)->Holder().RemoveLandscape();
        const auto load = [&] {
            if (background) {
                theatre.ProcessLandscapeRequest(request);
            } else {
                theatre.LoadSquareLandscape(kSquare, kLandscapeName);
            }
        };
        state.SetIterationTime(LongestStep(theatre, load, loaded, steps));
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.SetLabel(background ? "after: read by a worker" : "before: read in the step");
}
BENCHMARK(BM_LandscapeLoadLongestStep)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The player's options as leaving the game saves them: 12 values into the
// settings key, one locked and synced rewrite each (before) or one for all
// (after).
void BM_SettingsSave(benchmark::State& state) {
    benchsupport::ScratchFolder folder("settings-bench");
    core::SettingsStore store(platform::Registry::InFolder(folder.path()));
    store.SetProductName("Bench (CLIENT)");
    const bool batched = state.range(0) != 0;
    constexpr std::int32_t kValues = 12;
    std::int32_t round = 0;
    for (auto _ : state) {
        ++round;
        if (batched) {
            core::SettingsBatch batch(store);
            for (std::int32_t i = 0; i < kValues; ++i) {
                batch.WriteLong("Value " + std::to_string(i), round + i);
            }
            benchmark::DoNotOptimize(batch.Commit());
        } else {
            for (std::int32_t i = 0; i < kValues; ++i) {
                benchmark::DoNotOptimize(store.WriteLong("Value " + std::to_string(i), round + i));
            }
        }
    }
    state.SetLabel(batched ? "after: one rewrite" : "before: one rewrite per value");
}
BENCHMARK(BM_SettingsSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
