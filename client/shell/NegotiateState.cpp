#include "client/shell/GameSession.h"
#include "client/shell/SessionStates.h"

namespace client {
namespace {

// State Negotiate. Not built yet: a state that cannot start asks for
// another, so it returns to the log-on state at once.
class NegotiateState final : public SessionState {
public:
    NegotiateState() : SessionState("negotiate") {}
    bool Enter(GameSession& session) override {
        session.RequestState(kStateLogon);
        return false;
    }
};

}  // namespace

std::unique_ptr<SessionState> MakeNegotiateState() {
    return std::make_unique<NegotiateState>();
}

}  // namespace client
