/*
 * Runs the end of a session: the connection is closed on a worker thread while the title window
 * shows the stage and the session's length. Enter starts the worker, Tick notices through an
 * atomic flag that it is done and then offers the action that requests the logon state, and Leave
 * waits for the worker before it takes the world down. Records that still arrive go through a
 * small route table: the two chat types become notices, other types are counted and malformed ones
 * are logged.
 */
#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "client/shell/ChatLines.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndLogCodes.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/NegotiationRecords.h"
#include "client/shell/RecordRoute.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStates.h"
#include "client/shell/TheatreWorld.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/UiTexts.h"
#include "client/windows/frontend/TitleWindow.h"
#include "core/ClientMessageLog.h"
#include "core/Helpers.h"
#include "core/LogFile.h"
#include "core/SettingsStore.h"
#include "core/StepRate.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

class QuitState;
// Declared ahead because the class initialises its route table from it, while the rows need the
// complete class for their member pointers.
std::span<const RecordRoute<QuitState>> QuitRoutes();

// State 5: closes the connection on a worker thread while the window keeps
// drawing, shows how long the session lasted and waits for the player.
class QuitState final : public SessionState {
public:
    QuitState() : SessionState("quit") {}
    // Destroying a thread that is still joinable ends the program, and the worker writes to a
    // member of this object, so it has to finish first.
    ~QuitState() override { JoinWorker(); }

    bool Enter(GameSession& session) override {
        TitleWindow* title = frontend::Title(session);
        if (title != nullptr) {
            title->ShowStage(UiText(67), UiText(6), 'o');
            // The action stays hidden until Tick has seen the worker finish.
            title->SetActionVisible(false);
            title->SetLine(0, UiText(68), frontend::kStatusColour);
            title->SetIndicator(TitleWindow::Indicator::Connecting);
        }
        lateMessages_ = 0;
        MirelUI* application = session.Application();
        // An earlier worker must be gone before the flag is cleared, or it could set it again for
        // the new run. Assigning to a thread that is still joinable would also end the program.
        JoinWorker();
        workerDone_ = false;
        if (application != nullptr) {
            worker_ = std::thread([this, application] {
                application->Disconnect();
                // Set last, so that once Tick sees it, the join there has next to nothing to wait
                // for.
                workerDone_ = true;
            });
        }
        const std::uint64_t now = application != nullptr ? application->FrameCount() : 0;
        const FrontEnd* front = frontend::Front(session);
        const std::uint64_t start = front != nullptr ? front->Negotiated().startStamp : 0;
        // The length is counted in frames, not read from a clock: a difference of 90 times
        // kStepsPerSecond gives 90 seconds, shown as 0 hours, 01 minutes and 30 seconds.
        const std::int64_t seconds = static_cast<std::int64_t>(now - start) / core::kStepsPerSecond;
        std::int32_t hours = 0;
        std::int32_t minutes = 0;
        std::int32_t secondsLeft = 0;
        core::SecondsToHMS(static_cast<std::int32_t>(seconds), hours, minutes, secondsLeft);
        if (title != nullptr) {
            char twoDigits[16];
            // Hours go in without padding, minutes and seconds with two digits: 1, 5 and 9 become
            // "1", "05" and "09".
            std::string line = frontend::Replaced(UiText(82), "%hours%", std::to_string(hours));
            std::snprintf(twoDigits, sizeof twoDigits, "%02d", minutes);
            line = frontend::Replaced(line, "%minutes%", twoDigits);
            std::snprintf(twoDigits, sizeof twoDigits, "%02d", secondsLeft);
            line = frontend::Replaced(line, "%seconds%", twoDigits);
            title->SetLine(1, line, frontend::kStatusColour);
        }
        if (session.ChatLogging() && session.ChatHistory() != nullptr) {
            // The log lines take the time of day from the wall clock, while the length passed with
            // them still comes from the frame count.
            const std::time_t wall = std::chrono::system_clock::to_time_t(platform::clock().WallClock());
            std::tm local{};
            // Fills the caller's own struct instead of a buffer shared by the process, which
            // matters while the worker is running.
            localtime_r(&wall, &local);
            const std::string lines =
                frontend::SessionEndLines(seconds, local.tm_hour, local.tm_min, local.tm_sec);
            session.ChatHistory()->Append(lines.c_str());
        }
        quitFrame_ = now;
        return true;
    }

    bool Tick(GameSession& session) override {
        TitleWindow* title = frontend::Title(session);
        if (title != nullptr && title->TakeActionPressed()) {
            session.RequestState(kStateLogon);
        }
        // The flag keeps the join from holding up the frame, and joinable() makes the block run
        // once, since a joined thread is no longer joinable.
        if (worker_.joinable() && workerDone_) {
            worker_.join();
            if (title != nullptr) {
                title->SetActionVisible(true);
                title->SetLine(0, UiText(69), frontend::kStatusColour);
                title->SetIndicator(TitleWindow::Indicator::Negotiating);
            }
        }
        return true;
    }

    bool Leave(GameSession& session) override {
        // No new connection may start before the close has finished.
        JoinWorker();
        if (HuntingSeam* hunting = session.Services().hunting.get()) {
            hunting->End();
        }
        {
            // The world's last writes (the island pop-up's place, the attitudes)
            // go into the settings with one rewrite.
            const core::SettingsStore::Scope settings(core::TheSettings());
            // The world must go while the scope above is open, or its writes would miss the shared
            // rewrite.
            session.SetWorld(nullptr);
        }
        session.AttachPieMenu(-1);
        session.Views().CloseFirstSessionWindow();
        if (session.ChatHistory() != nullptr) {
            session.ChatHistory()->Flush();
        }
        if (FrontEnd* front = frontend::Front(session)) {
            // Puts the negotiated values back, so that the next session does not find the marks of
            // this world.
            front->Negotiated().statusPageMode = -1;
            front->Negotiated().worldCreated = false;
            if (front->Title() != nullptr) {
                front->Title()->SetShown(false);
            }
        }
        return true;
    }

    // Chat is still shown; everything else is only counted.
    bool OnMessage(GameSession& session, const GameMessage& record) override {
        // The route handlers receive only this state and the record, so OnLateChat finds the
        // session through this member.
        session_ = &session;
        switch (RouteRecord(routes_, *this, record)) {
            case RouteOutcome::Handled:
            case RouteOutcome::NotHandled:
                break;
            case RouteOutcome::BadSize:
                // A wrong size ends here; a record of the right size that its decoder refuses
                // reaches the same log call through Decoded.
                OnBadRecord(record);
                break;
            case RouteOutcome::UnknownType:
                ++lateMessages_;
                break;
        }
        return true;
    }

    // One handler for both chat records; the character type follows from the record's text.
    // Without an application or a notice queue the chat is dropped and still counts as handled.
    template <typename Chat>
    bool OnLateChat(const Chat& chat) {
        using Char = typename decltype(chat.text)::value_type;
        MirelUI* application = session_->Application();
        if (application != nullptr && application->Notices() != nullptr) {
            PostChatNotice(*application->Notices(),
                           ChatNotice<Char>("Late chat from ", chat.senderName, chat.text));
        }
        return true;
    }

    bool OnBadRecord(const GameMessage& record) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogBadQuitRecord, record.type(),
                                           "0x%04x of %u bytes", record.type(),
                                           static_cast<unsigned>(record.size()));
    }

private:
    void JoinWorker() {
        // Joining a thread that was never started or is already joined would throw, so this can be
        // called at any point. Otherwise it blocks until Disconnect has returned.
        if (worker_.joinable()) {
            worker_.join();
        }
    }

    GameSession* session_ = nullptr;
    RouteTable<QuitState> routes_{QuitRoutes()};
    std::thread worker_;
    // Atomic because the worker writes it while Tick reads it on another thread.
    std::atomic<bool> workerDone_{false};
    std::int32_t lateMessages_ = 0;
    std::uint64_t quitFrame_ = 0;
};

// Placed after the class because the member pointers need its full definition. The record type
// given to Decoded picks the matching OnLateChat instance.
constexpr RecordRoute<QuitState> kQuitRoutes[] = {
    {ChatMsg::kType, SizeRule::Exactly(ChatMsg::kLength),
     &Decoded<QuitState, ChatMsg, &QuitState::OnLateChat>},
    {WideChatMsg::kType, SizeRule::Exactly(WideChatMsg::kLength),
     &Decoded<QuitState, WideChatMsg, &QuitState::OnLateChat>},
};

std::span<const RecordRoute<QuitState>> QuitRoutes() {
    return kQuitRoutes;
}

}  // namespace

// Copies type and size rule without the handler, so callers can check the table although QuitState
// is local to this file.
std::vector<RouteRule> frontend::QuitRouteRules() {
    std::vector<RouteRule> rules;
    for (const RecordRoute<QuitState>& route : kQuitRoutes) {
        rules.push_back({route.type, route.size});
    }
    return rules;
}

std::unique_ptr<SessionState> MakeQuitState() {
    return std::make_unique<QuitState>();
}

}  // namespace client
