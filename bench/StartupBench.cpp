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
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "client/shell/ClientApp.h"
#include "client/shell/ClientProcess.h"
#include "core/SettingsStore.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/gfx/GlBackend.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "platform/window/MainWindow.h"

namespace {

namespace fs = std::filesystem;

// An installation with the shipped assets, its own settings and secrets.
class Installation {
public:
    Installation() : root_(fs::temp_directory_path() / ("startup-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "install");
        fs::create_directories(root_ / "registry");
        fs::create_directories(root_ / "secrets");
        fs::copy(fs::path(HM_SOURCE_DIR) / "assets", root_ / "install" / "Assets",
                 fs::copy_options::recursive);
        char folder[4096] = {};
        if (::getcwd(folder, sizeof folder - 1) != nullptr) {
            previous_ = folder;
        }
        if (::chdir((root_ / "install").c_str()) != 0) {
            error_ = "cannot enter the installation";
        }
        core::SettingsStore settings(Registry());
        settings.SetProductName("Orvandel (CLIENT)");
        settings.WriteString("Version Major", "4");
        settings.WriteString("Version Minor", "818");
    }
    ~Installation() {
        if (!previous_.empty()) {
            (void)::chdir(previous_.c_str());
        }
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    platform::Registry Registry() const { return platform::Registry::InFolder(root_ / "registry"); }
    std::string Secrets() const { return (root_ / "secrets").string(); }
    const std::string& Error() const { return error_; }

private:
    fs::path root_;
    std::string previous_;
    std::string error_;
};

void BM_ClientStartToFirstFrame(benchmark::State& state) {
    Installation installation;
    if (!installation.Error().empty()) {
        state.SkipWithError(installation.Error().c_str());
        return;
    }
    platform::RecordingProcessLauncher launcher;
    for (auto _ : state) {
        platform::HeadlessDialogSystem dialogs{platform::HeadlessDialogSystem::Options{.strict = false}};
        client::ProcessValues() = client::ClientProcessValues{};
        client::ClientEnvironment environment;
        environment.arguments = {"-cid", "1000001", "-pid",      "89",   "-sid",
                                 "2",    "-ip",     "127.0.0.9", "-hpw", ""};
        environment.dialogs = &dialogs;
        environment.registry = installation.Registry();
        environment.secretsFolder = installation.Secrets();
        environment.takeEnvironment = [](const char*) -> std::optional<std::string> {
            return std::string("0123456789abcdef0123456789abcdef");
        };
        environment.createDirect3D = platform::GlDirect3DCreator();
        environment.launcher = &launcher;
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
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024,
                                              768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        if (context == nullptr) {
            state.SkipWithError(SDL_GetError());
            if (window != nullptr) {
                SDL_DestroyWindow(window);
            }
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return;
        }
        glClearColor(0.0f, 0.0f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        glFinish();
        state.PauseTiming();
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareGlFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
