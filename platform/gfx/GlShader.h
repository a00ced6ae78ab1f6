#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

extern const char* const kGlVertexShaderSource;
extern const char* const kGlFragmentShaderSource;

// The uniforms of the fixed-function program, in the order of kGlUniformNames.
enum class GlUniform : std::uint8_t {
    Pretransformed,
    WorldView,
    Projection,
    NormalMatrix,
    Viewport,
    DepthRange,
    PixelOffset,
    ZeroToOneDepth,
    HasNormal,
    HasDiffuse,
    HasSpecular,
    HasPointSize,
    Lighting,
    NormalizeNormals,
    LocalViewer,
    SpecularEnable,
    ColorVertex,
    MaterialSource,
    MaterialDiffuse,
    MaterialAmbient,
    MaterialSpecular,
    MaterialEmissive,
    MaterialPower,
    Ambient,
    LightCount,
    LightType,
    LightDiffuse,
    LightSpecular,
    LightAmbient,
    LightPosition,
    LightDirection,
    LightAttenuation,
    LightSpot,
    FogVertexMode,
    RangeFog,
    FogParams,
    PointSize,
    TexSource,
    TexGen,
    TexCoordSize,
    TexTransform,
    TexMatrix,
    Tex2D,
    TexCube,
    StageCube,
    StageCount,
    ColorStage,
    AlphaStage,
    ResultArg,
    StageConstant,
    BumpMatrix,
    BumpLuminance,
    ProjectedDivide,
    TextureFactor,
    FlatShading,
    SpecularAdd,
    FogEnable,
    FogTableMode,
    FogColour,
    AlphaFunc,
    AlphaRef,
    Count,
};

// Texture units: stage n samples a 2D texture on unit n and a cube map on unit 8 + n.
constexpr std::uint32_t kGlStageUnits = 8;
constexpr std::uint32_t kGlCubeUnitBase = 8;

// The linked fixed-function program and where its uniforms are.
class GlShader {
public:
    // Null with `error` holding the compiler's or linker's log. `constants`
    // ("name=GLSL value" lines) turns those uniforms into constants: a
    // variant for one state combination, which the compiler can fold.
    // `clipPositionsOut`: gl_Position is a transform-feedback output.
    static std::unique_ptr<GlShader> Create(std::string& error, const std::string& constants = {},
                                            bool clipPositionsOut = false);
    // Before linking: gl_Position becomes the program's transform-feedback output.
    static void CaptureClipPositions(std::uint32_t program);
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    void Use() const;
    std::uint32_t program() const { return program_; }
    // -1 for a uniform the compiler removed.
    std::int32_t operator[](GlUniform uniform) const { return locations_[static_cast<std::size_t>(uniform)]; }

private:
    GlShader() = default;

    std::uint32_t program_ = 0;
    std::array<std::int32_t, static_cast<std::size_t>(GlUniform::Count)> locations_{};
};

}  // namespace platform
