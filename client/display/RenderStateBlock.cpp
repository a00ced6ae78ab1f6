/*
 * Keeps sets of Direct3D 9 fixed-function states and sends the device only what differs from what
 * it was last given. Two tables fix the order of sending and tie each stored value to its device
 * call. All blocks share one cache image, a pointer to the last block applied and an invalid flag.
 * Apply first tries to skip all work through these, then compares value by value. The cache holds
 * true only if these states reach the device through Apply alone; after a device re-creation it
 * must be invalidated.
 */
#include "client/display/RenderStateBlock.h"

#include <algorithm>
#include <bit>

#include "platform/gfx/Direct3DDevice9.h"

namespace client {

using namespace platform;

namespace {

// Direct3D 9 takes float states as raw bits in an integer, so 1.0f is passed as 0x3F800000 and not
// as 1.
constexpr std::uint32_t kFloatOne = std::bit_cast<std::uint32_t>(1.0f);

// A row's position in the table is also the slot of its value in renderStates_ and in the cache
// image, so all three share one index.
struct RenderStateDefault {
    D3DRENDERSTATETYPE state;
    std::uint32_t value;
};

// The block's states in sending order with their defaults. NORMALIZENORMALS
// starts at the device's own default, FALSE.
constexpr std::array<RenderStateDefault, RenderStateBlock::kRenderStateCount> kRenderStates = {{
    {D3DRS_ZENABLE, D3DZB_TRUE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, 1},
    {D3DRS_ALPHATESTENABLE, 0},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_ALPHABLENDENABLE, 0},
    {D3DRS_FOGENABLE, 0},
    {D3DRS_SPECULARENABLE, 0},
    {D3DRS_FOGCOLOR, 0},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGSTART, 0},
    {D3DRS_FOGEND, 0},
    {D3DRS_FOGDENSITY, kFloatOne},
    {D3DRS_RANGEFOGENABLE, 0},
    {D3DRS_STENCILENABLE, 0},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILMASK, 0xFFFFFFFFu},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
    {D3DRS_TEXTUREFACTOR, 0},
    {D3DRS_WRAP0, 0},
    {D3DRS_WRAP1, 0},
    {D3DRS_WRAP2, 0},
    {D3DRS_WRAP3, 0},
    {D3DRS_WRAP4, 0},
    {D3DRS_WRAP5, 0},
    {D3DRS_WRAP6, 0},
    {D3DRS_WRAP7, 0},
    {D3DRS_CLIPPING, 1},
    {D3DRS_LIGHTING, 1},
    {D3DRS_AMBIENT, 0},
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRS_COLORVERTEX, 1},
    {D3DRS_NORMALIZENORMALS, 0},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
}};

// A stage value goes either to SetTextureStageState or to SetSamplerState.
struct StageValueTarget {
    // Pointing at the member lets one loop in Apply read the same field from both the block and
    // the cache.
    std::uint32_t TextureStageValues::*member;
    bool sampler;
    std::uint32_t type;
};

// A new field in TextureStageValues needs a row here, or Apply neither compares nor sends it.
constexpr std::array<StageValueTarget, RenderStateBlock::kStageValueCount> kStageValues = {{
    {&TextureStageValues::colorOp, false, D3DTSS_COLOROP},
    {&TextureStageValues::colorArg1, false, D3DTSS_COLORARG1},
    {&TextureStageValues::colorArg2, false, D3DTSS_COLORARG2},
    {&TextureStageValues::alphaOp, false, D3DTSS_ALPHAOP},
    {&TextureStageValues::alphaArg1, false, D3DTSS_ALPHAARG1},
    {&TextureStageValues::alphaArg2, false, D3DTSS_ALPHAARG2},
    {&TextureStageValues::bumpEnvMat00, false, D3DTSS_BUMPENVMAT00},
    {&TextureStageValues::bumpEnvMat01, false, D3DTSS_BUMPENVMAT01},
    {&TextureStageValues::bumpEnvMat10, false, D3DTSS_BUMPENVMAT10},
    {&TextureStageValues::bumpEnvMat11, false, D3DTSS_BUMPENVMAT11},
    {&TextureStageValues::addressU, true, D3DSAMP_ADDRESSU},
    {&TextureStageValues::addressV, true, D3DSAMP_ADDRESSV},
    {&TextureStageValues::addressW, true, D3DSAMP_ADDRESSW},
    {&TextureStageValues::texCoordIndex, false, D3DTSS_TEXCOORDINDEX},
    {&TextureStageValues::borderColor, true, D3DSAMP_BORDERCOLOR},
    {&TextureStageValues::magFilter, true, D3DSAMP_MAGFILTER},
    {&TextureStageValues::minFilter, true, D3DSAMP_MINFILTER},
    {&TextureStageValues::mipFilter, true, D3DSAMP_MIPFILTER},
    {&TextureStageValues::mipMapLodBias, true, D3DSAMP_MIPMAPLODBIAS},
    {&TextureStageValues::bumpEnvLScale, false, D3DTSS_BUMPENVLSCALE},
    {&TextureStageValues::bumpEnvLOffset, false, D3DTSS_BUMPENVLOFFSET},
    {&TextureStageValues::textureTransformFlags, false, D3DTSS_TEXTURETRANSFORMFLAGS},
}};

// Returns the table size, 47, for a state that is not in the table; callers must test for it
// before using the index.
constexpr std::size_t IndexOf(D3DRENDERSTATETYPE state) {
    for (std::size_t i = 0; i < kRenderStates.size(); ++i) {
        if (kRenderStates[i].state == state) {
            return i;
        }
    }
    return kRenderStates.size();
}

// What the device was last given; a plain image, not a block, so that it
// has no part in the last-applied bookkeeping.
struct StateCacheImage {
    std::array<std::uint32_t, RenderStateBlock::kRenderStateCount> renderStates{};
    std::array<TextureStageValues, RenderStateBlock::kStageCount> stages{};
};

// Means something only while gStateCacheInvalid is false.
StateCacheImage gStateCache;
// Compared by address and never dereferenced; the block's destructor clears it.
const RenderStateBlock* gLastAppliedBlock = nullptr;
// Starts true because the image starts as zeros the device never received. Otherwise a first block
// with D3DRS_ZWRITEENABLE 0 would match the image and the call would be skipped, though the
// device's own default is TRUE.
bool gStateCacheInvalid = true;

}  // namespace

RenderStateBlock::RenderStateBlock() {
    for (std::size_t i = 0; i < kRenderStates.size(); ++i) {
        renderStates_[i] = kRenderStates[i].value;
    }
    // Only stage 0 starts enabled; the others keep the D3DTOP_DISABLE of their member defaults.
    stages_[0].colorOp = D3DTOP_MODULATE;
    stages_[0].alphaOp = D3DTOP_SELECTARG1;
}

RenderStateBlock& RenderStateBlock::operator=(const RenderStateBlock& other) {
    if (this == &other) {
        return *this;
    }
    renderStates_ = other.renderStates_;
    stages_ = other.stages_;
    // Needed when this block was the last one applied: its address still matches, so only the flag
    // makes Apply look at the new values.
    changed_ = true;
    return *this;
}

RenderStateBlock::~RenderStateBlock() {
    if (gLastAppliedBlock == this) {
        gLastAppliedBlock = nullptr;
    }
}

const std::array<D3DRENDERSTATETYPE, RenderStateBlock::kRenderStateCount>&
RenderStateBlock::RenderStateOrder() {
    // Built once, on the first call, from the table that Apply walks, so the two orders cannot
    // drift apart.
    static const auto order = [] {
        std::array<D3DRENDERSTATETYPE, kRenderStateCount> states{};
        for (std::size_t i = 0; i < kRenderStates.size(); ++i) {
            states[i] = kRenderStates[i].state;
        }
        return states;
    }();
    return order;
}

// A result of 0 can also be a real value, so it does not tell whether the block holds the state.
std::uint32_t RenderStateBlock::RenderState(D3DRENDERSTATETYPE state) const {
    const std::size_t index = IndexOf(state);
    return index < renderStates_.size() ? renderStates_[index] : 0;
}

// If this block was the last applied and is unchanged, the next Apply returns early and the new
// value waits. It goes out once a setter changes something, another block is applied in between or
// the cache is invalidated.
bool RenderStateBlock::WriteRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
    const std::size_t index = IndexOf(state);
    if (index >= renderStates_.size()) {
        return false;
    }
    renderStates_[index] = value;
    return true;
}

// An equal value leaves the flag alone, so setting the same states every frame keeps Apply's early
// return. Unknown states are ignored.
void RenderStateBlock::Set(D3DRENDERSTATETYPE state, std::uint32_t value) {
    const std::size_t index = IndexOf(state);
    if (index >= renderStates_.size() || renderStates_[index] == value) {
        return;
    }
    renderStates_[index] = value;
    changed_ = true;
}

bool RenderStateBlock::Apply(Direct3DDevice9& device) {
    // All three conditions are needed: the device still has what the cache says, no other block
    // was applied since, and no setter altered this one.
    if (!gStateCacheInvalid && gLastAppliedBlock == this && !changed_) {
        return true;
    }
    for (std::size_t i = 0; i < renderStates_.size(); ++i) {
        const std::uint32_t value = renderStates_[i];
        // An invalid cache skips nothing, so the whole block goes out: 47 render states plus 8
        // stages of 22 values, 223 calls in all.
        if (!gStateCacheInvalid && gStateCache.renderStates[i] == value) {
            continue;
        }
        if (FAILED(device.SetRenderState(kRenderStates[i].state, value))) {
            return false;
        }
        // Recorded only after the device accepted the value, so a refused one is not taken for
        // sent.
        gStateCache.renderStates[i] = value;
    }
    for (std::size_t stage = 0; stage < stages_.size(); ++stage) {
        TextureStageValues& cached = gStateCache.stages[stage];
        for (const StageValueTarget& target : kStageValues) {
            const std::uint32_t value = stages_[stage].*target.member;
            if (!gStateCacheInvalid && cached.*target.member == value) {
                continue;
            }
            const auto stageNumber = static_cast<std::uint32_t>(stage);
            // Addressing, border colour, filters and mip bias are sampler states in Direct3D 9;
            // the other stage values are texture stage states.
            const HRESULT result =
                target.sampler ? device.SetSamplerState(stageNumber,
                                                        static_cast<D3DSAMPLERSTATETYPE>(target.type), value)
                               : device.SetTextureStageState(
                                     stageNumber, static_cast<D3DTEXTURESTAGESTATETYPE>(target.type), value);
            if (FAILED(result)) {
                return false;
            }
            cached.*target.member = value;
        }
    }
    // Reached only when no call was refused. Clearing the invalid flag any earlier would let
    // values not yet sent pass for cached ones.
    changed_ = false;
    gLastAppliedBlock = this;
    gStateCacheInvalid = false;
    return true;
}

// The old image stays in memory, but Apply tests this flag before trusting it or the last-applied
// pointer.
void InvalidateStateCache() {
    gStateCacheInvalid = true;
}

bool IsStateCacheInvalid() {
    return gStateCacheInvalid;
}

}  // namespace client
