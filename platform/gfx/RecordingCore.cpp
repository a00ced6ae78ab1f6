/*
 * Looks up adapters, picks the injected failure for a call and tracks devices. One mutex guards
 * the fault and device lists; adapter lookup does not take it. Devices are held weakly, so being
 * listed keeps none alive.
 */
#include "platform/gfx/RecordingCore.h"

#include <algorithm>
#include <atomic>

namespace platform {

// The pointer goes stale if the adapter list is resized.
const RecordingAdapter* RecordingCore::Adapter(std::uint32_t adapter) const {
    return adapter < config_.adapters.size() ? &config_.adapters[adapter] : nullptr;
}

void RecordingCore::AddFault(RecordingFault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void RecordingCore::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

HRESULT RecordingCore::TakeFault(const CallArgs& args) {
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        RecordingFault& fault = *it;
        // The predicate runs under the mutex, so it must not call back into the fault or device
        // methods.
        if (fault.kind != args.index() || (fault.when && !fault.when(args))) {
            continue;
        }
        // With skip 2 and times 1, two matching calls pass on to later faults, and the third fails
        // and removes this one.
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        // Copied first because erase destroys the fault.
        const HRESULT result = fault.result;
        if (fault.times != RecordingFault::kAlways && --fault.times <= 0) {
            faults_.erase(it);
        }
        return result;
    }
    return D3D_OK;
}

void RecordingCore::AddDevice(const std::shared_ptr<RecordingDeviceCore>& device) {
    std::lock_guard lock(mutex_);
    std::erase_if(devices_, [](const auto& weak) { return weak.expired(); });
    devices_.push_back(device);
}

// The strong pointers keep the devices alive after the lock is released.
std::vector<std::shared_ptr<RecordingDeviceCore>> RecordingCore::LiveDevices() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<RecordingDeviceCore>> live;
    for (const auto& weak : devices_) {
        if (auto device = weak.lock()) {
            live.push_back(std::move(device));
        }
    }
    return live;
}

std::uint32_t RecordingCore::NextResourceId() {
    static std::atomic<std::uint32_t> next{1};
    std::uint32_t id = next.fetch_add(1, std::memory_order_relaxed);
    // 0 means "none" in the records; skip it after a wrap.
    return id != 0 ? id : next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform
