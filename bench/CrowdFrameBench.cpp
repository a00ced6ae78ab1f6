// Frames of the detail view's square crowded with objects, drawn on the GL
// device (a hidden window: run under xvfb-run): 1,000 and 5,000 boats and
// carts of the shipped meshes, each queued, sorted and drawn with the island.
// The processor's time a frame is the figure (the cpu column: the main
// thread, the GL driver's vertex work included); perAgent_us divides it by
// the crowd, so linear growth shows as a flat figure. Each frame ends with a
// one-pixel read-back, so the driver finishes it inside the timing. A crowd
// of one gives the frame's part that does not grow with the crowd.
//
//   xvfb-run -a out/build/release/bench/bench_CrowdFrameBench
// With HM_BENCH_PICTURE=<file.png> the last frame of each size is saved
// (the file name gets the crowd's size), to see what the frames draw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchGlDisplay.h"
#include "bench/BenchSupport.h"
#include "client/display/DisplaySystem.h"
#include "client/scene/SceneSeams.h"
#include "client/world/tests/SquareTestSupport.h"
#include "platform/gfx/GlBackend.h"
#include "platform/gfx/GlDevice.h"

namespace {

// The crowd in rows close enough that the camera sees most of it.
constexpr std::int32_t kColumns = 50;
constexpr float kSpacing = 4.0f;

// The GL display over the installation in the current folder; null when it
// does not start.
std::unique_ptr<client::DisplaySystem> StartGlDisplay(client::SceneSeams& seams, const std::string& folder) {
    platform::GlBackendConfig config;
    config.hiddenWindow = true;
    client::DisplayEnvironment environment;
    environment.createDirect3D = platform::GlDirect3DCreator(config);
    environment.seams = &seams;
    environment.workingFolder = folder;
    auto display = std::make_unique<client::DisplaySystem>(nullptr, true, 1024, 768, 2, 2, false, false,
                                                           "sky.def", std::move(environment));
    return display->NotInitialised() ? nullptr : std::move(display);
}

void BM_CrowdFrameGl(benchmark::State& state) {
    const auto crowd = static_cast<std::int32_t>(state.range(0));
    benchsupport::ShippedInstallation installation("crowd-bench", HM_SOURCE_DIR);
    squaretest::WriteSquareFiles(installation.path());
    client::SceneSeams seams;
    auto display = StartGlDisplay(seams, installation.path().string());
    if (!display) {
        state.SkipWithError("the GL display did not start (run under xvfb-run)");
        return;
    }
    auto scene = squaretest::StartSquareScene(*display, installation.path().string());
    if (!scene) {
        state.SkipWithError("the square was not built");
        return;
    }
    scene->AddCrowd(crowd, 10, kColumns, kSpacing);
    platform::GlDevice* gl = platform::GlDevice::From(*display->Device());
    if (gl == nullptr) {
        state.SkipWithError("not the GL device");
        return;
    }
    // The first frames compile the driver's shaders: not part of a frame's cost.
    for (int i = 0; i < 3; ++i) {
        scene->Frame(-1.0f, 384.0f, nullptr);
    }
    const platform::GlDeviceCounters before = gl->counters();
    for (auto _ : state) {
        if (!scene->Frame(-1.0f, 384.0f, nullptr)) {
            state.SkipWithError("a frame failed");
            break;
        }
        benchmark::DoNotOptimize(gl->ReadBackBuffer(platform::RECT{0, 0, 1, 1}));
    }
    const platform::GlDeviceCounters& after = gl->counters();
    const auto frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["uploadedKB"] =
        static_cast<double>(after.bufferBytesUploaded - before.bufferBytesUploaded) / frames / 1024.0;
    state.counters["drawnVertexKB"] =
        static_cast<double>(after.vertexBytesDrawn - before.vertexBytesDrawn) / frames / 1024.0;
    if (const char* picture = std::getenv("HM_BENCH_PICTURE")) {
        scene->Frame(-1.0f, 384.0f, nullptr);
        benchsupport::WritePng(std::string(picture) + "-" + std::to_string(crowd) + ".png", 1024, 768,
                               gl->ReadBackBuffer(platform::RECT{0, 0, 1024, 768}));
    }
    state.counters["agents"] = crowd + 3;
    state.counters["perAgent_us"] =
        benchmark::Counter(static_cast<double>(crowd + 3) * static_cast<double>(state.iterations()) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdFrameGl)->Arg(1)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
