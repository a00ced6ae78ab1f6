// Effects on the GL device: each shader pass becomes one GLSL program,
// linked once per device and cached; passes without shaders run on the
// fixed-function program with the states they set.

#include <epoxy/gl.h>

#include <map>
#include <utility>

#include "platform/gfx/D3DXEffect.h"
#include "platform/gfx/EffectGlsl.h"
#include "platform/gfx/GlDevice.h"

namespace platform {

namespace {

// Returns the shader id, or 0 with the driver's log in error. The stage prefix keeps error
// non-empty even when the driver supplies no log; CheckEffectProgram depends on that, because it
// reads an empty error as success.
GLuint Compile(GLenum kind, const std::string& text, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so log.data() is a terminated string even when the reported
        // length is 0.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Serves one effect on one device. ValidatePass tests a pass without keeping a program; drawing
// runs BeginShaders, CommitShaders, then EndShaders, with Get building the program on first need.
// The maps are keyed by technique and pass alone, so an instance shared by two effects would hand
// the second one the first one's programs. The GL programs belong to the device's cache; nothing
// here deletes them.
class GlEffectBackend final : public EffectBackend {
public:
    explicit GlEffectBackend(GlDevice& device) : device_(device) {}

    bool ValidatePass(const D3DXEffect& effect, std::uint32_t technique, std::uint32_t pass,
                      std::string& error) override {
        const auto key = std::make_pair(technique, pass);
        // An earlier draw attempt already settled the question, so no test link is made. Program 0
        // in the entry marks a failed build.
        if (const auto drawn = programs_.find(key); drawn != programs_.end()) {
            error = drawn->second.error;
            return drawn->second.program != 0;
        }
        // fresh is true once per key; later calls reuse the verdict, failures included. valid
        // stays false when translation fails, because the device check is then skipped.
        auto [checked, fresh] = checked_.try_emplace(key);
        if (fresh) {
            EffectGlslProgram glsl;
            if (TranslateEffectPass(effect.Source(), effect.Source().techniques[technique].passes[pass],
                                    effect.SamplerSlots(technique, pass), glsl, checked->second.error)) {
                checked->second.valid =
                    device_.CheckEffectProgram(glsl.vertex, glsl.fragment, checked->second.error);
            }
        }
        error = checked->second.error;
        return checked->second.valid;
    }

    // Get has to run before UseEffectProgram: building a program ends with EndEffectProgram, which
    // would clear the active effect again.
    HRESULT BeginShaders(D3DXEffect& effect, std::uint32_t technique, std::uint32_t pass) override {
        const Program& program = Get(effect, technique, pass);
        if (program.program == 0) {
            return E_FAIL;
        }
        device_.UseEffectProgram(program.program);
        return D3D_OK;
    }

    // glUniform calls write to the program in use, so BeginShaders must have bound this pass
    // first. The values go up on each call, with no comparison against the previous ones.
    HRESULT CommitShaders(D3DXEffect& effect, std::uint32_t technique, std::uint32_t pass) override {
        const Program& program = Get(effect, technique, pass);
        if (program.program == 0) {
            return E_FAIL;
        }
        const EffectSource& source = effect.Source();
        for (const Uniform& uniform : program.uniforms) {
            const EffectParameter& p = source.parameters[static_cast<std::size_t>(uniform.parameter)];
            // Sampler units were fixed in Get after linking. Location -1 means the linked program
            // has no such active uniform.
            if (p.type.IsSampler() || uniform.location < 0) {
                continue;
            }
            const std::vector<float>& values = effect.Values(static_cast<std::size_t>(uniform.parameter));
            // An elements of 0 stands for a single value and becomes count 1. A float2 array of 8
            // gives count 8 and columns 2, so glUniform2fv reads 16 floats and values must hold
            // that many.
            const auto count = static_cast<GLsizei>(std::max<std::uint32_t>(p.elements, 1));
            const float* data = values.data();
            // Values are kept as floats whatever the declared type, so the others are converted
            // here, dropping any fraction. GL rejects float calls on an int uniform, while a bool
            // uniform accepts the integer ones.
            if (p.type.type != D3DXPT_FLOAT) {
                std::vector<GLint> ints(values.size());
                for (std::size_t i = 0; i < values.size(); ++i) {
                    ints[i] = static_cast<GLint>(values[i]);
                }
                switch (p.type.cls == D3DXPC_SCALAR ? 1u : p.type.columns) {
                    case 1:
                        glUniform1iv(uniform.location, count, ints.data());
                        break;
                    case 2:
                        glUniform2iv(uniform.location, count, ints.data());
                        break;
                    case 3:
                        glUniform3iv(uniform.location, count, ints.data());
                        break;
                    default:
                        glUniform4iv(uniform.location, count, ints.data());
                        break;
                }
                continue;
            }
            if (p.type.cls == D3DXPC_MATRIX_ROWS || p.type.cls == D3DXPC_MATRIX_COLUMNS) {
                UploadMatrix(uniform.location, p.type.rows, p.type.columns, count, data);
                continue;
            }
            switch (p.type.cls == D3DXPC_SCALAR ? 1u : p.type.columns) {
                case 1:
                    glUniform1fv(uniform.location, count, data);
                    break;
                case 2:
                    glUniform2fv(uniform.location, count, data);
                    break;
                case 3:
                    glUniform3fv(uniform.location, count, data);
                    break;
                default:
                    glUniform4fv(uniform.location, count, data);
                    break;
            }
        }
        return D3D_OK;
    }

    void EndShaders() override { device_.EndEffectProgram(); }
    void Note(std::string_view, std::int32_t, std::int32_t) override {}

private:
    struct Uniform {
        std::int32_t parameter = -1;
        GLint location = -1;
    };
    struct Program {
        GLuint program = 0;
        std::string error;
        std::vector<Uniform> uniforms;
    };

    // A GLSL matAxB takes a float AxB's rows as its columns: the storage is already right.
    static void UploadMatrix(GLint location, std::uint32_t rows, std::uint32_t columns, GLsizei count,
                             const float* data) {
        using Upload = void (*)(GLint, GLsizei, GLboolean, const GLfloat*);
        Upload upload = nullptr;
        // Rows form the tens digit, columns the units: float4x3 gives 43 and picks
        // glUniformMatrix4x3fv, four GLSL columns of three floats. A shape with no case, such as
        // 1x4, uploads nothing.
        const std::uint32_t key = rows * 10 + columns;
        switch (key) {
            case 22:
                upload = glUniformMatrix2fv;
                break;
            case 33:
                upload = glUniformMatrix3fv;
                break;
            case 44:
                upload = glUniformMatrix4fv;
                break;
            case 23:
                upload = glUniformMatrix2x3fv;
                break;
            case 32:
                upload = glUniformMatrix3x2fv;
                break;
            case 24:
                upload = glUniformMatrix2x4fv;
                break;
            case 42:
                upload = glUniformMatrix4x2fv;
                break;
            case 34:
                upload = glUniformMatrix3x4fv;
                break;
            case 43:
                upload = glUniformMatrix4x3fv;
                break;
            default:
                return;
        }
        upload(location, count, GL_FALSE, data);
    }

    // Builds the pass's program on first use. A failed entry is kept too, with program 0 and its
    // error, so later draws do not translate the pass again. The returned reference survives
    // further insertions because std::map does not move its nodes.
    const Program& Get(const D3DXEffect& effect, std::uint32_t technique, std::uint32_t pass) {
        const auto key = std::make_pair(technique, pass);
        auto found = programs_.find(key);
        if (found != programs_.end()) {
            return found->second;
        }
        Program& program = programs_[key];
        const std::vector<EffectSamplerSlot> samplers = effect.SamplerSlots(technique, pass);
        EffectGlslProgram glsl;
        if (!TranslateEffectPass(effect.Source(), effect.Source().techniques[technique].passes[pass],
                                 samplers, glsl, program.error)) {
            return program;
        }
        // The device caches by GLSL text, so passes that translate to the same text share one GL
        // program and its uniform values.
        program.program = device_.LinkEffectProgram(glsl.vertex, glsl.fragment, program.error);
        if (program.program == 0) {
            return program;
        }
        // glUniform1i below writes to the program in use, so the bind must come before the loop.
        device_.BindProgram(program.program);
        for (const EffectGlslUniform& uniform : glsl.uniforms) {
            const GLint location = glGetUniformLocation(program.program, uniform.name.c_str());
            program.uniforms.push_back(Uniform{uniform.parameter, location});
            const EffectParameter& p =
                effect.Source().parameters[static_cast<std::size_t>(uniform.parameter)];
            if (!p.type.IsSampler() || location < 0) {
                continue;
            }
            for (const EffectSamplerSlot& slot : samplers) {
                if (slot.parameter == uniform.parameter) {
                    // Cube samplers get their own range of units: on stage 3 a 2D texture uses
                    // unit 3 and a cube texture kGlCubeUnitBase + 3. GL refuses to draw when
                    // samplers of different types point at one unit.
                    const GLint unit = static_cast<GLint>(
                        p.type.type == D3DXPT_SAMPLERCUBE ? kGlCubeUnitBase + slot.stage : slot.stage);
                    glUniform1i(location, unit);
                }
            }
        }
        // The bind above displaced whichever program was in use, so the device state has to be
        // marked dirty again.
        device_.EndEffectProgram();
        return program;
    }

    struct Verdict {
        bool valid = false;
        std::string error;
    };

    // Held by reference: the device has to outlive the backend.
    GlDevice& device_;
    // Linked at a pass's first draw.
    std::map<std::pair<std::uint32_t, std::uint32_t>, Program> programs_;
    // Validated only: the program was linked once and let go.
    std::map<std::pair<std::uint32_t, std::uint32_t>, Verdict> checked_;
};

}  // namespace

std::unique_ptr<EffectBackend> GlDevice::CreateEffectBackend() {
    return std::make_unique<GlEffectBackend>(*this);
}

std::uint32_t GlDevice::LinkEffectProgram(const std::string& vertex, const std::string& fragment,
                                          std::string& error) {
    return MakeEffectProgram(vertex, fragment, true, error);
}

bool GlDevice::CheckEffectProgram(const std::string& vertex, const std::string& fragment,
                                  std::string& error) {
    // The returned id says nothing here, since a passed check deletes its program and yields 0 as
    // well; the error text alone separates the outcomes.
    MakeEffectProgram(vertex, fragment, false, error);
    return error.empty();
}

// Shared by linking and checking; keep decides whether a good program is retained. An entry ends
// up linked (program non-zero), failed (error set) or merely checked (neither, but known to link).
std::uint32_t GlDevice::MakeEffectProgram(const std::string& vertex, const std::string& fragment, bool keep,
                                          std::string& error) {
    // The separator preserves the split between the texts, so "ab" with "c" and "a" with "bc" get
    // different keys.
    const std::string key = vertex + '\x1f' + fragment;
    EffectProgram& entry = effectPrograms_[key];
    // A kept program or a failure answers both kinds of request. A passed check answers further
    // checks, but a later LinkEffectProgram finds program 0 with no error and builds again, this
    // time keeping the result.
    if (entry.program != 0 || !entry.error.empty() || (entry.checked && !keep)) {
        error = entry.error;
        return entry.program;
    }
    entry.checked = true;
    // The GL calls below need this context; cached answers return before the switch.
    core_->context().MakeCurrent();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, entry.error);
    const GLuint fs = vs != 0 ? Compile(GL_FRAGMENT_SHADER, fragment, entry.error) : 0;
    if (vs != 0 && fs != 0) {
        const GLuint program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        // Output bindings take effect at link time, so this has to precede glLinkProgram.
        glBindFragDataLocation(program, 0, "hm_Colour");
        if (core_->config().clipPositionsOut) {
            GlShader::CaptureClipPositions(program);
        }
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok == GL_TRUE && !keep) {
            glDeleteProgram(program);
        } else if (ok == GL_TRUE) {
            ++core_->counters().effectProgramsLinked;
            entry.program = program;
            entry.pixelOffset = glGetUniformLocation(program, "hm_PixelOffset");
            entry.zeroToOneDepth = glGetUniformLocation(program, "hm_ZeroToOneDepth");
        } else {
            GLint length = 0;
            glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
            glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
            entry.error = std::string("link: ") + log.data();
            glDeleteProgram(program);
        }
    }
    // GL defers deleting an attached shader until its program goes, so a kept program is
    // unaffected.
    if (vs != 0) {
        glDeleteShader(vs);
    }
    if (fs != 0) {
        glDeleteShader(fs);
    }
    error = entry.error;
    return entry.program;
}

// Looks the entry up by id. Zero, or an id that is not in the cache, leaves the active effect and
// the bound program as they were.
void GlDevice::UseEffectProgram(std::uint32_t program) {
    for (const auto& [key, entry] : effectPrograms_) {
        if (entry.program == program && program != 0) {
            activeEffect_ = &entry;
            BindProgram(program);
            return;
        }
    }
}

void GlDevice::EndEffectProgram() {
    // The effect's program stays bound in GL until BindProgram receives a different id.
    activeEffect_ = nullptr;
    // The fixed-function uniforms missed what changed while the effect drew.
    MarkDirty(kGlDirtyAll);
}

// Skips glUseProgram when boundProgram_ already matches, so a direct glUseProgram elsewhere that
// did not update boundProgram_ would leave the wrong program in use.
void GlDevice::BindProgram(std::uint32_t program) {
    if (program != boundProgram_) {
        glUseProgram(program);
        boundProgram_ = program;
        ++core_->counters().programSwitches;
    }
}

}  // namespace platform
