/*
 * Sends the client's requests to the server: agent commands, square and island contents, island
 * flags and agent names. Each public request first checks what it was given, has WorldRequests
 * build the bytes, and passes them to SendMessage, which fails when there is no link. Agents and
 * islands are not changed here; their new values arrive later as server messages. Only the square
 * request keeps state, in the flags of the GridSquare and in the count of squares requested.
 */
#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/WorldRequests.h"
#include "core/ClientMessageLog.h"
#include "core/LanguageDatabase.h"

namespace client {
namespace {

using core::ClientMessageLog;

constexpr std::uint32_t kMaxCommand = 57;

}  // namespace

bool ClientTheatre::SendMessage(std::span<const std::uint8_t> message) const {
    return services_.link != nullptr && services_.link->Send(message, false);
}

bool ClientTheatre::SendAgentCMD(AgentId id, std::uint32_t command, std::uint32_t v1, std::uint32_t v2,
                                 std::uint32_t v3) {
    if (IsNotReady("SendAgentCMD")) {
        return false;
    }
    // The limit is inclusive: 57 is sent, 58 is logged and dropped before a message is built.
    if (command > kMaxCommand) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldCommand, 0, "cmd id %ld illegal",
                                     static_cast<long>(command));
    }
    const std::uint32_t values[3] = {v1, v2, v3};
    if (!SendMessage(WorldRequests::AgentCommand(id, command, values, 3))) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldCommand, 0, "cmd id %ld failed to send",
                                     static_cast<long>(command));
    }
    return true;
}

bool ClientTheatre::SendEAgentCMD(AgentId id, std::uint32_t command, const std::uint32_t values[5]) {
    if (IsNotReady("SendEAgentCMD")) {
        return false;
    }
    if (command > kMaxCommand) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldCommand, 0, "cmd id %ld illegal",
                                     static_cast<long>(command));
    }
    if (!SendMessage(WorldRequests::AgentCommand(id, command, values, 5))) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldCommand, 0, "e-cmd id %ld failed to send",
                                     static_cast<long>(command));
    }
    return true;
}

bool ClientTheatre::RequestGridSquare(std::int32_t x, std::int32_t y) {
    // A negative index must stop here, since RequestGridSquareAt casts it to an unsigned array
    // index without a test of its own.
    const std::int32_t index = SquareIndex(x, y);
    return index >= 0 && RequestGridSquareAt(index, x, y);
}

bool ClientTheatre::RequestGridSquareAt(std::int32_t index, std::int32_t x, std::int32_t y) {
    GridSquare& square = squares_.Touch(static_cast<std::size_t>(index));
    // Repeated calls cost no traffic. ProcessTKO resets this flag when the server empties the
    // square, which lets the next call ask again.
    if (square.contentsRequested != 0) {
        return true;
    }
    // A failed send also returns true, but leaves contentsRequested at 0, so a later call for the
    // same square sends again.
    if (!SendMessage(WorldRequests::WithNumber(WorldRequests::kGridSquareRequest, index))) {
        return true;
    }
    square.contentsRequested = 1;
    // The counter moves only after a successful send, so the event goes out with the second
    // request sent, and clearing firstSquareReport_ keeps it to once.
    if (++squaresRequested_ == 2 && firstSquareReport_) {
        const TheatrePosition at{0.0f, 0.0f, 0.0f, x, y};
        ReportEvent(12, &at, nullptr, -1, 0, -1, 0);
        firstSquareReport_ = false;
    }
    // Set before the database is consulted and not reset by ProcessTKO, so asking for an emptied
    // square again adds no second marker.
    if (square.markerChecked == 0) {
        square.markerChecked = 1;
        if (database_ != nullptr && !database_->FindMarkerAt(x, y, 0)) {
            const TheatrePosition at{0.0f, 0.0f, 0.0f, x, y};
            database_->AddMarker(&at, database_->GetAttitudeMarkerType(0),
                                 core::getANSIString(services_.languageSlot, 578),
                                 ClientDatabase::kAutoMarkerFlags);
        }
    }
    return true;
}

bool ClientTheatre::RequestIsland(std::int32_t index) {
    if (GetIsland(index) == nullptr) {
        return false;
    }
    return SendMessage(WorldRequests::WithNumber(WorldRequests::kIslandRequest, index));
}

bool ClientTheatre::SetIslandFlag(std::int32_t index, std::int32_t flag) {
    if (GetIsland(index) == nullptr) {
        return false;
    }
    return SendMessage(WorldRequests::WithNumber(WorldRequests::kIslandFlag, index, flag != 0 ? 1u : 0u));
}

bool ClientTheatre::RenameAgent(AgentId id, const char* name) {
    Agent* agent = FindAgent(id);
    if (agent == nullptr || agent->Owner() != ownPlayer_ || name == nullptr) {
        return false;
    }
    // An unchanged name counts as success without a message. The null test above has to come
    // first, because the comparison reads the string.
    if (std::string_view(agent->GetName()) == name) {
        return true;
    }
    return SendMessage(WorldRequests::RenameAgent(id, name));
}

}  // namespace client
