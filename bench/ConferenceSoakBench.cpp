// A soak of an open conference: the real conference manager and window on
// the GL device (Mesa llvmpipe, hidden window; run under xvfb-run), drawn
// frame after frame as fast as they go while the server's conference lines
// arrive at a steady 200 records a second, each read from its bytes as the
// run state reads it. Every ten seconds the process's resident size and the
// frames of those ten seconds are noted; the figures compare the first minute
// with the last. The soak's length in seconds is the argument (60, 180, 600):
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" out/build/release/bench/bench_ConferenceSoakBench
//     --benchmark_filter=BM_ConferenceSoak/600/
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameHost.h"
#include "client/scene/SceneSeams.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/UiTexts.h"
#include "client/windows/chat/ChatHost.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/chat/ConferenceRecords.h"
#include "client/windows/chat/ConferenceWindow.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "platform/gfx/GlBackend.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t kScreenWidth = 1024;
constexpr std::int32_t kScreenHeight = 768;
// Goes into the created record, ConferenceManager::Reset and OwnPlayerId alike, so the conference
// is opened for the very player the host says it is.
constexpr std::int32_t kOwnPlayer = 7;
// Every record built here carries this id, and FindConference looks the conference up by it again,
// so the two sides have to agree.
constexpr std::int32_t kConference = 4;
constexpr double kRecordsPerSecond = 200.0;
constexpr double kSampleSeconds = 10.0;

// The session as the conference asks it: a small world (the manager takes
// events only with one), every name known, nothing sent anywhere.
class SoakHost final : public client::ChatHost, public client::InGameHost, public client::ChatCodeCapture {
public:
    // One object plays all three roles: Core() and CodeCapture() both hand back this same host, so
    // it has to outlive whatever keeps those references.
    client::InGameHost& Core() override { return *this; }
    void PrintLine(std::string_view, std::int32_t) override {}
    client::ViewType CurrentView() const override { return client::kViewStatus; }
    void ShowHelpPage(std::int32_t) override {}
    void TogglePlayerFinder() override {}
    std::int32_t OwnPlayerId() const override { return kOwnPlayer; }
    client::ClientTheatre* Theatre() const override { return theatre; }
    bool SendChatInput(std::int32_t, std::u16string_view, std::int32_t) override { return true; }
    void WriteChatLine(std::u16string_view, std::int32_t, std::uint32_t) override {}
    // The bytes are dropped but the answer is true, so a caller takes the send as done;
    // SendChatInput and the request methods below answer the same way.
    bool SendToServer(std::span<const std::uint8_t>, bool) override { return true; }
    std::u16string GetPlayerNameOrUnknown(std::int32_t player) override {
        std::u16string name;
        GetPlayerNameW(player, name);
        return name;
    }
    // Succeeds for every id and makes the name from the number, so player 12 is "Captain 12";
    // GetPlayerNameOrUnknown relies on this and ignores the result.
    bool GetPlayerNameW(std::int32_t player, std::u16string& name) override {
        name = u"Captain " + client::WidenAnsi(std::to_string(player));
        return true;
    }
    std::string ServerErrorText(std::int32_t code) const override { return "error " + std::to_string(code); }
    bool ActivateChat(std::int32_t, bool) override { return true; }
    void ImportMarkerText(std::string_view, std::int32_t) override {}
    void ImportSurveyText(std::string_view, std::int32_t) override {}
    bool RequestList(std::int32_t) override { return true; }
    bool StartAmbassadorChat(bool) override { return true; }
    bool RequestNewConference() override { return true; }
    std::int32_t VisiblePlayerCount() const override { return 0; }
    client::ChatCodeCapture& CodeCapture() override { return *this; }
    bool TextHasCode(std::string_view) const override { return false; }
    bool IsAwaitingCode() const override { return false; }
    void CaptureCode(std::string_view) override {}
    bool IsGateCodeDialogShown() const override { return false; }
    void PasteGateCode(std::string_view) override {}

    // Not owned. Soak sets it once the world is built and clears it before the world goes, so
    // Theatre() gives null outside that span.
    client::ClientTheatre* theatre = nullptr;
};

// The server's records, built here from their layout.
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes = 4) {
    // Low byte first, and just the low `bytes` bytes of the value: 296 (0x128) written with bytes
    // = 2 becomes 28 01. The buffer must already reach at + bytes, as nothing here makes it grow.
    for (int i = 0; i < bytes; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A 24-byte record: type and length as 16-bit values at 0 and 2, then 32-bit fields for the event,
// the conference and the player at 8, 12 and 16. Bytes not written stay zero.
std::vector<std::uint8_t> CreatedRecord() {
    std::vector<std::uint8_t> out(24, 0);
    PutU32(out, 0, client::ConferenceEventMsg::kType, 2);
    PutU32(out, 2, 24, 2);
    PutU32(out, 8, 0);  // created
    PutU32(out, 12, kConference);
    PutU32(out, 16, kOwnPlayer);
    return out;
}

// A 296-byte record with the same head as the created one, the speaking player at 16 and the text
// from byte 40.
std::vector<std::uint8_t> LineRecord(std::int32_t player, const std::string& text) {
    std::vector<std::uint8_t> out(296, 0);
    PutU32(out, 0, client::ConferenceTextMsg::kType, 2);
    PutU32(out, 2, 296, 2);
    PutU32(out, 8, 1);  // a line
    PutU32(out, 12, kConference);
    PutU32(out, 16, static_cast<std::uint32_t>(player));
    // At most 255 bytes are copied, so the last one lands at 294 and byte 295 stays zero: the text
    // ends in a zero however long it was. A longer text is cut without notice.
    for (std::size_t i = 0; i < text.size() && i < 255; ++i) {
        out[40 + i] = static_cast<std::uint8_t>(text[i]);
    }
    return out;
}

double ResidentMiB() {
    return benchsupport::ResidentBytes() / (1024.0 * 1024.0);
}

struct Soak {
    // Builds the session in order of dependence: display, texts, renderer, component manager,
    // world, conference. When the display does not start, the constructor returns early with the
    // later pointers null, so a user must check `display` before touching anything else.
    Soak() : installation("conference-soak", HM_SOURCE_DIR) {
        client::DisplayEnvironment environment;
        platform::GlBackendConfig config;
        config.hiddenWindow = true;
        environment.createDirect3D = platform::GlDirect3DCreator(config);
        environment.seams = &seams;
        environment.workingFolder = installation.path().string();
        display = std::make_unique<client::DisplaySystem>(nullptr, true, kScreenWidth, kScreenHeight, 2, 2,
                                                          false, false, "sky.def", std::move(environment));
        if (display->NotInitialised()) {
            display.reset();
            return;
        }
        core::CreateLanguageDatabase((installation.path() / "Assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
        client::SetUiLanguageSlot(1);
        renderer = std::make_unique<client::DisplayUiRenderer>(*display);
        rendererGuard = std::make_unique<client::ScopedUiRenderer>(*renderer);
        manager = client::MakeComponentManager(kScreenWidth, kScreenHeight);
        // The installation's copy holds nothing but Assets, so this folder is made before the
        // world is given the installation as its base.
        std::filesystem::create_directories(installation.path() / "LDB");
        client::WorldServices services;
        services.base = installation.path().string();
        services.link = &link;
        theatre = std::make_unique<client::ClientTheatre>(worldtest::SmallWorld(), services);
        // The manager takes events only with a world, so the host must have its pointer before the
        // conference manager is reset and given the created event.
        host.theatre = theatre.get();
        conferences = std::make_unique<client::ConferenceManager>(&host);
        conferences->Reset(kOwnPlayer);
        // Opens the conference from bytes, as the lines are read later. If the record is not
        // accepted no conference opens, and the benchmark notices when FindConference returns
        // null.
        const auto created = client::ConferenceEventMsg::Read(CreatedRecord());
        if (created) {
            conferences->OnConferenceEvent(*created);
        }
    }
    // Takes the session down in reverse: the conferences go while host, world and component
    // manager still stand, and the host's pointer is cleared before the world it names is freed.
    // What is not reset here falls to the members' own destruction.
    ~Soak() {
        conferences.reset();
        host.theatre = nullptr;
        theatre.reset();
        manager.reset();
        rendererGuard.reset();
        // A display left standing means the constructor got past its early return and made the
        // language database; without one there is nothing to destroy.
        if (display) {
            core::DestroyLanguageDatabase();
        }
    }
    void Frame() {
        display->BeginScene(0.5);
        manager->UpdateInput(900, 700, false, false, false, 0);
        manager->Draw(client::ClipRect{0, 0, kScreenWidth, kScreenHeight});
        display->EndScene();
    }

    // Declared first and so destroyed last: the folder stays the working folder until the display
    // and all the other members are gone. The seams, renderer and link likewise stand before the
    // members that are given pointers or references to them.
    benchsupport::ShippedInstallation installation;
    client::SceneSeams seams;
    std::unique_ptr<client::DisplaySystem> display;
    std::unique_ptr<client::DisplayUiRenderer> renderer;
    std::unique_ptr<client::ScopedUiRenderer> rendererGuard;
    std::unique_ptr<client::ComponentManager> manager;
    worldtest::RecordingLink link;
    std::unique_ptr<client::ClientTheatre> theatre;
    SoakHost host;
    std::unique_ptr<client::ConferenceManager> conferences;
};

// One stretch of about ten seconds: `seconds` counts from the soak's start to the stretch's end,
// the resident size is read at that end, and the frame rate is the stretch's mean.
struct Sample {
    double seconds;
    double residentMiB;
    double framesPerSecond;
};

void BM_ConferenceSoak(benchmark::State& state) {
    Soak soak;
    // The order matters: without a display `conferences` is null, and the first test keeps the
    // second from reaching through it.
    if (!soak.display || soak.conferences->FindConference(kConference) == nullptr) {
        state.SkipWithError("no GL display or no conference (run under xvfb-run)");
        return;
    }
    const double seconds = static_cast<double>(state.range(0));
    // A few texts, as players write them: short and long, one wrapping to several rows.
    const std::vector<std::string> texts = {
        "Hello all", "Timber wanted at the north gate, paying in crystal moss.",
        "Fleet at the home islands is fuelled and ready; who sails with me to the eastern isles tonight?",
        "ok", "Beware the reefs east of the home islands."};
    std::vector<std::vector<std::uint8_t>> records;
    // The records are built ahead, so the loop pays for reading them and not for making them.
    // Players run from 12 to 16 in step with the five texts, so each player keeps to one text.
    for (std::size_t i = 0; i < 50; ++i) {
        records.push_back(LineRecord(12 + static_cast<std::int32_t>(i % 5), texts[i % texts.size()]));
    }
    std::vector<Sample> samples;
    std::uint64_t fed = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Clock::time_point sampleStart = start;
        std::uint64_t sampleFrames = 0;
        double elapsed = 0.0;
        // Samples fall due on a fixed schedule, so that a frame's overrun does not push the
        // last one past the end of the soak.
        double nextSample = kSampleSeconds;
        while (elapsed < seconds) {
            // The total owed since the start, not the share of one frame, so a slow frame is made
            // up for at once: at 0.05 s 10 records are due, and if the next frame ends at 0.15 s
            // the following pass feeds 20 more.
            const auto due = static_cast<std::uint64_t>(elapsed * kRecordsPerSecond);
            // `fed` also picks the record, going round the 50 again and again. It rises even when
            // Read returns nothing, so the "records" figure counts records offered.
            for (; fed < due; ++fed) {
                const auto line = client::ConferenceTextMsg::Read(records[fed % records.size()]);
                if (line) {
                    soak.conferences->OnConferenceText(*line);
                }
            }
            soak.Frame();
            ++frames;
            ++sampleFrames;
            const Clock::time_point now = Clock::now();
            elapsed = std::chrono::duration<double>(now - start).count();
            // `elapsed` is the same value the loop tests next, so the frame that ends a 60 s soak
            // also takes the sample due at 60 and gives six in all. A sample taken at 10.03 s
            // divides by the true 10.03 s, and the next is still due at 20.
            if (elapsed >= nextSample) {
                const double sampleSeconds = std::chrono::duration<double>(now - sampleStart).count();
                nextSample += kSampleSeconds;
                samples.push_back(
                    {elapsed, ResidentMiB(), static_cast<double>(sampleFrames) / sampleSeconds});
                std::fprintf(stderr, "soak %6.0f s: resident %7.1f MiB, %5.1f frames/s, %zu lines held\n",
                             elapsed, samples.back().residentMiB, samples.back().framesPerSecond,
                             soak.conferences->FindConference(kConference)->GetWindow().Lines().size());
                // Restarts from the time taken before the memory reading and the printing, so
                // their cost counts in the next stretch and no time is lost between the two.
                sampleStart = now;
                sampleFrames = 0;
            }
        }
    }
    // With fewer than two samples the window below would be 0, and window - 1 would wrap round to
    // a huge index.
    if (samples.size() < 2) {
        state.SkipWithError("too short a soak for two samples");
        return;
    }
    // The first minute against the last; a soak shorter than two minutes compares its first
    // half with its second. Resident sizes are read at the end of each stretch, frames are
    // the stretch's mean.
    const std::size_t perMinute = static_cast<std::size_t>(60.0 / kSampleSeconds);
    // Six samples make a minute. A 60 s soak has six samples and compares three with three; 180 s
    // gives 18 and compares six with six.
    const std::size_t window = std::min(perMinute, samples.size() / 2);
    const Sample& first = samples[window - 1];
    const Sample& last = samples.back();
    double firstFps = 0.0;
    double lastFps = 0.0;
    // Sums from both ends at once. As the window is at most half the samples, the two stretches
    // never share one: with six samples, 0 to 2 stand against 5 to 3.
    for (std::size_t i = 0; i < window; ++i) {
        firstFps += samples[i].framesPerSecond;
        lastFps += samples[samples.size() - 1 - i].framesPerSecond;
    }
    // The time between the two memory readings, not the soak's length: a 60 s soak reads at 30 and
    // 60 s, so half a minute passes and a growth of 1 MiB is reported as 2 MiB a minute.
    const double minutes = (last.seconds - first.seconds) / 60.0;
    state.counters["records"] = static_cast<double>(fed);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["lines_held"] =
        static_cast<double>(soak.conferences->FindConference(kConference)->GetWindow().Lines().size());
    state.counters["rss_first_min_MiB"] = first.residentMiB;
    state.counters["rss_last_min_MiB"] = last.residentMiB;
    state.counters["rss_growth_MiB_per_min"] =
        minutes > 0.0 ? (last.residentMiB - first.residentMiB) / minutes : 0.0;
    state.counters["fps_first_min"] = firstFps / static_cast<double>(window);
    state.counters["fps_last_min"] = lastFps / static_cast<double>(window);
}
// One iteration is a whole soak, so the count is fixed at 1 to keep the library from repeating it
// in search of a steady time. The argument is in wall-clock seconds, and real time is what is
// reported.
BENCHMARK(BM_ConferenceSoak)
    ->Arg(60)
    ->Arg(180)
    ->Arg(600)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
