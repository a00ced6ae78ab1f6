#include <string>

#include "client/display/DisplaySystem.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionStates.h"

namespace client {
namespace {

// State 1 (its row has no name). Until the log-on screen is built it shows
// the product's name and waits; the player leaves with the window's close box.
class LogonState final : public SessionState {
public:
    LogonState() : SessionState("") {}

    bool Enter(GameSession& session) override {
        session.SetInGame(false);
        return true;
    }
    bool Tick(GameSession&) override {
        DisplaySystem* display = TheDisplay();
        if (display == nullptr) {
            return true;
        }
        const std::string text = ProcessValues().productName + " is ready.";
        const std::int32_t width = display->TextWidth(text, 0, 0);
        display->Text(text, 0, (display->Width() - width) / 2, display->Height() / 2 - 14, -1, 0xFFFFFFFFu, 0,
                      false);
        return true;
    }
    bool Input(GameSession&, std::int32_t) override { return false; }
};

}  // namespace

std::unique_ptr<SessionState> MakeLogonState() {
    return std::make_unique<LogonState>();
}

}  // namespace client
