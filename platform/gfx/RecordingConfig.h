#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/D3DTypes.h"

namespace platform {

// One multisample type an adapter offers for a surface format.
struct RecordingMultiSample {
    D3DMULTISAMPLE_TYPE type = D3DMULTISAMPLE_2_SAMPLES;
    std::uint32_t qualityLevels = 1;
    bool windowed = true;
    bool fullScreen = true;
    D3DFORMAT format = D3DFMT_UNKNOWN;  // D3DFMT_UNKNOWN: every format
};

// One question of CheckDeviceFormat, for RecordingAdapter::formatFilter.
struct RecordingFormatQuery {
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
    std::uint32_t usage = 0;
    D3DRESOURCETYPE resourceType = D3DRTYPE_TEXTURE;
    D3DFORMAT format = D3DFMT_UNKNOWN;
};

D3DCAPS9 DefaultRecordingCaps();
std::vector<D3DDISPLAYMODE> DefaultRecordingModes();

// What one pretend adapter offers. The defaults describe a capable card with
// a 1024x768 X8R8G8B8 desktop.
struct RecordingAdapter {
    std::string driver = "recording.drv";
    std::string description = "Recording adapter";
    std::string deviceName = "DISPLAY1";
    std::uint64_t driverVersion = 0x0006000E000A0001ull;  // 6.14.10.1
    std::uint32_t vendorId = 0x1234;
    std::uint32_t deviceId = 0x5678;

    D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
    // Full-screen modes of every format; EnumAdapterModes lists those of the
    // asked format in this order.
    std::vector<D3DDISPLAYMODE> modes = DefaultRecordingModes();
    // Client area used for a windowed device created with a zero size.
    std::uint32_t windowWidth = 800;
    std::uint32_t windowHeight = 600;

    // What CheckDeviceFormat accepts: plain resources, render targets, depth buffers.
    std::vector<D3DFORMAT> textureFormats = {
        D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,
        D3DFMT_X4R4G4B4, D3DFMT_A8,       D3DFMT_L8,     D3DFMT_A8L8,     D3DFMT_V8U8,     D3DFMT_L6V5U5,
        D3DFMT_X8L8V8U8, D3DFMT_DXT1,     D3DFMT_DXT3,   D3DFMT_DXT5};
    std::vector<D3DFORMAT> renderTargetFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                                                  D3DFMT_X1R5G5B5};
    std::vector<D3DFORMAT> depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D32};
    std::vector<RecordingMultiSample> multiSampleTypes = {{D3DMULTISAMPLE_2_SAMPLES, 2},
                                                          {D3DMULTISAMPLE_4_SAMPLES, 1}};
    // Optional further say: return false to refuse a format the lists accept
    // (say, DXT1 only with one adapter format).
    std::function<bool(const RecordingFormatQuery&)> formatFilter;

    D3DCAPS9 caps = DefaultRecordingCaps();  // of the HAL device; the REF device reports the same
    bool referenceRasteriser = true;         // D3DDEVTYPE_REF is offered
    std::uint32_t textureMemory = 128u << 20;
};

struct RecordingConfig {
    std::vector<RecordingAdapter> adapters{RecordingAdapter{}};
    // Creation of the adapter object fails below this version, or always when set.
    std::uint32_t minimumSdkVersion = 31;
    bool failCreate = false;
    // Draw records keep copies of the vertices and indices they used.
    bool captureDrawData = true;
};

}  // namespace platform
