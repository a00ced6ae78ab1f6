#pragma once

// The parsed form of an effect file: parameters with their semantics,
// annotations and initial values, structs and shader functions (kept as
// tokens for the GLSL translation), and techniques with their passes.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum D3DXPARAMETER_CLASS : std::uint32_t {
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : std::uint32_t {
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_STRING = 4,
    D3DXPT_TEXTURE = 5,
    D3DXPT_TEXTURE2D = 7,
    D3DXPT_TEXTURECUBE = 9,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER2D = 12,
    D3DXPT_SAMPLERCUBE = 14,
};

enum class EffectTokenKind : std::uint8_t { Identifier, Number, String, Punct, End };

struct EffectToken {
    EffectTokenKind kind = EffectTokenKind::End;
    std::string text;
    std::int32_t line = 1;
    std::int32_t column = 1;
};

struct EffectType {
    D3DXPARAMETER_CLASS cls = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE type = D3DXPT_VOID;
    std::uint32_t rows = 1;
    std::uint32_t columns = 1;
    std::string structName;  // for D3DXPC_STRUCT

    bool IsTexture() const {
        return type == D3DXPT_TEXTURE || type == D3DXPT_TEXTURE2D || type == D3DXPT_TEXTURECUBE;
    }
    bool IsSampler() const {
        return type == D3DXPT_SAMPLER || type == D3DXPT_SAMPLER2D || type == D3DXPT_SAMPLERCUBE;
    }
    bool IsNumeric() const { return type == D3DXPT_BOOL || type == D3DXPT_INT || type == D3DXPT_FLOAT; }
    std::uint32_t Components() const { return rows * columns; }
};

struct EffectAnnotation {
    EffectType type;
    std::string name;
    std::vector<float> values;
    std::string text;
};

// One `State = value;` of a sampler_state block.
struct EffectSamplerState {
    std::uint32_t state = 0;  // D3DSAMPLERSTATETYPE
    std::uint32_t value = 0;
};

struct EffectParameter {
    EffectType type;
    std::string name;
    std::string semantic;
    std::uint32_t elements = 0;  // 0: not an array
    std::vector<EffectAnnotation> annotations;
    std::vector<float> initial;  // numeric values, row after row
    std::string text;            // a string's value
    // Samplers: the texture parameter and the states of their sampler_state.
    std::string samplerTexture;
    std::vector<EffectSamplerState> samplerStates;
    std::int32_t line = 0;
};

struct EffectVariable {
    EffectType type;
    std::string name;
    std::string semantic;
    std::string qualifier;  // "", "in", "out", "inout" or "uniform"
    std::uint32_t elements = 0;
};

struct EffectStruct {
    std::string name;
    std::vector<EffectVariable> members;
};

struct EffectFunction {
    EffectType returnType;
    std::string name;
    std::string semantic;  // of the return value
    std::vector<EffectVariable> params;
    std::vector<EffectToken> body;  // from '{' to '}' inclusive
};

enum class EffectStateKind : std::uint8_t {
    Render,       // SetRenderState
    Stage,        // SetTextureStageState [index]
    Sampler,      // SetSamplerState [index]
    Texture,      // Texture[index] = <texture>
    SamplerBind,  // Sampler[index] = <sampler>: its texture and states on that stage
    Transform,    // WorldTransform[0], ViewTransform, ProjectionTransform, TextureTransform[index]
    Material,     // MaterialDiffuse ... MaterialPower: field 0..4
    LightEnable,  // LightEnable[index]
    LightField,   // LightType/Direction/Diffuse/Specular/Ambient[index]: field in `state`
    VertexShader,
    PixelShader,
};

struct EffectShaderCall {
    bool present = false;  // false for NULL
    std::string profile;   // "vs_2_0"
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::string function;
    std::vector<std::vector<EffectToken>> arguments;  // uniform arguments after the varying ones
};

struct EffectStateAssignment {
    EffectStateKind kind = EffectStateKind::Render;
    std::uint32_t state = 0;
    std::uint32_t index = 0;
    std::uint32_t value = 0;  // the constant, when `parameter` is empty
    std::string parameter;    // `<name>`: the value comes from that parameter
    EffectShaderCall shader;
    std::int32_t line = 0;
};

struct EffectPass {
    std::string name;
    std::vector<EffectAnnotation> annotations;
    std::vector<EffectStateAssignment> states;
};

struct EffectTechnique {
    std::string name;
    std::vector<EffectAnnotation> annotations;
    std::vector<EffectPass> passes;
};

struct EffectSource {
    std::vector<EffectParameter> parameters;
    std::vector<EffectStruct> structs;
    std::vector<EffectFunction> functions;
    std::vector<EffectTechnique> techniques;

    const EffectParameter* FindParameter(const std::string& name) const;
    const EffectStruct* FindStruct(const std::string& name) const;
    const EffectFunction* FindFunction(const std::string& name) const;
    // The function and every function it calls, in source order.
    std::vector<const EffectFunction*> ReachableFunctions(const std::string& entry) const;
};

}  // namespace platform
