// Both sky spheres when the others cannot be made: a faint wash of the vertex colours.
// Written by assets/make_sky_and_particles.py.

float4x4 World : World;
float4x4 View : View;
float4x4 Projection : Projection;
float FromMidnight : FromMidnight = 0.5;
float FogDensity : FogDensity = 0;

// TSkySphere
technique TVertexAndPixelShader3_0 {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        ZEnable = FALSE;
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        TextureFactor = 0x60FFFFFF;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
        AlphaOp[0] = Modulate;
        AlphaArg1[0] = Diffuse;
        AlphaArg2[0] = TFactor;
        ColorOp[1] = Disable;
        AlphaOp[1] = Disable;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}

// TSkySphere
technique TVertexAndPixelShader2_0 {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        ZEnable = FALSE;
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        TextureFactor = 0x60FFFFFF;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
        AlphaOp[0] = Modulate;
        AlphaArg1[0] = Diffuse;
        AlphaArg2[0] = TFactor;
        ColorOp[1] = Disable;
        AlphaOp[1] = Disable;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}

// TSkySphere
technique TNoShader {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        ZEnable = FALSE;
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        TextureFactor = 0x60FFFFFF;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
        AlphaOp[0] = Modulate;
        AlphaArg1[0] = Diffuse;
        AlphaArg2[0] = TFactor;
        ColorOp[1] = Disable;
        AlphaOp[1] = Disable;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}

// TSkySphere
technique TAbsoluteBasicNoShader {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        ZEnable = FALSE;
        ZWriteEnable = FALSE;
        CullMode = NONE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        TextureFactor = 0x60FFFFFF;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
        AlphaOp[0] = Modulate;
        AlphaArg1[0] = Diffuse;
        AlphaArg2[0] = TFactor;
        ColorOp[1] = Disable;
        AlphaOp[1] = Disable;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}
