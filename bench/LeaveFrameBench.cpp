// The frame loop while the player leaves the game: the longest frame (a tick
// and a drawn frame of the application object, on the recording device) from
// the request to leave until the quit state runs, with the in-game windows,
// the chat and the player's options as the program makes them and the
// settings key on disk. After: leaving writes every window's settings, the
// options and the island windows' places with one locked, synced rewrite of
// the key. Before (the reference): the same leaving with a settings scope held
// open on another thread, so that the session's own scope does nothing and
// each save is a locked, synced rewrite of its own, as the client did.
//
//   out/build/<rel>/bench/bench_LeaveFrameBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "bench/BenchDisplay.h"
#include "bench/BenchSupport.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/MirelUI.h"
#include "client/shell/SessionStates.h"
#include "client/shell/TheatreWorld.h"
#include "client/ui/MouseState.h"
#include "client/ui/UiToolkit.h"
#include "core/LanguageDatabase.h"
#include "core/SettingsStore.h"
#include "core/StepRate.h"
#include "platform/registry/Registry.h"
#include "platform/window/ScriptedEventQueue.h"
#include "tests/support/RenameCounter.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kOwnPlayer = 7;
// Frames drawn in the game before leaving it.
constexpr std::int32_t kFramesInGame = 5;

class ToolkitSeams final : public client::SceneSeams {
public:
    client::UiToolkitSeam& UiToolkit() override { return toolkit_; }

private:
    client::UiToolkit toolkit_;
};

// Every request is taken and goes nowhere.
class AnsweredLink final : public client::ServerLink {
public:
    bool Send(std::span<const std::uint8_t>, bool) override { return true; }
};

// What every iteration shares: the installation, the display, the texts and
// the settings key, which keeps what the earlier leavings wrote.
struct Installation {
    benchsupport::ShippedInstallation files{"leave-frame-bench", HM_SOURCE_DIR};
    platform::ManualClock clock;
    platform::ScopedClock useClock{clock};
    platform::RecordingBackend backend;
    platform::ScriptedEventQueue window;
    ToolkitSeams seams;
    std::unique_ptr<client::DisplaySystem> display;
    core::SettingsStore settings{platform::Registry::InFolder(files.path() / "registry")};
    std::filesystem::path keyFolder;

    Installation() {
        client::CreateMouseState();
        client::TheMouseState()->SetWindow(&window);
        client::ProcessValues().screenWidth = 1024;
        client::ProcessValues().screenHeight = 768;
        client::ProcessValues().productName = "Bench";
        client::ProcessValues().languageNumber = 1;
        core::CreateLanguageDatabase((files.path() / "Assets" / "Languages").string());
        core::TheLanguageDatabase()->LoadAll();
        settings.SetProductName("Bench (CLIENT)");
        core::SetTheSettings(&settings);
        display = benchsupport::StartRecordingDisplay(backend, seams, clock, files.path().string());
        platform::RegKey key;
        if (platform::Registry::InFolder(files.path() / "registry")
                .CreateKey(platform::reg::HKEY_CURRENT_USER, settings.KeyPath(), key) ==
            platform::reg::ERROR_SUCCESS) {
            keyFolder = key.Folder();
        }
    }
    ~Installation() {
        display.reset();
        core::SetTheSettings(nullptr);
        core::DestroyLanguageDatabase();
        client::DestroyMouseState();
    }
};

Installation& TheInstallation() {
    static Installation installation;
    return installation;
}

// A scope on the store held open by another thread while this object lives.
class ScopeElsewhere {
public:
    explicit ScopeElsewhere(const core::SettingsStore& store)
        : thread_([this, &store] {
              const core::SettingsStore::Scope scope(&store);
              std::unique_lock lock(mutex_);
              opened_ = true;
              changed_.notify_all();
              changed_.wait(lock, [this] { return released_; });
          }) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return opened_; });
    }
    ~ScopeElsewhere() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    ScopeElsewhere(const ScopeElsewhere&) = delete;
    ScopeElsewhere& operator=(const ScopeElsewhere&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool opened_ = false;
    bool released_ = false;
    std::thread thread_;
};

// The application object in the game on a small world, as after a log-on.
std::unique_ptr<client::MirelUI> StartInGame(Installation& installation) {
    client::ApplicationServices services;
    services.session.chatHistoryFile = (installation.files.path() / "chat_history.txt").string();
    services.session.serverLink = std::make_unique<AnsweredLink>();
    auto application = std::make_unique<client::MirelUI>(nullptr, true, std::move(services));
    if (!application->Start()) {
        return nullptr;
    }
    client::GameSession& session = *application->Session();
    client::SessionSetupMsg setup;
    setup.gridWidth = 10;
    setup.gridHeight = 10;
    setup.islandTableSize = 64;
    setup.agentTableSize = 256;
    setup.playerTableSize = 64;
    setup.squareSize = 1000.0f;
    setup.scale = 1.0f;
    setup.ticksPerSecond = 10;
    client::TheatreWorld::Inputs inputs =
        client::TheatreWorld::SessionInputs(session, installation.files.path().string());
    inputs.ownPlayer = kOwnPlayer;
    session.SetWorld(client::TheatreWorld::Create(setup, std::move(inputs)));
    if (session.World() == nullptr) {
        return nullptr;
    }
    session.RequestState(client::kStateRun);
    for (std::int32_t frame = 0; frame < kFramesInGame; ++frame) {
        installation.clock.AdvanceMs(core::kStepMs);
        application->Tick();
        application->Render();
    }
    return session.CurrentState() == client::kStateRun ? std::move(application) : nullptr;
}

// Frames from the request to leave until the quit state runs; the longest in seconds.
double LongestLeavingFrame(Installation& installation, client::MirelUI& application) {
    client::GameSession& session = *application.Session();
    session.RequestState(client::kStateQuit);
    double longest = 0.0;
    do {
        installation.clock.AdvanceMs(core::kStepMs);
        const auto begin = Clock::now();
        application.Tick();
        application.Render();
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - begin).count());
    } while (session.CurrentState() != client::kStateQuit || session.ChangePending());
    return longest;
}

void BM_LeavingLongestFrame(benchmark::State& state) {
    Installation& installation = TheInstallation();
    if (!installation.display || installation.keyFolder.empty()) {
        state.SkipWithError("the display or the settings key did not start");
        return;
    }
    const bool batched = state.range(0) != 0;
    // One leaving first, so that the key holds every value from the start.
    if (std::unique_ptr<client::MirelUI> first = StartInGame(installation)) {
        (void)LongestLeavingFrame(installation, *first);
    }
    testsupport::RenameCounter rewrites(installation.keyFolder);
    std::int64_t leavings = 0;
    std::int64_t written = 0;
    for (auto _ : state) {
        std::unique_ptr<client::MirelUI> application = StartInGame(installation);
        if (!application) {
            state.SkipWithError("the game did not start");
            return;
        }
        (void)rewrites.Take("@values.reg");
        std::unique_ptr<ScopeElsewhere> elsewhere;
        if (!batched) {
            elsewhere = std::make_unique<ScopeElsewhere>(installation.settings);
        }
        state.SetIterationTime(LongestLeavingFrame(installation, *application));
        elsewhere.reset();
        written += rewrites.Take("@values.reg");
        ++leavings;
        application.reset();
    }
    state.counters["rewrites"] =
        static_cast<double>(written) / static_cast<double>(std::max<std::int64_t>(leavings, 1));
    state.SetLabel(batched ? "after: one rewrite" : "before: one rewrite per save");
}
BENCHMARK(BM_LeavingLongestFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
