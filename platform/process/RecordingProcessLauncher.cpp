/*
 * Stands in for real process starting: each request is stored, and the configured outcome decides
 * whether the caller gets an error, an empty success or a simulated process. A simulated process
 * copies the outcome when it is made, so a later SetOutcome() affects only later spawns. The
 * launcher's mutex guards the outcome, the request list and the id counter, but not the processes
 * handed out.
 */
#include "platform/process/RecordingProcessLauncher.h"

#include <signal.h>

namespace platform {
namespace {

class RecordedProcess final : public Process {
public:
    RecordedProcess(std::int32_t id, const RecordingProcessLauncher::Outcome& outcome)
        : id_(id), running_(outcome.runsForever), exitCode_(outcome.exitCode) {}

    std::int32_t id() const override { return id_; }
    std::int32_t exitCode() const override { return exitCode_; }
    std::int32_t signal() const override { return signal_; }

    WaitResult Wait(std::uint32_t timeoutMs) override {
        if (!running_) {
            return WaitResult::Exited;
        }
        return timeoutMs == kInfinite ? WaitResult::Failed : WaitResult::TimedOut;
    }

    // Nothing ever wakes it early.
    WaitResult WaitOrWake(std::uint32_t timeoutMs, int) override { return Wait(timeoutMs); }

    bool IsRunning() override { return running_; }

    bool Kill() override { return SendSignal(SIGKILL); }

    // Every signal ends a recorded program.
    bool SendSignal(int number) override {
        // As with a real program that has been waited for, a signal after the end is refused and
        // the first result stays.
        if (!running_) {
            return false;
        }
        running_ = false;
        signal_ = number;
        exitCode_ = 128 + number;
        return true;
    }

private:
    std::int32_t id_;
    bool running_;
    std::int32_t exitCode_;
    std::int32_t signal_ = 0;
};

}  // namespace

void RecordingProcessLauncher::SetOutcome(const Outcome& outcome) {
    std::lock_guard lock(mutex_);
    outcome_ = outcome;
}

SpawnResult RecordingProcessLauncher::Spawn(const SpawnRequest& request) {
    std::lock_guard lock(mutex_);
    // Stored before the outcome is looked at, so requests that are made to fail are recorded too.
    requests_.push_back(request);
    if (outcome_.spawnError) {
        return {nullptr, outcome_.spawnError};
    }
    if (request.mode == SpawnMode::Detached) {
        return {nullptr, {}};
    }
    // Only attached, successful starts use up an id, so the first gets 1000 and the next 1001.
    return {std::make_unique<RecordedProcess>(nextId_++, outcome_), {}};
}

std::vector<SpawnRequest> RecordingProcessLauncher::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace platform
