// The negotiation's game-file update: a 1 MiB file arriving in the largest
// chunks a game message holds, each decoded, written beside its target and
// folded into the CRC, then checked and put in place.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "client/shell/GameFileUpdate.h"
#include "client/shell/NegotiationRecords.h"
#include "tests/peers/game_server/GameFilesWire.h"

namespace {

constexpr std::size_t kFileSize = 1 << 20;
// What is left for file data once the chunk's own head is taken from the largest message.
constexpr std::size_t kLargestChunk = peers::kLargestMessage - peers::kChunkHeadSize;

void BM_FetchOneMegabyte(benchmark::State& state) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "hm_bench_gamefiles";
    std::filesystem::create_directories(root / "Assets" / "Binaries");
    std::vector<std::uint8_t> data(kFileSize);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The first term repeats every 256 bytes; adding i >> 9 shifts the pattern every 512, so
        // byte 0 is 0 and byte 512 is 1.
        data[i] = static_cast<std::uint8_t>(i * 31 + (i >> 9));
    }
    const peers::ListedFile listed{"mattrans.m4bin", peers::PeerFileCrc(data),
                                   static_cast<std::uint32_t>(kFileSize)};
    const client::GameMessage listRecord = client::GameMessage::CopyOf(peers::FileListMessage({listed}));
    std::vector<client::GameMessage> chunks;
    for (std::size_t at = 0; at < data.size(); at += kLargestChunk) {
        // The last chunk takes only what remains, and the flag passed with it is true just when it
        // reaches the end of the data.
        const std::size_t take = std::min(kLargestChunk, data.size() - at);
        chunks.push_back(client::GameMessage::CopyOf(
            peers::FileChunkMessage(at + take == data.size(), std::span(data).subspan(at, take))));
    }
    // The sender reports success without sending, as the answers are already prepared in chunks.
    client::GameFileUpdate update(root.string(), [](std::span<const std::uint8_t>, bool) { return true; });
    for (auto _ : state) {
        // Removing the file makes each round fetch it anew. On the first round there may be none,
        // which remove does not treat as an error.
        std::filesystem::remove(root / "Assets" / "Binaries" / "mattrans.m4bin");
        if (!update.ReceiveFileList(*client::GameFileListMsg::Read(listRecord))) {
            state.SkipWithError("request not sent");
            break;
        }
        // The chunks are built without an offset, so they have to be delivered in file order.
        for (const client::GameMessage& record : chunks) {
            const auto chunk = client::GameFileChunkMsg::Read(record);
            benchmark::DoNotOptimize(update.ReceiveFileData(*chunk));
        }
    }
    // Checked once, after the timing, on the file the last round left.
    if (std::filesystem::file_size(root / "Assets" / "Binaries" / "mattrans.m4bin") != kFileSize) {
        state.SkipWithError("the file was not put in place");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kFileSize));
    state.counters["chunks"] = static_cast<double>(chunks.size());
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_FetchOneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
