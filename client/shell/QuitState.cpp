#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/NegotiationRecords.h"
#include "client/shell/SessionStates.h"
#include "client/shell/TheatreWorld.h"
#include "client/ui/UiTexts.h"
#include "client/windows/status/TitleWindow.h"
#include "core/Helpers.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr std::uint64_t kStepsPerSecond = 50;
constexpr std::size_t kNoticeChars = 255;

// State 5: closes the connection on a worker thread while the window keeps
// drawing, shows how long the session lasted and waits for the player.
class QuitState final : public SessionState {
public:
    QuitState() : SessionState("quit") {}
    ~QuitState() override { JoinWorker(); }

    bool Enter(GameSession& session) override {
        TitleWindow* title = frontend::Title(session);
        if (title != nullptr) {
            title->ShowStage(UiText(67), UiText(6), 'o');
            title->SetActionVisible(false);
            title->SetLine(0, UiText(68), frontend::kStatusColour);
            title->SetIndicator(TitleWindow::Indicator::Connecting);
        }
        lateMessages_ = 0;
        MirelUI* application = session.Application();
        JoinWorker();
        workerDone_ = false;
        if (application != nullptr) {
            worker_ = std::thread([this, application] {
                application->Disconnect();
                workerDone_ = true;
            });
        }
        const std::uint64_t now = application != nullptr ? application->FrameCount() : 0;
        const std::int64_t seconds = static_cast<std::int64_t>(now - session.negotiationStartStamp) /
                                     static_cast<std::int64_t>(kStepsPerSecond);
        std::int32_t hours = 0;
        std::int32_t minutes = 0;
        std::int32_t secondsLeft = 0;
        core::SecondsToHMS(static_cast<std::int32_t>(seconds), hours, minutes, secondsLeft);
        if (title != nullptr) {
            char twoDigits[16];
            std::string line = frontend::Replaced(UiText(82), "%hours%", std::to_string(hours));
            std::snprintf(twoDigits, sizeof twoDigits, "%02d", minutes);
            line = frontend::Replaced(line, "%minutes%", twoDigits);
            std::snprintf(twoDigits, sizeof twoDigits, "%02d", secondsLeft);
            line = frontend::Replaced(line, "%seconds%", twoDigits);
            title->SetLine(1, line, frontend::kStatusColour);
        }
        if (session.chatLogging && session.ChatHistory() != nullptr) {
            const std::time_t wall = std::chrono::system_clock::to_time_t(platform::clock().WallClock());
            std::tm local{};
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
        session.world.reset();
        session.Services().pieMenu->Attach(false, -1);
        session.firstSessionWindow = false;
        if (session.ChatHistory() != nullptr) {
            session.ChatHistory()->Flush();
        }
        if (FrontEnd* front = frontend::Front(session)) {
            front->Negotiated().statusPageMode = -1;
            front->Negotiated().worldCreated = false;
            if (front->Title() != nullptr) {
                front->Title()->SetShown(false);
            }
        }
        return true;
    }

    bool OnMessage(GameSession& session, const GameMessage& record) override {
        MirelUI* application = session.Application();
        NoticeQueue* notices = application != nullptr ? application->Notices() : nullptr;
        if (record.type() == ChatMsg::kType) {
            if (const auto chat = ChatMsg::Read(record); chat && notices != nullptr) {
                char text[kNoticeChars + 1];
                std::snprintf(text, sizeof text, "Late chat from %s: %s", chat->senderName.c_str(),
                              chat->text.c_str());
                notices->PostAnsi(0, text);
            }
        } else if (record.type() == WideChatMsg::kType) {
            if (const auto chat = WideChatMsg::Read(record); chat && notices != nullptr) {
                std::u16string text = u"Late chat from " + chat->senderName + u": " + chat->text;
                text.resize(std::min(text.size(), kNoticeChars));
                notices->Post(0, text);
            }
        } else {
            ++lateMessages_;
        }
        return true;
    }

private:
    void JoinWorker() {
        if (worker_.joinable()) {
            worker_.join();
        }
    }

    std::thread worker_;
    std::atomic<bool> workerDone_{false};
    std::int32_t lateMessages_ = 0;
    std::uint64_t quitFrame_ = 0;
};

}  // namespace

std::unique_ptr<SessionState> MakeQuitState() {
    return std::make_unique<QuitState>();
}

}  // namespace client
