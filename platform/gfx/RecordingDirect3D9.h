/*
 * Declares the adapter-level entry point of the recording backend. Public calls read the shared
 * core's configuration and go through the two private helpers to record their outcome. The object
 * keeps no state of its own beyond the pointer to that core, so objects made with the same core
 * share its configuration, logger and call log.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/Direct3D9.h"
#include "platform/gfx/RecordingCore.h"

namespace platform {

// The adapter object of the recording backend: answers from the configured
// adapters and makes recording devices.
class RecordingDirect3D9 final : public Direct3D9 {
public:
    // Takes a share in the core. The pointer must not be null, since the methods use it without a
    // check.
    explicit RecordingDirect3D9(std::shared_ptr<RecordingCore> core);

    void SetLogSink(GfxLogSink sink) override;
    std::uint32_t GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                 D3DADAPTER_IDENTIFIER9& identifier) override;
    // Gives 0 for an adapter that does not exist, so the result cannot tell that case from a
    // format without modes.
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
    // Clears device at the start and writes params only on success.
    HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE deviceType, void* focusWindow,
                         std::uint32_t behaviorFlags, D3DPRESENT_PARAMETERS& params,
                         std::unique_ptr<Direct3DDevice9>& device) override;

private:
    // Logs and records a call with an adapter number that does not exist.
    HRESULT NoAdapter(std::uint32_t adapter, CallArgs call);
    // Appends the call to the log and returns result as it came.
    HRESULT Record(HRESULT result, CallArgs call);

    // Passed on to each device core that CreateDevice makes.
    std::shared_ptr<RecordingCore> core_;
};

}  // namespace platform
