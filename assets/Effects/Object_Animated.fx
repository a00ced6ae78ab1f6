// The animated-figure effect, written by assets/make_meshes.py.

int MATRIX_PALETTE_SIZE = 26;
float4x4 CurPalette[26];
int CurNumBones = 0;
float4x4 World : World;
float4x4 View : View;
float4x4 Projection : Projection;
float4 LightDirection : LightDirection = {0.577, 0.577, 0.577, 1};
float4 LightDiffuse : LightDiffuse = {1, 1, 1, 1};
float4 LightAmbient : LightAmbient = {0.3, 0.3, 0.3, 1};
float4 MaterialDiffuse : MaterialDiffuse = {1, 1, 1, 1};
texture Texture0 : EffectTexture0;
sampler2D Sampler0 = sampler_state { Texture = <Texture0>; MinFilter = Linear; MagFilter = Linear; MipFilter = Linear; };

struct SkinnedVertex {
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
    float3 normal : TEXCOORD1;
};

SkinnedVertex SkinVS(float4 position : POSITION, float4 weights : BLENDWEIGHT, float4 indices : BLENDINDICES,
                     float3 normal : NORMAL, float2 uv : TEXCOORD0) {
    SkinnedVertex result;
    float4 bones = indices.zyxw * 255.001953;
    float stored = weights.x + weights.y + weights.z;
    float count = CurNumBones;
    float4 w = float4(weights.x, weights.y, weights.z, 0.0);
    w = w + (1.0 - stored) * float4(step(abs(count), 0.5), step(abs(count - 1.0), 0.5),
                                    step(abs(count - 2.0), 0.5), step(abs(count - 3.0), 0.5));
    float4 p = float4(position.xyz, 1.0);
    float4 placed = mul(p, CurPalette[(int)bones.x]) * w.x + mul(p, CurPalette[(int)bones.y]) * w.y +
                    mul(p, CurPalette[(int)bones.z]) * w.z + mul(p, CurPalette[(int)bones.w]) * w.w;
    float3 turned = mul(normal, (float3x3)CurPalette[(int)bones.x]) * w.x +
                    mul(normal, (float3x3)CurPalette[(int)bones.y]) * w.y;
    result.position = mul(mul(placed, View), Projection);
    result.normal = turned;
    result.uv = uv;
    return result;
}

float4 SkinPS(float2 uv : TEXCOORD0, float3 normal : TEXCOORD1) : COLOR {
    float4 base = tex2D(Sampler0, uv);
    float lambert = saturate(dot(normalize(normal), -LightDirection.xyz));
    float3 colour = base.rgb * (LightAmbient.rgb + MaterialDiffuse.rgb * LightDiffuse.rgb * lambert);
    return float4(colour, base.a);
}

technique TAnimVShader_VS20 {
    pass P0 {
        VertexShader = compile vs_2_0 SkinVS();
        PixelShader = compile ps_2_0 SkinPS();
    }
}

technique TAnimVShader_VS11 {
    pass P0 {
        VertexShader = compile vs_1_1 SkinVS();
        PixelShader = compile ps_2_0 SkinPS();
    }
}

// Without vertex shaders the figure stands in its bind pose.
technique TAnimVShader_Software {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        Sampler[0] = <Sampler0>;
        ColorOp[0] = Modulate;
        ColorArg1[0] = Texture;
        ColorArg2[0] = Diffuse;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}
