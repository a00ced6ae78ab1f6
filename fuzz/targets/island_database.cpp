// The island database: any file loads into a theatre or is refused; every
// island it creates lies in the table and on the grid, and each record read
// writes back to bytes that read the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "client/world/ClientTheatre.h"
#include "client/world/IslandDatabaseRecord.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/WorldFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (std::size_t at = 4; at + client::IslandDatabaseRecord::kSize <= size;
         at += client::IslandDatabaseRecord::kSize) {
        const auto record =
            client::IslandDatabaseRecord::Read(fuzz::AsBytes(data + at, client::IslandDatabaseRecord::kSize));
        if (record) {
            const auto bytes = record->Write();
            const auto again = client::IslandDatabaseRecord::Read(bytes);
            fuzz::Check(again && again->island.name == record->island.name && again->notes == record->notes,
                        "a record does not write back");
        }
    }
    const std::filesystem::path folder = fuzz::WorldFolder("island_database");
    fuzz::WriteFile(folder / "LDB" / "_idb_0001_0000002_0000003.midb", fuzz::AsText(data, size));
    const client::TheatreSetup setup = fuzz::SmallTheatreSetup(8, 8, 64);
    client::WorldServices services;
    services.base = folder.string();
    client::ClientTheatre theatre(setup, services);
    std::int32_t islands = 0;
    theatre.ForEachIsland([&](client::Island& island) {
        ++islands;
        fuzz::Check(theatre.SquareIndex(island.SquareX(), island.SquareY()) >= 0, "an island off the grid");
        return true;
    });
    fuzz::Check(islands == theatre.IslandTotal() && islands <= 64, "island counts disagree");
    return 0;
}
