// One frame of an open 17-entry menu of one own object on the recording
// device, with the panels at both sides of it: the cargo details box and the
// active entry's range map to pick an island.
//
//   out/build/<rel>/bench/bench_PieMenuBench
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BenchDisplay.h"
#include "bench/BenchSupport.h"
#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameHost.h"
#include "client/orders/PieCanvas.h"
#include "client/orders/PieManager.h"
#include "client/scene/SceneSeams.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/StepRate.h"
#include "platform/base/Clock.h"
#include "platform/gfx/RecordingBackend.h"

namespace {

constexpr std::int32_t kEntries = 17;
constexpr std::int32_t kOwn = 7;

// What the menu asks of a session that does nothing.
class QuietHost final : public client::PieHost, public client::InGameHost {
public:
    // One object implements both interfaces, so the menu's core host is this same object.
    client::InGameHost& Core() override { return *this; }
    void PrintLine(std::string_view, std::int32_t) override {}
    bool SendToServer(std::span<const std::uint8_t>, bool) override { return true; }
    // No theatre comes from here; the manager is handed the real one through Attach.
    client::ClientTheatre* Theatre() const override { return nullptr; }
    client::ViewType CurrentView() const override { return client::kViewDetail; }
    void ShowHelpPage(std::int32_t) override {}
    void TogglePlayerFinder() override {}
    // A fixed count: between frames the manual clock moves, but the step number does not.
    std::uint64_t StepCount() const override { return 100; }
    bool ControlHeld() const override { return false; }
    bool AltHeld() const override { return false; }
    bool CameraPosition(client::Vector3&) const override { return false; }
    bool CameraToAgent(client::AgentId) override { return false; }
    void StopCameraFollow() override {}
    void CameraFollowAgent(client::AgentId) override {}
    void CameraFollowIsland(std::int32_t) override {}
    void TrackAgent(std::int32_t, client::AgentId, std::int32_t) override {}
    void EnableMarkerFilter() override {}
    std::int32_t GetSpeedFactor() const override { return 1; }
    // The bands as whole numbers, as a session without band texts words them.
    std::string SizeBandText(float value) const override {
        // The cast drops the fraction, so 2.9 reads "2".
        return std::to_string(static_cast<std::int32_t>(value));
    }
    std::string RangeBandText(float value) const override {
        return std::to_string(static_cast<std::int32_t>(value));
    }
};

// Sets up display, theatre, ship and menu once, then times drawing alone. Declaration order
// matters: locals die in reverse, so the manager goes before the host and theatre it was given
// pointers to, and the display before the clock, seams and backend it was started with.
void BM_PieMenuFrame(benchmark::State& state) {
    benchsupport::ShippedInstallation installation("pie-menu-bench", HM_SOURCE_DIR);
    platform::RecordingBackend backend;
    client::SceneSeams seams;
    platform::ManualClock clock;
    platform::ScopedClock useClock(clock);
    std::unique_ptr<client::DisplaySystem> display =
        benchsupport::StartRecordingDisplay(backend, seams, clock, installation.path().string());
    if (!display) {
        state.SkipWithError("the display did not start");
        return;
    }
    client::WorldServices services;
    services.display = display.get();
    services.base = installation.path().string();
    client::ClientTheatre theatre(worldtest::SmallWorld(), services);
    // The same square the ship is placed in below.
    theatre.RequestGridSquare(1, 1);
    for (std::int32_t i = 0; i < 12; ++i) {
        client::IslandListRecord record;
        record.index = i;
        // Islands 0, 3, 6 and 9 belong to the player; the other eight carry owner -1.
        record.owner = i % 3 == 0 ? kOwn : -1;
        record.name = "Isle " + std::to_string(i);
        record.sizeValue = 4;
        record.x = static_cast<float>(i * 60 - 300);
        record.y = static_cast<float>((i % 4) * 80 - 120);
        // Since 4 and 3 share no factor, the twelve islands get twelve different squares; only
        // island 1 lands in the ship's square (1, 1).
        record.squareX = i % 4;
        record.squareY = i % 3;
        theatre.CreateIslandFS(record);
    }
    const client::AgentId ship{3, 1};
    client::Agent* agent =
        theatre.CreateLocalAgent(27, client::Agent::kFlagListed | client::Agent::kFlagMobile | 0x80u, ship,
                                 kOwn, client::TheatrePosition{0.0f, 0.0f, -10.0f, 1, 1}, {0, 0, 0, 1}, 0);
    if (agent == nullptr) {
        state.SkipWithError("the ship was not made");
        return;
    }
    agent->SetName("Wren");
    for (std::int32_t i = 0; i < 6; ++i) {
        // Amounts run from 0 to 500 in hundreds, so the first resource is set to zero.
        agent->SetResource(i, 100.0f * static_cast<float>(i));
    }
    QuietHost host;
    client::PieManager pie;
    // Theatre, host and player number must be in place before the selection, which names the ship
    // by its id alone.
    pie.Attach(&theatre, &host, kOwn);
    pie.SelectObject(ship, client::PieManager::kReplace);
    // Seventeen entries under four headers; the first picks an island within 5 km.
    std::vector<client::PieEntry> entries;
    for (std::int32_t i = 0; i < kEntries; ++i) {
        // Entries 0, 5, 10 and 15 get the bits 0x100, 0x200, 0x400 and 0x800; the others get none.
        // The low bit is set separately on every third entry, so entry 15 ends up with 0x801.
        const std::int32_t header = i % 5 == 0 ? (0x100 << (i / 5)) : 0;
        entries.push_back(client::PieEntry{700 + i, 1, i, i == 0 ? 5000 : 0, i == 0 ? 0x1 : 0,
                                           header | (i % 3 == 0 ? 0x1 : 0)});
    }
    pie.LoadEntries(entries);
    // Nothing has been drawn yet, so the hit codes are written by hand, each followed by its own
    // input call: first code 0, then the cargo details. Both calls come before the loop, so
    // opening the panels is not timed.
    pie.Drawn().hitCode = 0;
    pie.HandleInput(0, -1, client::AgentId{0, -1});
    pie.Drawn().hitCode = client::PieManager::kHitCargoDetails;
    pie.HandleInput(0, -1, client::AgentId{0, -1});
    for (auto _ : state) {
        clock.AdvanceMs(core::kStepMs);
        display->BeginScene(0.5);
        client::DisplayPieCanvas canvas(*display, nullptr, client::kNoResource);
        // The three results start afresh in each pass, so that no value from the last frame
        // carries over.
        std::int32_t island = -1;
        client::AgentId under{0, -1};
        std::int32_t help = 0;
        pie.Draw(canvas, 400, 300, island, under, help);
        // Flushes the 2D drawing while the scene is still open, so its cost falls within the
        // measured frame.
        display->Flush2D();
        display->EndScene();
        benchmark::DoNotOptimize(island);
    }
    state.counters["entries"] = kEntries;
    // Read after the last frame: a 0 here or in the details counter means the menu or its cargo
    // box was closed by then, and the time is not that of the full picture.
    state.counters["open"] = pie.IsOpen() ? 1 : 0;
    state.counters["details"] = pie.CargoDetailsOpen() ? 1 : 0;
}
BENCHMARK(BM_PieMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
