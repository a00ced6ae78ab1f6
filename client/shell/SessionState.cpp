/*
 * Passes records a state doesn't handle to the session's ignore routine.
 */
#include "client/shell/SessionState.h"

#include "client/shell/GameSession.h"

namespace client {

bool SessionState::OnMessage(GameSession& session, const GameMessage& record) {
    return session.IgnoreMessage(record);
}

}  // namespace client
