// The application object's own cost: one idle fixed step (empty network
// queue, the log-on state's stand-in) and one empty frame (no widgets, no
// notice) on the recording device, so only the shell's work is measured.
//
//   out/build/<rel>/bench/bench_ApplicationBench

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/scene/SceneSeams.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/MirelUI.h"
#include "client/ui/MouseState.h"
#include "client/ui/UiToolkit.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/window/ScriptedEventQueue.h"

namespace {

// Each benchmark builds its own BenchApplication, then calls a single method of the application in
// the timed loop: Tick in one, Render in the other. The constructor brings up the mouse state, the
// display and the application in that order, and the destructor takes them down in reverse.
// Start-up and teardown fall outside the loop, so they are not counted.
constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;

class ToolkitSeams final : public client::SceneSeams {
public:
    client::UiToolkitSeam& UiToolkit() override { return toolkit_; }

private:
    client::UiToolkit toolkit_;
};

// A started application object in the log-on state on a recording display.
struct BenchApplication {
    BenchApplication() {
        platform::RecordingConfig config;
        config.captureDrawData = false;
        backend = std::make_unique<platform::RecordingBackend>(config);
        // The process id keeps the folders of runs going on at the same time apart.
        folder = std::filesystem::temp_directory_path() / ("application-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        client::CreateMouseState();
        client::TheMouseState()->SetWindow(&window);
        client::DisplayEnvironment environment;
        environment.createDirect3D = backend->Creator();
        environment.seams = &seams;
        environment.workingFolder = folder.string();
        display = std::make_unique<client::DisplaySystem>(nullptr, true, kWidth, kHeight, 2, 2, false, false,
                                                          "sky.def", std::move(environment));
        // The same size the display was given above; the two must stay equal.
        client::ProcessValues().screenWidth = kWidth;
        client::ProcessValues().screenHeight = kHeight;
        client::ApplicationServices services;
        services.session.chatHistoryFile = (folder / "chat_history.txt").string();
        application = std::make_unique<client::MirelUI>(nullptr, true, std::move(services));
        application->Start();
        // Rendered here, before any timed loop, so the start-up states do not count towards the
        // result.
        for (int frame = 0; frame < 3; ++frame) {  // logos, then the log-on state
            application->Render();
        }
    }
    ~BenchApplication() {
        // Explicit because the mouse state is no member: it must be destroyed after the
        // application and display, yet before `window`, whose address it was given.
        application.reset();
        display.reset();
        client::DestroyMouseState();
        // The error code overload reports a failed removal instead of throwing, which in a
        // destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::unique_ptr<platform::RecordingBackend> backend;
    std::filesystem::path folder;
    platform::ScriptedEventQueue window;
    // Declared before `display`, which is given its address, so it is destroyed later.
    ToolkitSeams seams;
    std::unique_ptr<client::DisplaySystem> display;
    std::unique_ptr<client::MirelUI> application;
};

void BM_IdleFixedStep(benchmark::State& state) {
    BenchApplication bench;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.application->Tick());
    }
}
BENCHMARK(BM_IdleFixedStep);

void BM_EmptyFrame(benchmark::State& state) {
    BenchApplication bench;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.application->Render());
        // Emptied each pass so the log cannot grow with the iteration count; the clearing itself
        // is part of the measured time.
        bench.backend->log().Clear();
    }
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
