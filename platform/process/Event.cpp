/*
 * Lets threads signal one another through flags guarded by one process-wide mutex. Waiters sleep
 * on a single shared condition and look at their own events again after each wake-up, which is how
 * one wait can cover several events.
 */
#include "platform/process/Event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/process/Process.h"

namespace platform {
namespace {

// One lock and one condition for all events: WaitAny must see a Set() of any
// of its events, and the events of this program are few and quiet.
struct Signals {
    std::mutex mutex;
    std::condition_variable changed;
};

// Created on first use, which the language makes thread-safe, so events may be used before main
// starts.
Signals& TheSignals() {
    static Signals signals;
    return signals;
}

}  // namespace

Event::Event(ResetMode mode, bool initiallySet) : mode_(mode), set_(initiallySet) {}

void Event::Set() {
    Signals& signals = TheSignals();
    {
        std::lock_guard lock(signals.mutex);
        set_ = true;
    }
    // Wakes all waiters because they may be waiting for different events; a single wake-up could
    // go to a thread whose events are still unset and be lost.
    signals.changed.notify_all();
}

void Event::Reset() {
    std::lock_guard lock(TheSignals().mutex);
    set_ = false;
}

bool Event::IsSet() const {
    std::lock_guard lock(TheSignals().mutex);
    return set_;
}

bool Event::Wait(std::uint32_t timeoutMs) {
    Event* self = this;
    return WaitAny(std::span<Event* const>(&self, 1), timeoutMs) == 0;
}

int Event::WaitAny(std::span<Event* const> events, std::uint32_t timeoutMs) {
    // With no events nothing could ever end the wait, so this returns at once even for kInfinite.
    if (events.empty()) {
        return -1;
    }
    Signals& signals = TheSignals();
    std::unique_lock lock(signals.mutex);
    int found = -1;
    auto ready = [&] {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i]->set_) {
                found = static_cast<int>(i);
                return true;
            }
        }
        return false;
    };
    bool signalled = true;
    if (timeoutMs == kInfinite) {
        signals.changed.wait(lock, ready);
    } else {
        // The predicate is tested before sleeping and again at the deadline, so a time-out of 0
        // simply polls, and a true result means that found is set.
        signalled = signals.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    if (!signalled) {
        return -1;
    }
    // Still under the lock taken for the test, so no second waiter can see the same Set().
    if (events[static_cast<std::size_t>(found)]->mode_ == ResetMode::Auto) {
        events[static_cast<std::size_t>(found)]->set_ = false;
    }
    return found;
}

}  // namespace platform
