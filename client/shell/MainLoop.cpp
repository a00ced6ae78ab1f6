/*
 * Interleaves window messages, fixed steps and frames. A Pass handles one waiting message, or
 * winds down after a quit request, or does input, due steps and perhaps a frame. Because a message
 * ends its pass, steps and frames run only when none is waiting. Run repeats Pass until WM_QUIT
 * supplies the exit code.
 */
#include "client/shell/MainLoop.h"

#include "client/shell/ClientProcess.h"
#include "core/StepRate.h"
#include "platform/base/Clock.h"

namespace client {

MainLoop::MainLoop(LoopTarget& target, MessagePump& pump)
    : target_(target),
      pump_(pump),
      stepLength_(platform::clock().PerformanceFrequency() * core::kStepMs / 1000),
      lastStep_(platform::clock().PerformanceCounter()) {}

// With 10,000,000 counts a second, a limit of 60 gives 166,666 counts a frame. The first frame is
// due at once.
void MainLoop::SetFrameRateLimit(std::int32_t framesPerSecond) {
    frameLength_ = framesPerSecond > 0 ? platform::clock().PerformanceFrequency() / framesPerSecond : 0;
    nextFrame_ = platform::clock().PerformanceCounter();
}

bool MainLoop::FrameDue() {
    if (frameLength_ <= 0) {
        return true;
    }
    const std::int64_t now = platform::clock().PerformanceCounter();
    if (now < nextFrame_) {
        const std::int64_t frequency = platform::clock().PerformanceFrequency();
        // Rounds up, so a wait of even one count sleeps 1 ms instead of spinning with 0.
        const std::int64_t ms = ((nextFrame_ - now) * 1000 + frequency - 1) / frequency;
        pump_.Sleep(std::chrono::milliseconds(ms));
        return false;
    }
    // Keeps the cadence after a slightly late frame; after a stall it starts again from now.
    nextFrame_ += frameLength_;
    if (nextFrame_ <= now) {
        nextFrame_ = now + frameLength_;
    }
    return true;
}

std::int32_t MainLoop::Run() {
    while (Pass()) {
    }
    return exitCode_;
}

bool MainLoop::Pass() {
    platform::WindowMessage message;
    if (pump_.Take(message)) {
        if (message.message == platform::WM_QUIT) {
            exitCode_ = static_cast<std::int32_t>(message.wParam);
            return false;
        }
        pump_.Dispatch(message, target_.QuitRequested());
        return true;
    }
    // The window is destroyed once; later passes only idle until its WM_QUIT comes through Take.
    if (target_.QuitRequested()) {
        if (!windowDestroyed_) {
            windowDestroyed_ = true;
            pump_.DestroyWindow();
        } else {
            pump_.Sleep(std::chrono::milliseconds(1));
        }
        return true;
    }
    pump_.Sleep(std::chrono::milliseconds(0));
    target_.UpdateInput();
    const bool visible = ProcessValues().visible;
    // Advancing by whole steps keeps the remainder: after 2.5 step lengths, two steps run and half
    // a step carries over.
    while (platform::clock().PerformanceCounter() - lastStep_ >= stepLength_) {
        target_.Tick();
        if (visible) {
            target_.UpdateCursorPosition();
        }
        lastStep_ += stepLength_;
    }
    if (ProcessValues().visible) {
        if (ProcessValues().cpuFriendly) {
            pump_.Sleep(std::chrono::milliseconds(2));
        }
        if (!FrameDue()) {
            return true;  // the messages and steps come first once it has rested
        }
        target_.UpdateCursorPosition();
        target_.Render();
    } else {
        pump_.Sleep(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace client
