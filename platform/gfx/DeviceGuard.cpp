/*
 * Decides whether a device operation runs, is dropped or is refused. Enter settles thread or lock
 * first, then release, then scene and condition. Callers must keep the returned Entry alive while
 * they work, since it may hold the mutex.
 */
#include "platform/gfx/DeviceGuard.h"

#include <string>

namespace platform {

// The constructing thread becomes the owner.
DeviceGuard::DeviceGuard(const GfxLogger& logger, bool multithreaded)
    : logger_(logger), multithreaded_(multithreaded), owner_(std::this_thread::get_id()) {}

DeviceGuard::Entry DeviceGuard::Enter(CallClass callClass, const char* operation) {
    Entry entry;
    if (multithreaded_) {
        // The mutex is recursive, so a guarded operation can enter another on the same thread.
        entry.lock = std::unique_lock(mutex_);
    } else if (std::this_thread::get_id() != owner_) {
        logger_.Log(kGfxWrongThread, 0,
                    std::string(operation) + ": called from another thread than the device's");
        entry.refusal = D3DERR_INVALIDCALL;
        return entry;
    }
    if (released_) {
        logger_.Log(kGfxDeviceReleased, 0, std::string(operation) + ": the device was destroyed");
        entry.refusal = D3DERR_INVALIDCALL;
        return entry;
    }
    // NotReset counts as lost too.
    const bool lost = condition_ != DeviceCondition::Operational;
    switch (callClass) {
        case CallClass::Any:
            break;
        case CallClass::Render:
            entry.dropped = lost;
            break;
        case CallClass::Draw:
            // Tested before loss, so a draw outside a scene is refused even on a lost device.
            if (!inScene_) {
                logger_.Log(kGfxSceneMisuse, 0, std::string(operation) + ": outside BeginScene/EndScene");
                entry.refusal = D3DERR_INVALIDCALL;
                return entry;
            }
            entry.dropped = lost;
            break;
        case CallClass::Present:
            if (inScene_) {
                logger_.Log(kGfxSceneMisuse, 0, std::string(operation) + ": inside BeginScene/EndScene");
                entry.refusal = D3DERR_INVALIDCALL;
                return entry;
            }
            if (lost) {
                entry.refusal = D3DERR_DEVICELOST;
            }
            break;
    }
    return entry;
}

void DeviceGuard::SetReleased() {
    // Waits for other threads' entries that still hold the lock.
    std::lock_guard lock(mutex_);
    released_ = true;
}

}  // namespace platform
