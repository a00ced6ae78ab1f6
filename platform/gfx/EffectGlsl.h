#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/D3DXEffect.h"
#include "platform/gfx/EffectSource.h"

namespace platform {

// A parameter the translated program reads: its uniform name is "u_" + name.
struct EffectGlslUniform {
    std::int32_t parameter = -1;
    std::string name;
};

struct EffectGlslProgram {
    std::string vertex;
    std::string fragment;
    std::vector<EffectGlslUniform> uniforms;  // numeric parameters and samplers
};

// The vertex attribute a vertex-shader input semantic reads on the device's
// vertex layouts; -1 for a semantic they do not carry.
std::int32_t EffectAttributeLocation(const std::string& semantic);

// Translates the shaders of a pass with both a vertex and a pixel shader
// into GLSL 3.30: row-vector mul, the subset's intrinsics, samplers on the
// units of their stages (2D on unit n, cube on unit 8 + n), inputs by
// semantic, and the pixel-centre and depth fix-ups of the fixed-function
// program (uniforms hm_PixelOffset and hm_ZeroToOneDepth). False with `error`.
bool TranslateEffectPass(const EffectSource& source, const EffectPass& pass,
                         const std::vector<EffectSamplerSlot>& samplers, EffectGlslProgram& out,
                         std::string& error);

}  // namespace platform
