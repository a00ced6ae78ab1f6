#!/usr/bin/env python3
"""Writes the shipped effect files of assets/Effects.

Built-in effects 0-10 shade meshes with the per-draw textures of the mesh
renderer (effecttexture0 and 1); the landscape effects shade landscape cells
with their material's loaded textures; the environment-map effect reflects
an environment cube map. Every effect offers techniques from shader model 3
down to one without shaders, so each machine finds one that runs.

Run from the repository root: python3 assets/make_effects.py
"""

import os

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Effects")

COMMON = """\
float4x4 World : World;
float4x4 View : View;
float4x4 Projection : Projection;
float4x4 WorldView : WorldView;
float4 LightDirection : LightDirection = {0.577, 0.577, 0.577, 1};
float4 LightDiffuse : LightDiffuse = {1, 1, 1, 1};
float4 LightAmbient : LightAmbient = {0.2, 0.2, 0.2, 1};
float4 FogColour : FogColour = {0.6, 0.65, 0.75, 1};
float FogDensity : FogDensity = 0;
"""

MATERIAL = """\
float4 MaterialDiffuse : MaterialDiffuse = {1, 1, 1, 1};
float4 MaterialAmbient : MaterialAmbient = {1, 1, 1, 1};
float4 MaterialSpecular : MaterialSpecular = {1, 1, 1, 1};
float4 MaterialEmissive : MaterialEmissive = {0, 0, 0, 0};
float MaterialPower : MaterialPower = 50;
float4 LightSpecular : LightSpecular = {1, 1, 1, 1};
float4 Highlight : HighlightColour = {1, 1, 1, 1};
"""

# The vertex shader every lit effect shares: view-space normal and position,
# and the fog factor from the view depth.
LIT_VS = """\
struct LitVertex {
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 viewPosition : TEXCOORD2;
    float fog : TEXCOORD3;
};

LitVertex LitVS(float4 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0) {
    LitVertex result;
    float4 viewPosition = mul(position, WorldView);
    result.position = mul(viewPosition, Projection);
    result.normal = mul(normal, (float3x3)WorldView);
    result.viewPosition = viewPosition.xyz;
    result.uv = uv;
    result.fog = exp(-max(viewPosition.z, 0.0) * FogDensity);
    return result;
}

// The light's direction in view space, pointing at the light.
float3 ToLight() {
    return normalize(-mul(LightDirection.xyz, (float3x3)View));
}
"""

FIXED_TRANSFORMS = """\
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
"""

FIXED_LIGHT = """\
        Lighting = TRUE;
        LightEnable[0] = TRUE;
        LightType[0] = Directional;
        LightDirection[0] = <LightDirection>;
        LightDiffuse[0] = <LightDiffuse>;
        LightAmbient[0] = <LightAmbient>;
        MaterialDiffuse = <MaterialDiffuse>;
        MaterialAmbient = <MaterialAmbient>;
        MaterialEmissive = <MaterialEmissive>;
"""

# What each built-in adds: a note, its pixel colour, blending and culling.
BUILT_INS = [
    (0, "Default", "lit and textured", "", "", ""),
    (1, "Specular", "lit, textured, with a specular highlight", "specular", "", ""),
    (2, "Glow", "lit, textured, with its emissive colour doubled", "glow", "", ""),
    (3, "Blended", "lit and textured, blended by alpha", "", "alpha", ""),
    (4, "Additive", "textured and added to what is behind", "unlit", "add", ""),
    (5, "Unlit", "textured without light", "unlit", "", ""),
    (6, "TwoSidedCutout", "lit and textured, both sides drawn, pixels below half alpha dropped", "cutout", "", "none"),
    (7, "Tinted", "lit, textured and tinted by the highlight colour", "tint", "", ""),
    (8, "Cutout", "lit and textured, pixels below half alpha dropped", "cutout", "", ""),
    (9, "BumpAlt", "lit by a bump map in its second texture (green channel heights)", "bumpalt", "", ""),
    (10, "Bump", "lit by a bump map in its second texture", "bump", "", ""),
]


def built_in(number, name, note, flavour, blend, cull):
    bump = flavour in ("bump", "bumpalt")
    text = f"// Built-in effect {number}: {note}.\n// Written by assets/make_effects.py.\n\n"
    text += COMMON + MATERIAL
    text += "texture Texture0 : EffectTexture0;\n"
    text += "sampler2D Sampler0 = sampler_state { Texture = <Texture0>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; };\n"
    if bump:
        text += "texture Texture1 : EffectTexture1;\n"
        text += "sampler2D Sampler1 = sampler_state { Texture = <Texture1>; MinFilter = Linear; MagFilter = Linear; };\n"
    text += "\n" + LIT_VS + "\n"
    text += "float4 LitPS(float2 uv : TEXCOORD0, float3 normal : TEXCOORD1, float3 viewPosition : TEXCOORD2,\n"
    text += "             float fog : TEXCOORD3) : COLOR {\n"
    text += "    float4 base = tex2D(Sampler0, uv);\n"
    text += "    float3 n = normalize(normal);\n"
    if bump:
        channel = "g" if flavour == "bumpalt" else "r"
        text += f"    float height = tex2D(Sampler1, uv).{channel};\n"
        text += "    n = normalize(n + float3(height - 0.5, height - 0.5, 0) * 0.5);\n"
    text += "    float3 toLight = ToLight();\n"
    if flavour in ("unlit",):
        text += "    float3 colour = base.rgb * MaterialDiffuse.rgb;\n"
    else:
        text += "    float lambert = saturate(dot(n, toLight));\n"
        text += "    float3 colour = base.rgb * (MaterialAmbient.rgb * LightAmbient.rgb +\n"
        text += "                                MaterialDiffuse.rgb * LightDiffuse.rgb * lambert);\n"
        emissive = "2 * MaterialEmissive.rgb" if flavour == "glow" else "MaterialEmissive.rgb"
        text += f"    colour = colour + {emissive};\n"
    if flavour == "specular":
        text += "    float3 halfway = normalize(toLight - normalize(viewPosition));\n"
        text += "    colour = colour + MaterialSpecular.rgb * LightSpecular.rgb * pow(saturate(dot(n, halfway)), MaterialPower);\n"
    if flavour == "tint":
        text += "    colour = colour * Highlight.rgb;\n"
    if flavour == "cutout":
        text += "    clip(base.a - 0.5);\n"
    text += "    colour = lerp(FogColour.rgb, colour, fog);\n"
    text += "    return float4(colour, base.a * MaterialDiffuse.a);\n}\n\n"

    states = ""
    if blend == "alpha":
        states += "        AlphaBlendEnable = TRUE;\n        SrcBlend = SrcAlpha;\n        DestBlend = InvSrcAlpha;\n"
    elif blend == "add":
        states += "        AlphaBlendEnable = TRUE;\n        SrcBlend = One;\n        DestBlend = One;\n        ZWriteEnable = FALSE;\n"
    if cull == "none":
        states += "        CullMode = None;\n"
    samplers = "        Sampler[0] = <Sampler0>;\n"
    if bump:
        samplers += "        Sampler[1] = <Sampler1>;\n"
    for tier, profile in (("TVertexAndPixelShader3_0", "3_0"), ("TVertexAndPixelShader2_0", "2_0")):
        text += f"technique {tier} {{\n    pass P0 {{\n{states}"
        text += f"        VertexShader = compile vs_{profile} LitVS();\n        PixelShader = compile ps_{profile} LitPS();\n    }}\n}}\n\n"
    lit = "" if flavour == "unlit" else FIXED_LIGHT
    unlit = "        Lighting = FALSE;\n" if flavour == "unlit" else ""
    bump_stage = ""
    if bump:
        bump_stage = "        ColorOp[1] = Disable;\n"
    text += "technique TNoShader {\n    pass P0 {\n" + states + FIXED_TRANSFORMS + lit + unlit + samplers
    text += "        ColorOp[0] = Modulate;\n        ColorArg1[0] = Texture;\n        ColorArg2[0] = Diffuse;\n" + bump_stage
    text += "        VertexShader = NULL;\n        PixelShader = NULL;\n    }\n}\n\n"
    text += "technique TAbsoluteBasicNoShader {\n    pass P0 {\n" + states + FIXED_TRANSFORMS
    text += "        Lighting = FALSE;\n" + samplers + "        ColorOp[0] = SelectArg1;\n        ColorArg1[0] = Texture;\n"
    if bump:
        text += "        ColorOp[1] = Disable;\n"
    text += "    }\n}\n"
    return f"BuiltIn{number:02d}_{name}.fx", text


def landscape(count):
    """A landscape material with `count` textures blended by the vertex alpha (two) or layered."""
    text = f"// Landscape effect with {count} texture(s): the first tiles the ground, a second\n"
    text += "// is blended in by the vertex colour's alpha. Fog by view depth.\n// Written by assets/make_effects.py.\n\n"
    text += COMMON
    for i in range(count):
        text += f"texture Ground{i} : LoadTexture{i};\n"
        text += f"sampler2D GroundSampler{i} = sampler_state {{ Texture = <Ground{i}>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; AddressU = Wrap; AddressV = Wrap; }};\n"
    text += """
struct GroundVertex {
    float4 position : POSITION;
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
    float fog : TEXCOORD1;
};

GroundVertex GroundVS(float4 position : POSITION, float3 normal : NORMAL, float4 colour : COLOR0, float2 uv : TEXCOORD0) {
    GroundVertex result;
    float4 viewPosition = mul(position, WorldView);
    result.position = mul(viewPosition, Projection);
    float3 n = normalize(mul(normal, (float3x3)WorldView));
    float3 toLight = normalize(-mul(LightDirection.xyz, (float3x3)View));
    float lambert = saturate(dot(n, toLight));
    result.colour = float4(colour.rgb * (LightAmbient.rgb + LightDiffuse.rgb * lambert), colour.a);
    result.uv = uv;
    result.fog = exp(-max(viewPosition.z, 0.0) * FogDensity);
    return result;
}

"""
    text += "float4 GroundPS(float4 colour : COLOR0, float2 uv : TEXCOORD0, float fog : TEXCOORD1) : COLOR {\n"
    if count == 0:
        text += "    float3 ground = colour.rgb;\n"
    else:
        text += "    float3 ground = tex2D(GroundSampler0, uv).rgb;\n"
        for i in range(1, count):
            text += f"    ground = lerp(ground, tex2D(GroundSampler{i}, uv * {i + 1}).rgb, colour.a);\n"
        text += "    ground = ground * colour.rgb;\n"
    text += "    return float4(lerp(FogColour.rgb, ground, fog), 1);\n}\n\n"
    for tier, profile in (("TVertexAndPixelShader3_0", "3_0"), ("TVertexAndPixelShader2_0", "2_0")):
        text += f"technique {tier} {{\n    pass P0 {{\n"
        text += f"        VertexShader = compile vs_{profile} GroundVS();\n        PixelShader = compile ps_{profile} GroundPS();\n    }}\n}}\n\n"
    for tier, light in (("TNoShader", True), ("TAbsoluteBasicNoShader", False)):
        text += f"technique {tier} {{\n    pass P0 {{\n" + FIXED_TRANSFORMS
        if light:
            text += "        Lighting = TRUE;\n        LightEnable[0] = TRUE;\n        LightType[0] = Directional;\n"
            text += "        LightDirection[0] = <LightDirection>;\n        LightDiffuse[0] = <LightDiffuse>;\n"
            text += "        LightAmbient[0] = <LightAmbient>;\n        DiffuseMaterialSource = Color1;\n"
            text += "        AmbientMaterialSource = Color1;\n"
        else:
            text += "        Lighting = FALSE;\n"
        for i in range(count):
            text += f"        Sampler[{i}] = <GroundSampler{i}>;\n"
        if count == 0:
            text += "        ColorOp[0] = SelectArg1;\n        ColorArg1[0] = Diffuse;\n"
        else:
            text += "        ColorOp[0] = Modulate;\n        ColorArg1[0] = Texture;\n        ColorArg2[0] = Diffuse;\n"
            for i in range(1, count):
                text += f"        ColorOp[{i}] = BlendDiffuseAlpha;\n        ColorArg1[{i}] = Texture;\n        ColorArg2[{i}] = Current;\n        TexCoordIndex[{i}] = 0;\n"
        text += "    }\n}\n\n"
    names = {0: "LandscapeSimple.fx", 1: "LandscapeOne.fx", 2: "LandscapeTwo.fx"}
    return names[count], text


def environment_map():
    text = "// An environment-mapped surface: the cube map of environment map 0 reflected,\n"
    text += "// mixed with the surface's own texture by its material colours.\n// Written by assets/make_effects.py.\n\n"
    text += COMMON + MATERIAL
    text += """float EnvironmentMap : EnvMapId = 0;
textureCUBE Environment : EnvMapTex;
samplerCUBE EnvironmentSampler = sampler_state { Texture = <Environment>; MinFilter = Linear; MagFilter = Linear; };
texture Texture0 : EffectTexture0;
sampler2D Sampler0 = sampler_state { Texture = <Texture0>; MinFilter = Linear; MagFilter = Linear; };
float4 CameraPosition : CameraPos = {0, 0, 0, 1};

struct MirrorVertex {
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
    float3 reflection : TEXCOORD1;
};

MirrorVertex MirrorVS(float4 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0) {
    MirrorVertex result;
    float4 worldPosition = mul(position, World);
    result.position = mul(mul(worldPosition, View), Projection);
    float3 n = normalize(mul(normal, (float3x3)World));
    result.reflection = reflect(worldPosition.xyz - CameraPosition.xyz, n);
    result.uv = uv;
    return result;
}

float4 MirrorPS(float2 uv : TEXCOORD0, float3 reflection : TEXCOORD1) : COLOR {
    float4 mirror = texCUBE(EnvironmentSampler, reflection);
    float4 base = tex2D(Sampler0, uv);
    return float4(lerp(base.rgb * MaterialDiffuse.rgb, mirror.rgb, MaterialSpecular.a), 1);
}

"""
    for tier, profile in (("TVertexAndPixelShader3_0", "3_0"), ("TVertexAndPixelShader2_0", "2_0")):
        text += f"technique {tier} {{\n    pass P0 {{\n"
        text += f"        VertexShader = compile vs_{profile} MirrorVS();\n        PixelShader = compile ps_{profile} MirrorPS();\n    }}\n}}\n\n"
    for tier in ("TNoShader", "TAbsoluteBasicNoShader"):
        text += f"technique {tier} {{\n    pass P0 {{\n" + FIXED_TRANSFORMS + "        Lighting = FALSE;\n"
        text += "        Sampler[0] = <EnvironmentSampler>;\n        TexCoordIndex[0] = 0x30000;\n"
        text += "        ColorOp[0] = SelectArg1;\n        ColorArg1[0] = Texture;\n    }\n}\n\n"
    return "EnvironmentMap.fx", text


def main():
    os.makedirs(HERE, exist_ok=True)
    files = [built_in(*row) for row in BUILT_INS]
    files += [landscape(n) for n in (0, 1, 2)]
    files.append(environment_map())
    for name, text in files:
        with open(os.path.join(HERE, name), "w", newline="\n") as out:
            out.write(text)


if __name__ == "__main__":
    main()
