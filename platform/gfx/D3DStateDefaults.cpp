/*
 * Answers two questions about numbered device states: whether a number is known, and what value it
 * holds on a fresh device. Render states come from a table reached through an index built on first
 * use, while stage, sampler and transform states use a short list, switches or range tests. The
 * default functions return 0 for unknown numbers too, so a caller that must tell the cases apart
 * has to ask the matching Is function first. Float defaults are stored as bit patterns, the form
 * that the two conversion functions at the end produce and read.
 */
#include "platform/gfx/D3DStateDefaults.h"

#include <array>
#include <bit>
#include <utility>

namespace platform {

namespace {

constexpr std::uint32_t kTrue = 1;
constexpr std::uint32_t kFalse = 0;
// Storing the integer 1 instead would be read back as a tiny denormal float, so float states must
// use this pattern.
constexpr std::uint32_t kOne = 0x3F800000u;  // 1.0f

// Every render state with its device default; ZENABLE is handled apart.
constexpr std::pair<D3DRENDERSTATETYPE, std::uint32_t> kRenderStates[] = {
    {D3DRS_ZENABLE, kFalse},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, kTrue},
    {D3DRS_ALPHATESTENABLE, kFalse},
    {D3DRS_LASTPIXEL, kTrue},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_DITHERENABLE, kFalse},
    {D3DRS_ALPHABLENDENABLE, kFalse},
    {D3DRS_FOGENABLE, kFalse},
    {D3DRS_SPECULARENABLE, kFalse},
    {D3DRS_FOGCOLOR, 0},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGSTART, 0},
    {D3DRS_FOGEND, kOne},
    {D3DRS_FOGDENSITY, kOne},
    {D3DRS_RANGEFOGENABLE, kFalse},
    {D3DRS_STENCILENABLE, kFalse},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILMASK, 0xFFFFFFFFu},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
    {D3DRS_WRAP0, 0},
    {D3DRS_WRAP1, 0},
    {D3DRS_WRAP2, 0},
    {D3DRS_WRAP3, 0},
    {D3DRS_WRAP4, 0},
    {D3DRS_WRAP5, 0},
    {D3DRS_WRAP6, 0},
    {D3DRS_WRAP7, 0},
    {D3DRS_CLIPPING, kTrue},
    {D3DRS_LIGHTING, kTrue},
    {D3DRS_AMBIENT, 0},
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRS_COLORVERTEX, kTrue},
    {D3DRS_LOCALVIEWER, kTrue},
    {D3DRS_NORMALIZENORMALS, kFalse},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_POINTSIZE, kOne},
    {D3DRS_POINTSIZE_MIN, kOne},
    {D3DRS_POINTSPRITEENABLE, kFalse},
    {D3DRS_POINTSCALEENABLE, kFalse},
    {D3DRS_POINTSCALE_A, kOne},
    {D3DRS_POINTSCALE_B, 0},
    {D3DRS_POINTSCALE_C, 0},
    {D3DRS_MULTISAMPLEANTIALIAS, kTrue},
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu},
    {D3DRS_PATCHEDGESTYLE, 0},
    {D3DRS_DEBUGMONITORTOKEN, 0},
    {D3DRS_POINTSIZE_MAX, 0x42800000u},  // 64.0f
    {D3DRS_INDEXEDVERTEXBLENDENABLE, kFalse},
    {D3DRS_COLORWRITEENABLE, 0x0000000Fu},
    {D3DRS_TWEENFACTOR, 0},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_POSITIONDEGREE, 3},  // cubic
    {D3DRS_NORMALDEGREE, 1},    // linear
    {D3DRS_SCISSORTESTENABLE, kFalse},
    {D3DRS_SLOPESCALEDEPTHBIAS, 0},
    {D3DRS_ANTIALIASEDLINEENABLE, kFalse},
    {D3DRS_MINTESSELLATIONLEVEL, kOne},
    {D3DRS_MAXTESSELLATIONLEVEL, kOne},
    {D3DRS_ADAPTIVETESS_X, 0},
    {D3DRS_ADAPTIVETESS_Y, 0},
    {D3DRS_ADAPTIVETESS_Z, kOne},
    {D3DRS_ADAPTIVETESS_W, 0},
    {D3DRS_ENABLEADAPTIVETESSELLATION, kFalse},
    {D3DRS_TWOSIDEDSTENCILMODE, kFalse},
    {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_COLORWRITEENABLE1, 0x0000000Fu},
    {D3DRS_COLORWRITEENABLE2, 0x0000000Fu},
    {D3DRS_COLORWRITEENABLE3, 0x0000000Fu},
    {D3DRS_BLENDFACTOR, 0xFFFFFFFFu},
    {D3DRS_SRGBWRITEENABLE, kFalse},
    {D3DRS_DEPTHBIAS, 0},
    {D3DRS_WRAP8, 0},
    {D3DRS_WRAP9, 0},
    {D3DRS_WRAP10, 0},
    {D3DRS_WRAP11, 0},
    {D3DRS_WRAP12, 0},
    {D3DRS_WRAP13, 0},
    {D3DRS_WRAP14, 0},
    {D3DRS_WRAP15, 0},
    {D3DRS_SEPARATEALPHABLENDENABLE, kFalse},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
    {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
};

// The table above indexed by state number; states are set often, so this is a lookup.
const std::array<const std::pair<D3DRENDERSTATETYPE, std::uint32_t>*, kRenderStateLimit>& RenderStateIndex() {
    // The initialiser of a function-local static runs once, on the first call, and the language
    // makes concurrent first calls wait for it. Later calls only return the finished array.
    static const auto index = [] {
        // The empty braces set each slot to null, and numbers without a table row keep that null.
        // FindRenderState relies on this to report gaps such as 10 to 13.
        std::array<const std::pair<D3DRENDERSTATETYPE, std::uint32_t>*, kRenderStateLimit> built{};
        for (const auto& entry : kRenderStates) {
            // The state number is the subscript, so each row's number must stay below
            // kRenderStateLimit; the highest now is 209 against a limit of 210. If a number
            // appeared twice, the later row would replace the earlier one.
            built[entry.first] = &entry;
        }
        return built;
    }();
    return index;
}

const std::pair<D3DRENDERSTATETYPE, std::uint32_t>* FindRenderState(std::uint32_t state) {
    // The bound is tested before indexing because state may be any 32-bit number. Both a number
    // past the end and a gap inside the range come back as null.
    return state < kRenderStateLimit ? RenderStateIndex()[state] : nullptr;
}

// The numbers have holes, for example 12 to 21 and 29 to 31, so a first-to-last range test would
// accept values that are not states. A new stage state has to be added here to be recognised.
constexpr std::array kTextureStageStates = {
    D3DTSS_COLOROP,        D3DTSS_COLORARG1,
    D3DTSS_COLORARG2,      D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1,      D3DTSS_ALPHAARG2,
    D3DTSS_BUMPENVMAT00,   D3DTSS_BUMPENVMAT01,
    D3DTSS_BUMPENVMAT10,   D3DTSS_BUMPENVMAT11,
    D3DTSS_TEXCOORDINDEX,  D3DTSS_BUMPENVLSCALE,
    D3DTSS_BUMPENVLOFFSET, D3DTSS_TEXTURETRANSFORMFLAGS,
    D3DTSS_COLORARG0,      D3DTSS_ALPHAARG0,
    D3DTSS_RESULTARG,      D3DTSS_CONSTANT,
};

}  // namespace

bool IsRenderState(std::uint32_t state) {
    return FindRenderState(state) != nullptr;
}

std::uint32_t DefaultRenderState(D3DRENDERSTATETYPE state, bool autoDepthStencil) {
    // This must come before the table lookup. The table row for D3DRS_ZENABLE makes IsRenderState
    // accept the number, but its fixed value cannot reflect whether a depth buffer was created.
    if (state == D3DRS_ZENABLE) {
        return autoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    }
    const auto* entry = FindRenderState(state);
    return entry != nullptr ? entry->second : 0;
}

bool IsTextureStageState(std::uint32_t type) {
    for (auto known : kTextureStageStates) {
        if (known == type) {
            return true;
        }
    }
    return false;
}

std::uint32_t DefaultTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type) {
    // Stage 0 starts out multiplying texture by current colour, and later stages start disabled,
    // so a fresh device uses a single stage. Bump-map values, transform flags and the constant
    // fall to the default branch and start at 0.
    switch (type) {
        case D3DTSS_COLOROP:
            return stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        case D3DTSS_ALPHAOP:
            return stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        case D3DTSS_COLORARG1:
        case D3DTSS_ALPHAARG1:
            return D3DTA_TEXTURE;
        case D3DTSS_COLORARG2:
        case D3DTSS_ALPHAARG2:
        case D3DTSS_COLORARG0:
        case D3DTSS_ALPHAARG0:
        case D3DTSS_RESULTARG:
            return D3DTA_CURRENT;
        case D3DTSS_TEXCOORDINDEX:
            // Stage 2 reads coordinate set 2, and so on. A plain stage number leaves the high word
            // zero, which is D3DTSS_TCI_PASSTHRU, so no coordinates are generated.
            return stage;
        default:
            return 0;
    }
}

bool IsSamplerState(std::uint32_t type) {
    // A range test is enough here because sampler states run from 1 to 13 without a hole.
    return type >= D3DSAMP_ADDRESSU && type <= D3DSAMP_DMAPOFFSET;
}

std::uint32_t DefaultSamplerState(D3DSAMPLERSTATETYPE type) {
    switch (type) {
        case D3DSAMP_ADDRESSU:
        case D3DSAMP_ADDRESSV:
        case D3DSAMP_ADDRESSW:
            return D3DTADDRESS_WRAP;
        case D3DSAMP_MAGFILTER:
        case D3DSAMP_MINFILTER:
            return D3DTEXF_POINT;
        case D3DSAMP_MAXANISOTROPY:
            return 1;
        // Zero is D3DTEXF_NONE for the mip filter, so mipmapping starts switched off. Border
        // colour, level bias, top level and the remaining states also start at 0.
        default:
            return 0;
    }
}

// Turns sparse sampler numbers into dense array positions: 15 stays 15, 256 becomes 16, 257
// becomes 17 and 260 becomes 20. Numbers 16 to 255 and those above 260 give -1, which must be
// checked before indexing.
int SamplerSlot(std::uint32_t sampler) {
    if (sampler < kMaxSamplers) {
        return static_cast<int>(sampler);
    }
    if (sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER3) {
        return static_cast<int>(kMaxSamplers + (sampler - D3DDMAPSAMPLER));
    }
    return -1;
}

// The accepted numbers are 2, 3, 16 to 23 and 256 to 511. The last bound comes from
// D3DTS_WORLDMATRIX(255), which is 255 + 256.
bool IsTransformState(std::uint32_t state) {
    return state == D3DTS_VIEW || state == D3DTS_PROJECTION ||
           (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) ||
           (state >= D3DTS_WORLD && state <= D3DTS_WORLDMATRIX(255));
}

// Copies the bits without converting the number, so 1.0f becomes 0x3F800000 and not 1. Negative
// zero becomes 0x80000000 and therefore differs from 0 when state words are compared as integers.
std::uint32_t FloatBits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}
// Undoes FloatBits exactly: 0x42800000 gives 64.0f.
float BitsToFloat(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

}  // namespace platform
