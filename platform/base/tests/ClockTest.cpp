/*
 * Checks a hand-stepped clock against worked-out readings, the swapping of the process-wide clock,
 * and the real clock's ordering. The manual clock keeps one moment from which counter, millisecond
 * timer, cycle ticks and wall time are all read, so exact values can be expected after each step.
 * The real clock moves between two readings, so it is held to bounds instead.
 */
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(ClockTest, ManualClockMovesOnlyWhenStepped) {
    ManualClock manual(3'000'000'000ULL, std::chrono::system_clock::time_point(100s));
    EXPECT_EQ(manual.PerformanceCounter(), 0);
    EXPECT_EQ(manual.PerformanceCounter(), 0);
    manual.Advance(1500us);
    EXPECT_EQ(manual.PerformanceCounter(), 1'500'000);
    EXPECT_EQ(manual.PerformanceFrequency(), 1'000'000'000);
    // 1.5 ms is cut to 1, not rounded; after 20 ms more the total of 21.5 ms reads 21.
    EXPECT_EQ(manual.MilliTime(), 1U);
    // 1,500,000 ns at the 3 GHz given to the constructor makes 4,500,000 ticks.
    EXPECT_EQ(manual.CycleTicks(), 4'500'000U);
    EXPECT_EQ(manual.WallClock(), std::chrono::system_clock::time_point(100s) + 1500us);
    manual.AdvanceMs(20);
    EXPECT_EQ(manual.MilliTime(), 21U);
}

TEST(ClockTest, CycleTicksDoNotOverflowOnLongRuns) {
    ManualClock manual(4'000'000'000ULL);
    manual.Advance(std::chrono::hours(48));
    // 172800 s at 4 GHz: the nanosecond product would overflow 64 bits.
    EXPECT_EQ(manual.CycleTicks(), 172'800ULL * 4'000'000'000ULL);
}

TEST(ClockTest, MilliTimeWrapsAt32Bits) {
    ManualClock manual;
    manual.AdvanceMs(5);
    // This is 16 below the wrap, so 32 ms more land on 16, which is 0x10.
    manual.SetMilliTime(0xFFFFFFF0U);
    EXPECT_EQ(manual.MilliTime(), 0xFFFFFFF0U);
    std::uint32_t before = manual.MilliTime();
    manual.AdvanceMs(32);
    EXPECT_EQ(manual.MilliTime(), 0x10U);
    // Elapsed time taken the 32-bit way stays right across the wrap.
    EXPECT_EQ(manual.MilliTime() - before, 32U);
}

TEST(ClockTest, ScopedClockInstallsAndRestoresInOrder) {
    Clock* original = &clock();
    ManualClock outer;
    ManualClock inner;
    {
        ScopedClock useOuter(outer);
        EXPECT_EQ(&clock(), &outer);
        {
            ScopedClock useInner(inner);
            EXPECT_EQ(&clock(), &inner);
            inner.AdvanceMs(7);
            EXPECT_EQ(clock().MilliTime(), 7U);
        }
        EXPECT_EQ(&clock(), &outer);
        // The 7 ms went to the inner clock alone; each manual clock keeps its own time.
        EXPECT_EQ(clock().MilliTime(), 0U);
    }
    EXPECT_EQ(&clock(), original);
}

TEST(ClockTest, SystemClockIsMonotonicAndConsistent) {
    SystemClock system;
    EXPECT_EQ(system.PerformanceFrequency(), 1'000'000'000);
    std::int64_t lastCounter = system.PerformanceCounter();
    std::uint64_t lastCycles = system.CycleTicks();
    for (int i = 0; i < 10000; ++i) {
        std::int64_t counter = system.PerformanceCounter();
        std::uint64_t cycles = system.CycleTicks();
        ASSERT_GE(counter, lastCounter);
        ASSERT_GE(cycles, lastCycles);
        lastCounter = counter;
        lastCycles = cycles;
    }
    // The millisecond timer is the counter in milliseconds, cut to 32 bits.
    std::uint32_t fromCounter = static_cast<std::uint32_t>(system.PerformanceCounter() / 1'000'000);
    std::uint32_t milli = system.MilliTime();
    // The counter is read first, so the timer may already be one millisecond further. A timer
    // behind the counter would make the unsigned difference huge and fail too.
    EXPECT_LE(milli - fromCounter, 1U);
}

}  // namespace
}  // namespace platform
