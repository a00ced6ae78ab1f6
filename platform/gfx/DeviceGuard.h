#pragma once

#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/gfx/D3DTypes.h"
#include "platform/gfx/GfxLog.h"

namespace platform {

// Operational -> Lost (cannot be reset yet) -> NotReset (Reset may succeed) -> Operational.
enum class DeviceCondition : std::uint8_t { Operational, Lost, NotReset };

// How an operation is treated while the device is lost or outside a scene.
enum class CallClass : std::uint8_t {
    Any,      // works whatever the condition
    Render,   // dropped with D3D_OK while lost (Clear)
    Draw,     // needs an open scene; dropped with D3D_OK while lost
    Present,  // D3DERR_DEVICELOST while lost; refused inside a scene
};

// The check every device operation of every backend opens with: the device
// still exists, the caller is on the device's thread (unless it was created
// multithreaded), and the operation fits the device's condition and scene.
class DeviceGuard {
public:
    DeviceGuard(const GfxLogger& logger, bool multithreaded);

    struct Entry {
        std::unique_lock<std::recursive_mutex> lock;  // held only on multithreaded devices
        HRESULT refusal = D3D_OK;                     // a failure: return it at once
        bool dropped = false;                         // lost device: succeed without effect

        bool Refused() const { return FAILED(refusal); }
    };

    Entry Enter(CallClass callClass, const char* operation);

    // After this every operation is refused (the device was destroyed while
    // objects of it live on).
    void SetReleased();

    bool released() const { return released_; }
    DeviceCondition condition() const { return condition_; }
    void SetCondition(DeviceCondition condition) { condition_ = condition; }
    bool inScene() const { return inScene_; }
    void SetInScene(bool inScene) { inScene_ = inScene; }
    const GfxLogger& logger() const { return logger_; }

private:
    const GfxLogger& logger_;
    const bool multithreaded_;
    const std::thread::id owner_;
    std::recursive_mutex mutex_;
    bool released_ = false;
    bool inScene_ = false;
    DeviceCondition condition_ = DeviceCondition::Operational;
};

}  // namespace platform
