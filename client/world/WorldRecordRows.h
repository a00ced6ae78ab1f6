#pragma once

// The world model's rows of the run state's record table: each record the
// theatre takes from the server, with its size rule, what it needs of the
// world, and its decoder and handler. The run state appends these rows to its
// own; a tool or test without a session routes with RouteWorldRecord.

#include <cstdint>
#include <span>

#include "core/RecordTable.h"

namespace client {

class ClientTheatre;

// What a row needs before its handler runs: a theatre that finished its
// construction, or only a theatre (without one the record is dropped silently).
enum class WorldNeed : std::uint8_t { ReadyWorld, Theatre };

// What became of a world record.
enum class WorldRecordResult : std::uint8_t {
    Applied,      // the handler took it
    NotApplied,   // nothing to do (an unknown object), or a failure the theatre logged
    Refused,      // its size or a field was refused; logged under the row's code
    NotReady,     // the row needs a ready world and there is none; the caller logs the row's tag
    NoTheatre,    // a theatre row without a theatre: dropped silently
    Unserved,     // no handler in place yet; the caller logs it
    UnknownType,  // no row takes the type (RouteWorldRecord only)
};

// Decodes the record (whole, header included) and applies it. A record that
// its decoder refuses answers Refused.
using WorldRecordHandler = WorldRecordResult (*)(ClientTheatre& theatre,
                                                 std::span<const std::uint8_t> record);

struct WorldRecordRow {
    std::uint16_t type = 0;
    core::SizeRule size;
    WorldNeed need = WorldNeed::ReadyWorld;
    const char* tag = "";                  // names the record when the world is not ready
    std::uint32_t refusedLog = 0;          // the code a refused record is logged under
    WorldRecordHandler handler = nullptr;  // null: not served yet
};

// The world's rows, one per type.
std::span<const WorldRecordRow> WorldRecordRows();

// A row's need, then its handler, for a record that has passed the row's
// size rule; a refusal is logged here under the row's code. `theatre` may be null.
WorldRecordResult ApplyWorldRow(const WorldRecordRow& row, ClientTheatre* theatre,
                                std::span<const std::uint8_t> record);

// The whole way for a caller without a table of its own: the row of the
// record's type, its size rule (a bad size is a refusal), then ApplyWorldRow.
WorldRecordResult RouteWorldRecord(std::span<const WorldRecordRow> rows, ClientTheatre* theatre,
                                   std::span<const std::uint8_t> record);

}  // namespace client
