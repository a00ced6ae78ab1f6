#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/DeviceGuard.h"
#include "platform/gfx/GfxLog.h"
#include "platform/gfx/GlBackend.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/RecordingConfig.h"

namespace platform {

class GlObjectState;

// What the device sent to GL and drew, for the benchmarks and tests that hold
// the drawing paths to their costs.
struct GlDeviceCounters {
    std::uint64_t bufferUploads = 0;
    std::uint64_t bufferBytesUploaded = 0;
    // Bytes of the vertex ranges draws from buffers declared (stride included).
    std::uint64_t vertexBytesDrawn = 0;
    std::uint64_t programSwitches = 0;
    // Effect programs linked and kept for drawing (validation keeps none).
    std::uint64_t effectProgramsLinked = 0;
    // Fixed-function programs linked: one per state combination drawn.
    std::uint64_t fixedProgramsLinked = 0;
};

// What a GL device shares with the objects it made: the context (objects
// delete their GL names in it, so it lives as long as any of them), the guard,
// the log, the adapter description and the list of D3DPOOL_DEFAULT objects.
class GlDeviceCore {
public:
    // `adapter` describes what the adapter offers (the format checks read it).
    GlDeviceCore(GfxLogger logger, std::unique_ptr<GlContext> context, RecordingAdapter adapter,
                 GlBackendConfig config, D3DDEVTYPE deviceType, std::uint32_t behaviorFlags);
    ~GlDeviceCore();
    GlDeviceCore(const GlDeviceCore&) = delete;
    GlDeviceCore& operator=(const GlDeviceCore&) = delete;

    // The guard; an admitted call finds the context current.
    DeviceGuard::Entry Enter(CallClass callClass, const char* operation);
    DeviceGuard& guard() { return guard_; }
    const GfxLogger& logger() const { return logger_; }
    GlContext& context() { return *context_; }
    const GlFeatures& features() const { return context_->features(); }
    const RecordingAdapter& adapter() const { return adapter_; }
    const GlBackendConfig& config() const { return config_; }
    D3DDEVTYPE deviceType() const { return deviceType_; }
    std::uint32_t behaviorFlags() const { return behaviorFlags_; }

    // Logs under `code` and returns D3DERR_INVALIDCALL.
    HRESULT Refuse(std::uint32_t code, std::uint32_t context, const std::string& message) const;
    // Logs a path this backend does not have, once per (code, context) pair.
    void LogOnce(std::uint32_t code, std::uint32_t context, const std::string& message);

    void RegisterDefaultPool(const std::shared_ptr<GlObjectState>& object);
    std::size_t LiveDefaultPoolObjects();

    // Simulated loss: counts presents against the configured one; true when
    // this Present loses the device.
    bool CountPresent();
    void ScheduleLoss(std::int32_t lostPolls);
    void Lose(std::int32_t lostPolls);
    // TestCooperativeLevel's answer; counts the lost polls down.
    HRESULT PollCooperativeLevel();

    // GL reuses deleted names, so the device's binding caches must forget
    // them: objects count their deletions here and the device compares.
    void NoteNameDeleted() { ++namesDeleted_; }
    std::uint64_t namesDeleted() const { return namesDeleted_; }

    GlDeviceCounters& counters() { return counters_; }

    static std::uint32_t NextResourceId();

private:
    GfxLogger logger_;
    std::unique_ptr<GlContext> context_;
    RecordingAdapter adapter_;
    GlBackendConfig config_;
    D3DDEVTYPE deviceType_;
    std::uint32_t behaviorFlags_;
    DeviceGuard guard_;
    std::set<std::pair<std::uint32_t, std::uint32_t>> loggedOnce_;
    std::vector<std::weak_ptr<GlObjectState>> defaultPool_;
    std::uint32_t presents_ = 0;
    bool lossScheduled_ = false;
    std::int32_t scheduledPolls_ = 0;
    std::int32_t lostPolls_ = 0;
    std::uint64_t namesDeleted_ = 0;
    GlDeviceCounters counters_;
};

}  // namespace platform
