/*
 * Brings agents and islands into the theatre and takes them out again, keeping the tables, the
 * lists and the running counters in step. The slot tables own the objects, while the theatre-wide
 * and per-square lists hold bare pointers, so an object is unlinked before its slot lets it go.
 * Creating something under an index already in use first removes the old holder. Agents are
 * counted and reported once they are set up, and uncounted just before they are destroyed.
 */
#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

using core::ClientMessageLog;

constexpr std::int32_t kClassQuantumGate = 80;
constexpr std::int32_t kClassCommunicator = 57;

}  // namespace

// Returns null when the theatre isn't ready, the id is out of range, the square is off the
// theatre, the slot can't be freed or construction fails. The new agent is linked and counted only
// after those checks. The returned pointer is borrowed, as the slot owns the agent.
Agent* ClientTheatre::CreateLocalAgent(std::int32_t classId, std::uint32_t flags, AgentId id,
                                       std::int32_t owner, const TheatrePosition& position,
                                       const Quaternion& orientation, std::uint32_t motionBits) {
    if (IsNotReady("CreateLocalAgent")) {
        return nullptr;
    }
    if (id.id < 0 || id.id >= agentTableSize_) {
        ClientMessageLog::Log(core::TheLog(), kLogWorldCreateAgent, 0, "at CreateLocalAgent()");
        return nullptr;
    }
    AgentSlot& slot = agentTable_.Touch(static_cast<std::size_t>(id.id));
    // The stale id is built from the slot's own revision, not the new one, so that it names the
    // old holder. If removal fails, the slot stays full and the test below refuses the new agent.
    if (slot.agent != nullptr) {
        const AgentId stale{slot.revision, id.id};
        if (!RemoveAgent(&stale)) {
            ClientMessageLog::Log(core::TheLog(), kLogWorldStaleSlot, 0, "in id %ld, rev %ld",
                                  static_cast<long>(id.id), static_cast<long>(slot.revision));
        }
    }
    const std::int32_t squareIndex = SquareIndex(position.squareX, position.squareY);
    if (squareIndex < 0 || slot.agent != nullptr) {
        ClientMessageLog::Log(core::TheLog(), kLogWorldCreateAgent, 0, "at CreateLocalAgent()");
        return nullptr;
    }
    auto agent =
        std::make_unique<Agent>(*this, classId, flags, id, owner, position.squareX, position.squareY);
    if (agent->ConstructionFailed()) {
        ClientMessageLog::Log(core::TheLog(), kLogWorldCreateAgent, 0, "at CreateLocalAgent()");
        return nullptr;
    }
    agent->SetPosition(position.x, position.y, position.z);
    Agent* made = agent.get();
    agents_.PushFront(made);
    squares_.Touch(static_cast<std::size_t>(squareIndex)).agents.PushFront(made);
    slot.revision = id.rev;
    slot.agent = std::move(agent);

    // A class without a record is logged, yet the agent stays in the theatre and goes on to be
    // oriented and registered.
    if (const MalClassRecord* record = classes_.GetClassRecord(classId)) {
        made->ApplyClassData(*record);
        ResolveMaterial(*made);
    } else {
        ClientMessageLog::Log(core::TheLog(), kLogWorldNoClassRecord, 0, "class %ld has no CAL",
                              static_cast<long>(classId));
    }
    made->SetOrientation(orientation);
    if (MotionController* motion = made->Motion()) {
        motion->UpdateState(motionBits);
    }
    // Comes last, so that the counters and the arrival events read the agent after its class data,
    // orientation and motion state are set.
    RegisterAgent(*made);
    return made;
}

// A material that isn't found, or having no material source at all, costs only a warning; creation
// goes on.
void ClientTheatre::ResolveMaterial(Agent& agent) {
    if (!agent.MaterialPending()) {
        return;
    }
    PhysicalMaterial material;
    if (materials_ != nullptr && materials_->GetMaterial(agent.MaterialId(), material)) {
        agent.SetSurfaceMaterial(material);
        return;
    }
    ClientMessageLog::Log(core::TheLog(), kLogWorldCreateAgent, 0, "Warning: (%-ld:%-ld) MAT-TRANS %-ld",
                          static_cast<long>(agent.Id().id), static_cast<long>(agent.Id().rev),
                          static_cast<long>(agent.MaterialId()));
}

// An id that finds no agent counts as success, so a second removal of the same id also succeeds. A
// failed unlink leaves the agent in its slot and in the counters.
bool ClientTheatre::RemoveAgent(const AgentId* id) {
    if (id == nullptr) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldRemoveAgent, 0, "no said!");
    }
    Agent* agent = FindAgent(*id);
    if (agent == nullptr) {
        return true;
    }
    if (!UnlinkAgent(*agent)) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldRemoveAgent, 0,
                                     "during unlink and return sequence");
    }
    // Ownership moves to a local first, which empties the slot while the agent still lives for
    // UncountAgent to read its owner, kind and flags.
    std::unique_ptr<Agent> owned = std::move(agentTable_.Touch(static_cast<std::size_t>(id->id)).agent);
    UncountAgent(*owned);
    owned.reset();
    return true;
}

// The result speaks only for the theatre-wide list; an agent on no valid square, or missing from
// its square's list, doesn't make it fail.
bool ClientTheatre::UnlinkAgent(Agent& agent) {
    const bool inTheatre = agents_.Remove(&agent);
    const std::int32_t index = SquareIndex(agent.SquareX(), agent.SquareY());
    if (index >= 0) {
        squares_.Touch(static_cast<std::size_t>(index)).agents.Remove(&agent);
    }
    return inTheatre;
}

// The old square is worked out from the agent's stored coordinates, so SetSquare must wait until
// after the unlink. A target off the theatre leaves the agent in the theatre-wide list but in no
// square's list.
void ClientTheatre::MoveAgentToOtherSquare(Agent& agent, std::int32_t x, std::int32_t y) {
    const std::int32_t from = SquareIndex(agent.SquareX(), agent.SquareY());
    if (from >= 0) {
        squares_.Touch(static_cast<std::size_t>(from)).agents.Remove(&agent);
    }
    const std::int32_t to = SquareIndex(x, y);
    if (to >= 0) {
        squares_.Touch(static_cast<std::size_t>(to)).agents.PushFront(&agent);
    }
    agent.SetSquare(x, y);
    agent.StopEffects();
    agent.StopSounds();
}

// Adds step, +1 or -1, to the counters the agent falls under. Owner, kind, class and flags must be
// the same at both calls or the counters drift. An own, listed agent of class 80 with kFlagCounted
// and a valid kind moves five: the total, ownBit2_, ownCounts_, ownListed_ and ownGates_.
void ClientTheatre::CountAgent(Agent& agent, std::int32_t step) {
    agentTotal_ += step;
    const std::int32_t kind = agent.Kind();
    if (kind < 0 || kind >= Agent::kKinds) {
        return;
    }
    const bool own = agent.Owner() == ownPlayer_;
    if ((agent.Flags() & Agent::kFlagCounted) != 0) {
        (own ? ownBit2_ : foreignBit2_) += step;
    }
    if (own) {
        ownCounts_[kind] += step;
        if ((agent.Flags() & Agent::kFlagListed) != 0) {
            ownListed_ += step;
        }
        if (agent.ClassId() == kClassQuantumGate || agent.ClassId() == kClassCommunicator) {
            ownGates_ += step;
        }
    } else {
        foreignCounts_[kind] += step;
    }
}

void ClientTheatre::RegisterAgent(Agent& agent) {
    CountAgent(agent, +1);
    if (agent.Kind() >= 0 && agent.Kind() < Agent::kKinds) {
        ReportArrival(agent);
    }
}

void ClientTheatre::UncountAgent(Agent& agent) {
    CountAgent(agent, -1);
}

// The tests are not exclusive, so one arrival can raise several events. With arrivalReports_ on, a
// foreign class 91 agent of kind 2 with kFlagCounted raises event 2, or 6 for an ally, and then 7.
void ClientTheatre::ReportArrival(Agent& agent) {
    TheatrePosition at;
    agent.GetTheatrePosition(&at);
    const bool own = agent.Owner() == ownPlayer_;
    const std::int32_t owner = agent.Owner();
    const std::int32_t kind = agent.Kind();
    const std::int32_t classId = agent.ClassId();
    if (own && classId == 15) {
        ReportEvent(8, &at, &agent, -1, 0, owner, classId);
    }
    if (!own && kind != 3 && arrivalReports_) {
        if ((agent.Flags() & Agent::kFlagCounted) != 0) {
            ReportEvent(IsAlly(owner) ? 6 : 2, &at, &agent, -1, 0, owner, classId);
        } else if (services_.reportOthersObjects != nullptr && *services_.reportOthersObjects && owner >= 1 &&
                   classId != 91) {
            ReportEvent(IsAlly(owner) ? 10 : 9, &at, &agent, -1, 0, owner, classId);
        }
    }
    if (kind == 3) {
        ReportEvent((agent.Flags() & Agent::kFlagListed) != 0 ? 4 : 1, &at, &agent, -1, 0, owner, classId);
    }
    if (kind == 5) {
        ReportEvent(3, &at, &agent, -1, classId, owner, classId);
    } else if (classId == 91 && !own) {
        ReportEvent(7, &at, &agent, -1, 0, owner, classId);
    }
}

bool ClientTheatre::CreateIslandFS(const IslandListRecord& record) {
    if (IsNotReady("CreateIslandFS")) {
        return false;
    }
    if (IsBadIslandIndex(record.index, "CreateIslandFS")) {
        return false;
    }
    // The notes are copied out before DeleteIsland destroys the old island, and go into the new
    // one at the end.
    IslandNotes kept;
    if (Island* old = GetIsland(record.index)) {
        kept = old->SaveNotes();
        if (!DeleteIsland(record.index)) {
            ClientMessageLog::Log(core::TheLog(), kLogWorldOldIsland, 0, "island %ld",
                                  static_cast<long>(record.index));
        }
    }
    const std::int32_t squareIndex = SquareIndex(record.squareX, record.squareY);
    if (squareIndex < 0) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldIslandCreate, 0,
                                     "ATGU for island %-ld (%-ld, %-ld) was bad",
                                     static_cast<long>(record.index), static_cast<long>(record.squareX),
                                     static_cast<long>(record.squareY));
    }
    // The theatre keeps only a weak pointer, so the islands share one table that goes away with
    // its last holder; the next island then builds a new one.
    std::shared_ptr<FurnitureTable> furniture = furniture_.lock();
    if (furniture == nullptr) {
        furniture = std::make_shared<FurnitureTable>(services_.base);
        furniture->RemoveUse();  // each island adds its own use
        furniture_ = furniture;
    }
    auto island = std::make_unique<Island>(record, std::move(furniture));
    Island* made = island.get();
    made->AttachPresentation(services_.presentation);
    islands_.PushFront(made);
    squares_.Touch(static_cast<std::size_t>(squareIndex)).islands.PushFront(made);
    islandTable_.Touch(static_cast<std::size_t>(record.index)) = std::move(island);
    ++islandTotal_;
    (record.owner == ownPlayer_ ? ownIslands_ : record.owner == -1 ? unownedIslands_ : foreignIslands_) += 1;

    SurveyEntry survey;
    if (database_ != nullptr && database_->GetSurveyEntry(record.index, survey)) {
        for (std::int32_t i = 0; i < Island::kResources; ++i) {
            made->SetResource(i, survey.values[i]);
        }
        made->SetSurveyTime(survey.surveyTime);
    }
    if (kept.used != 0) {
        made->RestoreNotes(kept);
    }
    return true;
}

// Having no island at a valid index counts as success.
bool ClientTheatre::DeleteIsland(std::int32_t index) {
    if (IsBadIslandIndex(index, "DeleteIsland")) {
        return false;
    }
    Island* island = GetIsland(index);
    if (island == nullptr) {
        return true;
    }
    if (!UnlinkIsland(*island)) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldIslandUnlink, 0,
                                     "during unlink and return sequence");
    }
    // Read before reset destroys the island, since the owner picks which counter goes down.
    const std::int32_t owner = island->Owner();
    islandTable_.Touch(static_cast<std::size_t>(index)).reset();
    --islandTotal_;
    (owner == ownPlayer_ ? ownIslands_ : owner == -1 ? unownedIslands_ : foreignIslands_) -= 1;
    return true;
}

bool ClientTheatre::UnlinkIsland(Island& island) {
    const bool inTheatre = islands_.Remove(&island);
    const std::int32_t index = SquareIndex(island.SquareX(), island.SquareY());
    if (index >= 0) {
        squares_.Touch(static_cast<std::size_t>(index)).islands.Remove(&island);
    }
    return inTheatre;
}

}  // namespace client
