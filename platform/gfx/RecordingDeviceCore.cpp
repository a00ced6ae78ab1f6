/*
 * Keeps the state a recording device shares with its objects and runs the simulated device-loss
 * cycle. Lose puts the guard into the Lost condition and marks the live default-pool objects;
 * PollCooperativeLevel then counts the lost polls down and moves the guard to NotReset, while
 * Resettable reads the same two values. A loss can also be stored by ScheduleLoss and collected
 * once through TakeScheduledLoss. Refuse only logs a message and yields an error code, so callers
 * pass its result on to Record to get the call itself into the log.
 */
#include "platform/gfx/RecordingDeviceCore.h"

#include <algorithm>

#include "platform/gfx/D3DValidation.h"
#include "platform/gfx/RecordingObjects.h"

namespace platform {

// The header declares backend_ before guard_, so backend_ is already set when guard_ takes its
// logger from it; the parameter has been moved from by then.
RecordingDeviceCore::RecordingDeviceCore(std::shared_ptr<RecordingCore> backend, std::uint32_t adapter,
                                         D3DDEVTYPE deviceType, std::uint32_t behaviorFlags)
    : backend_(std::move(backend)),
      adapter_(adapter),
      deviceType_(deviceType),
      behaviorFlags_(behaviorFlags),
      guard_(backend_->logger(), (behaviorFlags & D3DCREATE_MULTITHREADED) != 0) {}

const RecordingAdapter& RecordingDeviceCore::adapter() const {
    static const RecordingAdapter kFallback;
    const RecordingAdapter* adapter = backend_->Adapter(adapter_);
    return adapter != nullptr ? *adapter : kFallback;
}

HRESULT RecordingDeviceCore::Record(HRESULT result, CallArgs args) {
    backend_->log().Append(result, std::move(args));
    return result;
}

HRESULT RecordingDeviceCore::Refuse(std::uint32_t code, std::uint32_t context,
                                    const std::string& message) const {
    logger().Log(code, context, message);
    return D3DERR_INVALIDCALL;
}

void RecordingDeviceCore::RegisterDefaultPool(const std::shared_ptr<RecordingObjectState>& object) {
    // The list holds weak pointers, so dropping the expired ones here keeps it from growing with
    // each object ever made.
    std::erase_if(defaultPool_, [](const auto& weak) { return weak.expired(); });
    defaultPool_.push_back(object);
}

std::size_t RecordingDeviceCore::LiveDefaultPoolObjects() {
    std::erase_if(defaultPool_, [](const auto& weak) { return weak.expired(); });
    return defaultPool_.size();
}

void RecordingDeviceCore::Lose(int lostPolls) {
    guard_.SetCondition(DeviceCondition::Lost);
    lostPolls_ = std::max(lostPolls, 0);
    lossScheduled_ = false;
    for (const auto& weak : defaultPool_) {
        if (auto object = weak.lock()) {
            object->MarkLost();
        }
    }
}

void RecordingDeviceCore::ScheduleLoss(int lostPolls) {
    lossScheduled_ = true;
    scheduledPolls_ = lostPolls;
}

bool RecordingDeviceCore::TakeScheduledLoss(int& lostPolls) {
    if (!lossScheduled_) {
        return false;
    }
    lossScheduled_ = false;
    lostPolls = scheduledPolls_;
    return true;
}

bool RecordingDeviceCore::Resettable() const {
    return guard_.condition() != DeviceCondition::Lost || lostPolls_ == 0;
}

HRESULT RecordingDeviceCore::PollCooperativeLevel() {
    switch (guard_.condition()) {
        case DeviceCondition::Operational:
            return D3D_OK;
        case DeviceCondition::Lost:
            // After Lose(2), two polls answer D3DERR_DEVICELOST and the third moves the guard to
            // NotReset.
            if (lostPolls_ > 0) {
                --lostPolls_;
                return D3DERR_DEVICELOST;
            }
            guard_.SetCondition(DeviceCondition::NotReset);
            return D3DERR_DEVICENOTRESET;
        case DeviceCondition::NotReset:
            return D3DERR_DEVICENOTRESET;
    }
    return D3DERR_DEVICENOTRESET;
}

}  // namespace platform
