#pragma once

// A subsystem's rows of a state's record table. The subsystem writes them in
// its own folder over a narrow host of its own (what reaches its window or
// manager), so it needs neither the state nor the shell's record type; the
// state that appends them gives the host. A row's handler gets the whole
// record (header included) after the table has checked its size.

#include <cstdint>
#include <optional>
#include <span>

#include "core/RecordTable.h"

namespace core {

// A record with a field out of range or a text without its end; the state's
// own decoder refusals are logged under the same code.
inline constexpr std::uint32_t kLogBadRecordField = 1041;

// What a subsystem's row made of a record.
enum class RecordOutcome : std::uint8_t {
    Handled,     // taken
    NotHandled,  // not the subsystem's now: back to the caller, which logs it as unhandled
    BadField,    // its decoder refused it: the caller logs it under kLogBadRecordField and drops it
};

template <typename Host>
struct RecordRow {
    std::uint16_t type = 0;
    SizeRule size;
    RecordOutcome (*handler)(Host& host, std::span<const std::uint8_t> record) = nullptr;
};

// A row's handler that decodes the record and passes it on.
template <typename Host, typename Record, RecordOutcome (*Handle)(Host& host, const Record& decoded)>
RecordOutcome DecodedRecord(Host& host, std::span<const std::uint8_t> record) {
    if (const std::optional<Record> decoded = Record::Read(record)) {
        return Handle(host, *decoded);
    }
    return RecordOutcome::BadField;
}

// The row of a type among a subsystem's rows; null when none takes it.
template <typename Host>
const RecordRow<Host>* FindRecordRow(std::span<const RecordRow<Host>> rows, std::uint16_t type) {
    for (const RecordRow<Host>& row : rows) {
        if (row.type == type) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace core
