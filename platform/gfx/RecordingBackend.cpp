/*
 * Gives tests a handle on a simulated Direct3D 9 by forwarding to one shared RecordingCore, which
 * provides the configuration, call log, faults and device list. Adapter objects are created with
 * that same core, so settings and faults made through the handle reach them. Loss and counting
 * walk the core's live devices, while the static inspection functions find the recording type
 * behind a public interface by dynamic_cast.
 */
#include "platform/gfx/RecordingBackend.h"

#include "platform/gfx/RecordingCore.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingDeviceCore.h"
#include "platform/gfx/RecordingDirect3D9.h"
#include "platform/gfx/RecordingObjects.h"

namespace platform {

RecordingBackend::RecordingBackend(RecordingConfig config)
    : core_(std::make_shared<RecordingCore>(std::move(config))) {}

RecordingBackend::~RecordingBackend() = default;

RecordingConfig& RecordingBackend::config() {
    return core_->config();
}

CallLog& RecordingBackend::log() {
    return core_->log();
}

std::unique_ptr<Direct3D9> RecordingBackend::CreateDirect3D(std::uint32_t sdkVersion) {
    CreateDirect3DCall call{sdkVersion};
    // Both outcomes are logged, so a refused creation also shows up in the call log. A version
    // equal to the minimum is accepted.
    if (core_->config().failCreate || sdkVersion < core_->config().minimumSdkVersion) {
        core_->log().Append(E_FAIL, call);
        return nullptr;
    }
    core_->log().Append(D3D_OK, call);
    return std::make_unique<RecordingDirect3D9>(core_);
}

Direct3DCreator RecordingBackend::Creator() {
    // The creator keeps the shared state, not this handle, alive.
    std::shared_ptr<RecordingCore> core = core_;
    // The configuration is read on each call, so setting failCreate later also affects a creator
    // already handed out. The test repeats the one in CreateDirect3D; change both together.
    return [core](std::uint32_t sdkVersion) -> std::unique_ptr<Direct3D9> {
        CreateDirect3DCall call{sdkVersion};
        if (core->config().failCreate || sdkVersion < core->config().minimumSdkVersion) {
            core->log().Append(E_FAIL, call);
            return nullptr;
        }
        core->log().Append(D3D_OK, call);
        return std::make_unique<RecordingDirect3D9>(core);
    };
}

void RecordingBackend::Fail(RecordingFault fault) {
    core_->AddFault(std::move(fault));
}

void RecordingBackend::FailCreateDevice(std::uint32_t vertexProcessing, HRESULT result) {
    // std::get needs `args` to hold a CreateDeviceCall, which the fault's kind is there to ensure.
    // A mask with several bits matches if any one of them is set; a mask of 0 matches nothing.
    Fail(RecordingFault{CallKindOf<CreateDeviceCall>(), result, RecordingFault::kAlways, 0,
                        [vertexProcessing](const CallArgs& args) {
                            return (std::get<CreateDeviceCall>(args).behaviorFlags & vertexProcessing) != 0;
                        }});
}

void RecordingBackend::ClearFaults() {
    core_->ClearFaults();
}

void RecordingBackend::LoseDevice(int lostPolls, LossStart start) {
    // Only devices that exist now are affected; one created afterwards starts without this loss.
    for (const auto& device : core_->LiveDevices()) {
        if (start == LossStart::Now) {
            device->Lose(lostPolls);
        } else {
            device->ScheduleLoss(lostPolls);
        }
    }
}

std::size_t RecordingBackend::LiveDeviceCount() const {
    std::size_t count = 0;
    for (const auto& device : core_->LiveDevices()) {
        // The list can still contain a device that has been released, so the guard decides whether
        // it counts.
        count += device->guard().released() ? 0 : 1;
    }
    return count;
}

std::size_t RecordingBackend::LiveDefaultPoolObjects() const {
    std::size_t count = 0;
    for (const auto& device : core_->LiveDevices()) {
        // Released devices are not skipped here, because objects made by them may still be
        // referenced.
        count += device->LiveDefaultPoolObjects();
    }
    return count;
}

const std::vector<std::uint8_t>* RecordingBackend::Contents(const Direct3DResource9& object,
                                                            std::uint32_t level, D3DCUBEMAP_FACES face) {
    // The pointer form of the cast yields null for a foreign object instead of throwing.
    const auto* state = dynamic_cast<const RecordingObjectState*>(&object);
    return state != nullptr ? state->Bytes(level, face) : nullptr;
}

bool RecordingBackend::IsLost(const Direct3DResource9& object) {
    const auto* state = dynamic_cast<const RecordingObjectState*>(&object);
    // A foreign object is reported as not lost.
    return state != nullptr && state->lost();
}

// Returns the values by value, so the result is a snapshot that later drawing does not change.
std::vector<float> RecordingBackend::DepthValues(const Direct3DDevice9& device) {
    const auto* recording = dynamic_cast<const RecordingDevice*>(&device);
    return recording != nullptr ? recording->depthValues() : std::vector<float>{};
}

}  // namespace platform
