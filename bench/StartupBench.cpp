// From the client's entry to its first presented frame, beside a bare SDL2 +
// GL 3.3 program that opens its window, clears it and presents one frame.
// Both run in this process on the GL device (run under xvfb-run), so neither
// side pays for exec or the dynamic loader; what differs is the client's own
// start: settings, the system checks, the display's managers, fonts and the
// first state.
//
//   xvfb-run -a out/build/release/bench/bench_StartupBench

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "bench/BenchClientStart.h"
#include "platform/window/MainWindow.h"

namespace {

void BM_ClientStartToFirstFrame(benchmark::State& state) {
    benchsupport::ClientInstallation installation("startup-bench");
    if (!installation.Error().empty()) {
        state.SkipWithError(installation.Error().c_str());
        return;
    }
    platform::RecordingProcessLauncher launcher;
    for (auto _ : state) {
        platform::HeadlessDialogSystem dialogs{platform::HeadlessDialogSystem::Options{.strict = false}};
        client::ProcessValues() = client::ClientProcessValues{};
        client::ClientEnvironment environment =
            benchsupport::ClientStartEnvironment(installation, dialogs, launcher);
        platform::ScriptedMainWindow* window = nullptr;
        environment.onScriptedWindow = [&window](platform::ScriptedMainWindow& made) { window = &made; };
        bool closed = false;
        environment.onPass = [&](client::MirelUI&) {
            // The first pass has presented the first frame: the start is over.
            if (!closed && window != nullptr) {
                state.PauseTiming();
                window->Post({platform::WM_CLOSE, 0, 0});
                closed = true;
            }
        };
        const std::int32_t code = client::ClientWinMain(environment);
        state.ResumeTiming();
        if (code != 0 || !closed) {
            state.SkipWithError("the client did not reach its first frame");
            return;
        }
    }
}
// A few runs: each costs a second or so, and the machine's load varies.
BENCHMARK(BM_ClientStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_BareGlFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        {
            const benchsupport::BareGlWindow bare;
            if (!bare.ok()) {
                state.SkipWithError(bare.error().c_str());
                return;
            }
            glClearColor(0.0f, 0.0f, 0.2f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SDL_GL_SwapWindow(bare.window());
            glFinish();
            // The window's teardown is not part of the start.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareGlFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
