#include "platform/gfx/GlShader.h"

#include <epoxy/gl.h>

#include <vector>

namespace platform {

namespace {

constexpr const char* kUniformNames[] = {
    "uPretransformed",   "uWorldView",        "uProjection",      "uNormalMatrix",     "uViewport",
    "uDepthRange",       "uPixelOffset",      "uZeroToOneDepth",  "uHasNormal",        "uHasDiffuse",
    "uHasSpecular",      "uHasPointSize",     "uLighting",        "uNormalizeNormals", "uLocalViewer",
    "uSpecularEnable",   "uColorVertex",      "uMaterialSource",  "uMaterialDiffuse",  "uMaterialAmbient",
    "uMaterialSpecular", "uMaterialEmissive", "uMaterialPower",   "uAmbient",          "uLightCount",
    "uLightType",        "uLightDiffuse",     "uLightSpecular",   "uLightAmbient",     "uLightPosition",
    "uLightDirection",   "uLightAttenuation", "uLightSpot",       "uFogVertexMode",    "uRangeFog",
    "uFogParams",        "uPointSize",        "uTexSource",       "uTexGen",           "uTexCoordSize",
    "uTexTransform",     "uTexMatrix",        "uTex2D",           "uTexCube",          "uStageCube",
    "uStageCount",       "uColorStage",       "uAlphaStage",      "uResultArg",        "uStageConstant",
    "uBumpMatrix",       "uBumpLuminance",    "uProjectedDivide", "uTextureFactor",    "uFlatShading",
    "uSpecularAdd",      "uFogEnable",        "uFogTableMode",    "uFogColour",        "uAlphaFunc",
    "uAlphaRef",
};
static_assert(std::size(kUniformNames) == static_cast<std::size_t>(GlUniform::Count),
              "one name for every uniform the program is driven through");

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

GLuint Compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::unique_ptr<GlShader> GlShader::Create(std::string& error) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kGlVertexShaderSource, error);
    if (vertex == 0) {
        return nullptr;
    }
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kGlFragmentShaderSource, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return nullptr;
    }
    std::unique_ptr<GlShader> shader(new GlShader());
    shader->program_ = glCreateProgram();
    glAttachShader(shader->program_, vertex);
    glAttachShader(shader->program_, fragment);
    glBindFragDataLocation(shader->program_, 0, "fragColour");
    glLinkProgram(shader->program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(shader->program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(shader->program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(shader->program_, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = std::string("link: ") + text.data();
        return nullptr;
    }
    for (std::size_t i = 0; i < std::size(kUniformNames); ++i) {
        shader->locations_[i] = glGetUniformLocation(shader->program_, kUniformNames[i]);
    }
    shader->Use();
    GLint units2D[kGlStageUnits];
    GLint unitsCube[kGlStageUnits];
    for (std::uint32_t stage = 0; stage < kGlStageUnits; ++stage) {
        units2D[stage] = static_cast<GLint>(stage);
        unitsCube[stage] = static_cast<GLint>(kGlCubeUnitBase + stage);
    }
    glUniform1iv((*shader)[GlUniform::Tex2D], kGlStageUnits, units2D);
    glUniform1iv((*shader)[GlUniform::TexCube], kGlStageUnits, unitsCube);
    return shader;
}

GlShader::~GlShader() {
    if (program_ != 0) {
        glDeleteProgram(program_);
    }
}

void GlShader::Use() const {
    glUseProgram(program_);
}

}  // namespace platform
