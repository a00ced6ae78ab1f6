#include "core/CycleRateMeasurement.h"

#include <chrono>
#include <utility>

#include "platform/base/Clock.h"

namespace core {
namespace {

// The cycle counter runs on while the thread sleeps, so the thread rests in
// millisecond naps and spins only through the last twentieth of a second:
// the quarter second does not take a processor from the start-up's own work.
// NOTE: the figure is four times the cycles counted, so the measurement must
// end right at the quarter second; the spun tail leaves room for a nap that
// wakes late on a busy machine.
ClockWaitStep RestingWait() {
    platform::Clock& clock = platform::clock();
    const std::int64_t frequency = clock.PerformanceFrequency();
    const std::int64_t restUntil = clock.PerformanceCounter() + frequency / 4 - frequency / 20;
    return [&clock, restUntil] {
        if (clock.PerformanceCounter() < restUntil) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
}

}  // namespace

CycleRateMeasurement::CycleRateMeasurement(ClockWaitStep wait) {
    if (!wait) {
        wait = RestingWait();
    }
    std::promise<std::optional<std::uint64_t>> promise;
    result_ = promise.get_future().share();
    thread_ = std::thread([promise = std::move(promise), wait = std::move(wait)]() mutable {
        promise.set_value(MeasureCycleRate(wait));
    });
}

CycleRateMeasurement::~CycleRateMeasurement() {
    thread_.join();
}

std::optional<std::uint64_t> CycleRateMeasurement::Get() const {
    return result_.get();
}

}  // namespace core
