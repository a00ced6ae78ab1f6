#pragma once

// The OpenGL backend of the device interface: an SDL2 window with an OpenGL
// 3.3 core context (functions through libepoxy), drawing into a framebuffer
// object of its own; the fixed-function states run on one shader.

#include <cstdint>
#include <memory>

#include "platform/gfx/Direct3D9.h"

namespace platform {

struct GlBackendConfig {
    // A window the backend makes itself (no window passed to CreateDevice) stays hidden.
    bool hiddenWindow = false;
    // Decode DXT1 on the processor even when the driver takes S3TC (tests the fallback).
    bool decodeDxt1OnCpu = false;
    // Loss is never real here; the Nth Present (counted from 1, 0 never) loses
    // the device, which then answers D3DERR_DEVICELOST to `lostPolls`
    // TestCooperativeLevel calls before it may be reset.
    std::uint32_t loseDeviceAtPresent = 0;
    std::int32_t lostPolls = 1;
    // Reported as the available texture memory when the driver does not tell.
    std::uint32_t textureMemoryMegabytes = 256;
    // Programs are linked with gl_Position as a transform-feedback output, so
    // that a draw observer can read back where a draw's vertices land.
    bool clipPositionsOut = false;
};

// The backend's Direct3DCreate9. Null when the version is below 31, when
// there is no display (no X11 or Wayland server: SDL would fall back to its
// off-screen driver), or when no OpenGL 3.3 core context can be made; the
// reason goes to standard error.
std::unique_ptr<Direct3D9> GlDirect3DCreate9(std::uint32_t sdkVersion, const GlBackendConfig& config = {});
Direct3DCreator GlDirect3DCreator(const GlBackendConfig& config = {});

}  // namespace platform
