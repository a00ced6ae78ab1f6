/*
 * Runs the wait between a connect attempt and its outcome. Enter starts the attempt and sets the
 * countdown, which Tick shows and lowers. Records come in through OnMessage and the route table:
 * OnConnected stores the reply's names and count and asks for the negotiation state, while
 * OnFailure and a countdown that runs out both end in ConnectionFailed. That sets countdown_ to
 * -1, after which Tick only keeps the countdown line empty and waits for the title's action press,
 * which leads back to logon.
 */
#include <span>
#include <string>

#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameMessageHeader.h"
#include "client/shell/GameSession.h"
#include "client/shell/InternalRecords.h"
#include "client/shell/MirelUI.h"
#include "client/shell/RecordRoute.h"
#include "client/shell/SessionStates.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/UiTexts.h"
#include "client/windows/frontend/TitleWindow.h"
#include "core/BoundedString.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

// The countdown on the title window goes down by one each second.
constexpr std::uint32_t kCountdownTickMs = 1000;

// State 2: waits for the network client's verdict on the connection with a
// 30-second countdown on the title window.
class ConnectingState final : public SessionState {
public:
    ConnectingState() : SessionState("connecting") {}

    // The title window and the countdown are touched only once Connect has succeeded. A missing
    // application takes the same way back to logon as a failed start, but without the notice.
    bool Enter(GameSession& session) override {
        MirelUI* application = session.Application();
        const ConnectionValues& connection = session.Connection();
        if (application == nullptr ||
            !application->Connect(connection.serverAddress, connection.serverNumber, connection.ownPlayer,
                                  connection.customerNumber, connection.passwordDigest)) {
            if (application != nullptr && application->Notices() != nullptr) {
                application->Notices()->PostAnsi(
                    0, "Can't start connection, please check server address and game number");
            }
            session.RequestState(kStateLogon);
            return false;
        }
        if (TitleWindow* title = frontend::Title(session)) {
            title->ShowStage(frontend::Replaced(UiText(71), "%productname%", FrontEnd::ProductName()),
                             UiText(3), 'c');
            std::string line = frontend::Replaced(UiText(72), "%ipaddress%", connection.serverAddress);
            line = frontend::Replaced(line, "%serverid%", std::to_string(connection.serverNumber));
            title->SetLine(1, line, frontend::kStatusColour);
            title->SetIndicator(TitleWindow::Indicator::Connecting);
        }
        lastTick_ = platform::clock().MilliTime();
        countdown_ = frontend::kCountdownSeconds;
        session.ResetConnection();
        session.Views().SetCurrent(kViewConnecting);
        return true;
    }

    bool Tick(GameSession& session) override {
        TitleWindow* title = frontend::Title(session);
        // Tested before the countdown, so the press works while connecting and also after a
        // failure, when the code below returns early.
        if (title != nullptr && title->TakeActionPressed()) {
            session.RequestState(kStateLogon);
            if (MirelUI* application = session.Application()) {
                application->Disconnect();
            }
            return true;
        }
        // Without this return a failed attempt would go on counting below -1 and show a countdown
        // text again.
        if (countdown_ == -1) {
            if (title != nullptr) {
                title->SetLine(0, "", frontend::kWarningColour);
            }
            return true;
        }
        char line[128];
        const std::string text = countdown_ == 1 ? UiText(80) : frontend::StarText(81, countdown_);
        core::zcpy(line, text.c_str(), sizeof line);
        if (title != nullptr) {
            title->SetLine(0, line, frontend::kStatusColour);
        }
        const std::uint32_t now = platform::clock().MilliTime();
        // Each call takes off at most one second, and the next second is measured from now. A tick
        // that comes 2500 ms after the last one lowers 30 to 29, not to 28, so slow ticks stretch
        // the wait instead of skipping numbers.
        if (now > lastTick_ + kCountdownTickMs) {
            lastTick_ = now;
            --countdown_;
        }
        // ConnectionFailed changes the 0 to -1, so the timeout is reported once.
        if (countdown_ == 0) {
            ConnectionFailed(session, frontend::kConnectTimedOut);
        }
        return true;
    }

    bool Leave(GameSession& session) override {
        if (TitleWindow* title = frontend::Title(session)) {
            title->SetShown(false);
        }
        return true;
    }

    bool OnMessage(GameSession& session, const GameMessage& record) override {
        Context context{*this, session};
        return RouteRecord(routes_, context, record) == RouteOutcome::Handled;
    }

    std::int32_t Countdown() const { return countdown_; }

private:
    struct Context {
        ConnectingState& state;
        GameSession& session;
        bool OnBadRecord(const GameMessage&) { return false; }
    };

    // Serves both the terminated and the failed record: the record's parameter is the reason shown
    // to the player.
    static bool OnFailure(Context& context, const GameMessage& record) {
        context.state.ConnectionFailed(context.session, static_cast<std::int32_t>(record.parameter()));
        if (MirelUI* application = context.session.Application()) {
            application->Disconnect();
        }
        return true;
    }

    // The record is read in full before anything changes, so an unreadable one leaves the session
    // in this state with the countdown still going.
    static bool OnConnected(Context& context, const GameMessage& record) {
        const auto connected = ConnectedMsg::Read(record);
        if (!connected) {
            return false;
        }
        GameSession& session = context.session;
        if (FrontEnd* front = frontend::Front(session)) {
            char session64[64];
            char empire48[48];
            core::zcpy(session64, connected->sessionName.c_str(), sizeof session64);
            core::zcpy(empire48, connected->empireName.c_str(), sizeof empire48);
            front->Connection().sessionName = session64;
            front->Connection().empireName = empire48;
            front->Negotiated().replyCount = connected->count;
            front->Negotiated().replyCountPlusOne = connected->count + 1;
        }
        session.RequestState(kStateNegotiate);
        return true;
    }

    // The failure records need only a header, as OnFailure reads nothing but the parameter; the
    // connected record must have its exact length.
    static constexpr RecordRoute<Context> kRoutes[] = {
        {SessionTerminatedMsg::kType, SizeRule::AtLeast(GameMessageHeader::kSize), &OnFailure},
        {ConnectFailedMsg::kType, SizeRule::AtLeast(GameMessageHeader::kSize), &OnFailure},
        {ConnectedMsg::kType, SizeRule::Exactly(ConnectedMsg::kLength), &OnConnected},
    };
    RouteTable<Context> routes_{kRoutes};

    // The countdown stops and the help page opens even when there is no title window to show the
    // reason on.
    void ConnectionFailed(GameSession& session, std::int32_t reason) {
        if (TitleWindow* title = frontend::Title(session)) {
            title->SetLine(
                1, frontend::Replaced(UiText(79), "%friendlyreason%", GameSession::ClientErrorText(reason)),
                frontend::kWarningColour);
            title->SetIndicator(TitleWindow::Indicator::Failed);
        }
        countdown_ = -1;
        session.ShowHelpPage(frontend::ConnectionHelpPage(reason));
    }

    // Seconds left, or -1 once the attempt has failed.
    std::int32_t countdown_ = 0;
    // Clock time in milliseconds at Enter or at the last lowering of the countdown.
    std::uint32_t lastTick_ = 0;
};

}  // namespace

std::unique_ptr<SessionState> MakeConnectingState() {
    return std::make_unique<ConnectingState>();
}

}  // namespace client
