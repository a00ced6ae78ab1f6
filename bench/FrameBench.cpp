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

#include "bench/BareGlReplay.h"
#include "bench/BenchGlDisplay.h"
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
using benchsupport::BenchAssets;
using benchsupport::MakeDisplay;

constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
// Fixes the iteration count for both benchmarks, so the engine and the bare program draw equally
// many frames.
constexpr int kFrames = 60;

// The frame: 16 x 16 quads in runs of 500 per texture, then queued text
// lines that the frame's end draws over them.
void DrawScene(client::DisplaySystem& display, client::ResourceHandle a, client::ResourceHandle b, int quads,
               int textLines) {
    client::QuadBlitter& blitter = *client::TheQuadBlitter();
    for (int i = 0; i < quads; ++i) {
        // Taking the remainder by the width less 16 keeps the whole quad on screen: x is at most
        // 1007, so its right edge reaches 1023. The height works alike, with y up to 751.
        const std::int32_t x = (i * 37) % (kWidth - 16);
        const std::int32_t y = (i * 53) % (kHeight - 16);
        // Quads 0 to 499 use a, 500 to 999 use b, and so on; 10,000 quads make 20 runs.
        blitter.Blit(x, y, x + 16, y + 16, 0xFFFFFFFFu, (i / 500) % 2 == 0 ? a : b, 0, 0, false, false);
    }
    char line[64];
    for (int i = 0; i < textLines; ++i) {
        std::snprintf(line, sizeof(line), "Line %04d: the quick brown fox", i);
        display.Text(line, 0, (i % 4) * 250, (i / 4) % 64 * 12, -1, 0xFFFFFFFFu, 0, false);
    }
}

client::ResourceHandle Load(const char* name) {
    return benchsupport::LoadBenchTexture(name);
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
    // These figures describe the last frame drawn, not a sum over the run.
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
    // Draws one frame on a recording device and reads back what was sent. The display lives only
    // inside the function, so it is gone before the bare program opens its own window. An empty
    // list means the display did not start.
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
    // Clearing after BeginScene leaves out whatever loading and starting the frame recorded. The
    // log is read only after EndScene, since the queued text is drawn there.
    backend.log().Clear();
    DrawScene(*display, a, b, quads, textLines);
    display->EndScene();
    for (const DrawIndexedPrimitiveCall& draw : backend.log().Of<DrawIndexedPrimitiveCall>()) {
        // Following the indices repeats shared corners, so a quad of four vertices and six indices
        // becomes six vertices that can be drawn without an index buffer.
        for (const std::uint32_t index : draw.drawn.indices) {
            if (auto vertex = draw.drawn.Vertex<client::ScreenVertex>(index)) {
                vertices.push_back(*vertex);
            }
        }
    }
    return vertices;
}

// The same vertices from one buffer in one call: pre-transformed positions
// with Direct3D 9's pixel centres, one texture modulated by the colour,
// blended, into a framebuffer object shown like the engine's.
struct BareGl {
    // The window must start first, because every GL call after it needs a current context. The
    // state set here stays bound for all frames; Frame relies on it and sets nothing again.
    bool Start(const std::vector<client::ScreenVertex>& vertices) {
        if (!window.Start(kWidth, kHeight, 1)) {
            return false;
        }
        // 512 and 384 are half of kWidth and kHeight and must change with them. The vertical axis
        // is turned over because screen rows count downwards: pixel row 0 maps near +1. The bgra
        // swizzle puts the colour, stored blue first in memory, into red, green, blue order.
        program = benchsupport::BareGlProgram(R"(#version 330 core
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
})",
                                              benchsupport::kTexturedColourFragment);
        if (program == 0) {
            return false;
        }
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // GL copies the vertices into its buffer during the call, so the caller's vector is not
        // needed for drawing.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(client::ScreenVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        const GLsizei stride = sizeof(client::ScreenVertex);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
        // The offsets follow the vertex layout: four floats of position take 16 bytes, the colour
        // 4 more, and the texture coordinates begin at 20. GL_TRUE scales colour bytes so that 255
        // becomes 1.0.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
        for (GLuint attribute = 0; attribute < 3; ++attribute) {
            glEnableVertexAttribArray(attribute);
        }
        count = static_cast<GLsizei>(vertices.size());

        // White with an alpha of 0xC0, about 0.75, so the blending really mixes with what lies
        // below.
        std::vector<std::uint32_t> texels(256 * 256, 0xC0FFFFFFu);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        // The default minifying filter expects mipmaps; with only level 0 uploaded the texture
        // would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glUseProgram(program);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        return true;
    }

    void Frame() {
        window.Clear();
        glDrawArrays(GL_TRIANGLES, 0, count);
        benchmark::DoNotOptimize(window.Present());
    }

    // The body runs before the window member is destroyed, so the context is still there for the
    // deletes. Without a context nothing was created; after a failed program the names are still
    // 0, which GL ignores.
    ~BareGl() {
        if (window.HasContext()) {
            glDeleteTextures(1, &texture);
            glDeleteBuffers(1, &buffer);
            glDeleteVertexArrays(1, &vao);
            glDeleteProgram(program);
        }
    }

    benchsupport::BareGlTarget window;
    GLuint program = 0;
    GLuint vao = 0;
    GLuint buffer = 0;
    GLuint texture = 0;
    GLsizei count = 0;
};

void BM_BareGlFrame(benchmark::State& state) {
    // The vertices are captured outside the timed loop, with the same arguments as the engine's
    // benchmark, so the two rates can be set side by side.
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
