/*
 * Applies a body message from the server to the agent it names. The raw overload parses the bytes
 * and hands the event to the typed one, which finds the agent and its dynamics body, picks the
 * body's update by message type and then lets the agent follow the body.
 */
#include "client/world/BodyEventMsg.h"
#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

bool ClientTheatre::ProcessAgentEvent(std::span<const std::uint8_t> message) {
    const std::optional<BodyEventMsg> event = BodyEventMsg::Read(message);
    if (!event) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogAgentBodyRefused, 0, "body message refused");
    }
    return ProcessAgentEvent(*event);
}

bool ClientTheatre::ProcessAgentEvent(const BodyEventMsg& event) {
    if (IsNotReady("ProcessAgentEvent")) {
        return false;
    }
    Agent* agent = FindAgent(event.agent);
    if (agent == nullptr) {
        return core::ClientMessageLog::Log(
            core::TheLog(), kLogAgentBodyMessage, 0, "Body Msg 0x%08x (%-ld:%-ld) unknown",
            static_cast<unsigned>(event.type), static_cast<long>(event.agent.id),
            static_cast<long>(event.agent.rev));
    }
    DynamicsBody* body = agent->Body();
    if (body == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogAgentBodyMessage, 0,
                                           "Body Msg 0x%08x (%-ld:%-ld)", static_cast<unsigned>(event.type),
                                           static_cast<long>(event.agent.id),
                                           static_cast<long>(event.agent.rev));
    }
    // An event of these four types must carry a state, and a full state its controls too, since
    // both are dereferenced here.
    switch (event.type) {
        case BodyEventMsg::kMotion:
            body->ApplyMotionMessage(*event.state);
            break;
        case BodyEventMsg::kFullState:
            body->ApplyFullState(*event.controls, *event.state);
            break;
        case BodyEventMsg::kDeviation:
            body->ApplyState(*event.state);
            break;
        case BodyEventMsg::kOrientation:
            body->ApplyOrientationOnly(*event.state);
            break;
        default:
            // Another type is accepted without effect: the body has not changed, so the agent has
            // nothing to follow.
            return true;
    }
    // Must come after the switch, or the agent would follow the body as it was before this
    // message.
    agent->FollowBody();
    return true;
}

}  // namespace client
