// The world's rows of the run state's table: a record of any of their types,
// with any bytes, goes through its row's size rule, need, decoder and handler
// into a small theatre. A record its row's size rule refuses reaches no
// handler; nothing is read past a record's end (the sanitizers watch that).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/world/ClientTheatre.h"
#include "client/world/WorldRecordRows.h"
#include "fuzz/support/RecordFuzz.h"
#include "fuzz/support/WorldFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto rows = client::WorldRecordRows();
    std::vector<std::uint16_t> types;
    for (const client::WorldRecordRow& row : rows) {
        types.push_back(row.type);
    }
    const client::GameMessage record = fuzz::TypedRecord(data, size, types);
    if (!record) {
        return 0;
    }
    const client::WorldRecordRow& row = rows[data[0] % rows.size()];
    const std::filesystem::path folder = fuzz::WorldFolder("world_rows");
    client::WorldServices services;
    services.base = folder.string();
    client::ClientTheatre theatre(fuzz::SmallTheatreSetup(8, 8, 64), services);
    const client::WorldRecordResult result = client::RouteWorldRecord(rows, &theatre, record.bytes());
    fuzz::Check(result != client::WorldRecordResult::UnknownType, "a row's own type is unknown");
    fuzz::Check(row.size.Accepts(record.size()) || result == client::WorldRecordResult::Refused,
                "a record of the wrong size reached its handler");
    fuzz::Check(theatre.AgentTotal() <= 1 && theatre.IslandTotal() <= 64,
                "one record made more than it holds");
    return 0;
}
