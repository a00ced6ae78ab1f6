#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/Direct3D9.h"
#include "platform/gfx/GfxLog.h"
#include "platform/gfx/GlBackend.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/RecordingConfig.h"

namespace platform {

// The adapter object of the GL backend: one adapter, the display SDL reports,
// and what a probing context said the driver offers. The format checks follow
// the same rules as the recording backend's, applied to that description.
class GlDirect3D9 final : public Direct3D9 {
public:
    // Null with `error` set when there is no display or no OpenGL 3.3 core context.
    static std::unique_ptr<GlDirect3D9> Create(const GlBackendConfig& config, std::string& error);

    // Devices keep the sink that was set when they were made.
    void SetLogSink(GfxLogSink sink) override;
    std::uint32_t GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                 D3DADAPTER_IDENTIFIER9& identifier) override;
    std::uint32_t GetAdapterModeCount(std::uint32_t adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(std::uint32_t adapter, D3DFORMAT format, std::uint32_t mode,
                             D3DDISPLAYMODE& displayMode) override;
    HRESULT GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE& mode) override;
    HRESULT GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DCAPS9& caps) override;
    HRESULT CheckDeviceType(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                            D3DFORMAT backBufferFormat, bool windowed) override;
    HRESULT CheckDeviceFormat(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                              std::uint32_t usage, D3DRESOURCETYPE resourceType,
                              D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat,
                                       bool windowed, D3DMULTISAMPLE_TYPE multiSampleType,
                                       std::uint32_t* qualityLevels) override;
    HRESULT CheckDepthStencilMatch(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    // The device draws into `params.hDeviceWindow`, else `focusWindow`, else a
    // window of its own; a given window is an SDL_Window made with SDL_WINDOW_OPENGL.
    HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE deviceType, void* focusWindow,
                         std::uint32_t behaviorFlags, D3DPRESENT_PARAMETERS& params,
                         std::unique_ptr<Direct3DDevice9>& device) override;

    const GlFeatures& features() const { return features_; }

private:
    GlDirect3D9() = default;
    HRESULT NoAdapter(std::uint32_t adapter) const;

    GlBackendConfig config_;
    std::shared_ptr<GlVideo> video_;
    GlFeatures features_;
    RecordingAdapter adapter_;
    GfxLogger logger_;
};

// What the driver's features make of a device's capabilities.
D3DCAPS9 GlDeviceCaps(const GlFeatures& features);

}  // namespace platform
