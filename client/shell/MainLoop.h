#pragma once

#include <chrono>
#include <cstdint>

#include "platform/window/WindowMessages.h"

namespace client {

// What the main loop drives: the application object's passes.
class LoopTarget {
public:
    virtual ~LoopTarget() = default;
    virtual bool QuitRequested() const = 0;
    virtual void UpdateInput() = 0;
    virtual void Tick() = 0;
    virtual void Render() = 0;
    // After every step and before every frame while the window is visible.
    virtual void UpdateCursorPosition() = 0;
};

// Where the main loop's messages come from and go.
class MessagePump {
public:
    virtual ~MessagePump() = default;
    // Takes the next waiting message; false when none waits.
    virtual bool Take(platform::WindowMessage& message) = 0;
    // Tries the accelerators (unless `quitting`), then the window procedure.
    virtual void Dispatch(const platform::WindowMessage& message, bool quitting) = 0;
    // Destroys the main window; its WM_DESTROY posts WM_QUIT.
    virtual void DestroyWindow() = 0;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// The fixed-step loop: each pass takes the waiting messages, runs one input
// pass, every fixed step (core::kStepMs) that is due (all of them after a stall) and one frame
// while the window is visible. Time is platform::clock()'s performance counter.
class MainLoop {
public:
    MainLoop(LoopTarget& target, MessagePump& pump);

    // Draws at most this many frames a second (0: as many as the passes
    // allow). Presentation that waits for the display's refresh keeps to it by
    // itself; where it cannot wait (a virtual display) the loop sleeps until
    // the next frame is due instead of drawing frames nobody sees.
    void SetFrameRateLimit(std::int32_t framesPerSecond);

    // Runs until WM_QUIT; its exit code.
    std::int32_t Run();
    // One pass; false once WM_QUIT arrived.
    bool Pass();
    std::int32_t ExitCode() const { return exitCode_; }
    std::int64_t StepLength() const { return stepLength_; }

private:
    LoopTarget& target_;
    MessagePump& pump_;
    // True when a frame may be drawn now; else rests until it may.
    bool FrameDue();

    std::int64_t stepLength_;
    std::int64_t lastStep_;
    std::int64_t frameLength_ = 0;  // counts; 0 without a limit
    std::int64_t nextFrame_ = 0;
    bool windowDestroyed_ = false;
    std::int32_t exitCode_ = 0;
};

}  // namespace client
