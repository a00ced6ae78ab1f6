#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "client/shell/GameMessage.h"
#include "core/RecordTable.h"

namespace client {

using core::SizeRule;

// One row of a state's table: what it accepts and who handles it.
template <typename Context>
struct RecordRoute {
    std::uint16_t type = 0;
    SizeRule size;
    bool (*handler)(Context& context, const GameMessage& record) = nullptr;
};

// What a row accepts, without its handler: what tests of a table walk.
struct RouteRule {
    std::uint16_t type = 0;
    SizeRule size;
};

// A state's rows, found by type.
template <typename Context>
using RouteTable = core::RouteTable<RecordRoute<Context>>;

enum class RouteOutcome { Handled, NotHandled, UnknownType, BadSize };

// Finds the record's row, checks its size once and calls the handler; the
// caller logs unknown types and bad sizes under its own codes.
template <typename Context>
RouteOutcome RouteRecord(const RouteTable<Context>& table, Context& context, const GameMessage& record) {
    const RecordRoute<Context>* route = table.Find(record.type());
    if (route == nullptr) {
        return RouteOutcome::UnknownType;
    }
    if (!route->size.Accepts(record.size())) {
        return RouteOutcome::BadSize;
    }
    return route->handler(context, record) ? RouteOutcome::Handled : RouteOutcome::NotHandled;
}

// A record's decoder, whether it reads the record or only its bytes.
template <typename Record>
std::optional<Record> DecodeRecord(const GameMessage& record) {
    if constexpr (requires { Record::Read(record); }) {
        return Record::Read(record);
    } else {
        return Record::Read(record.bytes());
    }
}

// A row's handler that decodes the record and passes it on; a record that the
// decoder refuses goes to the context's OnBadRecord.
template <typename Context, typename Record, bool (Context::*Handle)(const Record&)>
bool Decoded(Context& context, const GameMessage& record) {
    if (auto decoded = DecodeRecord<Record>(record)) {
        return (context.*Handle)(*decoded);
    }
    return context.OnBadRecord(record);
}

// A row's handler that takes the whole record.
template <typename Context, bool (Context::*Handle)(const GameMessage&)>
bool Whole(Context& context, const GameMessage& record) {
    return (context.*Handle)(record);
}

}  // namespace client
