#include "client/shell/GameSession.h"
#include "client/shell/SessionStates.h"

namespace client {
namespace {

// State Quit. Not built yet: a state that cannot start asks for
// another, so it returns to the log-on state at once.
class QuitState final : public SessionState {
public:
    QuitState() : SessionState("quit") {}
    bool Enter(GameSession& session) override {
        session.RequestState(kStateLogon);
        return false;
    }
};

}  // namespace

std::unique_ptr<SessionState> MakeQuitState() {
    return std::make_unique<QuitState>();
}

}  // namespace client
