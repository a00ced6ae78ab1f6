// One frame of the detail view's square: 300 boats and carts (plus the
// island with its furniture and the selected boat) each update their effects
// and sounds, queue their mesh through the display and are tested against
// the pointer's pick ray; then the frame's end sorts and draws the mesh
// queue. The device is the recording one, so the figure is the processor's
// share of the work.
//
//   out/build/<rel>/bench/bench_SquareFrameBench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "bench/BenchDisplay.h"
#include "bench/BenchSupport.h"
#include "client/display/DisplaySystem.h"
#include "client/scene/SceneSeams.h"
#include "client/world/tests/SquareTestSupport.h"
#include "core/StepRate.h"
#include "platform/base/Clock.h"
#include "platform/gfx/RecordingBackend.h"

namespace {

constexpr std::int32_t kCrowd = 300;

void BM_SquareFrame(benchmark::State& state) {
    benchsupport::ShippedInstallation installation("square-bench", HM_SOURCE_DIR);
    squaretest::WriteSquareFiles(installation.path());
    platform::ManualClock clock;
    platform::ScopedClock clockGuard(clock);
    platform::RecordingBackend backend;
    client::SceneSeams seams;
    auto display = benchsupport::StartRecordingDisplay(backend, seams, clock, installation.path().string());
    if (!display) {
        state.SkipWithError("the display did not start");
        return;
    }
    squaretest::SquareScene scene(display.get(), installation.path().string());
    if (!scene.Populate()) {
        state.SkipWithError("the square was not built");
        return;
    }
    scene.AddCrowd(kCrowd, 10);
    scene.PlaceCamera();
    std::optional<client::ClientTheatre::SquarePick> pick;
    for (auto _ : state) {
        clock.AdvanceMs(core::kStepMs);
        // Arg 1: the pointer over the view (every object pick-tested); 0: no pointer.
        scene.Frame(state.range(0) != 0 ? 512.0f : -1.0f, 384.0f, &pick);
        benchmark::DoNotOptimize(pick);
    }
    state.counters["agents"] = kCrowd + 3;
}
BENCHMARK(BM_SquareFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
