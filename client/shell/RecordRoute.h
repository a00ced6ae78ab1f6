#pragma once

#include <cstdint>
#include <span>

#include "client/shell/GameMessage.h"

namespace client {

// How long a record of one type may be.
struct SizeRule {
    enum class Kind : std::uint8_t { Exactly, AtLeast };
    Kind kind = Kind::AtLeast;
    std::uint16_t length = 0;

    static constexpr SizeRule Exactly(std::uint16_t n) { return {Kind::Exactly, n}; }
    static constexpr SizeRule AtLeast(std::uint16_t n) { return {Kind::AtLeast, n}; }
    constexpr bool Accepts(std::size_t size) const {
        return kind == Kind::Exactly ? size == length : size >= length;
    }
};

// One row of a state's table: what it accepts and who handles it.
template <typename Context>
struct RecordRoute {
    std::uint16_t type = 0;
    SizeRule size;
    bool (*handler)(Context& context, const GameMessage& record) = nullptr;
};

enum class RouteOutcome { Handled, NotHandled, UnknownType, BadSize };

// Finds the record's row, checks its size once and calls the handler; the
// caller logs unknown types and bad sizes under its own codes.
template <typename Context>
RouteOutcome RouteRecord(std::span<const RecordRoute<Context>> table, Context& context,
                         const GameMessage& record) {
    for (const RecordRoute<Context>& route : table) {
        if (route.type != record.type()) {
            continue;
        }
        if (!route.size.Accepts(record.size())) {
            return RouteOutcome::BadSize;
        }
        return route.handler(context, record) ? RouteOutcome::Handled : RouteOutcome::NotHandled;
    }
    return RouteOutcome::UnknownType;
}

// A row's handler that decodes the record and passes it on; a record that the
// decoder refuses goes to the context's OnBadRecord.
template <typename Context, typename Record, bool (Context::*Handle)(const Record&)>
bool Decoded(Context& context, const GameMessage& record) {
    if (auto decoded = Record::Read(record)) {
        return (context.*Handle)(*decoded);
    }
    return context.OnBadRecord(record);
}

}  // namespace client
