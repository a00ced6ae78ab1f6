#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gfx/GfxLog.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/RecordingCalls.h"
#include "platform/gfx/RecordingConfig.h"

namespace platform {

class RecordingDeviceCore;

// What the backend handle, its adapter objects and its devices share.
class RecordingCore {
public:
    explicit RecordingCore(RecordingConfig config) : config_(std::move(config)) {}

    RecordingConfig& config() { return config_; }
    CallLog& log() { return log_; }
    GfxLogger& logger() { return logger_; }

    // The adapter of that number, or null.
    const RecordingAdapter* Adapter(std::uint32_t adapter) const;

    void AddFault(RecordingFault fault);
    void ClearFaults();
    // D3D_OK, or the result of the first fault that applies to this call.
    HRESULT TakeFault(const CallArgs& args);

    void AddDevice(const std::shared_ptr<RecordingDeviceCore>& device);
    std::vector<std::shared_ptr<RecordingDeviceCore>> LiveDevices();

    static std::uint32_t NextResourceId();

private:
    RecordingConfig config_;
    CallLog log_;
    GfxLogger logger_;
    std::mutex mutex_;
    std::vector<RecordingFault> faults_;
    std::vector<std::weak_ptr<RecordingDeviceCore>> devices_;
};

}  // namespace platform
