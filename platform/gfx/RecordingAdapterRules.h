#pragma once

#include <cstdint>

#include "platform/gfx/D3DTypes.h"
#include "platform/gfx/GfxLog.h"
#include "platform/gfx/RecordingConfig.h"

namespace platform {

// How a configured adapter answers the capability checks; shared by the
// adapter object and by the device's own creation checks.

bool AdapterOffers(const RecordingAdapter& adapter, D3DDEVTYPE deviceType);
bool IsAdapterDisplayFormat(const RecordingAdapter& adapter, D3DFORMAT format);

HRESULT AdapterCheckDeviceType(const RecordingAdapter& adapter, D3DDEVTYPE deviceType,
                               D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool windowed);
// `usage` must already be free of unknown bits.
HRESULT AdapterCheckDeviceFormat(const RecordingAdapter& adapter, D3DDEVTYPE deviceType,
                                 D3DFORMAT adapterFormat, std::uint32_t usage, D3DRESOURCETYPE resourceType,
                                 D3DFORMAT format);
HRESULT AdapterCheckMultiSample(const RecordingAdapter& adapter, D3DDEVTYPE deviceType,
                                D3DFORMAT surfaceFormat, bool windowed, D3DMULTISAMPLE_TYPE type,
                                std::uint32_t* qualityLevels);
HRESULT AdapterCheckDepthStencilMatch(const RecordingAdapter& adapter, D3DDEVTYPE deviceType,
                                      D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                      D3DFORMAT depthStencilFormat);

// Checks a presentation record for CreateDevice and Reset and fills in its
// defaults (back-buffer count; windowed size and format). Problems are logged
// and answered with D3DERR_INVALIDCALL.
HRESULT CheckPresentParameters(const RecordingAdapter& adapter, D3DDEVTYPE deviceType,
                               D3DPRESENT_PARAMETERS& params, const GfxLogger& logger);

// The display format a presentation record runs on.
D3DFORMAT PresentationAdapterFormat(const RecordingAdapter& adapter, const D3DPRESENT_PARAMETERS& params);

}  // namespace platform
