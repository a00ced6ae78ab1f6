#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gfx/D3DTypes.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/GfxLog.h"

namespace platform {

// The adapter object: what the machine's graphics adapters offer, and the
// device factory. Shaped as Direct3D 9's; out parameters are references.
class Direct3D9 {
public:
    virtual ~Direct3D9() = default;

    // Where the backend and its devices log refused calls; standard error until set.
    virtual void SetLogSink(GfxLogSink sink) = 0;

    virtual std::uint32_t GetAdapterCount() = 0;
    // flags: 0 (the WHQL-level query is not offered).
    virtual HRESULT GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                         D3DADAPTER_IDENTIFIER9& identifier) = 0;
    // Modes of one display format, in the adapter's order.
    virtual std::uint32_t GetAdapterModeCount(std::uint32_t adapter, D3DFORMAT format) = 0;
    virtual HRESULT EnumAdapterModes(std::uint32_t adapter, D3DFORMAT format, std::uint32_t mode,
                                     D3DDISPLAYMODE& displayMode) = 0;
    // The desktop's current mode.
    virtual HRESULT GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE& mode) = 0;
    virtual HRESULT GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DCAPS9& caps) = 0;

    virtual HRESULT CheckDeviceType(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                    D3DFORMAT backBufferFormat, bool windowed) = 0;
    virtual HRESULT CheckDeviceFormat(std::uint32_t adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                      std::uint32_t usage, D3DRESOURCETYPE resourceType,
                                      D3DFORMAT checkFormat) = 0;
    // qualityLevels may be null.
    virtual HRESULT CheckDeviceMultiSampleType(std::uint32_t adapter, D3DDEVTYPE deviceType,
                                               D3DFORMAT surfaceFormat, bool windowed,
                                               D3DMULTISAMPLE_TYPE multiSampleType,
                                               std::uint32_t* qualityLevels) = 0;
    virtual HRESULT CheckDepthStencilMatch(std::uint32_t adapter, D3DDEVTYPE deviceType,
                                           D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                           D3DFORMAT depthStencilFormat) = 0;

    // behaviorFlags must name exactly one of D3DCREATE_HARDWARE_VERTEXPROCESSING,
    // D3DCREATE_MIXED_VERTEXPROCESSING and D3DCREATE_SOFTWARE_VERTEXPROCESSING.
    // Fills in the defaults of `params` (back-buffer count, and in windowed
    // mode a zero size and an unknown format) as Direct3D 9 does.
    virtual HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE deviceType, void* focusWindow,
                                 std::uint32_t behaviorFlags, D3DPRESENT_PARAMETERS& params,
                                 std::unique_ptr<Direct3DDevice9>& device) = 0;
};

// Makes the adapter object; null when the backend cannot start or does not
// offer the asked SDK version (the client asks for 31).
using Direct3DCreator = std::function<std::unique_ptr<Direct3D9>(std::uint32_t sdkVersion)>;

}  // namespace platform
