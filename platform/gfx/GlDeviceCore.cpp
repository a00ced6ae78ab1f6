/*
 * Runs the state and rules that GL objects and device calls share. Enter lets the guard judge a
 * call first and touches the context only if the call is admitted. Simulated loss follows one
 * path: CountPresent sees a scheduled or configured loss, Lose moves the guard to Lost, and
 * PollCooperativeLevel counts down before it moves the guard to NotReset. That method stops there,
 * so a return to Operational has to come through guard(). The default-pool list holds weak
 * references and so does not keep its objects alive.
 */
#include "platform/gfx/GlDeviceCore.h"

#include <algorithm>

#include "platform/gfx/RecordingCore.h"

namespace platform {

// guard_ is built from the member logger_, as the parameter has been moved from by then. This
// relies on logger_ being declared before guard_.
GlDeviceCore::GlDeviceCore(GfxLogger logger, std::unique_ptr<GlContext> context, RecordingAdapter adapter,
                           GlBackendConfig config, D3DDEVTYPE deviceType, std::uint32_t behaviorFlags)
    : logger_(std::move(logger)),
      context_(std::move(context)),
      adapter_(std::move(adapter)),
      config_(config),
      deviceType_(deviceType),
      behaviorFlags_(behaviorFlags),
      guard_(logger_, (behaviorFlags & D3DCREATE_MULTITHREADED) != 0) {}

GlDeviceCore::~GlDeviceCore() = default;

DeviceGuard::Entry GlDeviceCore::Enter(CallClass callClass, const char* operation) {
    DeviceGuard::Entry entry = guard_.Enter(callClass, operation);
    if (!entry.Refused()) {
        context_->MakeCurrent();
    }
    return entry;
}

HRESULT GlDeviceCore::Refuse(std::uint32_t code, std::uint32_t context, const std::string& message) const {
    logger_.Log(code, context, message);
    return D3DERR_INVALIDCALL;
}

void GlDeviceCore::LogOnce(std::uint32_t code, std::uint32_t context, const std::string& message) {
    if (loggedOnce_.insert({code, context}).second) {
        logger_.Log(code, context, message);
    }
}

void GlDeviceCore::RegisterDefaultPool(const std::shared_ptr<GlObjectState>& object) {
    // Dropping dead entries on each registration keeps the list from growing as objects come and
    // go.
    std::erase_if(defaultPool_, [](const std::weak_ptr<GlObjectState>& entry) { return entry.expired(); });
    defaultPool_.push_back(object);
}

std::size_t GlDeviceCore::LiveDefaultPoolObjects() {
    std::erase_if(defaultPool_, [](const std::weak_ptr<GlObjectState>& entry) { return entry.expired(); });
    return defaultPool_.size();
}

bool GlDeviceCore::CountPresent() {
    ++presents_;
    if (lossScheduled_) {
        lossScheduled_ = false;
        Lose(scheduledPolls_);
        return true;
    }
    // Presents count from 1, so 3 loses the device at the third call; 0 turns this off. A
    // scheduled loss is taken first.
    if (config_.loseDeviceAtPresent != 0 && presents_ == config_.loseDeviceAtPresent) {
        Lose(config_.lostPolls);
        return true;
    }
    return false;
}

void GlDeviceCore::ScheduleLoss(std::int32_t lostPolls) {
    lossScheduled_ = true;
    scheduledPolls_ = lostPolls;
}

void GlDeviceCore::Lose(std::int32_t lostPolls) {
    lostPolls_ = std::max(lostPolls, 0);
    guard_.SetCondition(DeviceCondition::Lost);
}

HRESULT GlDeviceCore::PollCooperativeLevel() {
    switch (guard_.condition()) {
        case DeviceCondition::Operational:
            return D3D_OK;
        case DeviceCondition::Lost:
            // With lostPolls_ at 2, two polls answer DEVICELOST and the third answers
            // DEVICENOTRESET.
            if (lostPolls_ > 0) {
                --lostPolls_;
                return D3DERR_DEVICELOST;
            }
            guard_.SetCondition(DeviceCondition::NotReset);
            return D3DERR_DEVICENOTRESET;
        case DeviceCondition::NotReset:
            break;
    }
    return D3DERR_DEVICENOTRESET;
}

// One numbering with the recording backend, so ids stay unique in the process.
std::uint32_t GlDeviceCore::NextResourceId() {
    return RecordingCore::NextResourceId();
}

}  // namespace platform
