// The fixed-step loop on a manual clock: steps after a stall, frames only
// while the window is visible, and the quitting mode.
#include <gtest/gtest.h>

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
    void Render() override { calls += "F"; }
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
    void Sleep(std::chrono::milliseconds) override {}

    std::string calls;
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

}  // namespace
