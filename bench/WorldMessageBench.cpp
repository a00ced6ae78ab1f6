// The client database at its largest: a write of 4,501 markers and 10,000
// player names (the whole file text and its atomic replace) and the load of
// that file, lines read and markers rebuilt.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "client/world/ClientDatabase.h"

namespace {

constexpr std::int32_t kNames = 10000;

// A scratch folder with the database's LDB folder.
class BenchFolder : public benchsupport::ScratchFolder {
public:
    BenchFolder() : ScratchFolder("cdb-bench") {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path()) / "LDB", ignored);
    }
};

client::ClientDatabaseSetup Setup(const BenchFolder& folder) {
    client::ClientDatabaseSetup s;
    s.customerId = 1;
    s.playerId = 2;
    s.serverId = 3;
    s.playerSlots = kNames + 1;
    s.theatreWidth = 64;
    s.theatreHeight = 64;
    s.halfExtent = 5000.0f;
    s.gameNumber = 7;
    s.empireName = "Bench";
    s.base = folder.path();
    return s;
}

void Fill(client::ClientDatabase& db) {
    for (std::int32_t i = 0; i <= client::ClientDatabase::kMarkerLimit; ++i) {
        const client::TheatrePosition at{static_cast<float>(i % 900), -static_cast<float>(i % 700), 1.5f,
                                         i % 64, (i / 64) % 64};
        db.AddMarker(&at, i % 15, ("Marker number " + std::to_string(i)).c_str(), 0x39);
    }
    for (std::int32_t slot = 1; slot <= kNames; ++slot) {
        db.SetPlayerName(slot, ("Player " + std::to_string(slot)).c_str(), static_cast<std::uint32_t>(slot));
    }
}

void BM_ClientDatabaseWrite(benchmark::State& state) {
    BenchFolder folder;
    client::ClientDatabase db(Setup(folder));
    Fill(db);
    for (auto _ : state) {
        db.SetAttitudeMarkerType(0, 3);  // marks it changed
        if (!db.Write()) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_ClientDatabaseWrite)->Unit(benchmark::kMillisecond);

void BM_ClientDatabaseLoad(benchmark::State& state) {
    BenchFolder folder;
    {
        client::ClientDatabase db(Setup(folder));
        Fill(db);
        db.Write();
    }
    for (auto _ : state) {
        client::ClientDatabase db(Setup(folder));
        benchmark::DoNotOptimize(db.MarkerCount());
        if (db.MarkerCount() != client::ClientDatabase::kMarkerLimit + 1) {
            state.SkipWithError("markers lost");
            break;
        }
    }
}
BENCHMARK(BM_ClientDatabaseLoad)->Unit(benchmark::kMillisecond);

}  // namespace
