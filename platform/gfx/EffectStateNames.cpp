/*
 * Maps the state names and named constants of effect files to Direct3D state numbers and values
 * through two constant tables. One table resolves the left side of an assignment to a category, a
 * number, the kind of value expected and whether an index applies; the other resolves a word on
 * the right side within one such kind. A caller therefore looks up the state first and passes the
 * value kind it got to the value lookup. The sampler lookup reuses the pass table, narrowed to
 * what a sampler_state block accepts. Nothing here is mutable, so the lookups share no changing
 * state.
 */
#include "platform/gfx/EffectStateNames.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/base/PathResolver.h"
#include "platform/gfx/D3DTypes.h"

namespace platform {

namespace {

using K = EffectStateKind;
using V = EffectValueKind;

// Pairs a spelling with the entry handed back for it. The name points at a string literal, so the
// table needs no construction at run time and the pointer stays valid for the whole program.
struct PassStateRow {
    const char* name;
    EffectStateName entry;
};

// Each entry reads: category, number within that category, kind of value, takes an index. The
// number means something only together with the category: a D3DRS_ constant for Render, a field
// selector for Material and LightField, and 0 where the category alone says everything, as for
// Texture, LightEnable or the shaders. WorldTransform and TextureTransform hold the number of
// their first matrix and are indexed, while ViewTransform and ProjectionTransform are not. Names
// are unique in the table, so row order does not affect the result; a second row with the same
// name would never be reached.
constexpr PassStateRow kPassStates[] = {
    {"ZEnable", {K::Render, D3DRS_ZENABLE, V::Bool, false}},
    {"ZWriteEnable", {K::Render, D3DRS_ZWRITEENABLE, V::Bool, false}},
    {"ZFunc", {K::Render, D3DRS_ZFUNC, V::Compare, false}},
    {"AlphaTestEnable", {K::Render, D3DRS_ALPHATESTENABLE, V::Bool, false}},
    {"AlphaRef", {K::Render, D3DRS_ALPHAREF, V::Number, false}},
    {"AlphaFunc", {K::Render, D3DRS_ALPHAFUNC, V::Compare, false}},
    {"AlphaBlendEnable", {K::Render, D3DRS_ALPHABLENDENABLE, V::Bool, false}},
    {"SrcBlend", {K::Render, D3DRS_SRCBLEND, V::Blend, false}},
    {"DestBlend", {K::Render, D3DRS_DESTBLEND, V::Blend, false}},
    {"BlendOp", {K::Render, D3DRS_BLENDOP, V::BlendOp, false}},
    {"CullMode", {K::Render, D3DRS_CULLMODE, V::Cull, false}},
    {"FillMode", {K::Render, D3DRS_FILLMODE, V::Fill, false}},
    {"ShadeMode", {K::Render, D3DRS_SHADEMODE, V::Shade, false}},
    {"Lighting", {K::Render, D3DRS_LIGHTING, V::Bool, false}},
    {"SpecularEnable", {K::Render, D3DRS_SPECULARENABLE, V::Bool, false}},
    {"NormalizeNormals", {K::Render, D3DRS_NORMALIZENORMALS, V::Bool, false}},
    {"LocalViewer", {K::Render, D3DRS_LOCALVIEWER, V::Bool, false}},
    {"ColorVertex", {K::Render, D3DRS_COLORVERTEX, V::Bool, false}},
    {"Ambient", {K::Render, D3DRS_AMBIENT, V::Colour, false}},
    {"DiffuseMaterialSource", {K::Render, D3DRS_DIFFUSEMATERIALSOURCE, V::MaterialSource, false}},
    {"AmbientMaterialSource", {K::Render, D3DRS_AMBIENTMATERIALSOURCE, V::MaterialSource, false}},
    {"SpecularMaterialSource", {K::Render, D3DRS_SPECULARMATERIALSOURCE, V::MaterialSource, false}},
    {"EmissiveMaterialSource", {K::Render, D3DRS_EMISSIVEMATERIALSOURCE, V::MaterialSource, false}},
    {"FogEnable", {K::Render, D3DRS_FOGENABLE, V::Bool, false}},
    {"FogColor", {K::Render, D3DRS_FOGCOLOR, V::Colour, false}},
    {"FogTableMode", {K::Render, D3DRS_FOGTABLEMODE, V::Fog, false}},
    {"FogVertexMode", {K::Render, D3DRS_FOGVERTEXMODE, V::Fog, false}},
    {"FogStart", {K::Render, D3DRS_FOGSTART, V::Float, false}},
    {"FogEnd", {K::Render, D3DRS_FOGEND, V::Float, false}},
    {"FogDensity", {K::Render, D3DRS_FOGDENSITY, V::Float, false}},
    {"RangeFogEnable", {K::Render, D3DRS_RANGEFOGENABLE, V::Bool, false}},
    {"TextureFactor", {K::Render, D3DRS_TEXTUREFACTOR, V::Colour, false}},
    {"ColorWriteEnable", {K::Render, D3DRS_COLORWRITEENABLE, V::Number, false}},
    {"DitherEnable", {K::Render, D3DRS_DITHERENABLE, V::Bool, false}},
    {"StencilEnable", {K::Render, D3DRS_STENCILENABLE, V::Bool, false}},
    {"PointSize", {K::Render, D3DRS_POINTSIZE, V::Float, false}},
    {"PointSpriteEnable", {K::Render, D3DRS_POINTSPRITEENABLE, V::Bool, false}},

    {"ColorOp", {K::Stage, D3DTSS_COLOROP, V::TextureOp, true}},
    {"ColorArg0", {K::Stage, D3DTSS_COLORARG0, V::TextureArg, true}},
    {"ColorArg1", {K::Stage, D3DTSS_COLORARG1, V::TextureArg, true}},
    {"ColorArg2", {K::Stage, D3DTSS_COLORARG2, V::TextureArg, true}},
    {"AlphaOp", {K::Stage, D3DTSS_ALPHAOP, V::TextureOp, true}},
    {"AlphaArg0", {K::Stage, D3DTSS_ALPHAARG0, V::TextureArg, true}},
    {"AlphaArg1", {K::Stage, D3DTSS_ALPHAARG1, V::TextureArg, true}},
    {"AlphaArg2", {K::Stage, D3DTSS_ALPHAARG2, V::TextureArg, true}},
    {"ResultArg", {K::Stage, D3DTSS_RESULTARG, V::TextureArg, true}},
    {"TexCoordIndex", {K::Stage, D3DTSS_TEXCOORDINDEX, V::Number, true}},
    {"TextureTransformFlags", {K::Stage, D3DTSS_TEXTURETRANSFORMFLAGS, V::TransformFlags, true}},

    {"AddressU", {K::Sampler, D3DSAMP_ADDRESSU, V::Address, true}},
    {"AddressV", {K::Sampler, D3DSAMP_ADDRESSV, V::Address, true}},
    {"AddressW", {K::Sampler, D3DSAMP_ADDRESSW, V::Address, true}},
    {"MagFilter", {K::Sampler, D3DSAMP_MAGFILTER, V::Filter, true}},
    {"MinFilter", {K::Sampler, D3DSAMP_MINFILTER, V::Filter, true}},
    {"MipFilter", {K::Sampler, D3DSAMP_MIPFILTER, V::Filter, true}},
    {"BorderColor", {K::Sampler, D3DSAMP_BORDERCOLOR, V::Colour, true}},
    {"MaxAnisotropy", {K::Sampler, D3DSAMP_MAXANISOTROPY, V::Number, true}},

    {"Texture", {K::Texture, 0, V::Texture, true}},
    {"Sampler", {K::SamplerBind, 0, V::Sampler, true}},
    {"WorldTransform", {K::Transform, D3DTS_WORLD, V::Matrix, true}},
    {"ViewTransform", {K::Transform, D3DTS_VIEW, V::Matrix, false}},
    {"ProjectionTransform", {K::Transform, D3DTS_PROJECTION, V::Matrix, false}},
    {"TextureTransform", {K::Transform, D3DTS_TEXTURE0, V::Matrix, true}},
    {"MaterialDiffuse", {K::Material, kMatDiffuse, V::Vector, false}},
    {"MaterialAmbient", {K::Material, kMatAmbient, V::Vector, false}},
    {"MaterialSpecular", {K::Material, kMatSpecular, V::Vector, false}},
    {"MaterialEmissive", {K::Material, kMatEmissive, V::Vector, false}},
    {"MaterialPower", {K::Material, kMatPower, V::Float, false}},
    {"LightEnable", {K::LightEnable, 0, V::Bool, true}},
    {"LightType", {K::LightField, kLightType, V::LightType, true}},
    {"LightDirection", {K::LightField, kLightDirection, V::Vector, true}},
    {"LightDiffuse", {K::LightField, kLightDiffuse, V::Vector, true}},
    {"LightSpecular", {K::LightField, kLightSpecular, V::Vector, true}},
    {"LightAmbient", {K::LightField, kLightAmbient, V::Vector, true}},
    {"VertexShader", {K::VertexShader, 0, V::Shader, false}},
    {"PixelShader", {K::PixelShader, 0, V::Shader, false}},
};

// One named constant, valid only for its kind. The same word may appear under several kinds with
// different numbers.
struct ValueRow {
    EffectValueKind kind;
    const char* name;
    std::uint32_t value;
};

// The plain numbers are Direct3D 9 enumeration values, so they must not be renumbered to close
// gaps: TextureOp goes from 14 to 16 and from 16 to 22. Kinds that have no rows here, such as
// Number, Float, Colour, Vector or Matrix, have no named constants. Projected is a separate bit
// from the counts, so Count3 combined with it would be 3 | 256 = 259; each row still stands for a
// single word.
constexpr ValueRow kValues[] = {
    {V::Bool, "TRUE", 1},
    {V::Bool, "FALSE", 0},
    {V::Cull, "None", D3DCULL_NONE},
    {V::Cull, "CW", D3DCULL_CW},
    {V::Cull, "CCW", D3DCULL_CCW},
    {V::Blend, "Zero", 1},
    {V::Blend, "One", 2},
    {V::Blend, "SrcColor", 3},
    {V::Blend, "InvSrcColor", 4},
    {V::Blend, "SrcAlpha", 5},
    {V::Blend, "InvSrcAlpha", 6},
    {V::Blend, "DestAlpha", 7},
    {V::Blend, "InvDestAlpha", 8},
    {V::Blend, "DestColor", 9},
    {V::Blend, "InvDestColor", 10},
    {V::Blend, "SrcAlphaSat", 11},
    {V::BlendOp, "Add", 1},
    {V::BlendOp, "Subtract", 2},
    {V::BlendOp, "RevSubtract", 3},
    {V::BlendOp, "Min", 4},
    {V::BlendOp, "Max", 5},
    {V::Compare, "Never", 1},
    {V::Compare, "Less", 2},
    {V::Compare, "Equal", 3},
    {V::Compare, "LessEqual", 4},
    {V::Compare, "Greater", 5},
    {V::Compare, "NotEqual", 6},
    {V::Compare, "GreaterEqual", 7},
    {V::Compare, "Always", 8},
    {V::Fill, "Point", 1},
    {V::Fill, "Wireframe", 2},
    {V::Fill, "Solid", 3},
    {V::Shade, "Flat", 1},
    {V::Shade, "Gouraud", 2},
    {V::Fog, "None", 0},
    {V::Fog, "Exp", 1},
    {V::Fog, "Exp2", 2},
    {V::Fog, "Linear", 3},
    {V::MaterialSource, "Material", 0},
    {V::MaterialSource, "Color1", 1},
    {V::MaterialSource, "Color2", 2},
    {V::TextureOp, "Disable", 1},
    {V::TextureOp, "SelectArg1", 2},
    {V::TextureOp, "SelectArg2", 3},
    {V::TextureOp, "Modulate", 4},
    {V::TextureOp, "Modulate2x", 5},
    {V::TextureOp, "Modulate4x", 6},
    {V::TextureOp, "Add", 7},
    {V::TextureOp, "AddSigned", 8},
    {V::TextureOp, "AddSigned2x", 9},
    {V::TextureOp, "Subtract", 10},
    {V::TextureOp, "AddSmooth", 11},
    {V::TextureOp, "BlendDiffuseAlpha", 12},
    {V::TextureOp, "BlendTextureAlpha", 13},
    {V::TextureOp, "BlendFactorAlpha", 14},
    {V::TextureOp, "BlendCurrentAlpha", 16},
    {V::TextureOp, "BumpEnvMap", 22},
    {V::TextureOp, "BumpEnvMapLuminance", 23},
    {V::TextureOp, "DotProduct3", 24},
    {V::TextureOp, "MultiplyAdd", 25},
    {V::TextureOp, "Lerp", 26},
    {V::TextureArg, "Diffuse", D3DTA_DIFFUSE},
    {V::TextureArg, "Current", D3DTA_CURRENT},
    {V::TextureArg, "Texture", D3DTA_TEXTURE},
    {V::TextureArg, "TFactor", D3DTA_TFACTOR},
    {V::TextureArg, "Specular", D3DTA_SPECULAR},
    {V::TextureArg, "Temp", D3DTA_TEMP},
    {V::TextureArg, "Constant", D3DTA_CONSTANT},
    {V::Filter, "None", 0},
    {V::Filter, "Point", 1},
    {V::Filter, "Linear", 2},
    {V::Filter, "Anisotropic", 3},
    {V::Address, "Wrap", 1},
    {V::Address, "Mirror", 2},
    {V::Address, "Clamp", 3},
    {V::Address, "Border", 4},
    {V::Address, "MirrorOnce", 5},
    {V::TransformFlags, "Disable", 0},
    {V::TransformFlags, "Count1", 1},
    {V::TransformFlags, "Count2", 2},
    {V::TransformFlags, "Count3", 3},
    {V::TransformFlags, "Count4", 4},
    {V::TransformFlags, "Projected", 256},
    {V::LightType, "Point", 1},
    {V::LightType, "Spot", 2},
    {V::LightType, "Directional", 3},
};

}  // namespace

// Scans the table from the top and copies the first row whose name matches. An unknown name
// returns false and leaves `out` as it was.
bool LookUpPassState(const std::string& name, EffectStateName& out) {
    for (const PassStateRow& row : kPassStates) {
        if (PathResolver::EqualsIgnoreCase(name, row.name)) {
            out = row.entry;
            return true;
        }
    }
    return false;
}

// Resolves a name inside a sampler_state block, where a state belongs to the sampler being
// declared and so carries no index. On false, `out` may still have been overwritten: "ZEnable" is
// found in the pass table, copied, and then refused for its category. Callers must use `out` only
// after true.
bool LookUpSamplerState(const std::string& name, EffectStateName& out) {
    // Texture has to be handled before the table lookup, because its row has the category Texture
    // and the Sampler test below would refuse it.
    if (PathResolver::EqualsIgnoreCase(name, "Texture")) {
        out = EffectStateName{K::Texture, 0, V::Texture, false};
        return true;
    }
    // The order of the two tests matters: `out.kind` reflects this name only once the lookup has
    // succeeded.
    if (!LookUpPassState(name, out) || out.kind != K::Sampler) {
        return false;
    }
    // The table marks sampler states as indexed for use in a pass, as in AddressU[1]. Clearing the
    // flag changes only the caller's copy, so later pass lookups still see it set.
    out.indexed = false;
    return true;
}

// Turns a word into its number for the given kind. False, with `value` untouched, means the word
// is not a constant of that kind, which includes every word for a kind without rows.
bool LookUpStateValue(EffectValueKind kind, const std::string& name, std::uint32_t& value) {
    for (const ValueRow& row : kValues) {
        // The kind must match as well as the name, since words repeat: "Add" is 1 as a BlendOp but
        // 7 as a TextureOp, and "Linear" is 3 for Fog but 2 for Filter. Matching by name alone
        // would return whichever row came first.
        if (row.kind == kind && PathResolver::EqualsIgnoreCase(name, row.name)) {
            value = row.value;
            return true;
        }
    }
    return false;
}

}  // namespace platform
