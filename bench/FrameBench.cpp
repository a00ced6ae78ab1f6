// Frames per second of a busy 2D frame drawn by the display engine on the GL
// backend (Mesa llvmpipe under xvfb-run): 10,000 blitted quads and 2,000
// lines of text. Beside it a bare GL program draws the same vertices from one
// buffer with one call, the floor the engine's batching is measured against.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" out/build/<rel>/bench/bench_FrameBench

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"
#include "client/scene/SceneSeams.h"
#include "platform/gfx/GlBackend.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/RecordingBackend.h"

namespace {

using namespace platform;

constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
constexpr int kFrames = 60;

bool WritePng(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
              const std::vector<std::uint32_t>& pixels) {
    Image image;
    std::vector<std::uint8_t> bytes;
    if (Image::FromArgb(width, height, pixels, image) != ImageStatus::Ok ||
        EncodePng(image, bytes) != ImageStatus::Ok) {
        return false;
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return true;
}

// A bitmap font of plain cells: the glyph shapes do not change the cost.
void WriteFont(const std::filesystem::path& textures, const char* texture, const char* table, int width,
               int height, int originY, bool writeTexture) {
    std::ofstream out(textures / table);
    const int perRow = 256 / width;
    for (int code = 32; code < 256; ++code) {
        const int index = code - 32;
        out << code << ' ' << (index % perRow) * width << ' ' << (index / perRow) * height << ' ' << width
            << ' ' << height << '\n';
    }
    if (writeTexture) {
        std::vector<std::uint32_t> pixels(256 * 256);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = (i % 3 == 0) ? 0xFFFFFFFFu : 0x00FFFFFFu;
        }
        WritePng(textures / texture, 256, 256, pixels);
    }
    (void)originY;
}

// The working folder of the display: fonts, the cursor and scanner pictures
// and two textures for the blits.
struct BenchAssets {
    BenchAssets() {
        folder = std::filesystem::temp_directory_path() / ("frame-bench-" + std::to_string(::getpid()));
        const auto textures = folder / "assets" / "textures";
        std::filesystem::create_directories(textures);
        WriteFont(textures, "smallfont.png", "smallfont.glyphs", 6, 12, 0, true);
        WriteFont(textures, "mediumfont.png", "mediumfont.glyphs", 7, 16, 0, true);
        WriteFont(textures, "mediumfont.png", "mediumfont2.glyphs", 7, 16, 128, false);
        WriteFont(textures, "largefont.png", "largefont.glyphs", 11, 23, 0, true);
        WritePng(textures / "cursor.png", 16, 16, std::vector<std::uint32_t>(256, 0xFFFFFFFFu));
        WritePng(textures / "scanner.png", 64, 64, std::vector<std::uint32_t>(64 * 64, 0xFF404040u));
        WritePng(textures / "tile_a.png", 64, 64, std::vector<std::uint32_t>(64 * 64, 0xC0FF8040u));
        WritePng(textures / "tile_b.png", 64, 64, std::vector<std::uint32_t>(64 * 64, 0xC04080FFu));
    }
    ~BenchAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

std::unique_ptr<client::DisplaySystem> MakeDisplay(const BenchAssets& assets, Direct3DCreator creator) {
    static client::SceneSeams seams;
    client::DisplayEnvironment environment;
    environment.createDirect3D = std::move(creator);
    environment.seams = &seams;
    environment.workingFolder = assets.folder.string();
    auto display = std::make_unique<client::DisplaySystem>(nullptr, true, kWidth, kHeight, 2, 2, false, false,
                                                           "sky.def", std::move(environment));
    return display->NotInitialised() ? nullptr : std::move(display);
}

// The frame: 16 x 16 quads in runs of 500 per texture, then queued text
// lines that the frame's end draws over them.
void DrawScene(client::DisplaySystem& display, client::ResourceHandle a, client::ResourceHandle b, int quads,
               int textLines) {
    client::QuadBlitter& blitter = *client::TheQuadBlitter();
    for (int i = 0; i < quads; ++i) {
        const std::int32_t x = (i * 37) % (kWidth - 16);
        const std::int32_t y = (i * 53) % (kHeight - 16);
        blitter.Blit(x, y, x + 16, y + 16, 0xFFFFFFFFu, (i / 500) % 2 == 0 ? a : b, 0, 0, false, false);
    }
    char line[64];
    for (int i = 0; i < textLines; ++i) {
        std::snprintf(line, sizeof(line), "Line %04d: the quick brown fox", i);
        display.Text(line, 0, (i % 4) * 250, (i / 4) % 64 * 12, -1, 0xFFFFFFFFu, 0, false);
    }
}

client::ResourceHandle Load(const char* name) {
    client::ResourceHandle handle;
    (void)client::TheTextureManager()->LoadTexture(handle, name, false, false, false, 0, 0);
    return handle;
}

void BM_DisplayFrame(benchmark::State& state) {
    BenchAssets assets;
    GlBackendConfig config;
    config.hiddenWindow = true;
    auto display = MakeDisplay(assets, GlDirect3DCreator(config));
    if (!display) {
        state.SkipWithError("no GL display (run under xvfb-run)");
        return;
    }
    const auto a = Load("assets\\textures\\tile_a.png");
    const auto b = Load("assets\\textures\\tile_b.png");
    GlDevice* gl = GlDevice::From(*display->Device());
    for (auto _ : state) {
        display->BeginScene(0.5);
        DrawScene(*display, a, b, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        display->EndScene();
        // One pixel read back waits for the frame to be finished.
        benchmark::DoNotOptimize(gl->ReadBackBuffer(RECT{0, 0, 1, 1}));
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const client::FrameCounters& counters = display->LastFrameCounters();
    state.counters["blits"] = counters.blits;
    state.counters["screenTriangles"] = counters.screenTriangles;
}
// Arguments: blitted quads, text lines.
BENCHMARK(BM_DisplayFrame)
    ->Args({10000, 2000})
    ->Args({10000, 0})
    ->Args({0, 2000})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The triangles one frame of the scene sends, as a flat list of screen vertices.
std::vector<client::ScreenVertex> SceneVertices(int quads, int textLines) {
    BenchAssets assets;
    RecordingBackend backend;
    auto display = MakeDisplay(assets, backend.Creator());
    std::vector<client::ScreenVertex> vertices;
    if (!display) {
        return vertices;
    }
    const auto a = Load("assets\\textures\\tile_a.png");
    const auto b = Load("assets\\textures\\tile_b.png");
    display->BeginScene(0.5);
    backend.log().Clear();
    DrawScene(*display, a, b, quads, textLines);
    display->EndScene();
    for (const DrawIndexedPrimitiveCall& draw : backend.log().Of<DrawIndexedPrimitiveCall>()) {
        for (const std::uint32_t index : draw.drawn.indices) {
            if (auto vertex = draw.drawn.Vertex<client::ScreenVertex>(index)) {
                vertices.push_back(*vertex);
            }
        }
    }
    return vertices;
}

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The same vertices from one buffer in one call: pre-transformed positions
// with Direct3D 9's pixel centres, one texture modulated by the colour,
// blended, into a framebuffer object shown like the engine's.
struct BareGl {
    bool Start(const std::vector<client::ScreenVertex>& vertices) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow("", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        if (context == nullptr) {
            return false;
        }
        SDL_GL_SetSwapInterval(1);
        const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 uv;
out vec4 vColour;
out vec2 vUv;
void main() {
    vec2 pixel = position.xy + vec2(0.5);
    gl_Position = vec4(pixel.x / 512.0 - 1.0, 1.0 - pixel.y / 384.0, 0.0, 1.0);
    vColour = colour.bgra;
    vUv = uv;
})";
        const char* fragmentSource = R"(#version 330 core
in vec4 vColour;
in vec2 vUv;
uniform sampler2D tex;
out vec4 colour;
void main() { colour = texture(tex, vUv) * vColour; })";
        program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, vertexSource));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fragmentSource));
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            return false;
        }
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(client::ScreenVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(client::ScreenVertex);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
        for (GLuint attribute = 0; attribute < 3; ++attribute) {
            glEnableVertexAttribArray(attribute);
        }
        count = static_cast<GLsizei>(vertices.size());

        std::vector<std::uint32_t> texels(256 * 256, 0xC0FFFFFFu);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(2, renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  renderbuffers[1]);
        glViewport(0, 0, kWidth, kHeight);
        glUseProgram(program);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void Frame() {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLES, 0, count);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(window);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        std::uint32_t pixel = 0;
        glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
        benchmark::DoNotOptimize(pixel);
    }

    ~BareGl() {
        if (context != nullptr) {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(2, renderbuffers);
            glDeleteTextures(1, &texture);
            glDeleteBuffers(1, &buffer);
            glDeleteVertexArrays(1, &vao);
            glDeleteProgram(program);
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint program = 0;
    GLuint vao = 0;
    GLuint buffer = 0;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {};
    GLsizei count = 0;
};

void BM_BareGlFrame(benchmark::State& state) {
    const std::vector<client::ScreenVertex> vertices =
        SceneVertices(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    BareGl gl;
    if (vertices.empty() || !gl.Start(vertices)) {
        state.SkipWithError("no GL display (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        gl.Frame();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(vertices.size() / 3);
}
BENCHMARK(BM_BareGlFrame)
    ->Args({10000, 2000})
    ->Args({10000, 0})
    ->Args({0, 2000})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
