// A frame of 300 walking figures: each is placed through the display's
// animated-mesh entry point (culling, instance upkeep, transform), then the
// frame's end advances every skeleton, builds every palette and draws every
// figure. The device is the recording one, so the figure is the processor's
// share of the work (animation, skinning set-up, effect calls), not the
// GPU's. The figure is the shipped one (7 bones, 3 animation sets).
//
//   out/build/<rel>/bench/bench_MeshBench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/scene/SceneSeams.h"
#include "platform/base/Clock.h"
#include "platform/gfx/Math.h"
#include "platform/gfx/RecordingBackend.h"

namespace {

using namespace platform;

constexpr int kFigures = 300;

// A copy of the shipped assets as the installation, the working folder while it lives.
struct BenchInstallation {
    BenchInstallation() : previous(std::filesystem::current_path()) {
        folder = std::filesystem::temp_directory_path() / ("mesh-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::copy(std::filesystem::path(HM_SOURCE_DIR) / "assets", folder / "Assets",
                              std::filesystem::copy_options::recursive);
        std::filesystem::current_path(folder);
    }
    ~BenchInstallation() {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path previous;
    std::filesystem::path folder;
};

void BM_AnimatedFrame(benchmark::State& state) {
    BenchInstallation installation;
    ManualClock clock;
    ScopedClock clockGuard(clock);
    RecordingBackend backend;
    client::SceneSeams seams;
    client::DisplayEnvironment environment;
    environment.createDirect3D = backend.Creator();
    environment.seams = &seams;
    environment.workingFolder = installation.folder.string();
    environment.calibrationWait = [&clock] { clock.AdvanceMs(1); };
    // Measuring the processor's speed waits on the clock, which only this loop moves.
    environment.systemInfo = [] {
        client::HardwareSystemInfo info;
        info.windowsVersion = "Bench";
        info.cpuMHz = 2000;
        return info;
    };
    auto display = std::make_unique<client::DisplaySystem>(nullptr, true, 1024, 768, 2, 2, false, false,
                                                           "sky.def", std::move(environment));
    std::int32_t errors = 0;
    if (display->NotInitialised() ||
        !display->LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr, nullptr)) {
        state.SkipWithError("the display did not start");
        return;
    }
    // The device's call log would grow without end and cost more than the frame.
    backend.log().SetEnabled(false);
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
        clock.AdvanceMs(20);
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
