// The server's messages about squares: island lists and emptied squares.
#include <string>
#include <vector>

#include "client/world/ClientTheatre.h"
#include "client/world/SquareMsgs.h"
#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"
#include "core/LanguageDatabase.h"
#include "core/TextEdit.h"

namespace client {
namespace {

using core::ClientMessageLog;

// Attitudes of the automatic marker of a square's islands, in the order the
// text names their counts.
enum Attitude : std::int32_t { kUnclaimed = 1, kEnemy = 2, kAlly = 3, kOwned = 4 };
constexpr std::int32_t kIslandMarkerText = 1825;

}  // namespace

// Decodes raw bytes and forwards. The table in WorldRecordRows.cpp does its own decoding and calls
// the typed overload below directly, so checks that matter to both paths belong there.
bool ClientTheatre::ProcessAIL(std::span<const std::uint8_t> message) {
    const std::optional<IslandListMsg> list = IslandListMsg::Read(message);
    if (!list) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldIslandList, 0, "island list refused");
    }
    return ProcessAIL(*list);
}

bool ClientTheatre::ProcessAIL(const IslandListMsg& list) {
    if (IsNotReady("Process AIL")) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldIslandList, 0, "no msg/theatre!");
    }
    // Stays empty unless this is the square's first island list and the database has an automatic
    // marker for it; the text is rewritten at the end only when it is set.
    std::optional<std::int32_t> marker;
    if (!list.records.empty()) {
        // The first record stands for the whole list: its square alone is flagged, and the counts
        // of all records go into that square's marker.
        const IslandListRecord& first = list.records.front();
        const std::int32_t index = SquareIndex(first.squareX, first.squareY);
        // The index is tested before the array is read. Once islandsReceived is 1, later lists for
        // the square still create their islands but leave the marker as it is.
        if (index >= 0 && squares_[static_cast<std::size_t>(index)].islandsReceived == 0) {
            squares_.Touch(static_cast<std::size_t>(index)).islandsReceived = 1;
            if (database_ != nullptr) {
                marker = database_->FindAutoMarker(first.squareX, first.squareY);
            }
        }
    }
    std::int32_t unclaimed = 0;
    std::int32_t owned = 0;
    std::int32_t allied = 0;
    std::int32_t enemy = 0;
    std::int32_t created = 0;
    for (const IslandListRecord& record : list.records) {
        // A record whose island cannot be created is left out of every count, so it shows up only
        // as the difference reported at the end.
        if (!CreateIslandFS(record)) {
            continue;
        }
        ++created;
        // The order decides the group: an owner of -1 is unclaimed, then come the own player and
        // allies, and whatever is left counts as enemy.
        if (record.owner == -1) {
            ++unclaimed;
        } else if (record.owner == ownPlayer_) {
            ++owned;
        } else if (IsAlly(record.owner)) {
            ++allied;
        } else {
            ++enemy;
        }
    }
    if (marker && database_ != nullptr) {
        // The strongest claim on the square names its attitude.
        std::int32_t attitude = kUnclaimed;
        // Each line may override the one before, so the last match wins. With 3 owned, 1 allied
        // and 1 enemy island, attitude goes from 4 to 3 to 2 and ends as kEnemy; with 3 owned and
        // none of the others it stays 4.
        attitude = owned > 0 ? kOwned : attitude;
        attitude = allied > 0 ? kAlly : attitude;
        attitude = enemy > 0 ? kEnemy : attitude;
        std::string text = core::getANSIString(services_.languageSlot, kIslandMarkerText);
        for (const std::int32_t count : {unclaimed, owned, allied, enemy}) {
            core::ReplaceStarLong(text, count);
        }
        database_->ChangeMarker(*marker, text.c_str(), database_->GetAttitudeMarkerType(attitude),
                                ClientDatabase::kAutoMarkerFlags);
    }
    // Compares with the count the message claims. For a claim of 5 with 4 islands created, the log
    // reads "5 to add, added 4"; the four islands and the marker change stay in place.
    if (created != list.count) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldIslandList, 0, "%ld to add, added %ld",
                                     static_cast<long>(list.count), static_cast<long>(created));
    }
    return true;
}

bool ClientTheatre::ProcessTKOMessage(std::span<const std::uint8_t> message) {
    const std::optional<SquareEmptiedMsg> emptied = SquareEmptiedMsg::Read(message);
    if (!emptied) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldAgentRecord, 0,
                                     "square removal record refused");
    }
    return ProcessTKO(*emptied);
}

bool ClientTheatre::ProcessTKO(const SquareEmptiedMsg& emptied) {
    return ProcessTKO(emptied.square);
}

bool ClientTheatre::ProcessTKO(std::int32_t squareIndex) {
    // Both bounds are needed, because the index comes from the message and is cast to an unsigned
    // array index next.
    if (IsNotReady("ProcessTKO") || squareIndex < 0 || squareIndex >= squareCount_) {
        return false;
    }
    GridSquare& square = squares_.Touch(static_cast<std::size_t>(squareIndex));
    // Removal unlinks from the list being walked: collect first.
    std::vector<AgentId> ids;
    ids.reserve(static_cast<std::size_t>(square.agents.Count()));
    for (Agent* agent = square.agents.Front(); agent != nullptr; agent = square.agents.Next(agent)) {
        // Ids are copied out, so the removal loop below depends neither on the list nor on agent
        // pointers.
        ids.push_back(agent->Id());
    }
    std::int32_t removed = 0;
    std::int32_t failed = 0;
    for (const AgentId& id : ids) {
        (RemoveAgent(&id) ? removed : failed) += 1;
    }
    ClientMessageLog::Log(core::TheLog(), 0, 0, "TKO (%-ld): %ld removed (%ld err.)",
                          static_cast<long>(squareIndex), static_cast<long>(removed),
                          static_cast<long>(failed));
    // Reached even when some removals failed. It reopens the square for RequestGridSquareAt, while
    // islandsReceived and markerChecked keep their values.
    square.contentsRequested = 0;
    return true;
}

}  // namespace client
