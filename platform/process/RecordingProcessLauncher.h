#pragma once

#include <cstdint>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/process/ProcessLauncher.h"

namespace platform {

// A launcher for the tests of callers: it records every request and starts
// nothing. What the "started" programs do is set beforehand.
class RecordingProcessLauncher final : public ProcessLauncher {
public:
    struct Outcome {
        std::error_code spawnError;  // set: Spawn fails with it
        std::int32_t exitCode = 0;   // what Wait() reports
        bool runsForever = false;    // Wait() times out (an infinite wait fails instead of hanging)
    };

    // Applies to every later Spawn().
    void SetOutcome(const Outcome& outcome);

    [[nodiscard]] SpawnResult Spawn(const SpawnRequest& request) override;

    std::vector<SpawnRequest> requests() const;

private:
    mutable std::mutex mutex_;
    Outcome outcome_;
    std::vector<SpawnRequest> requests_;
    std::int32_t nextId_ = 1000;
};

}  // namespace platform
