// The server's object messages: creation, change and removal of objects.
#include <vector>

#include "client/world/AAOMsg.h"
#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

using core::ClientMessageLog;

// The texts and names of the two object message forms.
struct ObjectForm {
    const char* operation;
    // Logged when IsNotReady refuses the message, before any field of it is used.
    const char* noTheatre;
    const char* refused;
    // Takes the id, the revision and the owner, in that order, each cast to long to match %ld.
    const char* deleteFailed;
    // The two forms list the same four numbers in a different order, so opFailed in
    // ApplyObjectUpdate has one argument list for each form. Change a text here and its list there
    // together.
    const char* opFailed;
    const char* squareFailed;
};

constexpr ObjectForm kShortForm{"Process AAO",
                                "no msg/theatre!",
                                "record refused",
                                "delete (%-ld:%-ld) owner %-ld - failed",
                                "op %ld, id %ld, rev %ld, pid %ld",
                                "failed to get new islands"};
constexpr ObjectForm kExtendedForm{"Process E-AAO",
                                   "E-AAOP: no msg/theatre!",
                                   "E-AAOP: record refused",
                                   "E-AAOP: delete (%-ld:%-ld) owner %-ld - failed",
                                   "E-AAOP(%-ld:%-ld) - op %-ld, owner %-ld FAIL",
                                   "E-AAOP: failed to get new islands"};

}  // namespace

// Both object message forms, unpacked.
struct ClientTheatre::ObjectUpdate {
    // Compared by address in ApplyObjectUpdate to tell the forms apart, so it must point at one of
    // the two constants and not at a copy.
    const ObjectForm* form = &kShortForm;
    AgentId id;
    std::int32_t owner = -1;
    std::uint8_t operation = 0;
    std::int32_t classId = 0;
    std::uint32_t flags = 0;
    TheatrePosition position;  // the extended form: zero offsets until placed
    Quaternion orientation = kIdentityQuaternion;
    std::uint32_t motionBits = 0;
    // Borrowed from the message and used while ApplyObjectUpdate runs. Null marks the short form;
    // several steps there branch on it.
    const double* placement = nullptr;  // the extended form's double offsets
    // -1 leaves the mesh as it is.
    std::int32_t meshId = -1;
    // A negative scale leaves the agent's scale as it is. The short form has no scale and keeps
    // this default.
    float scale = -1.0f;
};

// A place outside the grid gives false, which means "not discarded" and not "accepted": a caller
// has to check the square itself.
bool ClientTheatre::DiscardOutsideKnownSquares(const AgentId& id, std::int32_t x, std::int32_t y,
                                               std::int32_t owner) {
    const std::int32_t index = SquareIndex(x, y);
    return index >= 0 && DiscardOutsideKnownSquare(id, index, owner);
}

// True means the object is not to be kept, because its square's contents were not requested and it
// belongs to another player. The index must already be valid, as it is used here without a check.
bool ClientTheatre::DiscardOutsideKnownSquare(const AgentId& id, std::int32_t index, std::int32_t owner) {
    if (owner == ownPlayer_ || squares_[static_cast<std::size_t>(index)].contentsRequested != 0) {
        return false;
    }
    // The result is ignored: the object may not be present, and the message is to be dropped
    // either way.
    RemoveAgent(&id);
    return true;
}

bool ClientTheatre::ProcessAAO(std::span<const std::uint8_t> message) {
    const std::optional<AAOMsg> aao = AAOMsg::Read(message);
    if (!aao) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldAgentOp, 0, "%s", kShortForm.refused);
    }
    return ProcessAAO(*aao);
}

// Copies the short form's fields into an ObjectUpdate, so that both forms share the rules in
// ApplyObjectUpdate. Scale and placement keep their defaults, which mean "not given".
bool ClientTheatre::ProcessAAO(const AAOMsg& aao) {
    if (IsNotReady(kShortForm.operation)) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldAgentOp, 0, "%s", kShortForm.noTheatre);
    }
    ObjectUpdate update;
    update.id = aao.id;
    update.owner = aao.owner;
    update.operation = aao.operation;
    update.classId = aao.classId;
    update.flags = aao.flags;
    update.position = aao.position;
    update.orientation = aao.Orientation();
    update.motionBits = aao.motionBits;
    update.meshId = aao.meshId;
    return ApplyObjectUpdate(update);
}

bool ClientTheatre::ProcessExtendedAAO(std::span<const std::uint8_t> message) {
    const std::optional<ExtendedAAOMsg> aao = ExtendedAAOMsg::Read(message);
    if (!aao) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldAgentOp, 0, "%s", kExtendedForm.refused);
    }
    return ProcessExtendedAAO(*aao);
}

bool ClientTheatre::ProcessExtendedAAO(const ExtendedAAOMsg& aao) {
    if (IsNotReady(kExtendedForm.operation)) {
        return ClientMessageLog::Log(core::TheLog(), kLogWorldAgentOp, 0, "%s", kExtendedForm.noTheatre);
    }
    ObjectUpdate update;
    update.form = &kExtendedForm;
    update.id = aao.id;
    update.owner = aao.owner;
    update.operation = aao.operation;
    update.classId = aao.classId;
    update.flags = aao.flags;
    // Only the square is real here. The offsets travel as doubles through placement and reach the
    // agent by SetPlacement.
    update.position = TheatrePosition{0.0f, 0.0f, 0.0f, aao.squareX, aao.squareY};
    update.orientation = aao.orientation;
    update.placement = aao.offsets;
    update.meshId = aao.meshId;
    update.scale = aao.scale;
    return ApplyObjectUpdate(update);
}

// Applies one message in a fixed order: refuse a bad operation, delete, check the square, discard
// what lies outside the requested squares, then update or create, and last set mesh and scale. The
// steps after the update-or-create branch rely on agent being non-null, which both branches
// ensure.
bool ClientTheatre::ApplyObjectUpdate(const ObjectUpdate& update) {
    const ObjectForm& form = *update.form;
    // The argument order follows the form's text. Operation 9 on id 7, revision 1, owner 3 reads
    // "op 9, id 7, rev 1, pid 3" in the short form and "E-AAOP(7:1) - op 9, owner 3 FAIL" in the
    // extended one.
    const auto opFailed = [&] {
        if (update.form == &kShortForm) {
            return ClientMessageLog::Log(core::TheLog(), kLogWorldAgentOp, 0, form.opFailed,
                                         static_cast<long>(update.operation), static_cast<long>(update.id.id),
                                         static_cast<long>(update.id.rev), static_cast<long>(update.owner));
        }
        return ClientMessageLog::Log(core::TheLog(), kLogWorldAgentOp, 0, form.opFailed,
                                     static_cast<long>(update.id.id), static_cast<long>(update.id.rev),
                                     static_cast<long>(update.operation), static_cast<long>(update.owner));
    };
    // Operations above 5 mean nothing here; they change nothing.
    if (update.operation > static_cast<std::uint8_t>(AAOOperation::kLast)) {
        return opFailed();
    }
    // Handled before the square is looked at, so a delete works whatever position the message
    // carries.
    if (update.operation == static_cast<std::uint8_t>(AAOOperation::kDelete)) {
        if (RemoveAgent(&update.id)) {
            return true;
        }
        return ClientMessageLog::Log(core::TheLog(), kLogWorldAgentOp, 0, form.deleteFailed,
                                     static_cast<long>(update.id.id), static_cast<long>(update.id.rev),
                                     static_cast<long>(update.owner));
    }
    const std::int32_t x = update.position.squareX;
    const std::int32_t y = update.position.squareY;
    // An object outside the grid would sit in no square's list.
    const std::int32_t index = SquareIndex(x, y);
    if (index < 0) {
        return opFailed();
    }
    // A discarded object counts as handled, so this is a success and nothing is logged here.
    if (DiscardOutsideKnownSquare(update.id, index, update.owner)) {
        return true;
    }
    Agent* agent = FindAgent(update.id);
    // The operation alone does not decide. A change for an unknown id creates the object, and a
    // create goes to CreateLocalAgent even if the id is already known.
    if (agent != nullptr && update.operation != static_cast<std::uint8_t>(AAOOperation::kCreate)) {
        if (update.placement != nullptr) {
            MoveAgentToSquare(*agent, x, y);
            agent->SetPlacement(update.placement, update.orientation);
        } else {
            agent->Place(update.position.x, update.position.y, update.position.z, update.orientation);
            // An agent may have no motion controller; its motion bits are then dropped.
            if (MotionController* motion = agent->Motion()) {
                motion->UpdateState(update.motionBits);
            }
            MoveAgentToSquare(*agent, x, y);
        }
        if (update.owner != agent->Owner() || update.flags != agent->Flags()) {
            ChangeOwnerAndFlags(*agent, update.owner, update.flags);
        }
    } else {
        // For the extended form the agent starts with zero offsets and no rotation; SetPlacement
        // below supplies the real values once it exists.
        agent = CreateLocalAgent(update.classId, update.flags, update.id, update.owner, update.position,
                                 update.placement != nullptr ? kIdentityQuaternion : update.orientation,
                                 update.motionBits);
        if (agent == nullptr) {
            return opFailed();
        }
        if (update.placement != nullptr) {
            agent->SetPlacement(update.placement, update.orientation);
        }
    }
    // A failed request is logged but does not undo the object, and the message still succeeds.
    if (!RequestGridSquareAt(index, x, y)) {
        ClientMessageLog::Log(core::TheLog(), kLogWorldSquareRequest, 0, "%s", form.squareFailed);
    }
    if (update.meshId != -1) {
        agent->SetMesh(update.meshId);
    }
    // The comparison is also false for NaN, so such a scale is skipped like a negative one.
    if (update.placement != nullptr && update.scale >= 0.0f) {
        agent->SetScale(update.scale);
    }
    return true;
}

// Keeps the theatre's counts in step with an agent's owner and flags. Setting either one directly
// on a counted agent would bypass this.
void ClientTheatre::ChangeOwnerAndFlags(Agent& agent, std::int32_t owner, std::uint32_t flags) {
    if (owner != agent.Owner()) {
        // The agent must leave the counts while it still has its old owner and flags, and be
        // registered once both are new.
        UncountAgent(agent);
        agent.SetOwner(owner);
        agent.SetFlags(flags);
        RegisterAgent(agent);
        return;
    }
    // The counts read the flags: a change is counted out and in again, or a
    // later removal would take the object from the wrong counts.
    if (flags != agent.Flags()) {
        CountAgent(agent, -1);
        agent.SetFlags(flags);
        CountAgent(agent, +1);
    }
}

}  // namespace client
