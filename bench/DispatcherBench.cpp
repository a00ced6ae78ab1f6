// The run state's dispatcher on a mixed stream of records: chat lines, view
// grants, refusals, world records without a world, player-list refusals,
// status records, server values, effect events and types outside the table,
// as the drain hands them over one by one. Then one tick of the status page
// drawn on the recording device.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/display/DisplaySystem.h"
#include "client/display/GlyphSource.h"
#include "client/scene/SceneSeams.h"
#include "client/shell/GameMessage.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionStates.h"
#include "client/shell/StatusPage.h"
#include "core/LanguageDatabase.h"
#include "platform/gfx/RecordingBackend.h"

namespace {

// Every request is taken and goes nowhere.
class AnsweredLink final : public client::ServerLink {
public:
    bool Send(std::span<const std::uint8_t>, bool) override { return true; }
};

client::GameMessage Record(std::uint16_t type, std::size_t size, std::int32_t at8 = 0) {
    std::vector<std::uint8_t> bytes(size);
    bytes[0] = static_cast<std::uint8_t>(type);
    bytes[1] = static_cast<std::uint8_t>(type >> 8);
    bytes[2] = static_cast<std::uint8_t>(size);
    bytes[3] = static_cast<std::uint8_t>(size >> 8);
    if (size >= 12) {
        std::memcpy(bytes.data() + 8, &at8, 4);
    }
    if (type == 0x3000) {
        std::memcpy(bytes.data() + 32, "Herald", 6);
        std::memcpy(bytes.data() + 80, "The market opens at dawn", 24);
    }
    return client::GameMessage::CopyOf(bytes);
}

void BM_RunDispatchMixedStream(benchmark::State& state) {
    benchsupport::ScratchFolder folder("dispatchbench");
    client::SessionServices services;
    services.frontEnd.reset();
    services.chatHistoryFile = folder.path() + "/chat.txt";
    services.serverLink = std::make_unique<AnsweredLink>();
    client::GameSession session(std::move(services), nullptr, nullptr);
    session.RequestState(client::kStateRun);
    session.FrameStep();

    std::vector<client::GameMessage> stream;
    for (int i = 0; i < 16; ++i) {
        stream.push_back(Record(0x3000, 336));    // chat line
        stream.push_back(Record(0x3056, 64));     // agent motion, no world yet
        stream.push_back(Record(0x3021, 16, 4));  // view granted
        stream.push_back(Record(0x3022, 20, 2));  // view refused
        stream.push_back(Record(0x302C, 12, 1));  // next message unavailable
        stream.push_back(Record(0x30A1, 8));      // list refused
        stream.push_back(Record(0x30B1, 24));     // not in the table
        stream.push_back(Record(0x3077, 12));     // too short: dropped
        stream.push_back(Record(0x3028, 97, 2));  // status record
        stream.push_back(Record(0x302E, 16, 3));  // server values
        stream.push_back(Record(0x3090, 36, 0));  // effect event off screen
    }
    std::int64_t handled = 0;
    for (auto _ : state) {
        for (const client::GameMessage& record : stream) {
            handled += session.DispatchMessage(record) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(handled);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_RunDispatchMixedStream);

// One tick of the status page with every panel filled, drawn on the recording device.
void BM_StatusPageTick(benchmark::State& state) {
    benchsupport::ScratchFolder folder("statuspagebench");
    const std::filesystem::path textures = std::filesystem::path(folder.path()) / "assets" / "textures";
    std::filesystem::create_directories(textures);
    for (const char* name : {"smallfont.png", "smallfont.glyphs", "mediumfont.png", "mediumfont.glyphs",
                             "mediumfont2.glyphs", "largefont.png", "largefont.glyphs"}) {
        std::filesystem::copy_file(std::filesystem::path(HM_SOURCE_DIR) / "assets" / "Textures" / name,
                                   textures / name, std::filesystem::copy_options::overwrite_existing);
    }
    core::CreateLanguageDatabase((std::filesystem::path(HM_SOURCE_DIR) / "assets" / "Languages").string());
    core::TheLanguageDatabase()->LoadAll();
    platform::RecordingBackend backend;
    static client::SceneSeams seams;
    client::DisplayEnvironment environment;
    environment.createDirect3D = backend.Creator();
    environment.seams = &seams;
    environment.workingFolder = folder.path();
    environment.makeGlyphs = client::MakeFixedGlyphSource;
    client::DisplaySystem display(nullptr, true, 1024, 768, 2, 2, false, false, "sky.def",
                                  std::move(environment));
    if (display.NotInitialised()) {
        state.SkipWithError("no recording display");
        return;
    }
    client::SessionServices services;
    services.frontEnd.reset();
    services.chatHistoryFile = folder.path() + "/chat.txt";
    client::GameSession session(std::move(services), nullptr, nullptr);
    session.sessionName = "bench session";
    session.empireName = "Bench Empire";
    session.status.scoreBlockReceived = true;
    session.waitingMessages = 3;
    session.onlinePlayers = 40;
    session.standings[0] = {2, 5, 2};
    const auto canvas = client::MakeDisplayCanvas(display);
    client::StatusPageFrame frame;
    frame.screenWidth = 1024;
    frame.screenHeight = 768;
    frame.pointerX = 200;
    frame.pointerY = 120;
    frame.pageSeconds = 5.0f;
    for (auto _ : state) {
        display.BeginScene(0.5);
        if (state.range(0) != 0) {
            client::DrawStatusPage(session, *canvas, frame);
        }
        display.EndScene();
        backend.log().Clear();
    }
    benchmark::DoNotOptimize(session.views.pointer.statusHitCode);
}
// Argument 0: the same frame without the page, for comparison.
BENCHMARK(BM_StatusPageTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
