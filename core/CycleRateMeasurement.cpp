#include "core/CycleRateMeasurement.h"

#include <utility>

namespace core {

CycleRateMeasurement::CycleRateMeasurement(ClockWaitStep wait) {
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
