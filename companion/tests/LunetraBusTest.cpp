/*
 * Runs the companion's poller and chat monitor against a client session in the same process, with
 * the test thread playing the client's main loop. The companion's queries and registrations are
 * answered on this thread, so waits go through PumpUntil or WhileClientAnswers. Poller tests bring
 * the session to a state, run one pass through PollOnce and then read the shared figures. Chat
 * tests print lines in the session and pump both the endpoint and the monitor until the callback
 * has collected them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/shell/ClientVersion.h"
#include "client/shell/ExternalAppLink.h"
#include "client/shell/PlayerOptions.h"
#include "client/shell/RunningCopy.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/EndpointTestSupport.h"
#include "client/shell/tests/RunTestSupport.h"
#include "companion/ChatMonitorLink.h"
#include "companion/LunetraFigures.h"
#include "companion/LunetraPoller.h"

namespace {

using namespace std::chrono_literals;
using companion::ChatMonitorLink;
using companion::LunetraFigures;

// Well above the 2000ms timeouts used below, so one query running into its timeout does not by
// itself end a wait.
constexpr auto kPatience = 10s;

// Lunetra's parts against the real client: the session with its endpoint
// open and the link on it, pumped on this thread as the client's main loop would.
class LunetraAgainstClient : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        endpoint = endpointtest::OpenLinkedEndpoint(Session());
        ASSERT_TRUE(endpoint);
    }
    void TearDown() override {
        // The endpoint was opened on the session, so it goes before the base fixture is torn down.
        endpoint.reset();
        RunFixture::TearDown();
    }
    template <typename Done>
    bool PumpUntil(Done done, ChatMonitorLink* monitor = nullptr) {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        // The condition is tested before the deadline, so one that already holds succeeds without
        // any pumping.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            // Null once a test has closed the client's side; the wait then just sleeps between
            // checks.
            if (endpoint) {
                endpoint->Pump();
            }
            if (monitor != nullptr) {
                monitor->Pump();
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // One whole pass: the pause after it outlasts the test, and the stop ends it.
    void PollOnce() {
        // Cleared first, so that Connected() afterwards tells of this pass and not of an earlier
        // one.
        figures.SetConnected(false);
        companion::LunetraPoller poller(figures, {}, {.queryTimeout = 2000ms, .pause = 600s, .pauses = 1});
        ASSERT_TRUE(poller.Start());
        ASSERT_TRUE(PumpUntil([&] { return poller.Passes() >= 1; }));
        poller.Stop();
    }
    // Opens a monitor while this thread answers for the client.
    ChatMonitorLink::Outcome OpenMonitor(ChatMonitorLink& monitor) {
        ChatMonitorLink::Outcome outcome = ChatMonitorLink::Outcome::Unreachable;
        // The outcome is written through a reference and read right after this call, so Open has
        // to be finished when it returns.
        endpointtest::WhileClientAnswers(*endpoint, [&] { outcome = monitor.Open(2000ms); });
        return outcome;
    }

    std::unique_ptr<client::RunningCopyEndpoint> endpoint;
    LunetraFigures figures;
};

TEST_F(LunetraAgainstClient, AtTheLogOnScreenEveryRowWaitsForTheLogOnAndTheVersionShows) {
    Session().RequestState(client::kStateLogon);
    // The requested state is taken up by a frame step, and the assertion after it makes sure the
    // poll really meets the logon state.
    Session().FrameStep();
    ASSERT_EQ(Session().CurrentState(), client::kStateLogon);
    PollOnce();
    ASSERT_TRUE(figures.Connected());
    for (std::size_t row = 0; row < LunetraFigures::kRowCount; ++row) {
        EXPECT_EQ(figures.RowText(row), "Waiting for logon...") << row;
    }
    EXPECT_EQ(figures.StatusText(), "Connected to client v" + std::to_string(client::kClientVersionMajor) +
                                        "." + std::to_string(client::kClientVersionMinor));
}

TEST_F(LunetraAgainstClient, InTheGameTheRowsShowTheFigures) {
    MakeWorld();
    EnterRun();
    PollOnce();
    ASSERT_TRUE(figures.Connected());
    // Figure 10 carries the session state; the rows show real figures only because it is the run
    // state here.
    EXPECT_EQ(figures.Value(10), client::kStateRun);
    // Compared with the stored value, so the test does not depend on which number the world gives.
    EXPECT_EQ(figures.RowText(0), std::to_string(figures.Value(0)));
    // A zero duration: hours are unpadded, minutes and seconds take two digits.
    EXPECT_EQ(figures.RowText(2), "0h:00m.00s");
}

TEST_F(LunetraAgainstClient, WithoutTheClientTheRowsAreNotAvailable) {
    // With the endpoint gone nothing answers the queries, yet PollOnce still expects the pass to
    // be counted, so a failed pass must count too.
    endpoint.reset();
    PollOnce();
    EXPECT_FALSE(figures.Connected());
    EXPECT_EQ(figures.RowText(0), "n/a");
    EXPECT_EQ(figures.StatusText(), "Searching for Orvandel...");
}

TEST_F(LunetraAgainstClient, AChatMonitorIsRefusedBeforeTheSwitchAndListsLinesAfterIt) {
    MakeWorld();
    EnterRun();
    // Guards the lines in the callback and in the wait conditions, so the test holds whichever
    // thread delivers a line.
    std::mutex mutex;
    std::vector<std::string> lines;
    const auto keep = [&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    };
    // Stays alive to the end of the test, so the count of one at the bottom also shows that a
    // refused monitor is not registered.
    ChatMonitorLink early(keep);
    EXPECT_EQ(OpenMonitor(early), ChatMonitorLink::Outcome::Refused);

    Session().ExecuteSlashCommand("/external on", 0);
    ChatMonitorLink monitor(keep);
    ASSERT_EQ(OpenMonitor(monitor), ChatMonitorLink::Outcome::Listening);
    Session().PrintLine("Hello monitor", 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::lock_guard lock(mutex);
            return !lines.empty() && lines.back().ends_with("] Hello monitor");
        },
        &monitor));
    // A notice without the chat bit is answered, lists nothing, and keeps the monitor registered.
    client::ExternalInfoRecord notice;
    notice.text = "notice";
    shelltest::WatchedLink(Session()).BroadcastToExternalApps(notice);
    Session().PrintLine("Second", 0);
    // The first wait proved that there is a line, so back() needs no check for an empty list here.
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::lock_guard lock(mutex);
            return lines.back().ends_with("] Second") &&
                   shelltest::WatchedLink(Session()).Manager().Delivered() >= 4;
        },
        &monitor));
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("notice"), std::string::npos);
        // Picks the fixed characters of a stamp such as "[03/04/26 05:06:07] ": the bracket at 0,
        // the blank at 9 and "] " at 18. The text starts at 20, so a line of 20 characters or
        // fewer has none and fails.
        EXPECT_EQ(line.size() > 20 ? line.substr(0, 1) + line.substr(9, 1) + line.substr(18, 2) : "", "[ ] ");
    }
    EXPECT_EQ(shelltest::WatchedLink(Session()).Manager().Count(), 1);
}

TEST_F(LunetraAgainstClient, AChatMonitorListsALineThePlayerSentAsItsEchoAndAsTyped) {
    MakeWorld();
    EnterRun();
    std::mutex mutex;
    std::vector<std::string> lines;
    ChatMonitorLink monitor([&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    Session().ExecuteSlashCommand("/external on", 0);
    ASSERT_EQ(OpenMonitor(monitor), ChatMonitorLink::Outcome::Listening);
    ASSERT_TRUE(Session().SendChatInput(12, u"ahoy", 0));
    // The "] " ties the match to the end of the stamp: "(To: 12) ahoy" ends in ") ahoy" and so
    // cannot pass for the plain "ahoy" line.
    const auto listed = [&](const std::string& text) {
        std::lock_guard lock(mutex);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.ends_with("] " + text); });
    };
    EXPECT_TRUE(PumpUntil([&] { return listed("(To: 12) ahoy") && listed("ahoy"); }, &monitor));
}

TEST(LunetraWithoutClient, AChatMonitorWithNoClientIsUnreachable) {
    ChatMonitorLink monitor({});
    EXPECT_EQ(monitor.Open(), ChatMonitorLink::Outcome::Unreachable);
}

}  // namespace
