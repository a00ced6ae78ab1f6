// A frame of 300 walking figures: each is placed through the display's
// animated-mesh entry point (culling, instance upkeep, transform), then the
// frame's end advances every skeleton, builds every palette and draws every
// figure. The device is the recording one, so the figure is the processor's
// share of the work (animation, skinning set-up, effect calls), not the
// GPU's. The figure is the shipped one (7 bones, 3 animation sets).
//
//   out/build/<rel>/bench/bench_MeshBench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchDisplay.h"
#include "bench/BenchSupport.h"
#include "client/display/DisplaySystem.h"
#include "client/scene/SceneSeams.h"
#include "core/StepRate.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/RecordingBackend.h"

namespace {

using namespace platform;

constexpr int kFigures = 300;

void BM_AnimatedFrame(benchmark::State& state) {
    benchsupport::ShippedInstallation installation("mesh-bench", HM_SOURCE_DIR);
    ManualClock clock;
    ScopedClock clockGuard(clock);
    RecordingBackend backend;
    client::SceneSeams seams;
    auto display = benchsupport::StartRecordingDisplay(backend, seams, clock, installation.path().string());
    if (!display) {
        state.SkipWithError("the display did not start");
        return;
    }
    display->SetCameraPosition(D3DXVECTOR3(0.0f, -40.0f, -10.0f));
    display->FaceCameraTowards(D3DXVECTOR3(0.0f, 20.0f, 0.0f), false);
    display->Tick();
    D3DXMATRIX worlds[kFigures];
    D3DXVECTOR3 velocities[kFigures];
    for (int i = 0; i < kFigures; ++i) {
        D3DXMatrixTranslation(&worlds[i], static_cast<float>(i % 20) * 3.0f - 30.0f,
                              static_cast<float>(i / 20) * 3.0f, 0.0f);
        velocities[i] = D3DXVECTOR3(0.0f, static_cast<float>(i % 3) * 4.0f, 0.0f);
    }
    for (auto _ : state) {
        clock.AdvanceMs(core::kStepMs);
        display->BeginScene(0.5);
        display->UpdateViewFrustum();
        for (int i = 0; i < kFigures; ++i) {
            display->RenderAnimatedMesh(-2, worlds[i], &velocities[i], 0, 0, 3.0f, i);
        }
        display->EndScene();
    }
    state.counters["figures"] = kFigures;
}
BENCHMARK(BM_AnimatedFrame)->Unit(benchmark::kMillisecond);

}  // namespace
