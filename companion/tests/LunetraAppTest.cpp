/*
 * Drives Lunetra's real controllers on a headless dialog backend and checks what the windows show.
 * Most tests run beside a live client session whose endpoint is pumped by the test's own thread,
 * so anything that blocks on the client needs that pump moved to another thread. Timers follow a
 * clock the tests advance, while the poller runs in real time; conditions that depend on it are
 * therefore awaited with PumpUntil. Message boxes are scripted before the command that raises
 * them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "client/shell/ClientVersion.h"
#include "client/shell/ExternalAppLink.h"
#include "client/shell/RunningCopy.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/EndpointTestSupport.h"
#include "client/shell/tests/RunTestSupport.h"
#include "companion/LunetraApp.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/process/InstanceLock.h"

namespace {

using namespace std::chrono_literals;
using companion::CompanionController;
namespace lunetra = companion::lunetra;

// The limit in real time for a condition to come true; a passing test leaves as soon as it holds.
constexpr auto kPatience = 10s;

// Lunetra's windows on the scripted dialog backend, beside the real client in
// its run state (its endpoint pumped on this thread, as its main loop would).
class LunetraWindows : public runtest::EnteredRunFixture {
protected:
    // The client's endpoint is opened before the main window, whose poller starts connecting as
    // soon as it is created.
    void SetUp() override {
        EnteredRunFixture::SetUp();
        endpoint = endpointtest::OpenLinkedEndpoint(Session());
        ASSERT_TRUE(endpoint);
        CompanionController::Options options;
        // One short pause between passes in place of the default four of a second each, so new
        // figures arrive quickly.
        options.poll.pause = 5ms;
        options.poll.pauses = 1;
        // Longer than the defaults because the client answers only when the test pumps it, and a
        // slow machine must not turn that into a timeout.
        options.poll.queryTimeout = 2000ms;
        options.registerTimeout = 2000ms;
        // A name of its own, so the fixture's window does not answer for the default endpoint that
        // LunetraSecondStart uses.
        options.ownEndpoint = "LunetraUnderTest";
        controller = std::make_unique<CompanionController>(options);
        main = dialogs.Create(companion::CompanionDialogDescription(), *controller);
        ASSERT_TRUE(main);
        main->ShowDialog(true);
    }
    // Exit joins the polling thread first. The dialog then goes before the controller it refers
    // to, and the client's endpoint outlives both.
    void TearDown() override {
        if (main && !main->Ended()) {
            controller->OnCommand(*main, lunetra::kExit, 0);
        }
        main.reset();
        controller.reset();
        endpoint.reset();
        EnteredRunFixture::TearDown();
    }
    // Pumps the client and Lunetra's windows until done() holds.
    template <typename Done>
    bool PumpUntil(Done done) {
        // The deadline uses the steady clock, since clock_ is moved by hand and would pass at
        // whatever speed the loop runs.
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            endpoint->Pump();
            // Each round moves the timers' clock on by one pump interval, so Lunetra's 50 ms
            // timers come due every time round.
            clock_.AdvanceMs(lunetra::kPumpMs);
            dialogs.FireDueTimers();
            dialogs.Pump(1ms);
        }
        return true;
    }
    // A menu command that waits on the client, the client answering meanwhile from another thread.
    void CommandWhileClientAnswers(std::int32_t command) {
        // Opening a monitor blocks this thread until the registration is answered. Were the client
        // pumped here as well, the answer could not come before the timeout.
        endpointtest::WhileClientAnswers(
            *endpoint, [&] { EXPECT_EQ(dialogs.ChooseMenu(*main, command), platform::InputResult::Done); });
    }
    bool KeepOnTopTicked() const { return main->FindMenuItem(lunetra::kKeepOnTop)->checked; }
    // Cell 1 is the "Value" column; cell 0 holds the label.
    std::string Row(std::int32_t row) const {
        return main->ListViewOf(lunetra::kDataList)->items[row].cells[1];
    }

    // Declared before `main` so that the dialog system is destroyed after the dialog it made.
    platform::HeadlessDialogSystem dialogs{{.screen = {0, 0, 1280, 1024}}};
    std::unique_ptr<client::RunningCopyEndpoint> endpoint;
    std::unique_ptr<CompanionController> controller;
    std::unique_ptr<platform::Dialog> main;
};

TEST_F(LunetraWindows, TheMainWindowShowsTheFiguresAndKeepOnTopToggles) {
    EXPECT_EQ(main->Caption(), companion::kLunetraTitle);
    // The status line passes through "Starting up..." and "Searching for Orvandel..." before the
    // first complete pass, so the test waits for the prefix and compares the whole text after it.
    ASSERT_TRUE(PumpUntil([&] { return main->Text(lunetra::kStatusLine).starts_with("Connected"); }));
    EXPECT_EQ(main->Text(lunetra::kStatusLine), "Connected to client v" +
                                                    std::to_string(client::kClientVersionMajor) + "." +
                                                    std::to_string(client::kClientVersionMinor));
    EXPECT_EQ(main->ListViewOf(lunetra::kDataList)->items[0].cells[0], "Online now");
    // A length of 0 is formatted like any other. Were the cell -2, the row would show the session
    // state's text.
    EXPECT_EQ(Row(2), "0h:00m.00s");

    // The menu's tick follows the window.
    EXPECT_TRUE(main->KeepOnTop());
    EXPECT_TRUE(KeepOnTopTicked());
    // Toggled off and on again, checking the window and the menu's tick after each step, since the
    // controller sets them in separate calls.
    EXPECT_EQ(dialogs.ChooseMenu(*main, lunetra::kKeepOnTop), platform::InputResult::Done);
    EXPECT_FALSE(main->KeepOnTop());
    EXPECT_FALSE(KeepOnTopTicked());
    EXPECT_EQ(dialogs.ChooseMenu(*main, lunetra::kKeepOnTop), platform::InputResult::Done);
    EXPECT_TRUE(main->KeepOnTop());
    EXPECT_TRUE(KeepOnTopTicked());
}

// Both windows open centred on the screen, the main window kept on top.
TEST(LunetraPlace, TheMainWindowAndAChatMonitorOpenCentred) {
    // The third screen does not start at 0, 0, which catches centring that forgets the origin: a
    // window 279 wide belongs at x = 100 + (1920 - 279) / 2 = 920.
    for (const platform::Rect screen : {platform::Rect{0, 0, 1024, 768}, platform::Rect{0, 0, 1280, 1024},
                                        platform::Rect{100, 50, 1920, 1200}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        platform::HeadlessDialogSystem dialogs({.screen = screen});
        CompanionController controller({});
        platform::DialogController monitorController;  // the window alone, without a client to register with
        auto main = dialogs.Create(companion::CompanionDialogDescription(), controller);
        ASSERT_TRUE(main);
        main->ShowDialog(true);
        auto monitor = dialogs.Create(companion::ChatMonitorDescription(), monitorController, main.get());
        ASSERT_TRUE(monitor);
        monitor->ShowDialog(true);
        for (const platform::Dialog* dialog : {main.get(), monitor.get()}) {
            const platform::Rect window = dialog->Bounds();
            EXPECT_EQ(window.x, screen.x + (screen.width - window.width) / 2) << dialog->Caption();
            EXPECT_EQ(window.y, screen.y + (screen.height - window.height) / 2) << dialog->Caption();
        }
        // The dialog system is new for each screen, so the count covers just these two windows.
        EXPECT_EQ(dialogs.EventsOf(platform::HeadlessEventKind::Centred).size(), 2U);
        EXPECT_TRUE(main->KeepOnTop());
        // Stops the polling thread before the dialogs of this round are destroyed.
        controller.OnCommand(*main, lunetra::kExit, 0);
    }
}

// A window kept above the others still loses to a full-screen window with the
// focus: kept on top, Lunetra and its monitors also stay above the client's
// own window, and a monitor opens in front.
TEST_F(LunetraWindows, KeepOnTopHoldsOverTheClientsWindowAndTheMonitors) {
    const std::int32_t client = static_cast<std::int32_t>(::getpid());  // the session runs in this test
    // The client's process id reaches the window by way of a polling pass and its posted refresh,
    // so it has to be waited for.
    ASSERT_TRUE(PumpUntil([&] { return main->StayAbove() == client; }));
    EXPECT_TRUE(main->KeepOnTop());

    // The client refuses monitors until this switch is on.
    Session().ExecuteSlashCommand("/external on", 0);
    // Clears what opening the main window recorded, so the activation found below belongs to the
    // monitor.
    dialogs.ClearEvents();
    CommandWhileClientAnswers(lunetra::kOpenChat);
    ASSERT_EQ(controller->ChatMonitors().size(), 1U);
    platform::Dialog& monitor = *controller->ChatMonitors()[0];
    EXPECT_TRUE(monitor.KeepOnTop());
    EXPECT_EQ(monitor.StayAbove(), client);
    EXPECT_FALSE(dialogs.EventsOf(platform::HeadlessEventKind::Activated).empty()) << "opened in front";
    const platform::Rect screen = dialogs.Screen();
    EXPECT_EQ(monitor.Bounds().x, screen.x + (screen.width - monitor.Bounds().width) / 2) << "centred";
    EXPECT_EQ(monitor.Bounds().y, screen.y + (screen.height - monitor.Bounds().height) / 2) << "centred";

    // Switching off has to reach the open monitor too: both windows lose the flag and their tie to
    // the client.
    EXPECT_EQ(dialogs.ChooseMenu(*main, lunetra::kKeepOnTop), platform::InputResult::Done);
    for (const platform::Dialog* dialog : {main.get(), &monitor}) {
        EXPECT_FALSE(dialog->KeepOnTop());
        EXPECT_EQ(dialog->StayAbove(), 0);
    }
    EXPECT_EQ(dialogs.ChooseMenu(*main, lunetra::kKeepOnTop), platform::InputResult::Done);
    // Switching on again restores the monitor at once, without waiting for another pass.
    EXPECT_TRUE(monitor.KeepOnTop());
    EXPECT_EQ(monitor.StayAbove(), client);
}

TEST_F(LunetraWindows, TheMenuBarHoldsTheCommandsAndExitEndsTheWindow) {
    std::vector<std::string> menus;
    for (const platform::MenuBarEntry& entry : main->MenuBar()) {
        menus.push_back(entry.caption);
    }
    EXPECT_EQ(menus, (std::vector<std::string>{"File", "Window", "Help"}));
    EXPECT_EQ(main->FindMenuItem(lunetra::kOpenChat)->text, "Open new chat window...");
    // Scripted first because the box is raised and answered inside ChooseMenu.
    dialogs.AnswerBox(platform::IDOK, "Lunetra v1.03 - Desktop toy for Orvandel.", "Lunetra");
    EXPECT_EQ(dialogs.ChooseMenu(*main, lunetra::kAbout), platform::InputResult::Done);
    EXPECT_EQ(dialogs.MessageBoxes().size(), 1U);
    EXPECT_EQ(dialogs.ChooseMenu(*main, lunetra::kExit), platform::InputResult::Done);
    EXPECT_TRUE(main->Ended());
    // The text set on Exit is still readable after the window has ended.
    EXPECT_EQ(main->Text(lunetra::kStatusLine), "Cleaning up...");
}

TEST_F(LunetraWindows, AChatMonitorIsRefusedBeforeTheSwitchAndListsLinesAfterIt) {
    dialogs.AnswerBox(platform::IDOK, "Orvandel refused the connection", "Chat window");
    CommandWhileClientAnswers(lunetra::kOpenChat);
    // The refused monitor ended during its creation and was not added to the list, so no timer
    // tick is needed to clear it.
    EXPECT_TRUE(controller->ChatMonitors().empty());
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1U);

    Session().ExecuteSlashCommand("/external on", 0);
    CommandWhileClientAnswers(lunetra::kOpenChat);
    ASSERT_EQ(controller->ChatMonitors().size(), 1U);
    platform::Dialog& monitor = *controller->ChatMonitors()[0];
    EXPECT_TRUE(monitor.IsEnabled(lunetra::kChatList));
    Session().PrintLine("Hello monitor", 0);
    ASSERT_TRUE(PumpUntil([&] {
        const auto* list = monitor.ComboOf(lunetra::kChatList);
        // The link puts a stamp in front of the text, so only the end of the line can be compared.
        return !list->items.empty() && list->items.back().ends_with("] Hello monitor");
    }));
    // The newest line is the selected one: with n items that is row n - 1.
    EXPECT_EQ(monitor.ListBoxSelection(lunetra::kChatList),
              static_cast<std::int32_t>(monitor.ComboOf(lunetra::kChatList)->items.size()) - 1);

    // Dragged smaller than its minimum, the window stops there; its list fills it.
    EXPECT_EQ(dialogs.Resize(monitor, 100, 50), platform::InputResult::Done);
    EXPECT_EQ(monitor.Bounds().width, 300);
    EXPECT_EQ(monitor.Bounds().height, 100);
    EXPECT_EQ(monitor.Control(lunetra::kChatList)->description.rect, (platform::Rect{0, 0, 300, 100}));
    // Above the minimum the size is taken as given, and the list follows through OnSize.
    EXPECT_EQ(dialogs.Resize(monitor, 420, 260), platform::InputResult::Done);
    EXPECT_EQ(monitor.Control(lunetra::kChatList)->description.rect, (platform::Rect{0, 0, 420, 260}));
}

TEST_F(LunetraWindows, AChatMonitorWithoutTheClientSaysSo) {
    // With the endpoint gone the registration finds nobody to connect to, which is a different
    // outcome from a refusal and has its own text.
    endpoint.reset();
    dialogs.AnswerBox(platform::IDOK, "Error contacting Orvandel", "Chat window");
    // Called directly on this thread, as there is no client left to pump meanwhile.
    controller->OnCommand(*main, lunetra::kOpenChat, 0);
    EXPECT_TRUE(controller->ChatMonitors().empty());
    EXPECT_EQ(dialogs.MessageBoxes().size(), 1U);
    endpoint = client::RunningCopyEndpoint::Open({});  // TearDown pumps nothing more
}

}  // namespace

namespace {

// A second start while one runs: the first comes to the front and the second ends.
TEST(LunetraSecondStart, AsksTheFirstToComeToTheFrontOrSaysItIsInUse) {
    // Holding the lock here makes LunetraMain behave as a second start, though both are in one
    // process.
    platform::InstanceLock first = platform::InstanceLock::Create(companion::kLunetraLock);
    ASSERT_TRUE(first.held());
    platform::HeadlessDialogSystem dialogs;
    dialogs.AnswerBox(platform::IDOK, "Lunetra is in use by another user", companion::kLunetraTitle);
    // The lock is held but no endpoint is open under its name, so the request fails and the box is
    // shown.
    EXPECT_EQ(companion::LunetraMain(dialogs), -1);  // no window answers
    EXPECT_EQ(dialogs.MessageBoxes().size(), 1U);

    // Atomic because the handler counts on the pumping thread and the test reads it here.
    std::atomic<int> activations{0};
    std::error_code error;
    auto endpoint = platform::ipc::BusEndpoint::Open(
        companion::kLunetraLock,
        [&](platform::ipc::BusConnection&, const platform::ipc::BusRequest& request) {
            activations += request.message == 1 ? 1 : 0;
            // The answer LunetraMain expects from a first copy that has come to the front.
            return 1;
        },
        error);
    ASSERT_TRUE(endpoint);
    std::atomic<bool> done{false};
    // LunetraMain waits for its answer on this thread, so the endpoint has to be pumped from
    // another.
    std::thread pumper([&] {
        while (!done) {
            endpoint->Pump();
            std::this_thread::sleep_for(1ms);
        }
    });
    EXPECT_EQ(companion::LunetraMain(dialogs), 0);
    // The flag must be set before the join, or the pumping loop would not end.
    done = true;
    pumper.join();
    EXPECT_EQ(activations, 1);
    // Still the one box from the first call: the second start ended without showing another.
    EXPECT_EQ(dialogs.MessageBoxes().size(), 1U);
}

}  // namespace
