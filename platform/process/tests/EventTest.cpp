/*
 * Checks both reset modes of Event, waiting alone, across threads and on several events at once. A
 * manual event stays set until Reset, while an automatic one is consumed by the wait it ends.
 * Wait(0) serves throughout as a poll that doesn't block, though on an automatic event a
 * successful poll also clears it.
 */
#include "platform/process/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/process/Process.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(EventTest, ManualEventStaysSetUntilReset) {
    Event event(Event::ResetMode::Manual);
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.IsSet());
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, AutoEventLetsOneWaitThroughPerSet) {
    // The second argument creates the event already set, so the first wait passes without a Set.
    Event event(Event::ResetMode::Auto, true);
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    event.Set();  // not counted: still one
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(EventTest, WaitEndsAfterItsTimeOut) {
    Event event(Event::ResetMode::Manual);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.Wait(30));
    // Only the lower bound is checked, since a busy machine may delay the return by any amount.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(EventTest, SetFromAnotherThreadWakesTheWaiter) {
    Event event(Event::ResetMode::Manual);
    std::thread setter([&] {
        std::this_thread::sleep_for(20ms);
        event.Set();
    });
    EXPECT_TRUE(event.Wait(kInfinite));
    setter.join();
}

TEST(EventTest, AutoEventWakesOneOfTwoWaiters) {
    Event event(Event::ResetMode::Auto);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
        waiters.emplace_back([&] {
            if (event.Wait(kInfinite)) {
                ++woken;
            }
        });
    }
    // It doesn't matter whether a waiter is already blocked: the event stays set until one of them
    // takes it.
    event.Set();
    for (int i = 0; i < 500 && woken == 0; ++i) {
        std::this_thread::sleep_for(1ms);
    }
    // The loop above ends with the first wake; this pause gives a second, unwanted one time to
    // show up.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(woken, 1);
    // The other thread still waits without limit, so the join below would hang without this second
    // Set.
    event.Set();
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(woken, 2);
    EXPECT_FALSE(event.IsSet());
}

TEST(EventTest, WaitAnyTakesTheFirstSetEvent) {
    // As the external-application thread waits: exit or start.
    Event exit(Event::ResetMode::Auto);
    Event start(Event::ResetMode::Auto);
    Event ready(Event::ResetMode::Manual);
    // The position in the list decides, not the order of the Set calls: start is set first below,
    // yet exit at index 0 wins.
    Event* const both[] = {&exit, &start};
    Event* const withManual[] = {&ready, &exit};

    EXPECT_EQ(Event::WaitAny(both, 10), -1);
    start.Set();
    exit.Set();
    EXPECT_EQ(Event::WaitAny(both, kInfinite), 0);
    EXPECT_TRUE(start.IsSet());  // only the event that ended the wait is consumed
    EXPECT_EQ(Event::WaitAny(both, kInfinite), 1);
    EXPECT_EQ(Event::WaitAny(both, 0), -1);

    ready.Set();
    // Asked twice because a manual event isn't consumed by the wait it ends.
    EXPECT_EQ(Event::WaitAny(withManual, 0), 0);
    EXPECT_EQ(Event::WaitAny(withManual, 0), 0);
    // With nothing to wait for, the call returns at once even with an infinite limit.
    EXPECT_EQ(Event::WaitAny({}, kInfinite), -1);

    std::thread setter([&] {
        std::this_thread::sleep_for(20ms);
        start.Set();
    });
    EXPECT_EQ(Event::WaitAny(both, kInfinite), 1);
    setter.join();
}

}  // namespace
}  // namespace platform
