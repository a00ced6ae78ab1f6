// Effects on the recording device: the caps decide which techniques
// validate, every effect call is logged, and no shader is compiled.

#include "platform/gfx/D3DXEffect.h"
#include "platform/gfx/RecordingDevice.h"

namespace platform {

namespace {

// Holds a share in the device core, so effect calls are recorded through the same core as the
// calls of the device, and the core stays alive as long as this backend does.
class RecordingEffectBackend final : public EffectBackend {
public:
    explicit RecordingEffectBackend(std::shared_ptr<RecordingDeviceCore> core) : core_(std::move(core)) {}

    // Every pass is accepted without being looked at, and the error text is left untouched.
    bool ValidatePass(const D3DXEffect&, std::uint32_t, std::uint32_t, std::string&) override { return true; }
    // Tests make these fail with FailNext<EffectCall>.
    HRESULT BeginShaders(D3DXEffect&, std::uint32_t technique, std::uint32_t pass) override {
        return Faultable(EffectCall{"BeginShaders", static_cast<std::int32_t>(technique),
                                    static_cast<std::int32_t>(pass)});
    }
    HRESULT CommitShaders(D3DXEffect&, std::uint32_t technique, std::uint32_t pass) override {
        return Faultable(EffectCall{"CommitShaders", static_cast<std::int32_t>(technique),
                                    static_cast<std::int32_t>(pass)});
    }
    // Has no result to return, so it cannot be made to fail and is recorded as D3D_OK.
    void EndShaders() override { core_->Record(D3D_OK, EffectCall{"EndShaders", 0, 0}); }
    void Note(std::string_view call, std::int32_t a, std::int32_t b) override {
        core_->Record(D3D_OK, EffectCall{call, a, b});
    }

private:
    // The call is converted to CallArgs once, so the fault lookup and the record see the same
    // arguments. Whatever TakeFault returns, success or failure, is both recorded and returned.
    HRESULT Faultable(const EffectCall& call) {
        const CallArgs args = call;
        return core_->Record(core_->backend().TakeFault(args), args);
    }

    std::shared_ptr<RecordingDeviceCore> core_;
};

}  // namespace

std::unique_ptr<EffectBackend> RecordingDevice::CreateEffectBackend() {
    return std::make_unique<RecordingEffectBackend>(core_);
}

}  // namespace platform
