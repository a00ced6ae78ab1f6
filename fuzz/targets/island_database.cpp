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

namespace {

std::string ClassFile() {
    std::string file(88 + 948, '\0');
    std::memcpy(file.data(), "_MAL", 4);
    file[4] = 4;
    file[40] = 1;
    std::memcpy(file.data() + 84, "_END", 4);
    file[88] = 1;
    return file;
}

}  // namespace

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
    const std::filesystem::path folder = fuzz::FreshFolder("island_database");
    fuzz::WriteFile(folder / "Assets" / "client.MAL", ClassFile());
    fuzz::WriteFile(folder / "LDB" / "_idb_0001_0000002_0000003.midb", fuzz::AsText(data, size));
    client::TheatreSetup setup;
    setup.gridWidth = 8;
    setup.gridHeight = 8;
    setup.islandTableSize = 64;
    setup.agentTableSize = 100;
    setup.playerTableSize = 8;
    setup.squareSize = 1000.0f;
    setup.scale = 1.0f;
    setup.server = 1;
    setup.customer = 2;
    setup.ownPlayer = 3;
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
