#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <future>

#include "core/CycleRateMeasurement.h"
#include "core/Stopwatch.h"
#include "platform/base/Clock.h"

namespace core {
namespace {

// Time moves only when the test says so; the time base is sampled explicitly.
class StopwatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetTicksPerSecond(2'000'000'000);
        SampleCurrentTick();
    }
    // One fixed step: the clock moves, then the per-step update samples it.
    void Step(std::int64_t ms) {
        clock.AdvanceMs(ms);
        SampleCurrentTick();
    }

    platform::ManualClock clock{2'000'000'000};
    platform::ScopedClock scope{clock};
};

TEST_F(StopwatchTest, ReadsTheSampleNotTheClock) {
    Stopwatch watch;
    watch.Start();
    clock.AdvanceMs(500);  // no sample taken: still the same instant
    EXPECT_EQ(watch.Seconds(), 0.0);
    SampleCurrentTick();
    EXPECT_DOUBLE_EQ(watch.Seconds(), 0.5);
}

TEST_F(StopwatchTest, StartOnARunningStopwatchKeepsItsStart) {
    Stopwatch watch;
    watch.Start();
    Step(100);
    watch.Start();
    Step(100);
    EXPECT_DOUBLE_EQ(watch.Seconds(), 0.2);
}

TEST_F(StopwatchTest, StopAndStartAddTheIntervals) {
    Stopwatch watch;
    watch.Start();
    Step(250);
    watch.Stop();
    watch.Stop();  // stopping twice adds nothing
    Step(1000);
    EXPECT_DOUBLE_EQ(watch.Seconds(), 0.25);
    watch.Start();
    Step(500);
    EXPECT_DOUBLE_EQ(watch.SecondsD(), 0.75);
    EXPECT_TRUE(watch.IsRunning());
}

TEST_F(StopwatchTest, ResetKeepsTheRunningFlag) {
    Stopwatch stopped;
    stopped.Start();
    Step(300);
    stopped.Stop();
    stopped.Reset();
    EXPECT_FALSE(stopped.IsRunning());
    Step(300);
    EXPECT_EQ(stopped.Seconds(), 0.0);
    stopped.Start();
    Step(40);
    EXPECT_DOUBLE_EQ(stopped.Seconds(), 0.04);

    Stopwatch running;
    running.Start();
    Step(300);
    running.Reset();
    EXPECT_TRUE(running.IsRunning());
    Step(60);
    EXPECT_DOUBLE_EQ(running.Seconds(), 0.06);
}

TEST_F(StopwatchTest, RestartRunsFromZero) {
    Stopwatch watch;
    watch.Start();
    Step(300);
    watch.Stop();
    watch.Restart();
    EXPECT_TRUE(watch.IsRunning());
    Step(20);
    EXPECT_DOUBLE_EQ(watch.Seconds(), 0.02);
}

TEST_F(StopwatchTest, SecondsAgainstTheRate) {
    Stopwatch watch;
    watch.Start();
    Step(250);  // 500,000,000 ticks at 2 GHz
    EXPECT_DOUBLE_EQ(watch.Seconds(), 0.25);
    SetTicksPerSecond(0);
    EXPECT_EQ(watch.Seconds(), 0.0);  // before calibration: no division by zero
}

TEST(CalibrateCpuClockTest, MeasuresAQuarterSecondOfTheCounter) {
    platform::ManualClock clock(3'000'000'000ULL);
    platform::ScopedClock scope(clock);
    clock.AdvanceMs(1000);
    int waits = 0;
    ASSERT_TRUE(CalibrateCpuClock([&] {
        ++waits;
        clock.AdvanceMs(1);
    }));
    // The counter passes its target on the 251st millisecond.
    EXPECT_EQ(waits, 251);
    EXPECT_EQ(TicksPerSecond(), 251ULL * 3'000'000 * 4);
    EXPECT_EQ(CurrentTick(), 1251ULL * 3'000'000);
}

TEST(CalibrateCpuClockTest, ARateMeasuredBeforeIsTakenWithoutWaiting) {
    platform::ManualClock clock(3'000'000'000ULL);
    platform::ScopedClock scope(clock);
    clock.AdvanceMs(1000);
    int waits = 0;
    const auto rate = MeasureCycleRate([&] {
        ++waits;
        clock.AdvanceMs(1);
    });
    ASSERT_TRUE(rate.has_value());
    EXPECT_EQ(*rate, 251ULL * 3'000'000 * 4);
    EXPECT_EQ(waits, 251);

    clock.AdvanceMs(10);
    CalibrateCpuClock(*rate);
    EXPECT_EQ(TicksPerSecond(), *rate);
    EXPECT_EQ(CurrentTick(), 1261ULL * 3'000'000);  // sampled now, not at the measurement's end
}

// A machine without a performance counter reports a frequency of zero.
class NoCounterClock final : public platform::Clock {
public:
    std::int64_t PerformanceCounter() override { return 0; }
    std::int64_t PerformanceFrequency() override { return 0; }
    std::uint64_t CycleTicks() override { return 77; }
    std::uint32_t MilliTime() override { return 0; }
    std::chrono::system_clock::time_point WallClock() override { return {}; }
};

TEST(CalibrateCpuClockTest, FailsWithoutAPerformanceCounter) {
    SetTicksPerSecond(123);
    NoCounterClock clock;
    platform::ScopedClock scope(clock);
    EXPECT_FALSE(CalibrateCpuClock());
    EXPECT_FALSE(MeasureCycleRate().has_value());
    EXPECT_EQ(TicksPerSecond(), 123u);
}

TEST(CycleRateMeasurementTest, AFigureAskedForBeforeTheQuarterSecondEndsWaitsForIt) {
    platform::ManualClock clock(3'000'000'000ULL);
    platform::ScopedClock scope(clock);
    clock.AdvanceMs(1000);
    std::promise<void> asked;
    const std::shared_future<void> askedSoon = asked.get_future().share();
    std::atomic<int> waits{0};
    const CycleRateMeasurement measurement([&] {
        // The measurement cannot end before the figure is asked for.
        if (waits == 0) {
            askedSoon.wait();
        }
        ++waits;
        clock.AdvanceMs(1);
    });
    asked.set_value();
    const std::optional<std::uint64_t> rate = measurement.Get();
    EXPECT_EQ(waits.load(), 251);
    ASSERT_TRUE(rate.has_value());
    EXPECT_EQ(*rate, 251ULL * 3'000'000 * 4);
    EXPECT_EQ(measurement.Get(), rate);  // asked again: the same figure, no second measurement
    EXPECT_EQ(waits.load(), 251);
}

TEST(CycleRateMeasurementTest, NoFigureWithoutAPerformanceCounter) {
    NoCounterClock clock;
    platform::ScopedClock scope(clock);
    const CycleRateMeasurement measurement;
    EXPECT_FALSE(measurement.Get().has_value());
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST(CycleRateMeasurementTest, TheRealClockIsMeasuredWithoutSpinningThroughTheQuarterSecond) {
    const double before = ProcessCpuSeconds();
    const std::optional<std::uint64_t> rate = CycleRateMeasurement().Get();
    ASSERT_TRUE(rate.has_value());
    EXPECT_GT(*rate, 1'000'000u);
    EXPECT_LT(*rate, 100'000'000'000u);
    // Spinning would cost the whole quarter second of processor time.
    EXPECT_LT(ProcessCpuSeconds() - before, 0.15);  // the spun tail is a twentieth of a second
}

TEST(CalibrateCpuClockTest, RealClockGivesAPlausibleRate) {
    ASSERT_TRUE(CalibrateCpuClock());
    // Any machine this runs on counts more than 1 MHz and less than 100 GHz.
    EXPECT_GT(TicksPerSecond(), 1'000'000u);
    EXPECT_LT(TicksPerSecond(), 100'000'000'000u);
}

}  // namespace
}  // namespace core
