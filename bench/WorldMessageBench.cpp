// The client database at its largest: a write of 4,501 markers and 10,000
// player names (the whole file text and its atomic replace) and the load of
// that file, lines read and markers rebuilt.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "client/world/ClientDatabase.h"

namespace {

constexpr std::int32_t kNames = 10000;

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cdb-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string{};
        std::filesystem::create_directories(std::filesystem::path(path_) / "LDB");
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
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
