#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/windows/views/PlayerFigures.h"

namespace core {
class SettingsStore;
}

namespace client {

// Who the stored snapshots belong to: one set per player and server.
struct SnapshotOwner {
    std::int32_t customer = 0;
    std::int32_t player = 0;
    std::int32_t server = 0;
};

// The player's figures at one moment, kept to compare the figures of now with.
struct ScoreSnapshot {
    // The stored text before scrambling holds at most this many characters.
    static constexpr std::size_t kTextLimit = 255;

    bool valid = false;
    std::int32_t t = 0;  // seconds since 1970
    std::int32_t s = 0;
    std::int32_t r = 0;
    std::int32_t i = 0;
    std::int32_t o = 0;
    std::int32_t kg = 0;
    std::int32_t kr = 0;
    std::int32_t bg = 0;
    std::int32_t br = 0;
    std::int32_t ip = 0;
    std::int32_t ir = 0;

    // Valid, with the figures and the time given (not stored).
    void Take(const PlayerFigures& figures, std::int32_t now);
};

enum class SnapshotRead {
    Failed,   // not a snapshot text: nothing changed
    Partial,  // more fields than figures: the first ones were read
    Ok,
};

// "LDELTA<kind>_<server>_<customer>_<player>".
std::string SnapshotValueName(std::int32_t kind, const SnapshotOwner& owner);
// The text before scrambling: each figure with its letters, then '|' and the two numbers.
std::string FormatSnapshotText(const ScoreSnapshot& snapshot, std::int32_t first, std::int32_t second);
// Reads the figures of a text back in order; fields that are missing keep their values.
// Numbers beyond the 32-bit range are held at its ends.
SnapshotRead ParseSnapshotText(std::string_view text, ScoreSnapshot& snapshot);

// Scrambled under the snapshot key, the text ending with the next two numbers of
// the shared generator (platform::Rand); false when nothing was written.
bool SaveSnapshot(const core::SettingsStore& store, std::int32_t kind, const SnapshotOwner& owner,
                  const ScoreSnapshot& snapshot);
// Valid and true when the value holds a snapshot text; otherwise invalid and false.
bool LoadSnapshot(const core::SettingsStore& store, std::int32_t kind, const SnapshotOwner& owner,
                  ScoreSnapshot& snapshot);

// The local time of `seconds` as "Www Mmm dd hh:mm:ss yyyy\n", in English whatever the locale.
std::string AscTime(std::int64_t seconds);

}  // namespace client
