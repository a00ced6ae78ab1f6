// The star field: points in the star colour.
// Written by assets/make_sky_and_particles.py.

float4x4 World : World;
float4x4 View : View;
float4x4 Projection : Projection;
float FromMidnight : FromMidnight = 0.5;
float FogDensity : FogDensity = 0;
float4 MaterialDiffuse : MaterialDiffuse = {1, 1, 1, 1};

// TStars
technique TVertexAndPixelShader3_0 {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        ZEnable = FALSE;
        ZWriteEnable = FALSE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SrcAlpha;
        DestBlend = One;
        PointSize = 2.0;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
        AlphaOp[0] = SelectArg1;
        AlphaArg1[0] = Diffuse;
        ColorOp[1] = Disable;
        AlphaOp[1] = Disable;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}

// TStars
technique TVertexAndPixelShader2_0 {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        ZEnable = FALSE;
        ZWriteEnable = FALSE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SrcAlpha;
        DestBlend = One;
        PointSize = 2.0;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
        AlphaOp[0] = SelectArg1;
        AlphaArg1[0] = Diffuse;
        ColorOp[1] = Disable;
        AlphaOp[1] = Disable;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}

// TStars
technique TNoShader {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        ZEnable = FALSE;
        ZWriteEnable = FALSE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SrcAlpha;
        DestBlend = One;
        PointSize = 2.0;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
        AlphaOp[0] = SelectArg1;
        AlphaArg1[0] = Diffuse;
        ColorOp[1] = Disable;
        AlphaOp[1] = Disable;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}

// TStars
technique TAbsoluteBasicNoShader {
    pass P0 {
        WorldTransform[0] = <World>;
        ViewTransform = <View>;
        ProjectionTransform = <Projection>;
        Lighting = FALSE;
        ZEnable = FALSE;
        ZWriteEnable = FALSE;
        AlphaBlendEnable = TRUE;
        SrcBlend = SrcAlpha;
        DestBlend = One;
        PointSize = 2.0;
        ColorOp[0] = SelectArg1;
        ColorArg1[0] = Diffuse;
        AlphaOp[0] = SelectArg1;
        AlphaArg1[0] = Diffuse;
        ColorOp[1] = Disable;
        AlphaOp[1] = Disable;
        VertexShader = NULL;
        PixelShader = NULL;
    }
}
