#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/DeviceGuard.h"
#include "platform/gfx/RecordingCalls.h"
#include "platform/gfx/RecordingCore.h"

namespace platform {

class RecordingObjectState;

// What a recording device shares with the objects it made: the guard, the
// log, and the list of its D3DPOOL_DEFAULT objects.
class RecordingDeviceCore {
public:
    RecordingDeviceCore(std::shared_ptr<RecordingCore> backend, std::uint32_t adapter, D3DDEVTYPE deviceType,
                        std::uint32_t behaviorFlags);

    RecordingCore& backend() { return *backend_; }
    DeviceGuard& guard() { return guard_; }
    const GfxLogger& logger() const { return backend_->logger(); }
    std::uint32_t adapterNumber() const { return adapter_; }
    D3DDEVTYPE deviceType() const { return deviceType_; }
    std::uint32_t behaviorFlags() const { return behaviorFlags_; }
    // The device's adapter; a default one when the test removed it from the configuration.
    const RecordingAdapter& adapter() const;

    // Appends the call to the log and returns `result`.
    HRESULT Record(HRESULT result, CallArgs args);
    // Logs under `code` and returns D3DERR_INVALIDCALL.
    HRESULT Refuse(std::uint32_t code, std::uint32_t context, const std::string& message) const;

    void RegisterDefaultPool(const std::shared_ptr<RecordingObjectState>& object);
    std::size_t LiveDefaultPoolObjects();

    // Lost now: D3DPOOL_DEFAULT objects are marked lost.
    void Lose(int lostPolls);
    void ScheduleLoss(int lostPolls);
    // True (with the polls) once when a loss is scheduled for the next Present.
    bool TakeScheduledLoss(int& lostPolls);
    // TestCooperativeLevel's answer; counts the lost polls down.
    HRESULT PollCooperativeLevel();
    // False while a lost device still has lost polls to answer.
    bool Resettable() const;

private:
    std::shared_ptr<RecordingCore> backend_;
    const std::uint32_t adapter_;
    const D3DDEVTYPE deviceType_;
    const std::uint32_t behaviorFlags_;
    DeviceGuard guard_;
    std::vector<std::weak_ptr<RecordingObjectState>> defaultPool_;
    int lostPolls_ = 0;
    bool lossScheduled_ = false;
    int scheduledPolls_ = 0;
};

}  // namespace platform
