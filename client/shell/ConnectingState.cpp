#include "client/shell/GameSession.h"
#include "client/shell/SessionStates.h"

namespace client {
namespace {

// State Connecting. Not built yet: a state that cannot start asks for
// another, so it returns to the log-on state at once.
class ConnectingState final : public SessionState {
public:
    ConnectingState() : SessionState("connecting") {}
    bool Enter(GameSession& session) override {
        session.RequestState(kStateLogon);
        return false;
    }
};

}  // namespace

std::unique_ptr<SessionState> MakeConnectingState() {
    return std::make_unique<ConnectingState>();
}

}  // namespace client
