// Built-in effect 6: lit and textured, both sides drawn, pixels below half alpha dropped.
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
texture Texture0 : EffectTexture0;
sampler2D Sampler0 = sampler_state { Texture = <Texture0>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; };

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

float4 LitPS(float2 uv : TEXCOORD0, float3 normal : TEXCOORD1, float3 viewPosition : TEXCOORD2,
             float fog : TEXCOORD3) : COLOR {
    float4 base = tex2D(Sampler0, uv);
    float3 n = normalize(normal);
    float3 toLight = ToLight();
    float lambert = saturate(dot(n, toLight));
    float3 colour = base.rgb * (MaterialAmbient.rgb * LightAmbient.rgb +
                                MaterialDiffuse.rgb * LightDiffuse.rgb * lambert);
    colour = colour + MaterialEmissive.rgb;
    clip(base.a - 0.5);
    colour = lerp(FogColour.rgb, colour, fog);
    return float4(colour, base.a * MaterialDiffuse.a);
}

technique TVertexAndPixelShader3_0 {
    pass P0 {
        CullMode = None;
        VertexShader = compile vs_3_0 LitVS();
        PixelShader = compile ps_3_0 LitPS();
    }
}

technique TVertexAndPixelShader2_0 {
    pass P0 {
        CullMode = None;
        VertexShader = compile vs_2_0 LitVS();
        PixelShader = compile ps_2_0 LitPS();
    }
}

technique TNoShader {
    pass P0 {
        CullMode = None;
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = TRUE;
        LightEnable[0] = TRUE;
        LightType[0] = Directional;
        LightDirection[0] = <LightDirection>;
        LightDiffuse[0] = <LightDiffuse>;
        LightAmbient[0] = <LightAmbient>;
        MaterialDiffuse = <MaterialDiffuse>;
        MaterialAmbient = <MaterialAmbient>;
        MaterialEmissive = <MaterialEmissive>;
        Sampler[0] = <Sampler0>;
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}

technique TAbsoluteBasicNoShader {
    pass P0 {
        CullMode = None;
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        Sampler[0] = <Sampler0>;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Texture;
    }
}
