/*
 * Runs effect text through the parser and the effect object, then checks what comes out. One group
 * creates effects on a recording device and inspects reflection, parameter usage, technique
 * validation and the device state seen during and after a pass. Those tests follow the call order
 * the effect needs: SetTechnique, Begin, BeginPass, perhaps CommitChanges, EndPass, End. The
 * parser group calls ParseEffect without a device and looks at the parsed source or the error
 * text. A last test loads the effects from the asset directory and holds them to the techniques
 * and texture use the program relies on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/gfx/D3DXEffect.h"
#include "platform/gfx/EffectParser.h"
#include "platform/gfx/tests/RecordingFixture.h"
#include "tests/support/TempDir.h"

#include <filesystem>

namespace {

using namespace platform;

// Several tests share this text and depend on its details. LightDir is read only inside Shade(),
// Tex0 is reached by the shaders only through Samp0, and Unused is referenced nowhere, which gives
// the usage test its three cases. The order of the techniques matters too: the shader model 3 one
// sits at index 0, so a search for a valid technique has something to skip.
constexpr const char* kLitEffect = R"fx(
// A small lit effect with two tiers.
float4x4 World : World;
float4x4 View : View;
float4x4 Projection : Projection;
float4 LightDir : LightDirection = {0.577, -0.577, 0.577, 1};
float Power : MaterialPower < string UIName = "power"; > = 50;
string Friendly : Friendly = "lit";
texture Tex0 : LoadTexture0;
texture Unused : LoadTexture1;
sampler2D Samp0 = sampler_state { Texture = <Tex0>; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; };

struct VsOut {
    float4 pos : POSITION;
    float2 uv : TEXCOORD0;
    float4 colour : COLOR0;
};

float Shade(float3 n) { return saturate(dot(n, -LightDir.xyz)); }

VsOut VS(float4 pos : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0) {
    VsOut o;
    o.pos = mul(mul(mul(pos, World), View), Projection);
    o.uv = uv;
    float s = Shade(normal);
    o.colour = float4(s, s, s, 1);
    return o;
}

float4 PS(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR { return tex2D(Samp0, uv) * colour; }

technique TVertexAndPixelShader3_0 {
    pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }
}
technique TVertexAndPixelShader2_0 {
    pass P0 { CullMode = CCW; VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
technique TNoShader {
    pass P0 {
        Lighting = TRUE; WorldTransform[0] = <World>; ViewTransform = <View>; ProjectionTransform = <Projection>;
        Texture[0] = <Tex0>; ColorOp[0] = Modulate; AlphaBlendEnable = FALSE; MaterialPower = <Power>;
        VertexShader = NULL; PixelShader = NULL;
    }
}
)fx";

// The device and the backend log come from the recording fixture, so device state can be read back
// and effect calls can be listed.
class EffectTest : public platform::testing::RecordingFixture {
protected:
    // The result code is dropped here. A failed creation shows as a null effect, so callers assert
    // on the pointer first and print the error text with it.
    std::unique_ptr<D3DXEffect> Create(const std::string& text, std::string& errors) {
        std::unique_ptr<D3DXEffect> effect;
        D3DXCreateEffect(*device, text.data(), text.size(), "test.fx", effect, errors);
        return effect;
    }
};

// Semantics are written in mixed case in the effect and looked up here in other cases, such as
// "WORLD" for World and "materialpower" for MaterialPower, so the lookup has to ignore case.
TEST_F(EffectTest, ReflectsParametersBySemanticWithClassTypeAndElements) {
    std::string errors;
    auto effect = Create(kLitEffect, errors);
    ASSERT_NE(effect, nullptr) << errors;
    D3DXPARAMETER_DESC desc;
    ASSERT_EQ(effect->GetParameterDesc(effect->GetParameterBySemantic("WORLD"), desc), D3D_OK);
    EXPECT_EQ(desc.Name, "World");
    // A float4x4 declared without row_major reports column order; the parser test below covers the
    // row_major form.
    EXPECT_EQ(desc.Class, D3DXPC_MATRIX_COLUMNS);
    EXPECT_EQ(desc.Rows, 4u);
    ASSERT_EQ(effect->GetParameterDesc(effect->GetParameterBySemantic("materialpower"), desc), D3D_OK);
    EXPECT_EQ(desc.Class, D3DXPC_SCALAR);
    // The one annotation is the UIName string declared in angle brackets after the semantic.
    EXPECT_EQ(desc.Annotations, 1u);
    float power = 0;
    EXPECT_EQ(effect->GetFloat(effect->GetParameterBySemantic("materialpower"), power), D3D_OK);
    EXPECT_FLOAT_EQ(power, 50.0f);
    std::string friendly;
    EXPECT_EQ(effect->GetString(effect->GetParameterBySemantic("friendly"), friendly), D3D_OK);
    EXPECT_EQ(friendly, "lit");
    ASSERT_EQ(effect->GetParameterDesc(effect->GetParameterBySemantic("loadtexture0"), desc), D3D_OK);
    EXPECT_EQ(desc.Class, D3DXPC_OBJECT);
    EXPECT_EQ(desc.Type, D3DXPT_TEXTURE);
    D3DXVECTOR4 light;
    EXPECT_EQ(effect->GetVector(effect->GetParameterBySemantic("lightdirection"), light), D3D_OK);
    // The second component of the initialiser {0.577, -0.577, 0.577, 1}, which also shows that the
    // minus sign is parsed.
    EXPECT_FLOAT_EQ(light.y, -0.577f);
    // No parameter carries this semantic, so the handle that comes back must convert to false. The
    // shipped-effect test relies on the same behaviour.
    EXPECT_FALSE(effect->GetParameterBySemantic("camerapos"));
}

// Usage is asked per technique: the same parameter can be used by one and unused by another, as
// Power and LightDir show in opposite directions.
TEST_F(EffectTest, UsageFollowsPassStatesShadersCalleesAndSamplers) {
    std::string errors;
    auto effect = Create(kLitEffect, errors);
    ASSERT_NE(effect, nullptr) << errors;
    const D3DXHANDLE shaders = effect->GetTechniqueByName("TVertexAndPixelShader2_0");
    const D3DXHANDLE fixed = effect->GetTechniqueByName("TNoShader");
    const auto used = [&](const char* semantic, D3DXHANDLE technique) {
        return effect->IsParameterUsed(effect->GetParameterBySemantic(semantic), technique);
    };
    EXPECT_TRUE(used("lightdirection", shaders));  // only through Shade()
    EXPECT_TRUE(used("loadtexture0", shaders));    // through its sampler
    EXPECT_FALSE(used("loadtexture1", shaders));
    EXPECT_FALSE(used("materialpower", shaders));
    // The fixed-function pass reads Power through its MaterialPower state, with no shader
    // involved.
    EXPECT_TRUE(used("materialpower", fixed));
    EXPECT_TRUE(used("world", fixed));
    // This pass sets both shaders to NULL, so what VS() reads must not count towards it.
    EXPECT_FALSE(used("lightdirection", fixed));
}

// Validation depends on the device caps, not on whether the text parsed: the shader model 3
// technique is accepted at creation and refused here.
TEST_F(EffectTest, TechniquesValidateByTheConfiguredCaps) {
    std::string errors;
    auto effect = Create(kLitEffect, errors);
    ASSERT_NE(effect, nullptr) << errors;
    // The recording adapter offers shader model 2.
    EXPECT_NE(effect->ValidateTechnique(effect->GetTechniqueByName("TVertexAndPixelShader3_0")), D3D_OK);
    EXPECT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName("TVertexAndPixelShader2_0")), D3D_OK);
    D3DXHANDLE next;
    // An empty handle starts the search at the beginning. Index 0 fails validation, so the search
    // has to step over it and stop at index 1.
    ASSERT_EQ(effect->FindNextValidTechnique(D3DXHANDLE{}, next), D3D_OK);
    EXPECT_EQ(next.index, 1);
}

// Begin must save the state that the technique's passes change, and End must put it back. The
// values set beforehand differ from those the pass sets, so both the change and the restore can be
// seen.
TEST_F(EffectTest, BeginSavesWhatThePassesChangeAndEndRestoresIt) {
    std::string errors;
    auto effect = Create(kLitEffect, errors);
    ASSERT_NE(effect, nullptr) << errors;
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("TNoShader")), D3D_OK);
    // The pass sets Lighting to TRUE and AlphaBlendEnable to FALSE, so the opposite values go in
    // first. With equal values a missing restore would go unnoticed.
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    D3DXMATRIX world;
    // A translation of 5 along x marks this matrix, so one element is enough to tell whether the
    // world transform was applied and later undone.
    world.m[3][0] = 5.0f;
    world.m[0][0] = world.m[1][1] = world.m[2][2] = world.m[3][3] = 1.0f;
    effect->SetMatrix(effect->GetParameterBySemantic("world"), world);
    std::uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(passes, 0), D3D_OK);
    EXPECT_EQ(passes, 1u);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    // 7 is neither of the two expected values, so a read that left the variable untouched would
    // fail the check.
    std::uint32_t value = 7;
    device->GetRenderState(D3DRS_LIGHTING, value);
    EXPECT_EQ(value, 1u);
    D3DMATRIX applied;
    device->GetTransform(D3DTS_WORLD, applied);
    EXPECT_FLOAT_EQ(applied.m[3][0], 5.0f);
    EXPECT_EQ(effect->EndPass(), D3D_OK);
    EXPECT_EQ(effect->End(), D3D_OK);
    device->GetRenderState(D3DRS_LIGHTING, value);
    EXPECT_EQ(value, 0u);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, value);
    EXPECT_EQ(value, 1u);
    // The world transform had no translation before Begin, so 0 here means it was restored along
    // with the render states.
    device->GetTransform(D3DTS_WORLD, applied);
    EXPECT_FLOAT_EQ(applied.m[3][0], 0.0f);
    // The calls are on record; no shader ran for a pass without shaders.
    std::vector<std::string> names;
    for (const EffectCall& call : backend.log().Of<EffectCall>()) {
        names.emplace_back(call.name);
    }
    // Comparing the whole list fixes both the order and the absence of extra entries. SetMatrix
    // and the lookups by name or semantic are called above too, yet must not appear as effect
    // calls.
    EXPECT_EQ(names, (std::vector<std::string>{"D3DXCreateEffect", "SetTechnique", "Begin", "BeginPass",
                                               "EndPass", "End"}));
}

// Samp0 is bound by being used in the pixel shader, not by a state in the pass, so its Clamp
// setting must reach sampler 0 when the pass begins and be undone at the end.
TEST_F(EffectTest, ShaderPassesBindTheirSamplersAndCommitValues) {
    std::string errors;
    auto effect = Create(kLitEffect, errors);
    ASSERT_NE(effect, nullptr) << errors;
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("TVertexAndPixelShader2_0")), D3D_OK);
    std::uint32_t passes = 0;
    ASSERT_EQ(effect->Begin(passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    std::uint32_t filter = 0;
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, filter);
    // 3 is Direct3D's clamp address mode, taken from AddressU = Clamp in Samp0.
    EXPECT_EQ(filter, 3u);
    // No parameter was changed since BeginPass; a commit with nothing new must still succeed.
    EXPECT_EQ(effect->CommitChanges(), D3D_OK);
    effect->EndPass();
    effect->End();
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, filter);
    EXPECT_EQ(filter, 1u);  // restored to wrap
    EXPECT_EQ(backend.log().Count<EffectCall>() > 0, true);
}

// Two techniques whose passes read parameters in each of the ways a state
// takes a value: a colour packed, a float's bits, a number, a texture and a
// sampler's texture.
constexpr const char* kStateEffect = R"fx(
float4 Tint = {1, 0.5, 0, 1};
float Start = 10;
float Ref = 7;
texture TexA;
texture TexB;
sampler2D SampA = sampler_state { Texture = <TexA>; };
sampler2D SampB = sampler_state { Texture = <TexB>; };
technique TFirst {
    pass P0 { FogColor = <Tint>; FogStart = <Start>; AlphaRef = <Ref>; Texture[0] = <TexA>; Sampler[1] = <SampA>; }
}
technique TSecond {
    pass P0 { TextureFactor = <Tint>; AlphaRef = <Start>; Texture[0] = <TexB>; Sampler[1] = <SampB>; }
    pass P1 { PointSize = <Ref>; FogStart = <Start>; Sampler[2] = <SampA>; }
}
)fx";

// Direct3D passes float render states such as fog start and point size as the raw bits in an
// integer. The copy through memcpy keeps the bits without a numeric conversion: 10.0f gives
// 0x41200000, not 10.
std::uint32_t FloatBits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Follows parameter values through a pass, a commit in the middle of it, and a switch to another
// technique that reads the same parameters through other states. The values belong to the effect,
// so what was set during the first technique is what the second one must apply.
TEST_F(EffectTest, PassStatesTakeEachParametersCurrentValueInEveryTechnique) {
    std::string errors;
    auto effect = Create(kStateEffect, errors);
    ASSERT_NE(effect, nullptr) << errors;
    std::shared_ptr<Direct3DTexture9> a;
    std::shared_ptr<Direct3DTexture9> b;
    // Kept aside to replace a as TexA inside the pass, so a stale binding can be told from a fresh
    // one.
    std::shared_ptr<Direct3DTexture9> c;
    for (auto* texture : {&a, &b, &c}) {
        ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, *texture), D3D_OK);
    }
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("TexA"), a), D3D_OK);
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName("TexB"), b), D3D_OK);
    struct Render {
        D3DRENDERSTATETYPE state;
        std::uint32_t value;
    };
    // Reads the listed states and texture stages back from the device. Textures are compared by
    // address, so it must be the very same object that is bound; the label tells the steps apart
    // in a failure.
    const auto expect = [&](const char* where, std::initializer_list<Render> states,
                            std::initializer_list<std::pair<std::uint32_t, Direct3DTexture9*>> textures) {
        for (const Render& want : states) {
            std::uint32_t value = 0;
            device->GetRenderState(want.state, value);
            EXPECT_EQ(value, want.value) << where << ", render state " << want.state;
        }
        for (const auto& [stage, want] : textures) {
            std::shared_ptr<Direct3DBaseTexture9> bound;
            device->GetTexture(stage, bound);
            EXPECT_EQ(bound.get(), want) << where << ", stage " << stage;
        }
    };
    std::uint32_t passes = 0;
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("TFirst")), D3D_OK);
    ASSERT_EQ(effect->Begin(passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    // Tint {1, 0.5, 0, 1} packs to 0xFFFF8000: alpha and red 0xFF, green 0.5 as 0x80, blue 0.
    // Start arrives as float bits but Ref as the plain number 7. Stage 1 gets its texture through
    // SampA, which names TexA.
    expect("first pass",
           {{D3DRS_FOGCOLOR, 0xFFFF8000u}, {D3DRS_FOGSTART, FloatBits(10.0f)}, {D3DRS_ALPHAREF, 7}},
           {{0, a.get()}, {1, a.get()}});
    // Values and a texture replaced inside the pass reach the device on commit.
    effect->SetVector(effect->GetParameterByName("Tint"), D3DXVECTOR4(0, 0, 1, 0.5f));
    effect->SetFloat(effect->GetParameterByName("Start"), 2.5f);
    effect->SetFloat(effect->GetParameterByName("Ref"), 9);
    effect->SetTexture(effect->GetParameterByName("TexA"), c);
    ASSERT_EQ(effect->CommitChanges(), D3D_OK);
    // Tint is now (0, 0, 1, 0.5), so alpha becomes 0x80 and blue 0xFF. Replacing TexA must change
    // stage 0, which names it directly, and stage 1, which reaches it through SampA.
    expect("committed",
           {{D3DRS_FOGCOLOR, 0x800000FFu}, {D3DRS_FOGSTART, FloatBits(2.5f)}, {D3DRS_ALPHAREF, 9}},
           {{0, c.get()}, {1, c.get()}});
    effect->EndPass();
    effect->End();
    // The other technique's passes name other parameters for the same states.
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("TSecond")), D3D_OK);
    ASSERT_EQ(effect->Begin(passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    // AlphaRef now reads Start, and 2.5 arrives as the integer 2. FogColor is not set by this
    // technique; 0 shows that End restored it after the first one.
    expect("second technique", {{D3DRS_TEXTUREFACTOR, 0x800000FFu}, {D3DRS_ALPHAREF, 2}, {D3DRS_FOGCOLOR, 0}},
           {{0, b.get()}, {1, b.get()}});
    effect->EndPass();
    // Both passes run inside the one Begin, with EndPass between them.
    ASSERT_EQ(effect->BeginPass(1), D3D_OK);
    // Ref is 9 and now feeds a float state, so its bits are expected where AlphaRef took a number.
    // Stage 2 goes through SampA to TexA, which still holds the replacement texture.
    expect("its second pass", {{D3DRS_POINTSIZE, FloatBits(9.0f)}, {D3DRS_FOGSTART, FloatBits(2.5f)}},
           {{2, c.get()}});
    effect->EndPass();
    effect->End();
}

// The message is a fragment to search for, not the whole error text.
struct BadEffect {
    const char* text;
    const char* message;
};

TEST(EffectParserTest, TextOutsideTheSubsetFailsWithItsPlace) {
    // Places are line and column, both counted from 1, at the token where parsing stopped. A
    // missing semicolon after "float4 a : X" is therefore reported at (2,1), where the next line's
    // "technique" stands, and Bogus is the 24th character of its line. Cases without a place in
    // the message check the reason alone.
    const BadEffect cases[] = {
        {"float4 a : X\ntechnique T { pass P { } }", "test.fx(2,1): expected ';'"},
        {"technique T { pass P { Bogus = 1; } }", "test.fx(1,24): unknown state 'Bogus'"},
        {"technique T { pass P { CullMode = Sideways; } }", "test.fx(1,35): 'Sideways' is not a value"},
        {"float x = 1;", "no technique"},
        {"#include \"x\"\ntechnique T { pass P { } }", "test.fx(1,1): preprocessor"},
        {"double d; technique T { pass P { } }", "test.fx(1,1): unknown type 'double'"},
        {"technique T { pass P { VertexShader = compile vs_2_0 Missing(); } }", "unknown function 'Missing'"},
        {"float4 F() : COLOR { return 1; } technique T { pass P { PixelShader = compile ps_9_0 F(); } }",
         "unknown profile"},
        {"technique T { pass P { Texture[0] = <nothing>; } }", "unknown parameter 'nothing'"},
        {"float f; technique T { pass P { Texture[0] = <f>; } }", "does not fit this state"},
        {"float a[9999]; technique T { pass P { } }", "array size out of range"},
        {"void F() { { ", "unexpected end of file in function body"},
        {"string s = \"open", "unterminated string"},
        {"/* open", "unterminated comment"},
        {"float4 v = {1, 2, 3, 4, 5}; technique T { pass P { } }", "too many initial values"},
        {"technique T { pass P { ColorOp[12] = Modulate; } }", "index out of range"},
    };
    // Uses EXPECT so that one failing case does not hide the others; the offending text is printed
    // with each failure.
    for (const BadEffect& bad : cases) {
        EffectSource source;
        std::string error;
        EXPECT_FALSE(ParseEffect(bad.text, "test.fx", source, error)) << bad.text;
        EXPECT_NE(error.find(bad.message), std::string::npos) << bad.text << " gave " << error;
    }
}

TEST(EffectParserTest, ReadsMatrixArraysIntsAndCubeSamplers) {
    const char* text = R"fx(
row_major float4x3 Bones[20] : BoneMatrices;
int Count : BoneCount = 3;
textureCUBE Env : EnvMapTex;
samplerCUBE EnvSampler = sampler_state { Texture = (Env); MipFilter = None; };
technique T < string Note = "x"; > { pass P { Sampler[1] = <EnvSampler>; } }
)fx";
    EffectSource source;
    std::string error;
    ASSERT_TRUE(ParseEffect(text, "t.fx", source, error)) << error;
    // The sampler counts as a parameter of its own, beside the matrix array, the integer and the
    // texture.
    ASSERT_EQ(source.parameters.size(), 4u);
    EXPECT_EQ(source.parameters[0].elements, 20u);
    EXPECT_EQ(source.parameters[0].type.cls, D3DXPC_MATRIX_ROWS);
    EXPECT_EQ(source.parameters[0].type.columns, 3u);
    // Initial values are held as floats even for an int parameter.
    EXPECT_EQ(source.parameters[1].initial, std::vector<float>{3.0f});
    // The sampler records its texture by name. The text uses parentheses, Texture = (Env), where
    // the other effects use angle brackets; both forms must parse.
    EXPECT_EQ(source.parameters[3].samplerTexture, "Env");
    // A Sampler[n] assignment gets a kind of its own, as it names a sampler and not a plain value.
    EXPECT_EQ(source.techniques[0].passes[0].states[0].kind, EffectStateKind::SamplerBind);
}

}  // namespace

namespace {

class ShippedEffectTest : public platform::testing::RecordingFixture {};

// Guards the shipped effects against edits that the parser rejects, that drop a technique tier, or
// that leave a loaded texture unused in a technique.
TEST_F(ShippedEffectTest, EveryShippedEffectParsesWithTechniquesDownToNoShaders) {
    namespace fs = std::filesystem;
    std::size_t count = 0;
    // The listing is not recursive and its order is unspecified. Whatever lies in the directory is
    // read and compiled as an effect, so a stray file there fails the test.
    for (const fs::directory_entry& entry :
         fs::directory_iterator(testsupport::SourceDir() / "assets/Effects")) {
        const std::string text = testsupport::ReadFile(entry.path());
        std::string errors;
        std::unique_ptr<D3DXEffect> effect;
        ASSERT_EQ(D3DXCreateEffect(*device, text.data(), text.size(), entry.path().filename().string(),
                                   effect, errors),
                  D3D_OK)
            << errors;
        ++count;
        // The tiers checked are those the recording adapter can validate; it offers shader model
        // 2, so a shader model 3 technique would be refused.
        for (const char* tier : {"TVertexAndPixelShader2_0", "TNoShader", "TAbsoluteBasicNoShader"}) {
            const D3DXHANDLE technique = effect->GetTechniqueByName(tier);
            ASSERT_TRUE(technique) << entry.path() << " " << tier;
            EXPECT_EQ(effect->ValidateTechnique(technique), D3D_OK) << entry.path() << " " << tier;
        }
        // Each technique uses every texture the material loads (else the material fails).
        for (std::uint32_t i = 0; i < 8; ++i) {
            const D3DXHANDLE texture = effect->GetParameterBySemantic("LoadTexture" + std::to_string(i));
            // An effect without this LoadTexture semantic yields an empty handle, and the loop
            // condition then skips it. Otherwise the first four techniques are checked.
            for (std::uint32_t t = 0; texture && t < 4; ++t) {
                EXPECT_TRUE(effect->IsParameterUsed(texture, effect->GetTechnique(t)))
                    << entry.path() << " " << t;
            }
        }
    }
    // The exact count keeps an empty or half-filled directory from passing. It has to change
    // whenever an effect is added or removed.
    EXPECT_EQ(count, 22u);
}

}  // namespace
