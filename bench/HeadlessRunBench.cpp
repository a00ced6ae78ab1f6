// The program's own run without a display, in the game the local realm
// serves (its session and small world, from the game-server peer): what the
// run holds more after each frame it draws. Measured between two frames in
// the game, so that the start and the world's arrival are not counted: the
// allocator's blocks in use, resident memory and the device's records kept.
// After: the program's headless device keeps no record of its calls. Before
// (the reference): the recording device as the tests have it, every call
// kept with copies of what was drawn, as the program's run had it; measured
// over fewer frames, as it holds hundreds of kilobytes a frame.
//
//   out/build/release/bench/bench_HeadlessRunBench
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "bench/BenchClientStart.h"
#include "client/shell/ClientApp.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/SessionStates.h"
#include "client/shell/tests/ProgramEnvironment.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/LocalRealm.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/WorldScript.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr std::int32_t kOwnPlayer = 7;

// What the process held at one frame in the game.
struct Held {
    double heapInUse = 0;  // the allocator's blocks in use, bytes
    double resident = 0;   // bytes
    double recordsKept = 0;
    double calls = 0;  // the device's calls so far, kept or not
};

double ResidentBytes() {
    std::ifstream in("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// The allocator's bytes in use: the sanitizer's allocator when built with one.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
double HeapInUse() {
    if (__sanitizer_get_current_allocated_bytes != nullptr) {
        return static_cast<double>(__sanitizer_get_current_allocated_bytes());
    }
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

Held Measure(platform::RecordingBackend& device) {
    Held held;
    held.heapInUse = HeapInUse();
    held.resident = ResidentBytes();
    held.recordsKept = static_cast<double>(device.log().Size());
    held.calls = static_cast<double>(device.log().Total());
    return held;
}

// The local realm's session and world on a game port, for player 7.
class ServedGame {
public:
    explicit ServedGame(const std::filesystem::path& folder)
        : realm_(peers::LocalRealmSession()),
          negotiation_(Negotiation(folder, realm_, world_)),
          session_(realm_.session),
          worldScript_(std::move(world_.world)) {
        peer_ = peers::StartOnGamePort(static_cast<int>(::getpid()) + 610);
        if (peer_ != nullptr) {
            peer_->SetResponder([this](const peers::MessageSeen& message) {
                if (peers::SessionScript::Answers(message.type)) {
                    return session_.Answer(message);
                }
                if (std::optional<peers::ScriptAnswer> answer = worldScript_.Answer(message)) {
                    return *answer;
                }
                return negotiation_.Answer(message);
            });
        }
    }
    ~ServedGame() { peer_.reset(); }
    ServedGame(const ServedGame&) = delete;
    ServedGame& operator=(const ServedGame&) = delete;

    // Null when no game port was free.
    peers::GameServerPeer* Peer() const { return peer_.get(); }

private:
    static peers::NegotiationScript::Settings Negotiation(const std::filesystem::path& folder,
                                                          const peers::LocalRealm& realm,
                                                          peers::LocalRealmWorld& world) {
        peers::NegotiationScript::Settings settings;
        settings.folder = folder;
        world = peers::LocalRealmWorldFor(realm, kOwnPlayer, "Empire of the Test", settings.setup, {});
        return settings;
    }

    peers::LocalRealm realm_;
    peers::LocalRealmWorld world_;
    peers::NegotiationScript negotiation_;
    peers::SessionScript session_;
    peers::WorldScript worldScript_;
    std::unique_ptr<peers::GameServerPeer> peer_;
};

// What a run held at its two measured frames; `reached` is false when it
// did not come to the last of them.
struct Played {
    bool reached = false;
    Held early;
    Held late;
};

// Runs the whole client into the game, measures at in-game frames `first`
// and `last`, then quits.
Played PlayHeadless(benchsupport::ClientInstallation& installation, int port, bool programDevice,
                    std::int32_t first, std::int32_t last) {
    client::ProcessValues() = client::ClientProcessValues{};
    client::gForcedQuitSignal = 0;
    platform::HeadlessDialogSystem dialogs{
        platform::HeadlessDialogSystem::Options{.strict = false, .keepRecords = false}};
    platform::RecordingProcessLauncher launcher;
    client::ClientEnvironment environment =
        benchsupport::ClientStartEnvironment(installation, dialogs, launcher);
    environment.arguments =
        programtest::LauncherArguments(std::to_string(port - 1999), std::to_string(kOwnPlayer));
    environment.systemFigures = programtest::PassingMachine();

    platform::RecordingBackend device;
    if (programDevice) {
        client::UseHeadlessDevice(environment, device);
    } else {
        environment.createDirect3D = device.Creator();
    }
    programtest::RefreshQuickly(device);

    Played played;
    std::int32_t frames = 0;
    std::int64_t passes = 0;
    environment.onPass = [&](client::MirelUI& application) {
        if (application.Session()->CurrentState() == client::kStateLogos) {
            application.Session()->DispatchInput(0);  // cuts each logo short
        }
        if (++passes > 20000 + 4 * std::int64_t{last}) {
            client::gForcedQuitSignal = 1;  // stuck before the game
        }
    };
    environment.onFrame = [&](client::MirelUI& application) {
        if (application.Session()->CurrentState() != client::kStateRun) {
            return;
        }
        ++frames;
        if (frames == first) {
            played.early = Measure(device);
        } else if (frames == last) {
            played.late = Measure(device);
            played.reached = true;
            client::gForcedQuitSignal = 1;
        }
    };
    (void)client::ClientWinMain(environment);
    return played;
}

void BM_HeadlessRunInTheGame(benchmark::State& state) {
    const bool programDevice = state.range(0) != 0;
    const auto first = static_cast<std::int32_t>(state.range(1));
    const auto last = static_cast<std::int32_t>(state.range(2));
    benchsupport::ClientInstallation installation(programDevice ? "headless-run-bench" : "headless-run-kept");
    if (!installation.Error().empty()) {
        state.SkipWithError(installation.Error().c_str());
        return;
    }
    const std::filesystem::path served =
        std::filesystem::temp_directory_path() / ("headless-run-served-" + std::to_string(::getpid()));
    std::filesystem::create_directories(served);
    Played measured;
    {
        ServedGame game(served);
        if (game.Peer() == nullptr) {
            state.SkipWithError("no free game port");
            std::filesystem::remove_all(served);
            return;
        }
        for (auto _ : state) {
            measured = PlayHeadless(installation, game.Peer()->port(), programDevice, first, last);
        }
    }
    std::filesystem::remove_all(served);
    if (!measured.reached) {
        state.SkipWithError("the run did not reach its last frame in the game");
        return;
    }
    const Held& early = measured.early;
    const Held& late = measured.late;
    const double frames = static_cast<double>(last - first);
    state.counters["frames"] = frames;
    state.counters["heapGrowthPerFrameBytes"] = (late.heapInUse - early.heapInUse) / frames;
    state.counters["heapGrowthMiB"] = (late.heapInUse - early.heapInUse) / kMiB;
    state.counters["residentGrowthMiB"] = (late.resident - early.resident) / kMiB;
    state.counters["residentMiB"] = late.resident / kMiB;
    state.counters["recordsKept"] = late.recordsKept;
    state.counters["recordsKeptPerFrame"] = (late.recordsKept - early.recordsKept) / frames;
    state.counters["callsPerFrame"] = (late.calls - early.calls) / frames;
}
// The program's headless device, frames 1000 to 3000 in the game.
BENCHMARK(BM_HeadlessRunInTheGame)
    ->Name("BM_HeadlessRunInTheGame/programDevice")
    ->Args({1, 1000, 3000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// The reference: every call kept, frames 100 to 300.
BENCHMARK(BM_HeadlessRunInTheGame)
    ->Name("BM_HeadlessRunInTheGame/everyCallKept")
    ->Args({0, 100, 300})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
