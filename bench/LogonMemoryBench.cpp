// Resident memory at the log-on screen, beside two bare SDL2 + GL 3.3
// programs after ten frames: one that only clears, and one that replays the
// log-on frame's own draws (bench/BareGlReplay.h). Each side runs in a child
// process of its own (forked before either touches SDL or GL), which reads
// its own /proc/self/smaps_rollup and the allocator's figures at that
// moment and hands them back through a pipe; the child then closes its window
// and exits. The draws are captured by a further child running the client
// (its programs linked with their clip positions out) and handed to the
// replay's child through an unnamed temporary file, so that neither the
// capture nor the captured copy counts in the replay's figures. Run under
// xvfb-run.
//
//   xvfb-run -a out/build/release/bench/bench_LogonMemoryBench
// With HM_BENCH_PICTURE=<stem> the captured client frame and the last
// replayed frame are saved as <stem>-client.png and <stem>-bare.png.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "bench/BareGlReplay.h"
#include "bench/BenchClientStart.h"
#include "bench/BenchGlDisplay.h"
#include "client/display/DisplaySystem.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/SessionStates.h"
#include "platform/gfx/GlDevice.h"
#include "platform/window/MainWindow.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// What a child measured, in bytes.
struct Footprint {
    double rss = 0;
    double anonymous = 0;       // Pss_Anon: heap, stacks, private mappings
    double file = 0;            // Pss_File: the program's and libraries' pages
    double heapInUse = 0;       // the allocator's blocks in use
    double heapFree = 0;        // held by the allocator, not in use
    double mapped = 0;          // the allocator's blocks served by their own mappings
    double fixedPrograms = 0;   // fixed-function programs linked (GL device)
    double effectPrograms = 0;  // effect programs linked and kept (GL device)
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
    if (client::DisplaySystem* display = client::TheDisplay(); display != nullptr && display->Device()) {
        if (platform::GlDevice* gl = platform::GlDevice::From(*display->Device())) {
            f.fixedPrograms = static_cast<double>(gl->counters().fixedProgramsLinked);
            f.effectPrograms = static_cast<double>(gl->counters().effectProgramsLinked);
        }
    }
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

// The log-on screen is measured after its tenth frame (the logos before it
// are not counted), and that frame's draws are the ones captured.
constexpr std::int32_t kMeasuredFrame = 10;

// Counts the frames presented at the log-on screen.
bool AtLogon(client::MirelUI& application) {
    const client::GameSession* session = application.Session();
    return session != nullptr && session->CurrentState() == client::kStateLogon;
}
constexpr int kBareFrames = 10;

void SavePicture(const char* suffix, std::int32_t width, std::int32_t height,
                 const std::vector<std::uint32_t>& pixels) {
    if (const char* stem = std::getenv("HM_BENCH_PICTURE")) {
        benchsupport::WritePng(std::string(stem) + "-" + suffix + ".png", static_cast<std::uint32_t>(width),
                               static_cast<std::uint32_t>(height), pixels);
    }
}

// The captured frame's hand-off between two children of this program: its
// size, then each list as a count and its elements' bytes.
template <typename T>
void PutList(std::vector<std::uint8_t>& out, const std::vector<T>& list) {
    static_assert(std::is_trivially_copyable_v<T>);
    const std::uint64_t count = list.size();
    const auto* countBytes = reinterpret_cast<const std::uint8_t*>(&count);
    out.insert(out.end(), countBytes, countBytes + sizeof count);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(list.data());
    out.insert(out.end(), bytes, bytes + list.size() * sizeof(T));
}

template <typename T>
bool TakeList(const std::vector<std::uint8_t>& in, std::size_t& at, std::vector<T>& list) {
    std::uint64_t count = 0;
    if (in.size() - at < sizeof count) {
        return false;
    }
    std::memcpy(&count, in.data() + at, sizeof count);
    at += sizeof count;
    if (count > (in.size() - at) / sizeof(T)) {
        return false;
    }
    list.resize(static_cast<std::size_t>(count));
    std::memcpy(list.data(), in.data() + at, list.size() * sizeof(T));
    at += list.size() * sizeof(T);
    return true;
}

bool WriteFrame(int fd, const benchsupport::BareFrame& frame, std::int32_t width, std::int32_t height) {
    std::vector<std::uint8_t> out;
    PutList(out, std::vector<std::int32_t>{width, height});
    PutList(out, frame.vertices);
    PutList(out, frame.indices);
    PutList(out, frame.draws);
    std::vector<std::int32_t> sizes;
    for (const benchsupport::BareTexture& texture : frame.textures) {
        sizes.push_back(texture.width);
        sizes.push_back(texture.height);
    }
    PutList(out, sizes);
    for (const benchsupport::BareTexture& texture : frame.textures) {
        PutList(out, texture.pixels);
    }
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t wrote = ::pwrite(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::optional<benchsupport::BareFrame> ReadFrame(int fd, std::int32_t& width, std::int32_t& height) {
    std::vector<std::uint8_t> in;
    std::uint8_t block[65536];
    for (;;) {
        const ssize_t got = ::pread(fd, block, sizeof block, static_cast<off_t>(in.size()));
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        in.insert(in.end(), block, block + got);
    }
    benchsupport::BareFrame frame;
    std::size_t at = 0;
    std::vector<std::int32_t> size;
    std::vector<std::int32_t> sizes;
    if (!TakeList(in, at, size) || size.size() != 2 || !TakeList(in, at, frame.vertices) ||
        !TakeList(in, at, frame.indices) || !TakeList(in, at, frame.draws) || !TakeList(in, at, sizes) ||
        sizes.size() % 2 != 0) {
        return std::nullopt;
    }
    width = size[0];
    height = size[1];
    frame.textures.resize(sizes.size() / 2);
    for (std::size_t i = 0; i < frame.textures.size(); ++i) {
        benchsupport::BareTexture& texture = frame.textures[i];
        texture.width = sizes[2 * i];
        texture.height = sizes[2 * i + 1];
        if (!TakeList(in, at, texture.pixels) ||
            texture.pixels.size() !=
                static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height)) {
            return std::nullopt;
        }
    }
    for (const benchsupport::BareDraw& draw : frame.draws) {
        if (draw.texture >= frame.textures.size() ||
            std::uint64_t{draw.firstVertex} + draw.vertexCount > frame.vertices.size() ||
            std::uint64_t{draw.firstIndex} + draw.indexCount > frame.indices.size()) {
            return std::nullopt;
        }
    }
    return frame;
}

template <typename Report>
void RunClientToLogon(const benchsupport::ClientInstallation& installation, Report& report) {
    platform::RecordingProcessLauncher launcher;
    platform::HeadlessDialogSystem dialogs{platform::HeadlessDialogSystem::Options{.strict = false}};
    client::ClientEnvironment environment =
        benchsupport::ClientStartEnvironment(installation, dialogs, launcher);
    platform::ScriptedMainWindow* window = nullptr;
    environment.onScriptedWindow = [&window](platform::ScriptedMainWindow& made) { window = &made; };
    std::int32_t frames = 0;
    environment.onFrame = [&](client::MirelUI& application) {
        // Ten frames in, the log-on screen stands with everything it loaded.
        if (AtLogon(application) && ++frames == kMeasuredFrame && window != nullptr) {
            report();
            window->Post({platform::WM_CLOSE, 0, 0});
        }
    };
    (void)client::ClientWinMain(environment);
}

// The client to the log-on screen with its programs' clip positions out; the
// draws of the measured frame go to `fd`. Reports (an empty
// footprint) once they are written whole.
template <typename Report>
void CaptureLogonFrame(const benchsupport::ClientInstallation& installation, int fd, Report& report) {
    platform::RecordingProcessLauncher launcher;
    platform::HeadlessDialogSystem dialogs{platform::HeadlessDialogSystem::Options{.strict = false}};
    client::ClientEnvironment environment =
        benchsupport::ClientStartEnvironment(installation, dialogs, launcher);
    platform::GlBackendConfig config;
    config.clipPositionsOut = true;
    environment.createDirect3D = platform::GlDirect3DCreator(config);
    platform::ScriptedMainWindow* window = nullptr;
    environment.onScriptedWindow = [&window](platform::ScriptedMainWindow& made) { window = &made; };
    std::optional<benchsupport::FrameCapture> capture;
    std::int32_t frames = 0;
    // The frame before the measured one has just been presented: watch the next.
    environment.onFrame = [&](client::MirelUI& application) {
        client::DisplaySystem* display = client::TheDisplay();
        platform::GlDevice* gl = display != nullptr && display->Device() != nullptr
                                     ? platform::GlDevice::From(*display->Device())
                                     : nullptr;
        if (!AtLogon(application) || window == nullptr || gl == nullptr) {
            return;
        }
        ++frames;
        if (frames == kMeasuredFrame - 1) {
            capture.emplace(*gl);
        } else if (frames == kMeasuredFrame && capture) {
            const benchsupport::BareFrame frame = capture->Take();
            capture.reset();
            const auto width = static_cast<std::int32_t>(gl->presentParameters().BackBufferWidth);
            const auto height = static_cast<std::int32_t>(gl->presentParameters().BackBufferHeight);
            if (!frame.incomplete && !frame.draws.empty() && WriteFrame(fd, frame, width, height)) {
                report();
            }
            if (std::getenv("HM_BENCH_PICTURE") != nullptr) {
                SavePicture("client", width, height, gl->ReadBackBuffer(platform::RECT{0, 0, width, height}));
            }
            window->Post({platform::WM_CLOSE, 0, 0});
        }
    };
    (void)client::ClientWinMain(environment);
}

// The captured draws replayed by a bare program for ten frames; the captured
// copy is let go (as a program that read its data from files would) before
// the frames.
template <typename Report>
void RunBareReplay(int fd, Report& report) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::optional<benchsupport::BareFrame> frame = ReadFrame(fd, width, height);
    if (!frame) {
        return;
    }
    benchsupport::BareGlReplay replay;
    if (!replay.Start(*frame, width, height)) {
        return;
    }
    frame.reset();
    malloc_trim(0);
    for (int i = 0; i < kBareFrames; ++i) {
        benchmark::DoNotOptimize(replay.Frame());
    }
    glFinish();
    report();
    if (std::getenv("HM_BENCH_PICTURE") != nullptr) {
        SavePicture("bare", width, height, replay.Picture());
    }
}

template <typename Report>
void RunBareProgram(Report& report) {
    const benchsupport::BareGlWindow bare;
    if (!bare.ok()) {
        return;
    }
    for (int frame = 0; frame < kBareFrames; ++frame) {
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
    std::FILE* handoff = std::tmpfile();
    if (handoff == nullptr) {
        state.SkipWithError("no temporary file for the captured frame");
        return;
    }
    const int fd = ::fileno(handoff);
    std::optional<Footprint> captured;
    std::optional<Footprint> client;
    std::optional<Footprint> bare;
    std::optional<Footprint> replay;
    for (auto _ : state) {
        captured = InChild([&](auto& report) { CaptureLogonFrame(installation, fd, report); });
        client = InChild([&](auto& report) { RunClientToLogon(installation, report); });
        bare = InChild([&](auto& report) { RunBareProgram(report); });
        if (captured) {
            replay = InChild([&](auto& report) { RunBareReplay(fd, report); });
        }
    }
    std::fclose(handoff);
    if (!client || !bare) {
        state.SkipWithError("a side did not reach its frame (run under xvfb-run)");
        return;
    }
    if (!replay) {
        state.SkipWithError("the log-on frame was not captured whole or not replayed");
        return;
    }
    state.counters["clientMiB"] = client->rss / kMiB;
    state.counters["bareMiB"] = bare->rss / kMiB;
    state.counters["residentRatio"] = client->rss / bare->rss;
    state.counters["replayMiB"] = replay->rss / kMiB;
    state.counters["replayRatio"] = client->rss / replay->rss;
    state.counters["replayAnonMiB"] = replay->anonymous / kMiB;
    state.counters["replayHeapInUseMiB"] = replay->heapInUse / kMiB;
    state.counters["anonMiB"] = client->anonymous / kMiB;
    state.counters["bareAnonMiB"] = bare->anonymous / kMiB;
    state.counters["fileMiB"] = client->file / kMiB;
    state.counters["bareFileMiB"] = bare->file / kMiB;
    state.counters["heapInUseMiB"] = client->heapInUse / kMiB;
    state.counters["heapFreeMiB"] = client->heapFree / kMiB;
    state.counters["heapMappedMiB"] = client->mapped / kMiB;
    state.counters["bareHeapInUseMiB"] = bare->heapInUse / kMiB;
    state.counters["fixedPrograms"] = client->fixedPrograms;
    state.counters["effectPrograms"] = client->effectPrograms;
}
BENCHMARK(BM_LogonResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
