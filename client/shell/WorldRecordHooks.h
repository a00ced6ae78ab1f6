#pragma once

// Where the run state hands the world's records: one function per record
// type, taking the theatre and the whole record (header included, its length
// is the span's). The world's message handlers put theirs in place; a type
// without one is logged when it arrives and dropped.

#include <array>
#include <cstdint>
#include <span>

namespace client {

class ClientTheatre;

using WorldRecordHandler = bool (*)(ClientTheatre& theatre, std::span<const std::uint8_t> record);

class WorldRecordHooks {
public:
    static constexpr std::uint16_t kFirstType = 0x3000;
    static constexpr std::uint16_t kLastType = 0x30FF;

    // With the world's own handler of every world record it serves.
    WorldRecordHooks();

    // False for a type outside the server's range.
    bool Set(std::uint16_t type, WorldRecordHandler handler);
    // Null when none is in place.
    WorldRecordHandler Get(std::uint16_t type) const;

private:
    std::array<WorldRecordHandler, kLastType - kFirstType + 1> handlers_{};
};

}  // namespace client
