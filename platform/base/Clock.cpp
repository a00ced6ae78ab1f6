/*
 * Keeps one process-wide pointer to the active clock and supplies the two kinds of clock it can
 * point at. clock() loads the pointer; a ScopedClock swaps it on construction and puts the old one
 * back on destruction, so nested guards must end in reverse order. The system clock takes its
 * counter and milliseconds from one monotonic nanosecond reading. The manual clock works out its
 * changing readings from a single nanosecond count, guarded by a mutex.
 */
#include "platform/base/Clock.h"

#include <time.h>

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform {
namespace {

SystemClock& systemClock() {
    static SystemClock instance;
    return instance;
}

std::atomic<Clock*>& current() {
    static std::atomic<Clock*> instance{&systemClock()};
    return instance;
}

std::int64_t monotonicNanos() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

Clock& clock() {
    return *current().load(std::memory_order_acquire);
}

// Only the address is kept, so the replacement must outlive the guard.
ScopedClock::ScopedClock(Clock& replacement)
    : previous_(current().exchange(&replacement, std::memory_order_acq_rel)) {}

ScopedClock::~ScopedClock() {
    current().store(previous_, std::memory_order_release);
}

std::int64_t SystemClock::PerformanceCounter() {
    return monotonicNanos();
}

std::int64_t SystemClock::PerformanceFrequency() {
    return 1'000'000'000;
}

std::uint64_t SystemClock::CycleTicks() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(monotonicNanos());
#endif
}

std::uint32_t SystemClock::MilliTime() {
    // The cast keeps the low 32 bits, which gives the wrap at 2^32, after about 49.7 days.
    return static_cast<std::uint32_t>(monotonicNanos() / 1'000'000);
}

std::chrono::system_clock::time_point SystemClock::WallClock() {
    return std::chrono::system_clock::now();
}

ManualClock::ManualClock(std::uint64_t cyclesPerSecond, std::chrono::system_clock::time_point wallStart)
    : cyclesPerSecond_(cyclesPerSecond), wallStart_(wallStart) {}

void ManualClock::Advance(std::chrono::nanoseconds step) {
    std::lock_guard lock(mutex_);
    nanos_ += step.count();
}

void ManualClock::SetMilliTime(std::uint32_t ms) {
    std::lock_guard lock(mutex_);
    // Stores a difference, so the timer still moves with later steps: at 5000 ms elapsed, setting
    // 4294967295 stores 4294962295, and one more millisecond reads 0.
    milliOffset_ = static_cast<std::int64_t>(ms) - nanos_ / 1'000'000;
}

std::int64_t ManualClock::PerformanceCounter() {
    std::lock_guard lock(mutex_);
    return nanos_;
}

std::uint64_t ManualClock::CycleTicks() {
    std::lock_guard lock(mutex_);
    // 128-bit product: nanoseconds times a rate in the gigahertz overflows 64 bits.
    unsigned __int128 ticks = static_cast<unsigned __int128>(nanos_) * cyclesPerSecond_ / 1'000'000'000U;
    // For example, 1500 ns at 2,000,000,000 cycles per second gives 3000 ticks.
    return static_cast<std::uint64_t>(ticks);
}

std::uint32_t ManualClock::MilliTime() {
    std::lock_guard lock(mutex_);
    return static_cast<std::uint32_t>(nanos_ / 1'000'000 + milliOffset_);
}

std::chrono::system_clock::time_point ManualClock::WallClock() {
    std::lock_guard lock(mutex_);
    return wallStart_ +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(nanos_));
}

}  // namespace platform
