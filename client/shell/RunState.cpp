#include "client/shell/GameSession.h"
#include "client/shell/SessionStates.h"

namespace client {
namespace {

// State 4. Not built yet: without a world there is no game to run, so it
// goes on to the quit state, as a lost connection would. Its row is the only
// one with an idle handler.
class RunState final : public SessionState {
public:
    RunState() : SessionState("run") {}
    bool Enter(GameSession& session) override {
        session.RequestState(kStateQuit);
        return false;
    }
    bool HasIdle() const override { return true; }
};

}  // namespace

std::unique_ptr<SessionState> MakeRunState() {
    return std::make_unique<RunState>();
}

}  // namespace client
