#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <thread>

#include "core/Stopwatch.h"

namespace core {

// MeasureCycleRate on a thread of its own, started on construction, so that
// the quarter second passes while the start-up does its other work. Without
// a wait step the thread naps through most of it and spins only at its end.
// Get() waits for the end of the measurement the first time it is asked; the
// thread is joined on destruction.
class CycleRateMeasurement {
public:
    explicit CycleRateMeasurement(ClockWaitStep wait = {});
    ~CycleRateMeasurement();
    CycleRateMeasurement(const CycleRateMeasurement&) = delete;
    CycleRateMeasurement& operator=(const CycleRateMeasurement&) = delete;

    // The measured rate; nothing without a performance counter.
    std::optional<std::uint64_t> Get() const;

private:
    std::shared_future<std::optional<std::uint64_t>> result_;
    std::thread thread_;
};

}  // namespace core
