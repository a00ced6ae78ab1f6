/*
 * Measures elapsed time in processor ticks against one shared sample instead of the live counter.
 * SampleCurrentTick renews the sample and the stopwatches read it, so for them time moves only
 * from sample to sample: a start and a stop with no new sample between them add nothing. Seconds
 * also needs the tick rate, which either form of CalibrateCpuClock sets.
 */
#include "core/Stopwatch.h"

#include <atomic>

#include "platform/base/Clock.h"

namespace core {
namespace {

// Written on the main thread; atomics (relaxed) only so a stray read from
// another thread is not a data race. A load is as cheap as a plain read.
std::atomic<std::uint64_t> currentTick{0};
// Zero means not calibrated yet; Seconds then answers 0.0 instead of dividing by it.
std::atomic<std::uint64_t> ticksPerSecond{0};

}  // namespace

void SampleCurrentTick() {
    currentTick.store(platform::clock().CycleTicks(), std::memory_order_relaxed);
}

std::uint64_t CurrentTick() {
    return currentTick.load(std::memory_order_relaxed);
}

std::uint64_t TicksPerSecond() {
    return ticksPerSecond.load(std::memory_order_relaxed);
}

void SetTicksPerSecond(std::uint64_t rate) {
    ticksPerSecond.store(rate, std::memory_order_relaxed);
}

std::optional<QuarterSecondSample> MeasureQuarterSecond(const ClockWaitStep& wait) {
    platform::Clock& clock = platform::clock();
    QuarterSecondSample sample;
    sample.startTick = clock.CycleTicks();
    std::int64_t frequency = clock.PerformanceFrequency();
    if (frequency <= 0) {
        return std::nullopt;
    }
    // With a frequency of 10000000 the target lies 2500000 counts ahead. The loop ends at the
    // first reading past it, and without a wait step it spins.
    std::int64_t target = clock.PerformanceCounter() + frequency / 4;
    while (clock.PerformanceCounter() <= target) {
        if (wait) {
            wait();
        }
    }
    sample.endTick = clock.CycleTicks();
    return sample;
}

std::optional<std::uint64_t> MeasureCycleRate(const ClockWaitStep& wait) {
    const auto sample = MeasureQuarterSecond(wait);
    if (!sample) {
        return std::nullopt;
    }
    // Scales the quarter to a full second: 750000000 ticks become 3000000000.
    return (sample->endTick - sample->startTick) * 4;
}

void CalibrateCpuClock(std::uint64_t cyclesPerSecond) {
    SampleCurrentTick();
    SetTicksPerSecond(cyclesPerSecond);
}

bool CalibrateCpuClock(const ClockWaitStep& wait) {
    auto sample = MeasureQuarterSecond(wait);
    if (!sample) {
        return false;
    }
    // The end of the measurement serves as the new sample, so stopwatches go on from there.
    currentTick.store(sample->endTick, std::memory_order_relaxed);
    SetTicksPerSecond((sample->endTick - sample->startTick) * 4);
    return true;
}

void Stopwatch::Start() {
    // A second start must not move startTick_, or the time since the first would be lost.
    if (running_) {
        return;
    }
    startTick_ = CurrentTick();
    running_ = true;
}

void Stopwatch::Stop() {
    if (!running_) {
        return;
    }
    accumulatedTicks_ += CurrentTick() - startTick_;
    running_ = false;
}

void Stopwatch::Reset() {
    // running_ is left alone: a running watch counts on from the current sample, a stopped one
    // stays at zero.
    startTick_ = CurrentTick();
    accumulatedTicks_ = 0;
}

void Stopwatch::Restart() {
    Reset();
    running_ = true;
}

double Stopwatch::Seconds() const {
    std::uint64_t rate = TicksPerSecond();
    if (rate == 0) {
        return 0.0;
    }
    // Adds the stretch still running without ending it, so reading the time does not disturb the
    // watch.
    std::uint64_t ticks = accumulatedTicks_ + (running_ ? CurrentTick() - startTick_ : 0);
    // Signed, as the counts were designed; extended precision keeps all 64 bits.
    long double seconds = static_cast<long double>(static_cast<std::int64_t>(ticks)) /
                          static_cast<long double>(static_cast<std::int64_t>(rate));
    return static_cast<double>(seconds);
}

}  // namespace core
