#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/EffectSource.h"

namespace platform {

// How the constant of a state assignment is read.
enum class EffectValueKind : std::uint8_t {
    Number,   // an integer (decimal or hex)
    Float,    // a float stored as its bits
    Bool,     // TRUE / FALSE
    Cull,     // None, CW, CCW
    Blend,    // Zero, One, SrcAlpha, ...
    BlendOp,  // Add, Subtract, ...
    Compare,  // Never, Less, ...
    Fill,     // Point, Wireframe, Solid
    Shade,    // Flat, Gouraud
    Fog,      // None, Exp, Exp2, Linear
    MaterialSource,
    TextureOp,   // Disable, Modulate, ...
    TextureArg,  // Diffuse, Texture, Current, TFactor, ...
    Filter,      // None, Point, Linear, Anisotropic
    Address,     // Wrap, Mirror, Clamp, Border
    TransformFlags,
    LightType,  // Point, Spot, Directional
    Colour,     // a packed ARGB number, or from a vector parameter
    Vector,     // only from a parameter
    Matrix,     // only from a parameter
    Texture,    // only from a parameter
    Sampler,    // only from a parameter
    Shader,     // compile <profile> F() or NULL
};

struct EffectStateName {
    EffectStateKind kind = EffectStateKind::Render;
    std::uint32_t state = 0;
    EffectValueKind value = EffectValueKind::Number;
    bool indexed = false;  // takes [n]
};

// Pass states and sampler_state entries are looked up without regard to case.
bool LookUpPassState(const std::string& name, EffectStateName& out);
bool LookUpSamplerState(const std::string& name, EffectStateName& out);
// The number a constant stands for in a value table; false when it names nothing there.
bool LookUpStateValue(EffectValueKind kind, const std::string& name, std::uint32_t& value);

// Fields of EffectStateKind::Material and EffectStateKind::LightField.
enum EffectMaterialField : std::uint32_t { kMatDiffuse, kMatAmbient, kMatSpecular, kMatEmissive, kMatPower };
enum EffectLightField : std::uint32_t {
    kLightType,
    kLightDirection,
    kLightDiffuse,
    kLightSpecular,
    kLightAmbient
};

}  // namespace platform
