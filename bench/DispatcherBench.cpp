// The run state's dispatcher on a mixed stream of records: chat lines, view
// grants, refusals, world records without a world, player-list refusals,
// status records, server values, effect events and types outside the table,
// as the drain hands them over one by one; the routing alone (the run state's
// table, as it is and with 60 rows more, beside a plain switch over the same
// records and the walk of every row the table replaced). Then one tick of the
// status page drawn on the recording device.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/display/DisplaySystem.h"
#include "client/display/GlyphSource.h"
#include "client/scene/SceneSeams.h"
#include "client/shell/GameMessage.h"
#include "client/shell/GameSession.h"
#include "client/shell/RunState.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStates.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/StatusPage.h"
#include "client/shell/views/SessionViews.h"
#include "client/world/WorldRecordRows.h"
#include "core/LanguageDatabase.h"
#include "core/RecordTable.h"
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

// The 176 records of the mixed stream: 16 rounds of 11.
std::vector<client::GameMessage> MixedStream() {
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
    return stream;
}

// What the routing benches count: one slot per row (or case), bad sizes and
// unknown types.
struct Counts {
    std::array<std::int64_t, 256> handled{};
    std::int64_t badSize = 0;
    std::int64_t unknown = 0;
};

using CountHandler = bool (*)(Counts& counts, const client::GameMessage& record);

template <std::size_t N>
bool Count(Counts& counts, const client::GameMessage&) {
    ++counts.handled[N];
    return true;
}

// A distinct handler for each row, as a real table has.
template <std::size_t... N>
constexpr std::array<CountHandler, sizeof...(N)> CountHandlers(std::index_sequence<N...>) {
    return {&Count<N>...};
}
constexpr auto kCountHandlers = CountHandlers(std::make_index_sequence<256>());

struct BenchRow {
    std::uint16_t type = 0;
    client::SizeRule size;
    CountHandler handler = nullptr;
};

// The run state's table as the session assembles it (its rows, the world's,
// those awaiting their services), each row counting; `extra` more rows of
// types the client does not use yet stand for the coming windows.
std::vector<BenchRow> RunTableRows(std::size_t extra) {
    const client::RunRouteTable routes = client::MakeRunRoutes(client::WorldRecordRows());
    std::vector<BenchRow> rows;
    for (const client::RunRoute& route : routes.Rows()) {
        rows.push_back({route.type, route.size, kCountHandlers[rows.size()]});
    }
    for (std::uint32_t type = 0x3000; type <= 0x30FF && extra > 0; ++type) {
        if (routes.Find(static_cast<std::uint16_t>(type)) == nullptr && type != 0x30B1) {
            rows.push_back({static_cast<std::uint16_t>(type), client::SizeRule::AtLeast(16),
                            kCountHandlers[rows.size()]});
            --extra;
        }
    }
    return rows;
}

bool Routed(Counts& counts, const BenchRow* row, const client::GameMessage& record) {
    if (row == nullptr) {
        ++counts.unknown;
        return false;
    }
    if (!row->size.Accepts(record.size())) {
        ++counts.badSize;
        return true;
    }
    return row->handler(counts, record);
}

// The table's routing: the type read once, its row found by type, the size
// checked, the row's handler called.
void BM_RunTableMixedStream(benchmark::State& state) {
    const std::vector<BenchRow> rows = RunTableRows(static_cast<std::size_t>(state.range(0)));
    const core::RouteTable<BenchRow> table{std::span<const BenchRow>(rows)};
    const std::vector<client::GameMessage> stream = MixedStream();
    Counts counts;
    for (auto _ : state) {
        for (const client::GameMessage& record : stream) {
            benchmark::DoNotOptimize(Routed(counts, table.Find(record.type()), record));
        }
    }
    benchmark::DoNotOptimize(counts);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_RunTableMixedStream)->ArgName("extra_rows")->Arg(0)->Arg(60);

// The walk the table replaced: every row in turn, the type read again for each.
void BM_RowWalkMixedStream(benchmark::State& state) {
    const std::vector<BenchRow> rows = RunTableRows(static_cast<std::size_t>(state.range(0)));
    const std::vector<client::GameMessage> stream = MixedStream();
    Counts counts;
    for (auto _ : state) {
        for (const client::GameMessage& record : stream) {
            const BenchRow* found = nullptr;
            for (const BenchRow& row : rows) {
                if (row.type == record.type()) {
                    found = &row;
                    break;
                }
            }
            benchmark::DoNotOptimize(Routed(counts, found, record));
        }
    }
    benchmark::DoNotOptimize(counts);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_RowWalkMixedStream)->ArgName("extra_rows")->Arg(0)->Arg(60);

// The reference: a plain switch over the stream's types with the same size
// checks and counts, the handlers inlined.
void BM_PlainSwitchMixedStream(benchmark::State& state) {
    const std::vector<client::GameMessage> stream = MixedStream();
    Counts counts;
    const auto count = [&counts](std::size_t slot, bool sizeOk) {
        if (sizeOk) {
            ++counts.handled[slot];
        } else {
            ++counts.badSize;
        }
        return true;
    };
    for (auto _ : state) {
        for (const client::GameMessage& record : stream) {
            const std::size_t size = record.size();
            bool handled = false;
            switch (record.type()) {
                case 0x3000:
                    handled = count(0, size == 336);
                    break;
                case 0x3056:
                    handled = count(1, size >= 20);
                    break;
                case 0x3021:
                    handled = count(2, size >= 16);
                    break;
                case 0x3022:
                    handled = count(3, size >= 20);
                    break;
                case 0x302C:
                    handled = count(4, size >= 12);
                    break;
                case 0x30A1:
                    handled = count(5, size >= 8);
                    break;
                case 0x3077:
                    handled = count(6, size >= 20);
                    break;
                case 0x3028:
                    handled = count(7, size >= 97);
                    break;
                case 0x302E:
                    handled = count(8, size >= 16);
                    break;
                case 0x3090:
                    handled = count(9, size >= 36);
                    break;
                default:
                    ++counts.unknown;
                    break;
            }
            benchmark::DoNotOptimize(handled);
        }
    }
    benchmark::DoNotOptimize(counts);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_PlainSwitchMixedStream);

// The whole way through the session: the run state's table and its real handlers.
void BM_RunDispatchMixedStream(benchmark::State& state) {
    benchsupport::ScratchFolder folder("dispatchbench");
    client::SessionServices services;
    services.frontEnd.reset();
    services.chatHistoryFile = folder.path() + "/chat.txt";
    services.serverLink = std::make_unique<AnsweredLink>();
    client::GameSession session(std::move(services), nullptr, nullptr);
    session.RequestState(client::kStateRun);
    session.FrameStep();

    const std::vector<client::GameMessage> stream = MixedStream();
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
    // A front end made after the session: its values without its title window.
    session.Services().frontEnd = std::make_unique<client::FrontEnd>();
    session.Services().frontEnd->Connection().sessionName = "bench session";
    session.Services().frontEnd->Connection().empireName = "Bench Empire";
    client::StatusValues& status = session.Status();
    status.scoreBlockReceived = true;
    status.waitingMessages = 3;
    status.onlinePlayers = 40;
    status.standings[0] = {2, 5, 2};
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
    benchmark::DoNotOptimize(session.Views().Pointer().statusHitCode);
}
// Argument 0: the same frame without the page, for comparison.
BENCHMARK(BM_StatusPageTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
