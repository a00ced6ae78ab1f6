#pragma once

#include <cstdint>

#include "platform/gfx/D3DTypes.h"

namespace platform {

// The state numbers a device accepts and the values a new (or reset) device
// starts with, shared by every backend.

bool IsRenderState(std::uint32_t state);
// autoDepthStencil: D3DRS_ZENABLE starts TRUE only with an automatic depth buffer.
std::uint32_t DefaultRenderState(D3DRENDERSTATETYPE state, bool autoDepthStencil);

bool IsTextureStageState(std::uint32_t type);
std::uint32_t DefaultTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type);

bool IsSamplerState(std::uint32_t type);
std::uint32_t DefaultSamplerState(D3DSAMPLERSTATETYPE type);

// Samplers (and texture binding points) 0..15, D3DDMAPSAMPLER and
// D3DVERTEXTEXTURESAMPLER0..3 packed into 0..20; -1 for any other number.
constexpr std::uint32_t kSamplerSlots = kMaxSamplers + 5;
int SamplerSlot(std::uint32_t sampler);

// View, projection, the eight texture matrices and world matrices 0..255.
bool IsTransformState(std::uint32_t state);

// Float state values travel as their bit patterns.
std::uint32_t FloatBits(float value);
float BitsToFloat(std::uint32_t bits);

}  // namespace platform
