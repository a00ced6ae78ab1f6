// An environment-mapped surface: the cube map of environment map 0 reflected,
// mixed with the surface's own texture by its material colours.
// Written by assets/make_effects.py.

float4x4 World : World;
float4x4 View : View;
float4x4 Projection : Projection;
float4x4 WorldView : WorldView;
float4 LightDirection : LightDirection = {0.577, 0.577, 0.577, 1};
float4 LightDiffuse : LightDiffuse = {1, 1, 1, 1};
float4 LightAmbient : LightAmbient = {0.2, 0.2, 0.2, 1};
float4 FogColour : FogColour = {0.6, 0.65, 0.75, 1};
float FogDensity : FogDensity = 0;
float4 MaterialDiffuse : MaterialDiffuse = {1, 1, 1, 1};
float4 MaterialAmbient : MaterialAmbient = {1, 1, 1, 1};
float4 MaterialSpecular : MaterialSpecular = {1, 1, 1, 1};
float4 MaterialEmissive : MaterialEmissive = {0, 0, 0, 0};
float MaterialPower : MaterialPower = 50;
float4 LightSpecular : LightSpecular = {1, 1, 1, 1};
float4 Highlight : HighlightColour = {1, 1, 1, 1};
float EnvironmentMap : EnvMapId = 0;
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

technique TVertexAndPixelShader3_0 {
    pass P0 {
        VertexShader = compile vs_3_0 MirrorVS();
        PixelShader = compile ps_3_0 MirrorPS();
    }
}

technique TVertexAndPixelShader2_0 {
    pass P0 {
        VertexShader = compile vs_2_0 MirrorVS();
        PixelShader = compile ps_2_0 MirrorPS();
    }
}

technique TNoShader {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        Sampler[0] = <EnvironmentSampler>;
        TexCoordIndex[0] = 0x30000;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Texture;
    }
}

technique TAbsoluteBasicNoShader {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        Sampler[0] = <EnvironmentSampler>;
        TexCoordIndex[0] = 0x30000;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Texture;
    }
}

