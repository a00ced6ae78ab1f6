// A frame's draws taken from the GL device and drawn again by a bare SDL2 +
// GL 3.3 program: the floor a frame of the client is measured against.
//
// `FrameCapture` watches the device's draws (the device must be made with
// `GlBackendConfig::clipPositionsOut`): for each draw it reads back, through
// transform feedback, where the draw's own program puts every vertex it may
// read, and keeps the vertices' colour and first texture coordinates, the
// indices, the 2D texture on stage 0 (its size and pixels, once a texture)
// and the blend, depth, culling and viewport state GL has at the draw.
// `BareGlReplay` draws the same triangles in the same order from static
// buffers made once, with one program (position as captured, texture times
// colour), into a framebuffer object blitted to its own hidden window.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gfx/GlDevice.h"

namespace benchsupport {

struct BareVertex {
    float position[4];     // clip space, as the draw's program wrote it
    std::uint32_t colour;  // B, G, R, A in memory
    float uv[2];
};

struct BareTexture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;  // B, G, R, A bytes, bottom row first
};

struct BareDrawState {
    bool blend = false;
    GLint blendSource = GL_ONE;
    GLint blendDestination = GL_ZERO;
    bool depthTest = false;
    bool depthWrite = true;
    GLint depthFunction = GL_LESS;
    bool cull = false;
    GLint cullFace = GL_BACK;
    GLint frontFace = GL_CCW;
    std::array<GLint, 4> viewport{};

    bool operator==(const BareDrawState&) const = default;
};

struct BareDraw {
    GLenum mode = GL_TRIANGLES;
    std::uint32_t firstVertex = 0;  // in the frame's vertex list
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;  // in the frame's index list
    std::uint32_t indexCount = 0;  // 0: the vertices in order
    std::uint32_t texture = 0;     // in the frame's textures
    BareDrawState state;
};

struct BareFrame {
    std::vector<BareVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<BareTexture> textures;
    std::vector<BareDraw> draws;
    // Bytes of the vertices the client's draws read (their own strides).
    std::uint64_t clientVertexBytes = 0;
    // A draw whose positions could not be read back (its program not linked for it).
    bool incomplete = false;
};

class FrameCapture {
public:
    // Starts watching; stops when destroyed.
    explicit FrameCapture(platform::GlDevice& device) : device_(device) {
        glGenBuffers(1, &feedback_);
        device_.SetDrawObserver([this](const platform::GlDrawSeen& seen) { See(seen); });
    }
    ~FrameCapture() {
        device_.SetDrawObserver({});
        glDeleteBuffers(1, &feedback_);
    }
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // What was drawn since the capture started (or the last Take).
    BareFrame Take() {
        BareFrame frame = std::move(frame_);
        frame_ = BareFrame{};
        textureIndex_.clear();
        return frame;
    }

private:
    void See(const platform::GlDrawSeen& seen) {
        if (seen.vertexCount == 0 || seen.vertices == nullptr) {
            return;
        }
        BareDraw draw;
        draw.mode = seen.mode;
        draw.firstVertex = static_cast<std::uint32_t>(frame_.vertices.size());
        draw.vertexCount = seen.vertexCount;
        frame_.clientVertexBytes += std::uint64_t{seen.vertexCount} * seen.stride;
        std::vector<float> clip(std::size_t{seen.vertexCount} * 4, 0.0f);
        if (!ClipPositions(seen, clip)) {
            frame_.incomplete = true;
        }
        const platform::GlVertexLayout& layout = seen.layout;
        const bool hasUv =
            layout.textureSets > 0 && layout.texture[0] >= 0 && layout.textureComponents[0] >= 2;
        for (std::uint32_t i = 0; i < seen.vertexCount; ++i) {
            const std::uint8_t* vertex = seen.vertices + std::size_t{i} * seen.stride;
            BareVertex out{};
            std::memcpy(out.position, &clip[std::size_t{i} * 4], sizeof out.position);
            out.colour = 0xFFFFFFFFu;
            if (layout.diffuse >= 0) {
                std::memcpy(&out.colour, vertex + layout.diffuse, sizeof out.colour);
            }
            if (hasUv) {
                std::memcpy(out.uv, vertex + layout.texture[0], sizeof out.uv);
            }
            frame_.vertices.push_back(out);
        }
        if (seen.indices != nullptr) {
            draw.firstIndex = static_cast<std::uint32_t>(frame_.indices.size());
            draw.indexCount = seen.indexCount;
            for (std::uint32_t i = 0; i < seen.indexCount; ++i) {
                std::uint32_t index = 0;
                if (seen.indexSize == 4) {
                    std::memcpy(&index, seen.indices + std::size_t{i} * 4, 4);
                } else {
                    std::uint16_t shortIndex = 0;
                    std::memcpy(&shortIndex, seen.indices + std::size_t{i} * 2, 2);
                    index = shortIndex;
                }
                frame_.indices.push_back(index - seen.indexBase);
            }
        }
        draw.texture = Texture(seen.texture);
        draw.state = CurrentState();
        frame_.draws.push_back(draw);
    }

    // The draw's vertices through its own program, as points, rasteriser off.
    bool ClipPositions(const platform::GlDrawSeen& seen, std::vector<float>& clip) {
        while (glGetError() != GL_NO_ERROR) {
        }
        const auto bytes = static_cast<GLsizeiptr>(clip.size() * sizeof(float));
        glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, feedback_);
        if (bytes > feedbackBytes_) {
            glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
            feedbackBytes_ = bytes;
        }
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, feedback_);
        glEnable(GL_RASTERIZER_DISCARD);
        glBeginTransformFeedback(GL_POINTS);
        glDrawArrays(GL_POINTS, seen.first, static_cast<GLsizei>(seen.vertexCount));
        glEndTransformFeedback();
        glDisable(GL_RASTERIZER_DISCARD);
        const bool drawn = glGetError() == GL_NO_ERROR;
        if (drawn) {
            glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, bytes, clip.data());
        }
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
        return drawn;
    }

    // The texture's level 0, read once; it is bound to unit 0 as the draw's.
    std::uint32_t Texture(std::uint32_t name) {
        if (const auto found = textureIndex_.find(name); found != textureIndex_.end()) {
            return found->second;
        }
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glActiveTexture(GL_TEXTURE0);
        BareTexture texture;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texture.width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texture.height);
        if (texture.width <= 0 || texture.height <= 0) {
            texture = BareTexture{1, 1, {0xFFFFFFFFu}};
        } else {
            texture.pixels.resize(static_cast<std::size_t>(texture.width) *
                                  static_cast<std::size_t>(texture.height));
            glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, texture.pixels.data());
        }
        glActiveTexture(static_cast<GLenum>(unit));
        const auto index = static_cast<std::uint32_t>(frame_.textures.size());
        frame_.textures.push_back(std::move(texture));
        textureIndex_.emplace(name, index);
        return index;
    }

    static BareDrawState CurrentState() {
        BareDrawState state;
        state.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
        glGetIntegerv(GL_BLEND_SRC_RGB, &state.blendSource);
        glGetIntegerv(GL_BLEND_DST_RGB, &state.blendDestination);
        state.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
        GLboolean depthWrite = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        state.depthWrite = depthWrite == GL_TRUE;
        glGetIntegerv(GL_DEPTH_FUNC, &state.depthFunction);
        state.cull = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
        glGetIntegerv(GL_CULL_FACE_MODE, &state.cullFace);
        glGetIntegerv(GL_FRONT_FACE, &state.frontFace);
        glGetIntegerv(GL_VIEWPORT, state.viewport.data());
        return state;
    }

    platform::GlDevice& device_;
    GLuint feedback_ = 0;
    GLsizeiptr feedbackBytes_ = 0;
    BareFrame frame_;
    std::map<std::uint32_t, std::uint32_t> textureIndex_;
};

// A hidden window with an SDL2 GL 3.3 core context that draws into a
// framebuffer object of its size, shown by a blit to the window and a swap.
class BareGlTarget {
public:
    BareGlTarget() = default;
    BareGlTarget(const BareGlTarget&) = delete;
    BareGlTarget& operator=(const BareGlTarget&) = delete;

    // False when the window, the context or the framebuffer cannot be made.
    bool Start(std::int32_t width, std::int32_t height, int swapInterval) {
        width_ = width;
        height_ = height;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return false;
        }
        videoStarted_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context_ = window_ != nullptr ? SDL_GL_CreateContext(window_) : nullptr;
        if (context_ == nullptr) {
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(swapInterval);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glGenRenderbuffers(2, renderbuffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  renderbuffers_[1]);
        glViewport(0, 0, width, height);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // The framebuffer bound and cleared to black.
    void Clear() {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The blit to the window, the swap, and one pixel read back, which
    // waits until the frame is really drawn.
    std::uint32_t Present() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(window_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        std::uint32_t pixel = 0;
        glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
        return pixel;
    }

    // The framebuffer as 0xAARRGGBB, top row first.
    std::vector<std::uint32_t> Picture() {
        const auto row = static_cast<std::size_t>(width_);
        const auto rows = static_cast<std::size_t>(height_);
        std::vector<std::uint32_t> bottomUp(row * rows);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<std::uint32_t> picture(bottomUp.size());
        for (std::size_t y = 0; y < rows; ++y) {
            std::memcpy(&picture[y * row], &bottomUp[(rows - 1 - y) * row], row * sizeof(std::uint32_t));
        }
        return picture;
    }

    bool HasContext() const { return context_ != nullptr; }

    ~BareGlTarget() {
        if (context_ != nullptr) {
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(2, renderbuffers_);
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        if (videoStarted_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint framebuffer_ = 0;
    GLuint renderbuffers_[2] = {};
};

// The bare programs' fragment stage: the texture modulated by the vertex colour.
inline constexpr const char* kTexturedColourFragment = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D tex;
out vec4 colour;
void main() { colour = texture(tex, vUv) * vColour; })";

// A linked program of the two sources; 0 when it does not compile or link.
inline GLuint BareGlProgram(const char* vertexSource, const char* fragmentSource) {
    const auto compile = [](GLenum kind, const char* source) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

class BareGlReplay {
public:
    BareGlReplay() = default;
    BareGlReplay(const BareGlReplay&) = delete;
    BareGlReplay& operator=(const BareGlReplay&) = delete;

    // Its own hidden window and GL 3.3 core context; false when either fails.
    bool Start(const BareFrame& frame, std::int32_t width, std::int32_t height) {
        if (!window_.Start(width, height, 0) || !MakeProgram()) {
            return false;
        }
        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        glGenBuffers(2, buffers_);
        glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.vertices.size() * sizeof(BareVertex)),
                     frame.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(frame.indices.size() * sizeof(std::uint32_t)),
                     frame.indices.data(), GL_STATIC_DRAW);
        constexpr GLsizei kStride = sizeof(BareVertex);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, kStride, nullptr);
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                              reinterpret_cast<const void*>(offsetof(BareVertex, colour)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(offsetof(BareVertex, uv)));
        for (GLuint attribute = 0; attribute < 3; ++attribute) {
            glEnableVertexAttribArray(attribute);
        }
        textures_.resize(frame.textures.size());
        glGenTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        for (std::size_t i = 0; i < textures_.size(); ++i) {
            glBindTexture(GL_TEXTURE_2D, textures_[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frame.textures[i].width, frame.textures[i].height, 0,
                         GL_BGRA, GL_UNSIGNED_BYTE, frame.textures[i].pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        draws_ = frame.draws;
        glUseProgram(program_);
        return true;
    }

    // One frame: clear, every draw (a state or texture sent only when it
    // changes), the blit to the window, the swap, one pixel read back.
    std::uint32_t Frame() {
        glDepthMask(GL_TRUE);
        window_.Clear();
        const BareDrawState* last = nullptr;
        GLuint boundTexture = 0;
        for (const BareDraw& draw : draws_) {
            if (last == nullptr || !(draw.state == *last)) {
                Apply(draw.state, last);
                last = &draw.state;
            }
            if (textures_[draw.texture] != boundTexture) {
                boundTexture = textures_[draw.texture];
                glBindTexture(GL_TEXTURE_2D, boundTexture);
            }
            if (draw.indexCount == 0) {
                glDrawArrays(draw.mode, static_cast<GLint>(draw.firstVertex),
                             static_cast<GLsizei>(draw.vertexCount));
            } else {
                glDrawElementsBaseVertex(draw.mode, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_INT,
                                         reinterpret_cast<const void*>(std::size_t{draw.firstIndex} * 4),
                                         static_cast<GLint>(draw.firstVertex));
            }
        }
        return window_.Present();
    }

    // The frame drawn last as 0xAARRGGBB, top row first.
    std::vector<std::uint32_t> Picture() { return window_.Picture(); }

    ~BareGlReplay() {
        if (window_.HasContext()) {
            glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
            glDeleteBuffers(2, buffers_);
            glDeleteVertexArrays(1, &vertexArray_);
            glDeleteProgram(program_);
        }
    }

private:
    bool MakeProgram() {
        program_ = BareGlProgram(R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
out vec4 vColour;
out vec2 vUv;
void main() {
    gl_Position = position;
    vColour = colour;
    vUv = uv;
})",
                                 kTexturedColourFragment);
        return program_ != 0;
    }

    static void Switch(GLenum capability, bool on) {
        if (on) {
            glEnable(capability);
        } else {
            glDisable(capability);
        }
    }

    static void Apply(const BareDrawState& state, const BareDrawState* last) {
        if (last == nullptr || state.blend != last->blend) {
            Switch(GL_BLEND, state.blend);
        }
        if (last == nullptr || state.blendSource != last->blendSource ||
            state.blendDestination != last->blendDestination) {
            glBlendFunc(static_cast<GLenum>(state.blendSource), static_cast<GLenum>(state.blendDestination));
        }
        if (last == nullptr || state.depthTest != last->depthTest) {
            Switch(GL_DEPTH_TEST, state.depthTest);
        }
        if (last == nullptr || state.depthWrite != last->depthWrite) {
            glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
        }
        if (last == nullptr || state.depthFunction != last->depthFunction) {
            glDepthFunc(static_cast<GLenum>(state.depthFunction));
        }
        if (last == nullptr || state.cull != last->cull) {
            Switch(GL_CULL_FACE, state.cull);
        }
        if (last == nullptr || state.cullFace != last->cullFace) {
            glCullFace(static_cast<GLenum>(state.cullFace));
        }
        if (last == nullptr || state.frontFace != last->frontFace) {
            glFrontFace(static_cast<GLenum>(state.frontFace));
        }
        if (last == nullptr || state.viewport != last->viewport) {
            glViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
        }
    }

    BareGlTarget window_;
    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
    GLuint buffers_[2] = {};
    std::vector<GLuint> textures_;
    std::vector<BareDraw> draws_;
};

}  // namespace benchsupport
