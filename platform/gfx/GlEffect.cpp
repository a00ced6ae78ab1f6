// Effects on the GL device.

#include "platform/gfx/D3DXEffect.h"
#include "platform/gfx/GlDevice.h"

namespace platform {

namespace {

class GlEffectBackend final : public EffectBackend {
public:
    bool ValidatePass(const D3DXEffect&, std::uint32_t, std::uint32_t, std::string& error) override {
        error = "shaders are not run on this device";
        return false;
    }
    HRESULT BeginShaders(D3DXEffect&, std::uint32_t, std::uint32_t) override { return E_FAIL; }
    HRESULT CommitShaders(D3DXEffect&, std::uint32_t, std::uint32_t) override { return E_FAIL; }
    void EndShaders() override {}
    void Note(std::string_view, std::int32_t, std::int32_t) override {}
};

}  // namespace

std::unique_ptr<EffectBackend> GlDevice::CreateEffectBackend() {
    return std::make_unique<GlEffectBackend>();
}

}  // namespace platform
