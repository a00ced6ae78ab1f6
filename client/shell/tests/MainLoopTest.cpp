// The fixed-step loop on a manual clock: steps after a stall, frames only
// while the window is visible, frames kept to the display's refresh, and the
// quitting mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/shell/ClientProcess.h"
#include "client/shell/MainLoop.h"
#include "platform/base/Clock.h"

namespace {

using platform::WindowMessage;

class Recorder final : public client::LoopTarget, public client::MessagePump {
public:
    bool QuitRequested() const override { return quit; }
    void UpdateInput() override { calls += "i"; }
    void Tick() override { calls += "s"; }
    void Render() override {
        calls += "F";
        if (clock != nullptr) {
            clock->AdvanceMs(renderMs);
        }
    }
    void UpdateCursorPosition() override {}

    bool Take(WindowMessage& message) override {
        if (messages.empty()) {
            return false;
        }
        message = messages.front();
        messages.erase(messages.begin());
        return true;
    }
    void Dispatch(const WindowMessage& message, bool quitting) override {
        calls += quitting ? "q" : "m";
        if (message.message == platform::WM_CLOSE) {
            quit = true;
        }
    }
    void DestroyWindow() override {
        calls += "D";
        messages.push_back({platform::WM_QUIT, 3, 0});
    }
    void Sleep(std::chrono::milliseconds duration) override {
        slept += duration;
        if (clock != nullptr) {
            clock->Advance(duration);
        }
    }

    std::string calls;
    // With a clock, a frame takes renderMs and a sleep takes its time.
    platform::ManualClock* clock = nullptr;
    std::int64_t renderMs = 0;
    std::chrono::milliseconds slept{0};
    std::vector<WindowMessage> messages;
    bool quit = false;
};

class MainLoopTest : public testing::Test {
protected:
    void SetUp() override { client::ProcessValues() = client::ClientProcessValues{}; }
    void TearDown() override { client::ProcessValues() = client::ClientProcessValues{}; }

    platform::ManualClock clock_;
    platform::ScopedClock guard_{clock_};
    Recorder recorder_;
};

TEST_F(MainLoopTest, AStallRunsEveryMissedStepBeforeTheNextFrame) {
    client::MainLoop loop(recorder_, recorder_);
    EXPECT_EQ(loop.StepLength(), platform::ManualClock::kFrequency / 50);
    loop.Pass();
    EXPECT_EQ(recorder_.calls, "iF");
    recorder_.calls.clear();
    clock_.AdvanceMs(200);
    loop.Pass();
    EXPECT_EQ(recorder_.calls, "issssssssssF");
    recorder_.calls.clear();
    clock_.AdvanceMs(19);
    loop.Pass();
    clock_.AdvanceMs(1);
    loop.Pass();
    EXPECT_EQ(recorder_.calls, "iFisF");
}

TEST_F(MainLoopTest, WhileMinimisedStepsGoOnAndNoFrameIsDrawn) {
    client::MainLoop loop(recorder_, recorder_);
    client::ProcessValues().visible = false;
    clock_.AdvanceMs(60);
    loop.Pass();
    EXPECT_EQ(recorder_.calls, "isss");
}

TEST_F(MainLoopTest, MessagesComeFirstAndQuittingOnlyPumpsUntilTheQuit) {
    client::MainLoop loop(recorder_, recorder_);
    recorder_.messages = {
        {platform::WM_KEYDOWN, 'A', 0}, {platform::WM_CLOSE, 0, 0}, {platform::WM_CHAR, 'a', 0}};
    clock_.AdvanceMs(40);
    EXPECT_EQ(loop.Run(), 3);
    // Two messages before the quit flag, one after it, then the window goes
    // once and nothing steps or draws again.
    EXPECT_EQ(recorder_.calls, "mmqD");
}

// One simulated second of a static page, where each frame takes `renderMs`
// and sleeping passes the time: the loop draws no more frames than the display
// refreshes and sleeps in between, never makes a slow frame wait, and keeps
// its 50 steps a second throughout.
TEST_F(MainLoopTest, FramesKeepToTheDisplaysRefreshAndTheLoopRestsBetweenThem) {
    struct Case {
        std::int32_t limit;
        std::int64_t renderMs;
        std::size_t fewestFrames;
        std::size_t mostFrames;
        std::int64_t leastSleepMs;
    };
    const Case cases[] = {
        {60, 1, 59, 61, 900},  // 60 frames of 1 ms; the other 940 ms asleep
        {75, 2, 74, 76, 800},
        {60, 25, 40, 40, 0},    // slower than the refresh: no waiting at all
        {0, 1, 1000, 1000, 0},  // without a limit every pass draws
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " Hz, " << c.renderMs << " ms a frame");
        Recorder recorder;
        recorder.clock = &clock_;
        recorder.renderMs = c.renderMs;
        client::MainLoop loop(recorder, recorder);
        loop.SetFrameRateLimit(c.limit);
        const std::int64_t start = clock_.PerformanceCounter();
        while (clock_.PerformanceCounter() - start < platform::ManualClock::kFrequency) {
            ASSERT_TRUE(loop.Pass());
        }
        const auto frames =
            static_cast<std::size_t>(std::count(recorder.calls.begin(), recorder.calls.end(), 'F'));
        const auto steps = std::count(recorder.calls.begin(), recorder.calls.end(), 's');
        EXPECT_GE(frames, c.fewestFrames);
        EXPECT_LE(frames, c.mostFrames);
        EXPECT_GE(recorder.slept.count(), c.leastSleepMs);
        // The steps that fall due while the last frame is drawn run in the next pass.
        EXPECT_GE(steps, 50 - c.renderMs / 20 - 1);
        EXPECT_LE(steps, 51);
    }
}

}  // namespace
