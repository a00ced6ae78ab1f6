#pragma once

// The device's fixed-function state and its translation into the uniforms of
// the one program (GlShader).

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "platform/gfx/D3DStateDefaults.h"
#include "platform/gfx/D3DTypes.h"
#include "platform/gfx/GlShader.h"
#include "platform/gfx/GlVertexLayout.h"

namespace platform {

struct GlLightSlot {
    D3DLIGHT9 light;
    bool enabled = false;
};

// Everything Set* stores that the pipeline reads.
struct GlDeviceState {
    std::array<std::uint32_t, kRenderStateLimit> render{};
    std::array<std::array<std::uint32_t, kTextureStageStateLimit>, kMaxTextureStages> stage{};
    std::array<std::array<std::uint32_t, kSamplerStateLimit>, kSamplerSlots> sampler{};
    std::map<std::uint32_t, D3DMATRIX> transforms;
    D3DVIEWPORT9 viewport;
    D3DMATERIAL9 material;
    std::map<std::uint32_t, GlLightSlot> lights;
    std::uint32_t fvf = 0;

    // The identity for a transform never set.
    D3DMATRIX Transform(std::uint32_t state) const;
    // Stages before the first whose colour operation is DISABLE.
    std::uint32_t ActiveStages() const;
};

// Groups of state whose uniforms are sent again after a change.
enum GlDirty : std::uint32_t {
    kGlDirtyTransforms = 1u << 0,
    kGlDirtyLights = 1u << 1,
    kGlDirtyMaterial = 1u << 2,
    kGlDirtyStages = 1u << 3,
    kGlDirtyRender = 1u << 4,
    kGlDirtyViewport = 1u << 5,
    kGlDirtyVertex = 1u << 6,
    kGlDirtySamplers = 1u << 7,
    kGlDirtyTextures = 1u << 8,
    kGlDirtyAll = (1u << 9) - 1,
};

// Lights the program takes at once; further enabled lights are left out.
constexpr std::uint32_t kGlMaxActiveLights = 8;

class GlFixedFunction {
public:
    // Sends the uniforms of the dirty groups. `cubeStages` has bit n set when
    // stage n samples a cube map.
    void Upload(const GlShader& shader, const GlDeviceState& state, const GlVertexLayout& layout,
                std::uint32_t cubeStages, bool zeroToOneDepth, std::uint32_t dirty);
    // The state combination a program variant is made for, as the constants
    // GlShader::Create takes: pre-transformed or not, lighting, fog, alpha
    // test, the active stages' operations and texture kinds. Equal keys
    // draw the same way.
    static std::string VariantKey(const GlDeviceState& state, const GlVertexLayout& layout,
                                  std::uint32_t cubeStages);
};

}  // namespace platform
