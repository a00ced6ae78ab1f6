// The player's client database file: any text loads without harm, and what
// the database then writes reads back without a warning and with the same
// markers and player names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client/world/ClientDatabase.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

client::ClientDatabaseSetup Setup() {
    client::ClientDatabaseSetup s;
    s.playerSlots = 64;
    s.theatreWidth = 16;
    s.theatreHeight = 12;
    s.halfExtent = 2500.0f;
    s.gameNumber = 3;
    // No file is read or written: the database is fed its text directly.
    s.base = "/nonexistent-fuzz-folder";
    return s;
}

std::int32_t NamedPlayers(const client::ClientDatabase& db) {
    std::int32_t n = 0;
    for (std::int32_t slot = 0; slot < 64; ++slot) {
        n += db.GetPlayerName(slot) != nullptr ? 1 : 0;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    client::ClientDatabase first(Setup());
    first.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::Check(first.MarkerCount() <= client::ClientDatabase::kMarkerLimit + 1,
                "more markers than the limit");
    for (const client::MapMarker& m : first.Markers()) {
        fuzz::Check(m.position.squareX >= 0 && m.position.squareX < 16 && m.position.squareY >= 0 &&
                        m.position.squareY < 12,
                    "a marker outside the grid");
        fuzz::Check(m.type >= 0 && m.type < client::ClientDatabase::kTypes && m.flags <= 0x3F,
                    "a marker type or flags out of range");
    }
    client::ClientDatabase second(Setup());
    second.LoadText(first.FileText());
    fuzz::Check(second.LastLoad().warnings == 0, "a written line that does not read back");
    fuzz::Check(second.MarkerCount() == first.MarkerCount(), "markers lost on the way back");
    fuzz::Check(NamedPlayers(second) == NamedPlayers(first), "player names lost on the way back");
    return 0;
}
