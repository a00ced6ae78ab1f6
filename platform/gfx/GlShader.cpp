/*
 * Turns the two GLSL sources into one linked program and records where its uniforms sit. Create
 * parses the name=value lines, has both sources rewritten with those values, compiles and links
 * them, looks up the locations and points the samplers at their texture units. A failure returns
 * null with the GL log in the error string, and what was built so far is deleted. A current GL
 * context is needed, and a successful Create leaves the new program in use.
 */
#include "platform/gfx/GlShader.h"

#include <epoxy/gl.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

namespace {

// The position in this list ties a name to its GlUniform value: Create stores the location of
// entry i at index i, and operator[] reads it back by enum value. uTex2D is entry 42, as
// GlUniform::Tex2D is 42.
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
// Counts are compared, not order: two swapped names would still build and send values to the wrong
// uniform.
static_assert(std::size(kUniformNames) == static_cast<std::size_t>(GlUniform::Count),
              "one name for every uniform the program is driven through");

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in the length, so 0 means no log; the single zero byte then
    // reads as an empty string.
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
        // The log goes away with the shader object, so it is read before the delete.
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The source with each uniform named in `constants` declared as a constant.
std::string Specialise(const char* source, const std::map<std::string, std::string>& constants) {
    std::string out;
    std::istringstream in(source);
    std::string line;
    while (std::getline(in, line)) {
        // A declaration must start in the first column, with one space on either side of the type.
        // With uLightType given, "uniform int uLightType[8];" has its type at 8, its name at 12
        // and the bracket at 22, and becomes "const int uLightType[8] = value;". A trailing GLSL
        // comment is dropped.
        if (line.rfind("uniform ", 0) == 0) {
            const std::size_t typeEnd = line.find(' ', 8);
            const std::size_t nameEnd = line.find_first_of("[;", typeEnd + 1);
            if (typeEnd != std::string::npos && nameEnd != std::string::npos) {
                const std::string name = line.substr(typeEnd + 1, nameEnd - typeEnd - 1);
                const auto found = constants.find(name);
                if (found != constants.end()) {
                    const std::size_t semicolon = line.find(';', nameEnd);
                    line = "const " + line.substr(8, semicolon - 8) + " = " + found->second + ";";
                }
            }
        }
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace

void GlShader::CaptureClipPositions(std::uint32_t program) {
    const char* const outputs[] = {"gl_Position"};
    glTransformFeedbackVaryings(program, 1, outputs, GL_INTERLEAVED_ATTRIBS);
}

std::unique_ptr<GlShader> GlShader::Create(std::string& error, const std::string& constants,
                                           bool clipPositionsOut) {
    std::map<std::string, std::string> table;
    std::istringstream lines(constants);
    for (std::string line; std::getline(lines, line);) {
        // Split at the first equals sign, so a value may contain more of them. Spaces are kept and
        // would stop a name from matching; a repeated name takes its last value.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            table[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    const std::string vertexSource = Specialise(kGlVertexShaderSource, table);
    const std::string fragmentSource = Specialise(kGlFragmentShaderSource, table);
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource.c_str(), error);
    if (vertex == 0) {
        return nullptr;
    }
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource.c_str(), error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return nullptr;
    }
    // From here the GlShader owns the program, so the early return after a failed link deletes it.
    std::unique_ptr<GlShader> shader(new GlShader());
    shader->program_ = glCreateProgram();
    glAttachShader(shader->program_, vertex);
    glAttachShader(shader->program_, fragment);
    // Output and feedback bindings take effect at the link, so both come before it.
    glBindFragDataLocation(shader->program_, 0, "fragColour");
    if (clipPositionsOut) {
        CaptureClipPositions(shader->program_);
    }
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
    // A uniform turned into a constant gets -1 too; glUniform calls ignore that location, so
    // callers can set it regardless.
    for (std::size_t i = 0; i < std::size(kUniformNames); ++i) {
        shader->locations_[i] = glGetUniformLocation(shader->program_, kUniformNames[i]);
    }
    shader->Use();
    GLint units2D[kGlStageUnits];
    GLint unitsCube[kGlStageUnits];
    // Samplers start out on unit 0, and GL refuses a draw with two sampler types on one unit.
    // Stage 3 gets 2D unit 3 and cube unit 11, so the types stay apart.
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
