#include "client/shell/FrontEndStates.h"
#include "client/shell/GameSession.h"
#include "client/shell/InternalRecords.h"
#include "client/shell/SessionStates.h"
#include "client/shell/TheatreWorld.h"
#include "client/ui/UiTexts.h"
#include "client/windows/status/TitleWindow.h"

namespace client {
namespace {

// State 4 until the game itself is built: the title window says the game is
// running and offers Disconnect; Disconnect or a lost connection lead to the
// quit state. Its row is the only one with an idle handler.
class RunState final : public SessionState {
public:
    RunState() : SessionState("run") {}

    bool Enter(GameSession& session) override {
        if (TitleWindow* title = frontend::Title(session)) {
            title->ShowStage("In the game", UiText(7), 'd');
            title->SetLine(0, session.empireName + " - " + session.sessionName, frontend::kStatusColour);
            title->SetIndicator(TitleWindow::Indicator::Negotiating);
        }
        if (session.Services().help) {
            session.Services().help->EnterRun();
        }
        return true;
    }

    bool Tick(GameSession& session) override {
        if (TheatreWorld* world = dynamic_cast<TheatreWorld*>(session.world.get())) {
            world->Theatre().Tick();
        }
        TitleWindow* title = frontend::Title(session);
        if (title != nullptr && title->TakeActionPressed()) {
            session.RequestState(kStateQuit);
        }
        if (session.Services().help) {
            session.Services().help->RunTick();
        }
        return true;
    }

    bool Leave(GameSession& session) override {
        if (TitleWindow* title = frontend::Title(session)) {
            title->SetShown(false);
        }
        if (session.Services().help) {
            session.Services().help->LeaveRun();
        }
        return true;
    }

    bool OnMessage(GameSession& session, const GameMessage& record) override {
        if (record.type() == SessionTerminatedMsg::kType || record.type() == ConnectFailedMsg::kType) {
            session.RequestState(kStateQuit);
            return true;
        }
        // The body messages of free-moving objects go to the world as they come.
        if (record.type() >= 0x30E0 && record.type() <= 0x30E4) {
            if (TheatreWorld* world = dynamic_cast<TheatreWorld*>(session.world.get())) {
                return world->Theatre().ProcessAgentEvent(record.bytes());
            }
        }
        return session.IgnoreMessage(record);
    }

    bool HasIdle() const override { return true; }
};

}  // namespace

std::unique_ptr<SessionState> MakeRunState() {
    return std::make_unique<RunState>();
}

}  // namespace client
