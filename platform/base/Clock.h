#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace platform {

// The process's time sources. Everything that reads time goes through
// platform::clock(), so tests can install a ManualClock and step time exactly.
class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic high-resolution counter and its ticks per second.
    virtual std::int64_t PerformanceCounter() = 0;
    virtual std::int64_t PerformanceFrequency() = 0;
    // Processor cycle ticks, read by stopwatches; their rate is measured
    // against the performance counter, never assumed.
    virtual std::uint64_t CycleTicks() = 0;
    // Milliseconds since an arbitrary start, wrapping at 2^32.
    virtual std::uint32_t MilliTime() = 0;
    // Wall-clock time.
    virtual std::chrono::system_clock::time_point WallClock() = 0;
};

// The clock everything reads. Never null: the system clock unless a test installed another.
Clock& clock();

// Installs a clock for the lifetime of the guard (tests); restores the previous one after.
class ScopedClock {
public:
    explicit ScopedClock(Clock& replacement);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

// The real sources: CLOCK_MONOTONIC in nanoseconds, the time-stamp counter
// where the processor has one (else the monotonic clock), the system clock.
class SystemClock final : public Clock {
public:
    std::int64_t PerformanceCounter() override;
    std::int64_t PerformanceFrequency() override;
    std::uint64_t CycleTicks() override;
    std::uint32_t MilliTime() override;
    std::chrono::system_clock::time_point WallClock() override;
};

// A clock that moves only when told. The cycle ticks run at a fixed rate
// (cyclesPerSecond) derived from the same time base as the counter.
class ManualClock final : public Clock {
public:
    static constexpr std::int64_t kFrequency = 1'000'000'000;  // nanoseconds

    explicit ManualClock(std::uint64_t cyclesPerSecond = 2'000'000'000ULL,
                         std::chrono::system_clock::time_point wallStart = {});

    void Advance(std::chrono::nanoseconds step);
    void AdvanceMs(std::int64_t ms) { Advance(std::chrono::milliseconds(ms)); }
    // Sets the millisecond timer's current value (to test wrap-around).
    void SetMilliTime(std::uint32_t ms);

    std::uint64_t cyclesPerSecond() const { return cyclesPerSecond_; }

    std::int64_t PerformanceCounter() override;
    std::int64_t PerformanceFrequency() override { return kFrequency; }
    std::uint64_t CycleTicks() override;
    std::uint32_t MilliTime() override;
    std::chrono::system_clock::time_point WallClock() override;

private:
    std::mutex mutex_;
    std::int64_t nanos_ = 0;
    std::int64_t milliOffset_ = 0;
    std::uint64_t cyclesPerSecond_;
    std::chrono::system_clock::time_point wallStart_;
};

}  // namespace platform
