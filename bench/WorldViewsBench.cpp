// One frame of the status map over a large theatre (2,000 islands and
// 10,000 objects, the class list filtering them) and one frame of the detail
// view of a square holding 1,000 objects with their labels and the scanner.
// The device is the recording one, so the figures are the processor's share.
//
//   out/build/<rel>/bench/bench_WorldViewsBench
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchDisplay.h"
#include "bench/BenchSupport.h"
#include "client/display/DisplaySystem.h"
#include "client/scene/SceneSeams.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/SquareTestSupport.h"
#include "core/StepRate.h"
#include "platform/base/Clock.h"
#include "platform/gfx/RecordingBackend.h"

namespace {

// Draws single frames of two views of a ClientTheatre on a recording display whose clock is moved
// by hand. Bench sets up the installation, display and theatre in that order and leaves the
// theatre null if the display does not start, which each benchmark checks first. AddIslands and
// AddObjects then fill the theatre, the camera is placed and one Tick is made before timing. Each
// timed pass advances the clock by one step and draws one view between BeginScene and EndScene.
constexpr std::int32_t kIslands = 2000;
constexpr std::int32_t kMapObjects = 10000;
constexpr std::int32_t kSquareObjects = 1000;
constexpr std::int32_t kGrid = 40;

struct Bench {
    explicit Bench(const char* name) : installation(name, HM_SOURCE_DIR) {
        // The square's files are written before the display starts and the theatre is built, so
        // both find a complete installation.
        squaretest::WriteSquareFiles(installation.path());
        display = benchsupport::StartRecordingDisplay(backend, seams, clock, installation.path().string());
        if (!display) {
            // Returns with theatre still null, the sign by which the benchmarks know that the
            // setup failed.
            return;
        }
        presentation = std::make_unique<client::DisplayAudioPresentation>(display.get(), nullptr, nullptr);
        client::WorldServices services;
        services.presentation = presentation.get();
        services.display = display.get();
        services.base = installation.path().string();
        client::TheatreSetup setup = worldtest::SmallWorld();
        setup.gridWidth = kGrid;
        setup.gridHeight = kGrid;
        setup.islandTableSize = kIslands;
        // Leaves ten places free beyond the largest number of objects that the benchmarks add.
        setup.agentTableSize = kMapObjects + 10;
        theatre = std::make_unique<client::ClientTheatre>(setup, services);
    }

    void AddIslands() {
        for (std::int32_t i = 0; i < kIslands; ++i) {
            client::IslandListRecord record;
            record.index = i;
            // The test for 5 comes first: island 15 belongs to 7, island 9 to -1 and island 7 to
            // 12. Of every 15 islands, three go to 7, four to -1 and eight to 12.
            record.owner = i % 5 == 0 ? 7 : i % 3 == 0 ? -1 : 12;
            record.name = "Isle " + std::to_string(i);
            record.sizeValue = 2 + i % 4;
            record.islandType = squaretest::kIslandType;
            // The grid has 40 x 40 = 1,600 squares for 2,000 islands, so the last 400 share a
            // square with an earlier one: island 1,600 is back at (0, 0) with island 0.
            record.squareX = i % kGrid;
            record.squareY = (i / kGrid) % kGrid;
            theatre->CreateIslandFS(record);
        }
    }

    void AddObjects(std::int32_t count, bool oneSquare) {
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t sx = oneSquare ? squaretest::kSquareX : i % kGrid;
            const std::int32_t sy = oneSquare ? squaretest::kSquareY : (i / kGrid) % kGrid;
            // Objects stand on a lattice of 30 x 30 points, 8 apart, from -120 to 112 on both
            // axes. It repeats after 900, so with 1,000 objects in one square the last 100 stand
            // on the places of the first 100.
            const float x = static_cast<float>(i % 30) * 8.0f - 120.0f;
            const float y = static_cast<float>((i / 30) % 30) * 8.0f - 120.0f;
            // Classes 2 and 3 alternate, and every fourth object belongs to 12, the others to 7.
            theatre->CreateLocalAgent(2 + (i & 1), client::Agent::kFlagListed, client::AgentId{1, i},
                                      i % 4 == 0 ? 12 : 7, client::TheatrePosition{x, y, 0.0f, sx, sy},
                                      client::kIdentityQuaternion, 0);
        }
    }

    // The order of the members is part of the design. They are destroyed from the last up, so the
    // theatre goes before the presentation and display it points to, and the display before the
    // backend, clock and seams it was started with.
    benchsupport::ShippedInstallation installation;
    platform::ManualClock clock;
    platform::ScopedClock clockGuard{clock};
    platform::RecordingBackend backend;
    client::SceneSeams seams;
    std::unique_ptr<client::DisplaySystem> display;
    std::unique_ptr<client::DisplayAudioPresentation> presentation;
    std::unique_ptr<client::ClientTheatre> theatre;
};

void BM_TheatreMap(benchmark::State& state) {
    Bench bench("views-map-bench");
    if (!bench.theatre) {
        state.SkipWithError("the display did not start");
        return;
    }
    bench.AddIslands();
    bench.AddObjects(kMapObjects, false);
    bench.display->SetCameraPosition(platform::D3DXVECTOR3(0.0f, -60.0f, -120.0f));
    bench.display->FaceCameraTowards(platform::D3DXVECTOR3(0.0f, 0.0f, 0.0f), false);
    // The camera is set before this one Tick and does not move afterwards, so the timed frames
    // share the same view.
    bench.display->Tick();
    const client::ClassListDisplayMode mode{0, 2, -1, 0, 0, 0};
    for (auto _ : state) {
        // A fixed step gives each frame the same elapsed time, however long the drawing really
        // took, so the work does not depend on the machine's speed.
        bench.clock.AdvanceMs(core::kStepMs);
        bench.display->BeginScene(0.5);
        // Set afresh in each pass, so that nothing picked in one frame carries over into the next.
        std::int32_t island = -1;
        client::AgentId object{0, client::AgentId::kNone};
        std::int32_t marker = -1;
        std::int32_t event = -1;
        bench.theatre->DrawTheatreMap(512, 384, island, object, client::ClientTheatre::kMapMarkers, nullptr,
                                      marker, 700, object, -1, event, mode);
        bench.display->EndScene();
        benchmark::DoNotOptimize(island);
    }
    state.counters["islands"] = kIslands;
    state.counters["objects"] = kMapObjects;
}
BENCHMARK(BM_TheatreMap)->Unit(benchmark::kMillisecond);

void BM_DetailView(benchmark::State& state) {
    Bench bench("views-detail-bench");
    if (!bench.theatre) {
        state.SkipWithError("the display did not start");
        return;
    }
    // Puts all the objects into the square that is drawn below, so none is left out for lying in
    // another square.
    bench.AddObjects(kSquareObjects, true);
    // Created once before the loop, so the timed frames include the scanner's drawing but not its
    // creation.
    bench.theatre->CreateScanner();
    bench.display->SetCameraPosition(platform::D3DXVECTOR3(0.0f, -80.0f, -38.0f));
    bench.display->FaceCameraTowards(platform::D3DXVECTOR3(0.0f, -8.0f, -2.0f), false);
    bench.display->Tick();
    for (auto _ : state) {
        bench.clock.AdvanceMs(core::kStepMs);
        bench.display->BeginScene(0.5);
        std::int32_t island = -1;
        client::AgentId object{0, client::AgentId::kNone};
        bench.theatre->DrawDetailView(squaretest::kSquare, 512, 384, island, object, nullptr, nullptr, 0,
                                      nullptr, true, 0);
        bench.display->EndScene();
        benchmark::DoNotOptimize(object);
    }
    state.counters["objects"] = kSquareObjects;
}
BENCHMARK(BM_DetailView)->Unit(benchmark::kMillisecond);

}  // namespace
