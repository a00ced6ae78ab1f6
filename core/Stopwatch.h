#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace core {

// The process-wide time base: the latest cycle-counter sample and the
// measured cycle rate. Stopwatches read only the sample, so every stopwatch
// read between two samples sees the same instant and costs no system call.

// Stores platform::clock().CycleTicks() as the current tick. The display's
// per-step update, the start of every frame and the few components that need
// a fresh instant call it.
void SampleCurrentTick();
std::uint64_t CurrentTick();
std::uint64_t TicksPerSecond();
// Sets the rate directly (tests and tools that know it); CalibrateCpuClock
// is the normal way.
void SetTicksPerSecond(std::uint64_t ticksPerSecond);

// Called between reads of the performance counter while a measurement waits
// for a quarter of a second to pass. Empty: spin. A test's clock does not
// move by itself, so its wait step advances the clock.
using ClockWaitStep = std::function<void()>;

// Cycles counted while a quarter second of the performance counter passed
// (the counter read just past its target), with the cycle counter read
// before and after; nothing when the performance counter is unavailable.
struct QuarterSecondSample {
    std::uint64_t startTick = 0;
    std::uint64_t endTick = 0;
};
std::optional<QuarterSecondSample> MeasureQuarterSecond(const ClockWaitStep& wait = {});

// Four times the cycles of a quarter second; nothing without a performance
// counter. The start-up measures this once and hands it on, so the run
// spends one quarter second busy-waiting, not one per reader.
std::optional<std::uint64_t> MeasureCycleRate(const ClockWaitStep& wait = {});

// Measures the cycle rate once (the display start-up calls it): the current
// tick becomes the sample at the end and the rate four times the quarter
// second's cycles. False when the performance counter is unavailable.
bool CalibrateCpuClock(const ClockWaitStep& wait = {});
// The same with a rate measured before: the current tick is sampled now.
void CalibrateCpuClock(std::uint64_t cyclesPerSecond);

// Elapsed time on the time base: start tick, accumulated ticks, running flag.
class Stopwatch {
public:
    // Starts a stopped stopwatch from the current tick; a running one keeps its start.
    void Start();
    // Adds the running interval to the accumulated ticks; nothing when stopped.
    void Stop();
    // Back to zero from the current tick; a running one keeps running, a stopped one stays stopped.
    void Reset();
    // Back to zero from the current tick, and running.
    void Restart();

    bool IsRunning() const { return running_; }
    // Elapsed seconds; 0 before the time base is calibrated (a rate of 0 would divide by zero).
    double Seconds() const;
    double SecondsD() const { return Seconds(); }

private:
    std::uint64_t startTick_ = 0;
    std::uint64_t accumulatedTicks_ = 0;
    bool running_ = false;
};

}  // namespace core
