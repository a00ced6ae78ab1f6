#pragma once

// The front-end states on a whole application object: the real front end
// (title window, log-on screen) on a recording display with a manual clock.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "client/ingame/InGameWindowList.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/TheatreWorld.h"
#include "client/shell/tests/ShellTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/AnsiText.h"
#include "client/ui/ConfirmDialog.h"
#include "client/windows/frontend/LogonScreen.h"
#include "client/windows/frontend/TitleWindow.h"
#include "client/windows/status/InGameToolbar.h"
#include "client/windows/status/ToolbarWindow.h"
#include "core/TextConvert.h"
#include "platform/base/PathResolver.h"
#include "tests/support/TempDir.h"

namespace frontendtest {

// What the session asks of its help while the game runs, and the widgets in
// the root at its entering and leaving.
struct HelpCalls {
    std::vector<std::string> calls;
    std::vector<const client::Widget*> rootAtEnter;
    std::vector<const client::Widget*> rootAtLeave;
    // "x,y class" of every bubble tip asked for.
    std::vector<std::string> tips;
    // Run as each help page opens: what a test looks at in that moment.
    std::function<void()> onPage;
    // The pages the help has no entry for; it knows every other page.
    std::vector<std::int32_t> unknownPages;
    // Ticks that let the day's tip and the tutorial show.
    std::int32_t pendingStarts = 0;
};

// Notes the help pages the states open and the run state's calls.
class RecordingHelp final : public client::NoHelp {
public:
    RecordingHelp(std::vector<std::int32_t>& pages, HelpCalls& calls) : pages_(pages), calls_(calls) {}
    void ShowHelpPage(std::int32_t page) override {
        pages_.push_back(page);
        if (calls_.onPage) {
            calls_.onPage();
        }
    }
    void ShowItemTip(std::int32_t x, std::int32_t y, std::int32_t classId) override {
        calls_.tips.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(classId));
    }
    void EnterRun() override {
        calls_.calls.push_back("enter");
        calls_.rootAtEnter = Root();
    }
    void LeaveRun() override {
        calls_.calls.push_back("leave");
        calls_.rootAtLeave = Root();
    }
    void StartPending() override { ++calls_.pendingStarts; }
    void RaiseWindows() override { calls_.calls.push_back("raise"); }
    bool KnowsPage(std::int32_t page) const override {
        return std::find(calls_.unknownPages.begin(), calls_.unknownPages.end(), page) ==
               calls_.unknownPages.end();
    }

private:
    static std::vector<const client::Widget*> Root() {
        std::vector<const client::Widget*> children;
        if (const client::ComponentManager* root = client::GetComponentManager()) {
            children.assign(root->GetChildren().begin(), root->GetChildren().end());
        }
        return children;
    }

    std::vector<std::int32_t>& pages_;
    HelpCalls& calls_;
};

class FrontEndFixture : public shelltest::ShellFixture {
public:
    // Set before the application is made: what closes its connection.
    std::function<bool()> closeConnection;
    // The program's chat window instead of the watched stand-in.
    bool realChat = false;

    // The application with the real front end; the log-on record is the
    // fixture's. Without a help the help pages opened are noted.
    client::MirelUI& MakeFrontEndApplication(bool start = true, std::unique_ptr<client::HelpSeam> help = {}) {
        InstallClassFile();
        client::ApplicationServices services;
        auto recording = std::make_unique<shelltest::RecordingAudio>();
        audio = recording.get();
        services.audio = std::move(recording);
        services.session = shelltest::WatchedServices(watch);
        services.session.frontEnd = std::make_unique<client::FrontEnd>();
        if (realChat) {
            services.session.chat = client::MakeInGameChat();
        }
        services.session.help =
            help ? std::move(help) : std::make_unique<RecordingHelp>(helpPages, helpCalls);
        services.session.chatHistoryFile = (folder() / "chat_history.txt").string();
        services.closeConnection = closeConnection;
        application = std::make_unique<client::MirelUI>(nullptr, true, std::move(services));
        client::FrontEndSettings settings;
        settings.logonRecord = &record;
        settings.saveLogonEcho = [this](const client::LogonRecord& saved) { savedRecords.push_back(saved); };
        settings.workingFolder = folder().str();
        Front().Configure(std::move(settings));
        if (start) {
            EXPECT_TRUE(application->Start());
        }
        return *application;
    }

    client::FrontEnd& Front() { return *Session().Services().frontEnd; }
    // The toolbar's Disconnect, then yes to its question.
    void DisconnectWithToolbar() {
        client::ToolbarWindow* toolbar = Session().Windows().Find<client::InGameToolbar>()->Window();
        ASSERT_NE(toolbar, nullptr);
        toolbar->OnButtonClicked(&toolbar->GetDisconnectButton());
        ASSERT_TRUE(toolbar->GetDialog()->IsVisible());
        toolbar->OnButtonClicked(toolbar->GetDialog()->GetYesButton());
    }
    client::TitleWindow& Title() { return *Front().Title(); }
    std::string Line(std::int32_t line) { return Title().GetLine(line)->GetText(); }

    // One fixed step and one frame, `ms` later.
    void Step(std::int64_t ms = 20) {
        clock_.AdvanceMs(ms);
        application->Tick();
        application->Render();
    }
    // Steps until the session is in the state (or the wait ends), giving the
    // network threads real time between steps.
    bool StepUntilState(std::int32_t state,
                        std::chrono::milliseconds wait = std::chrono::milliseconds(8000)) {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end) {
            Step();
            if (Session().CurrentState() == state && !Session().ChangePending()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Steps until the condition holds (or the wait ends), with real time between steps.
    template <typename Condition>
    bool StepUntil(Condition done, std::chrono::milliseconds wait = std::chrono::milliseconds(8000)) {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end) {
            Step();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Player 7's automatic log-on with a remembered digest to a game peer on
    // loopback (game ports start at 2000 for server 1).
    void AutoLogonTo(int port) {
        record.customerNumber = 1000001;
        record.playerNumber = 7;
        record.serverNumber = port - 1999;
        record.serverAddress = "127.0.0.1";
        record.passwordDigest = std::string(32, 'd');
        record.autoLogon = true;
    }
    // Steps for a while of real time.
    void StepFor(std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Every notice still queued, in slot order, as 8-bit text.
    std::vector<std::string> Notices() {
        std::vector<std::string> texts;
        client::NoticeQueue* notices = application->Notices();
        for (std::int32_t i = 0; i < client::NoticeQueue::kSlotCount; ++i) {
            const auto& slot = notices->SlotAt(i);
            if (slot.inUse) {
                texts.push_back(client::NarrowWide(slot.text, '?'));
            }
        }
        return texts;
    }
    bool HasNotice(const std::string& part) {
        const auto texts = Notices();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.find(part) != std::string::npos; });
    }

    client::LogonRecord record;
    std::vector<client::LogonRecord> savedRecords;
    std::vector<std::int32_t> helpPages;
    HelpCalls helpCalls;
};

}  // namespace frontendtest
