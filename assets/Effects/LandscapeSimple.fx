// Landscape effect with 0 texture(s): the first tiles the ground, a second
// is blended in by the vertex colour's alpha. Fog by view depth.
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

float4 GroundPS(float4 colour : COLOR0, float2 uv : TEXCOORD0, float fog : TEXCOORD1) : COLOR {
    float3 ground = colour.rgb;
    return float4(lerp(FogColour.rgb, ground, fog), 1);
}

technique TVertexAndPixelShader3_0 {
    pass P0 {
        VertexShader = compile vs_3_0 GroundVS();
        PixelShader = compile ps_3_0 GroundPS();
    }
}

technique TVertexAndPixelShader2_0 {
    pass P0 {
        VertexShader = compile vs_2_0 GroundVS();
        PixelShader = compile ps_2_0 GroundPS();
    }
}

technique TNoShader {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = TRUE;
        LightEnable[0] = TRUE;
        LightType[0] = Directional;
        LightDirection[0] = <LightDirection>;
        LightDiffuse[0] = <LightDiffuse>;
        LightAmbient[0] = <LightAmbient>;
        DiffuseMaterialSource = Color1;
        AmbientMaterialSource = Color1;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
    }
}

technique TAbsoluteBasicNoShader {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
    }
}

