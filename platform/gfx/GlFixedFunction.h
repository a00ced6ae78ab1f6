#pragma once

// The device's fixed-function state and its translation into the uniforms of
// the one program (GlShader).

#include <array>
#include <compare>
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

// The state combination a program variant is made for: pre-transformed or
// not, lighting, fog, alpha test, the active stages' operations and texture
// kinds. Equal keys draw the same way. A fixed block of values, so that the
// draw-time check of whether the variant changed costs a comparison.
struct GlVariantKey {
    bool pretransformed = false;
    bool lighting = false;
    bool hasNormal = false;
    bool hasDiffuse = false;
    bool hasSpecular = false;
    bool fog = false;
    bool flatShading = false;
    bool specularAdd = false;
    std::uint8_t fogTableMode = 0;
    std::uint8_t fogVertexMode = 0;
    std::uint8_t stageCount = 0;
    // Bit n: stage n samples a cube map.
    std::uint8_t cubeStages = 0;
    std::uint32_t alphaFunc = 0;
    // Stages past the active ones never run: their entries stay at these defaults.
    std::array<std::array<std::int32_t, 4>, kMaxTextureStages> colourStages{};
    std::array<std::array<std::int32_t, 4>, kMaxTextureStages> alphaStages{};
    std::array<std::uint8_t, kMaxTextureStages> resultArgs{1, 1, 1, 1, 1, 1, 1, 1};
    std::array<std::uint8_t, kMaxTextureStages> projectedDivide{};

    friend auto operator<=>(const GlVariantKey&, const GlVariantKey&) = default;
};

class GlFixedFunction {
public:
    // Sends the uniforms of the dirty groups. `cubeStages` has bit n set when
    // stage n samples a cube map.
    void Upload(const GlShader& shader, const GlDeviceState& state, const GlVertexLayout& layout,
                std::uint32_t cubeStages, bool zeroToOneDepth, std::uint32_t dirty);
    static GlVariantKey VariantKey(const GlDeviceState& state, const GlVertexLayout& layout,
                                   std::uint32_t cubeStages);
    // The key as the constants GlShader::Create takes ("name=GLSL value" lines).
    static std::string VariantConstants(const GlVariantKey& key);
};

}  // namespace platform
