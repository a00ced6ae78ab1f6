#include "client/shell/GameSession.h"
#include "client/shell/SessionStates.h"

namespace client {
namespace {

// State 6. Until the logo pictures are built there is nothing to show, so the
// first tick goes on to the log-on state, as the end of the logos would.
class LogosState final : public SessionState {
public:
    LogosState() : SessionState("logos") {}
    bool Tick(GameSession& session) override { return session.RequestState(kStateLogon); }
    bool Input(GameSession& session, std::int32_t) override { return session.RequestState(kStateLogon); }
};

}  // namespace

std::unique_ptr<SessionState> MakeLogosState() {
    return std::make_unique<LogosState>();
}

}  // namespace client
