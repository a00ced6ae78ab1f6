// The run state's dispatcher on a mixed stream of records: chat lines, view
// grants, refusals, world records without a world, player-list refusals and
// types outside the table, as the drain hands them over one by one.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/shell/GameMessage.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionStates.h"

namespace {

client::GameMessage Record(std::uint16_t type, std::size_t size, std::int32_t at8 = 0) {
    std::vector<std::uint8_t> bytes(size);
    bytes[0] = static_cast<std::uint8_t>(type);
    bytes[1] = static_cast<std::uint8_t>(type >> 8);
    bytes[2] = static_cast<std::uint8_t>(size);
    bytes[3] = static_cast<std::uint8_t>(size >> 8);
    std::memcpy(bytes.data() + 8, &at8, 4);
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
    services.serverLink = [](std::span<const std::uint8_t>, bool) { return true; };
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

}  // namespace
