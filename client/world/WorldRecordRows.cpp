/*
 * Takes a world record from its raw bytes to the ClientTheatre method that applies it.
 * RouteWorldRecord reads the type at the front, finds the row for it and checks the size;
 * ApplyWorldRow then checks that the theatre meets the row's need and calls the handler, which
 * decodes the record and runs the method. The result tells the caller at which of these stages the
 * record ended. The table is constant, so a new record type needs a row and a method, not a change
 * to the routing.
 */
#include "client/world/WorldRecordRows.h"

#include <optional>

#include "client/world/AAOMsg.h"
#include "client/world/AgentMotionMsgs.h"
#include "client/world/AgentValueMsgs.h"
#include "client/world/BodyEventMsg.h"
#include "client/world/ClientTheatre.h"
#include "client/world/LandscapeRequestMsg.h"
#include "client/world/PlayerNameEntryMsg.h"
#include "client/world/SquareMsgs.h"
#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"
#include "platform/base/ByteReader.h"

namespace client {
namespace {

using core::ClientMessageLog;
using core::SizeRule;

// Makes one plain function per record and method, so handlers of different record types fit the
// same table column. The parameter type of Apply also picks the overload that takes a decoded
// record where a method has one for raw bytes too. Refused means the bytes did not decode;
// NotApplied means they did, but the method returned false.
template <typename Record, bool (ClientTheatre::*Apply)(const Record&)>
WorldRecordResult Decoded(ClientTheatre& theatre, std::span<const std::uint8_t> record) {
    const std::optional<Record> decoded = Record::Read(record);
    if (!decoded) {
        return WorldRecordResult::Refused;
    }
    return (theatre.*Apply)(*decoded) ? WorldRecordResult::Applied : WorldRecordResult::NotApplied;
}

constexpr WorldNeed kReady = WorldNeed::ReadyWorld;
// Rows with this need reach their method even while the world is not ready, so the method must
// cope with that itself.
constexpr WorldNeed kTheatre = WorldNeed::Theatre;
// Four record types share this handler, because they decode to the same struct and
// ProcessAgentMessage branches on its type field.
constexpr auto kMotion = &Decoded<AgentMotionMsg, &ClientTheatre::ProcessAgentMessage>;
constexpr auto kBody = &Decoded<BodyEventMsg, &ClientTheatre::ProcessAgentEvent>;

// The tags name a record in the log when it needs a ready world and there is none.
constexpr WorldRecordRow kWorldRows[] = {
    {AAOMsg::kType, SizeRule::AtLeast(AAOMsg::kLength), kReady, "AA-OP!", kLogWorldAgentOp,
     &Decoded<AAOMsg, &ClientTheatre::ProcessAAO>},
    {RTOOMsg::kType, SizeRule::AtLeast(RTOOMsg::kMinLength), kReady, "RTOO!", kLogWorldValues,
     &Decoded<RTOOMsg, &ClientTheatre::ProcessRTOO>},
    {AgentMotionMsg::kMoveGoal, SizeRule::AtLeast(AgentMotionMsg::kMoveGoalLength), kReady, "GND!",
     kLogWorldAgentRecord, kMotion},
    {AgentMotionMsg::kMoveRequest, SizeRule::AtLeast(AgentMotionMsg::kMoveRequestLength), kReady, "GND!",
     kLogWorldAgentRecord, kMotion},
    {AgentMotionMsg::kSteer, SizeRule::AtLeast(AgentMotionMsg::kSteerLength), kReady, "GND!",
     kLogWorldAgentRecord, kMotion},
    {AgentMotionMsg::kDock, SizeRule::AtLeast(AgentMotionMsg::kDockLength), kReady, "GND!",
     kLogWorldAgentRecord, kMotion},
    {IslandListMsg::kType, SizeRule::AtLeast(IslandListMsg::kMinLength), kReady, "ILIST!",
     kLogWorldIslandList, &Decoded<IslandListMsg, &ClientTheatre::ProcessAIL>},
    {SquareEmptiedMsg::kType, SizeRule::AtLeast(SquareEmptiedMsg::kMinLength), kReady, "TGU-KICKOUT!",
     kLogWorldAgentRecord, &Decoded<SquareEmptiedMsg, &ClientTheatre::ProcessTKO>},
    {PlayerNameEntryMsg::kType, SizeRule::AtLeast(PlayerNameEntryMsg::kMinLength), kReady, "PLR-NAME!",
     kLogWorldPlayerName, &Decoded<PlayerNameEntryMsg, &ClientTheatre::ProcessPNE>},
    {AgentNameMsg::kType, SizeRule::AtLeast(AgentNameMsg::kLength), kReady, "GND!", kLogWorldAgentRecord,
     &Decoded<AgentNameMsg, &ClientTheatre::SetAgentName>},
    {WideAgentNameMsg::kType, SizeRule::AtLeast(WideAgentNameMsg::kMinLength), kReady, "GNDW!",
     kLogWorldAgentRecord, nullptr},
    {AppearanceMsg::kProfileType, SizeRule::AtLeast(AppearanceMsg::kProfileLength), kTheatre, "",
     kLogWorldAgentRecord, &Decoded<AppearanceMsg, &ClientTheatre::ApplyAppearanceProfile>},
    {AppearanceMsg::kMissingType, SizeRule::AtLeast(AppearanceMsg::kMissingLength), kTheatre, "",
     kLogWorldAgentRecord, &Decoded<AppearanceMsg, &ClientTheatre::MarkAppearanceProfileMissing>},
    {GSVARMsg::kType, SizeRule::AtLeast(GSVARMsg::kLength), kReady, "GSVAR!", kLogWorldAgentRecord,
     &Decoded<GSVARMsg, &ClientTheatre::ProcessGSVAR>},
    {ExtendedAAOMsg::kType, SizeRule::AtLeast(ExtendedAAOMsg::kLength), kTheatre, "", kLogWorldAgentOp,
     &Decoded<ExtendedAAOMsg, &ClientTheatre::ProcessExtendedAAO>},
    {LandscapeRequestMsg::kType, SizeRule::AtLeast(LandscapeRequestMsg::kMinLength), kTheatre, "",
     kLogWorldLandscapeRequest, &Decoded<LandscapeRequestMsg, &ClientTheatre::ProcessLandscapeRequest>},
    {BodyEventMsg::kMotion, SizeRule::AtLeast(BodyEventMsg::kStateLength), kTheatre, "", kLogAgentBodyRefused,
     kBody},
    {BodyEventMsg::kFullState, SizeRule::AtLeast(BodyEventMsg::kFullStateLength), kTheatre, "",
     kLogAgentBodyRefused, kBody},
    {BodyEventMsg::kDeviation, SizeRule::AtLeast(BodyEventMsg::kStateLength), kTheatre, "",
     kLogAgentBodyRefused, kBody},
    {BodyEventMsg::kOrientation, SizeRule::AtLeast(BodyEventMsg::kStateLength), kTheatre, "",
     kLogAgentBodyRefused, kBody},
    {BodyEventMsg::kIgnored, SizeRule::AtLeast(BodyEventMsg::kIgnoredLength), kTheatre, "",
     kLogAgentBodyRefused, kBody},
};

// Serves both refusals, a size the row does not accept and a record that fails to decode, so the
// log line looks the same for either.
bool LogRefused(const WorldRecordRow& row, std::size_t size) {
    return ClientMessageLog::Log(core::TheLog(), row.refusedLog, row.type, "0x%04x of %zu bytes refused",
                                 static_cast<unsigned>(row.type), size);
}

}  // namespace

std::span<const WorldRecordRow> WorldRecordRows() {
    // The table has static storage, so the span stays valid for the whole run.
    return kWorldRows;
}

// Does not compare the record's type or size with the row; RouteWorldRecord has done so, and a
// direct caller must choose the right row.
WorldRecordResult ApplyWorldRow(const WorldRecordRow& row, ClientTheatre* theatre,
                                std::span<const std::uint8_t> record) {
    // The one readiness check on the way in: a theatre row only needs a theatre.
    if (theatre == nullptr) {
        // For a row that needs a ready world, a missing theatre and an unready one give the same
        // result; only theatre rows report NoTheatre.
        return row.need == WorldNeed::Theatre ? WorldRecordResult::NoTheatre : WorldRecordResult::NotReady;
    }
    if (row.need == WorldNeed::ReadyWorld && !theatre->IsReady()) {
        return WorldRecordResult::NotReady;
    }
    // A known type without a handler, such as the wide agent name, is told apart from an unknown
    // one. This comes after the readiness test, so without a ready world that record gives
    // NotReady.
    if (row.handler == nullptr) {
        return WorldRecordResult::Unserved;
    }
    const WorldRecordResult result = row.handler(*theatre, record);
    // Only a failed decode is logged here; NotApplied is passed on without a line.
    if (result == WorldRecordResult::Refused) {
        LogRefused(row, record.size());
    }
    return result;
}

WorldRecordResult RouteWorldRecord(std::span<const WorldRecordRow> rows, ClientTheatre* theatre,
                                   std::span<const std::uint8_t> record) {
    platform::ByteReader header(record);
    const std::uint16_t type = header.u16();
    // A record too short to hold its two type bytes has no row to be logged under, so it is
    // reported as unknown and not as refused.
    if (!header.ok()) {
        return WorldRecordResult::UnknownType;
    }
    for (const WorldRecordRow& row : rows) {
        if (row.type != type) {
            continue;
        }
        // The size is tested before the theatre, so a short record is refused and logged even when
        // there is no theatre. The rows of this table set only a minimum, so extra bytes at the
        // end pass.
        if (!row.size.Accepts(record.size())) {
            LogRefused(row, record.size());
            return WorldRecordResult::Refused;
        }
        // The first row with the type settles the result, so a second row with the same type would
        // not be reached.
        return ApplyWorldRow(row, theatre, record);
    }
    return WorldRecordResult::UnknownType;
}

}  // namespace client
