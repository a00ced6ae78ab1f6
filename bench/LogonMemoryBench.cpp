// Resident memory at the log-on screen's first frame, beside a bare SDL2 +
// GL 3.3 program that has presented one frame. Each side runs in a child
// process of its own (forked before either touches SDL or GL), which reads
// its own /proc/self/smaps_rollup and the allocator's figures at that
// moment and hands them back through a pipe; the child then closes its window
// and exits. Run under xvfb-run.
//
//   xvfb-run -a out/build/release/bench/bench_LogonMemoryBench
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "bench/BenchClientStart.h"
#include "platform/window/MainWindow.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// What a child measured, in bytes.
struct Footprint {
    double rss = 0;
    double anonymous = 0;  // Pss_Anon: heap, stacks, private mappings
    double file = 0;       // Pss_File: the program's and libraries' pages
    double heapInUse = 0;  // the allocator's blocks in use
    double heapFree = 0;   // held by the allocator, not in use
    double mapped = 0;     // the allocator's blocks served by their own mappings
};

// A "Name: <kB> kB" line of smaps_rollup, in bytes; 0 when absent.
double RollupField(const std::string& text, const char* name) {
    const std::string key = std::string("\n") + name + ":";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) {
        return 0;
    }
    return std::strtod(text.c_str() + at + key.size(), nullptr) * 1024.0;
}

Footprint Measure() {
    std::ifstream in("/proc/self/smaps_rollup");
    std::stringstream text;
    text << "\n" << in.rdbuf();
    Footprint f;
    f.rss = RollupField(text.str(), "Rss");
    f.anonymous = RollupField(text.str(), "Pss_Anon");
    f.file = RollupField(text.str(), "Pss_File");
    const struct mallinfo2 heap = mallinfo2();
    f.heapInUse = static_cast<double>(heap.uordblks + heap.hblkhd);
    f.heapFree = static_cast<double>(heap.fordblks);
    f.mapped = static_cast<double>(heap.hblkhd);
    return f;
}

// Runs `body` in a child; the child's body calls `report` once. Nothing when
// the child failed or reported nothing.
template <typename Body>
std::optional<Footprint> InChild(Body body) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        bool reported = false;
        const auto report = [&] {
            if (!reported) {
                const Footprint f = Measure();
                reported = ::write(fds[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
            }
        };
        body(report);
        ::_exit(reported ? 0 : 1);
    }
    ::close(fds[1]);
    Footprint f;
    const ssize_t got = ::read(fds[0], &f, sizeof f);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof f) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return f;
}

template <typename Report>
void RunClientToLogon(const benchsupport::ClientInstallation& installation, Report& report) {
    platform::RecordingProcessLauncher launcher;
    platform::HeadlessDialogSystem dialogs{platform::HeadlessDialogSystem::Options{.strict = false}};
    client::ClientEnvironment environment =
        benchsupport::ClientStartEnvironment(installation, dialogs, launcher);
    platform::ScriptedMainWindow* window = nullptr;
    environment.onScriptedWindow = [&window](platform::ScriptedMainWindow& made) { window = &made; };
    std::int32_t passes = 0;
    environment.onPass = [&](client::MirelUI&) {
        // A few passes in, the log-on screen stands with everything it loaded.
        if (++passes == 10 && window != nullptr) {
            report();
            window->Post({platform::WM_CLOSE, 0, 0});
        }
    };
    (void)client::ClientWinMain(environment);
}

template <typename Report>
void RunBareProgram(Report& report) {
    const benchsupport::BareGlWindow bare;
    if (!bare.ok()) {
        return;
    }
    for (int frame = 0; frame < 10; ++frame) {
        glClearColor(0.0f, 0.0f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(bare.window());
    }
    glFinish();
    report();
}

void BM_LogonResidentMemory(benchmark::State& state) {
    benchsupport::ClientInstallation installation("logon-memory-bench");
    if (!installation.Error().empty()) {
        state.SkipWithError(installation.Error().c_str());
        return;
    }
    std::optional<Footprint> client;
    std::optional<Footprint> bare;
    for (auto _ : state) {
        client = InChild([&](auto& report) { RunClientToLogon(installation, report); });
        bare = InChild([&](auto& report) { RunBareProgram(report); });
    }
    if (!client || !bare) {
        state.SkipWithError("a side did not reach its frame (run under xvfb-run)");
        return;
    }
    state.counters["clientMiB"] = client->rss / kMiB;
    state.counters["bareMiB"] = bare->rss / kMiB;
    state.counters["residentRatio"] = client->rss / bare->rss;
    state.counters["anonMiB"] = client->anonymous / kMiB;
    state.counters["bareAnonMiB"] = bare->anonymous / kMiB;
    state.counters["fileMiB"] = client->file / kMiB;
    state.counters["bareFileMiB"] = bare->file / kMiB;
    state.counters["heapInUseMiB"] = client->heapInUse / kMiB;
    state.counters["heapFreeMiB"] = client->heapFree / kMiB;
    state.counters["heapMappedMiB"] = client->mapped / kMiB;
    state.counters["bareHeapInUseMiB"] = bare->heapInUse / kMiB;
}
BENCHMARK(BM_LogonResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
