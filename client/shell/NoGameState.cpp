/*
 * Makes session states by number: MakeDefaultState() picks the factory that belongs to a state
 * number, and the state for no game is a class that adds nothing to its base.
 */
#include "client/shell/SessionStates.h"

namespace client {
namespace {

// State 0, the state at construction: every handler does nothing.
class NoGameState final : public SessionState {
public:
    NoGameState() : SessionState("no-game-state") {}
};

}  // namespace

std::unique_ptr<SessionState> MakeNoGameState() {
    return std::make_unique<NoGameState>();
}

std::unique_ptr<SessionState> MakeDefaultState(std::int32_t state) {
    switch (state) {
        case kStateNone:
            return MakeNoGameState();
        case kStateLogon:
            return MakeLogonState();
        case kStateConnecting:
            return MakeConnectingState();
        case kStateNegotiate:
            return MakeNegotiateState();
        case kStateRun:
            return MakeRunState();
        case kStateQuit:
            return MakeQuitState();
        case kStateLogos:
            return MakeLogosState();
        default:
            // An unknown number gives null, so callers must test the result before using it.
            return nullptr;
    }
}

}  // namespace client
