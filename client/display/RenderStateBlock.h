#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/gfx/D3DTypes.h"

namespace platform {
class Direct3DDevice9;
}

namespace client {

// The 22 values of one texture stage, in the order they are sent.
struct TextureStageValues {
    std::uint32_t colorOp = platform::D3DTOP_DISABLE;
    std::uint32_t colorArg1 = platform::D3DTA_TEXTURE;
    std::uint32_t colorArg2 = platform::D3DTA_CURRENT;
    std::uint32_t alphaOp = platform::D3DTOP_DISABLE;
    std::uint32_t alphaArg1 = platform::D3DTA_TEXTURE;
    std::uint32_t alphaArg2 = platform::D3DTA_CURRENT;
    std::uint32_t bumpEnvMat00 = 0;
    std::uint32_t bumpEnvMat01 = 0;
    std::uint32_t bumpEnvMat10 = 0;
    std::uint32_t bumpEnvMat11 = 0;
    std::uint32_t addressU = platform::D3DTADDRESS_WRAP;
    std::uint32_t addressV = platform::D3DTADDRESS_WRAP;
    std::uint32_t addressW = platform::D3DTADDRESS_WRAP;
    std::uint32_t texCoordIndex = 0;
    std::uint32_t borderColor = 0;
    std::uint32_t magFilter = platform::D3DTEXF_POINT;
    std::uint32_t minFilter = platform::D3DTEXF_POINT;
    std::uint32_t mipFilter = platform::D3DTEXF_NONE;
    std::uint32_t mipMapLodBias = 0;
    std::uint32_t bumpEnvLScale = 0;
    std::uint32_t bumpEnvLOffset = 0;
    std::uint32_t textureTransformFlags = platform::D3DTTFF_DISABLE;

    friend bool operator==(const TextureStageValues&, const TextureStageValues&) = default;
};

static_assert(sizeof(TextureStageValues) == 22 * sizeof(std::uint32_t),
              "a stage is exactly the 22 values the cache compares");

// The fixed-function states one drawing path needs. Applying a block sends
// only the values the device was not last given (the process-wide cache).
class RenderStateBlock {
public:
    static constexpr std::size_t kRenderStateCount = 47;
    static constexpr std::size_t kStageCount = 8;
    static constexpr std::size_t kStageValueCount = 22;

    RenderStateBlock();
    // Copies every field, `changed` included.
    RenderStateBlock(const RenderStateBlock& other) = default;
    // Copies every field, then marks the block changed.
    RenderStateBlock& operator=(const RenderStateBlock& other);
    // Forgets being the last applied block, so a later block at the same
    // address is never mistaken for it.
    ~RenderStateBlock();

    // Setters for the values the client changes one by one; each marks the
    // block changed only when the value differs.
    void SetShadeMode(std::uint32_t value) { Set(platform::D3DRS_SHADEMODE, value); }
    void SetZWriteEnable(std::uint32_t value) { Set(platform::D3DRS_ZWRITEENABLE, value); }
    void SetSrcBlend(std::uint32_t value) { Set(platform::D3DRS_SRCBLEND, value); }
    void SetDestBlend(std::uint32_t value) { Set(platform::D3DRS_DESTBLEND, value); }
    void SetCullMode(std::uint32_t value) { Set(platform::D3DRS_CULLMODE, value); }
    void SetAlphaBlendEnable(std::uint32_t value) { Set(platform::D3DRS_ALPHABLENDENABLE, value); }
    void SetSpecularEnable(std::uint32_t value) { Set(platform::D3DRS_SPECULARENABLE, value); }
    void SetLighting(std::uint32_t value) { Set(platform::D3DRS_LIGHTING, value); }
    void SetAmbient(std::uint32_t value) { Set(platform::D3DRS_AMBIENT, value); }
    void SetDiffuseMaterialSource(std::uint32_t value) { Set(platform::D3DRS_DIFFUSEMATERIALSOURCE, value); }
    void SetSpecularMaterialSource(std::uint32_t value) {
        Set(platform::D3DRS_SPECULARMATERIALSOURCE, value);
    }
    void SetAmbientMaterialSource(std::uint32_t value) { Set(platform::D3DRS_AMBIENTMATERIALSOURCE, value); }
    void SetEmissiveMaterialSource(std::uint32_t value) {
        Set(platform::D3DRS_EMISSIVEMATERIALSOURCE, value);
    }

    // Any of the 47 states; 0 for a state the block does not hold.
    std::uint32_t RenderState(platform::D3DRENDERSTATETYPE state) const;
    // A direct write by the block's owner: does not mark the block changed.
    // False for a state the block does not hold.
    bool WriteRenderState(platform::D3DRENDERSTATETYPE state, std::uint32_t value);

    // Stage n (0..7); written directly, without marking the block changed.
    TextureStageValues& Stage(std::size_t n) { return stages_[n]; }
    const TextureStageValues& Stage(std::size_t n) const { return stages_[n]; }

    bool changed() const { return changed_; }

    // Sends what differs from the cache (everything while the cache is
    // invalid). A refused call stops here with false; the values sent so far
    // stay cached and the block stays changed.
    [[nodiscard]] bool Apply(platform::Direct3DDevice9& device);

    // The render states in the order they are sent.
    static const std::array<platform::D3DRENDERSTATETYPE, kRenderStateCount>& RenderStateOrder();

private:
    void Set(platform::D3DRENDERSTATETYPE state, std::uint32_t value);

    bool changed_ = false;
    std::array<std::uint32_t, kRenderStateCount> renderStates_{};
    std::array<TextureStageValues, kStageCount> stages_{};
};

// The process-wide state cache: makes the next Apply send every state (after
// every device re-creation, when the device's real state is unknown).
void InvalidateStateCache();
bool IsStateCacheInvalid();

}  // namespace client
