// Reading a large text .x mesh: the reader alone, the whole flattened mesh
// load onto a recording device, and beside them a loop that only turns the
// file's numbers into doubles with strtod (the least any reader must do).
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/Direct3D9.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/XFileReader.h"

namespace {

// A grid of kSide x kSide vertices with normals and texture coordinates,
// quads as polygons, two materials, inside a frame: 65,536 vertices and
// 65,025 quads, about 7 MB of text.
constexpr int kSide = 256;

// Builds the text in the order the format nests it: frame, transform, then the mesh with
// positions, faces, normals, texture coordinates and materials. Each array is preceded by its
// element count, so a change to a loop's bounds must be matched in the count written before it.
std::string GridMesh() {
    std::string text =
        "xof 0302txt 0032\nFrame Grid {\n FrameTransformMatrix {\n"
        "  1.000000,0.000000,0.000000,0.000000,0.000000,1.000000,0.000000,0.000000,"
        "0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,0.000000,1.000000;;\n }\n"
        " Mesh GridMesh {\n";
    char line[128];
    text += "  " + std::to_string(kSide * kSide) + ";\n";
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // An element ends in a comma when another follows and in a semicolon when it closes
            // the array. At x = 3, y = 4 the height is 12 % 7 * 0.125, so the line reads
            // "0.750000;1.000000;0.625000;,".
            std::snprintf(line, sizeof line, "  %.6f;%.6f;%.6f;%s\n", x * 0.25, y * 0.25, (x * y % 7) * 0.125,
                          (x == kSide - 1 && y == kSide - 1) ? ";" : ",");
            text += line;
        }
    }
    const int quads = (kSide - 1) * (kSide - 1);
    text += "  " + std::to_string(quads) + ";\n";
    int written = 0;
    for (int y = 0; y + 1 < kSide; ++y) {
        for (int x = 0; x + 1 < kSide; ++x) {
            // Vertices are numbered row by row, so the one below v is v + kSide. The first quad is
            // 0, 256, 257, 1, which walks around the cell instead of crossing it.
            const int v = y * kSide + x;
            std::snprintf(line, sizeof line, "  4;%d,%d,%d,%d;%s\n", v, v + kSide, v + kSide + 1, v + 1,
                          ++written == quads ? ";" : ",");
            text += line;
        }
    }
    // One normal serves the whole grid: all four corners of each face refer to index 0, yet the
    // face list still has as many entries as the mesh has quads.
    text += "  MeshNormals {\n   1;\n   0.000000;0.000000;-1.000000;;\n   " + std::to_string(quads) + ";\n";
    written = 0;
    for (int q = 0; q < quads; ++q) {
        text += ++written == quads ? "   4;0,0,0,0;;\n" : "   4;0,0,0,0;,\n";
    }
    text += "  }\n  MeshTextureCoords {\n   " + std::to_string(kSide * kSide) + ";\n";
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Dividing by kSide rather than kSide - 1 keeps the coordinates below 1; the last is
            // 255 / 256, written as 0.996094.
            std::snprintf(line, sizeof line, "   %.6f;%.6f;%s\n", x / double(kSide), y / double(kSide),
                          (x == kSide - 1 && y == kSide - 1) ? ";" : ",");
            text += line;
        }
    }
    // The list holds two face indices, 0 and 1, not one per quad. The closing braces end the
    // material list, the mesh and the frame in turn.
    text +=
        "  }\n  MeshMaterialList {\n   2;\n   2;\n   0,\n   1;;\n"
        "   Material { 1.0;1.0;1.0;1.0;; 8.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
        "   Material { 0.5;0.5;0.5;1.0;; 8.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { \"grid.jpg\"; } "
        "}\n"
        "  }\n }\n}\n";
    return text;
}

// The text is built on the first call and then shared. The benchmarks call this ahead of their
// timed loops, so generating the mesh does not count towards the results.
const std::string& Text() {
    static const std::string text = GridMesh();
    return text;
}

void BM_XFileNumbersOnly(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        // The header "xof 0302txt 0032" is 16 characters long; skipping it keeps its digits out of
        // the sum.
        const char* p = text.c_str() + 16;
        double sum = 0.0;
        std::size_t count = 0;
        while (*p != '\0') {
            if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.') {
                char* end = nullptr;
                sum += std::strtod(p, &end);
                ++count;
                // The dot in "grid.jpg" looks like the start of a number, but strtod converts
                // nothing and leaves end at p. Stepping one character on then keeps the loop from
                // hanging.
                p = end > p ? end : p + 1;
            } else {
                ++p;
            }
        }
        // Without a visible use of the results the optimiser could drop the conversions being
        // timed.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XFileNumbersOnly)->Unit(benchmark::kMillisecond);

void BM_XFileParse(benchmark::State& state) {
    const std::string& text = Text();
    for (auto _ : state) {
        // A new document for each pass makes every parse start from nothing; its construction and
        // destruction are part of the measured time.
        platform::XFileDocument doc;
        if (platform::FAILED(doc.Parse(text))) {
            state.SkipWithError("the generated mesh does not parse");
            // SkipWithError marks the run as failed but does not leave the loop, so the break is
            // needed.
            break;
        }
        benchmark::DoNotOptimize(doc.Objects().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XFileParse)->Unit(benchmark::kMillisecond);

void BM_XFileLoadMesh(benchmark::State& state) {
    platform::RecordingBackend backend;
    // Logging is turned off before the device is created, which keeps it out of the measured loads
    // as well.
    backend.log().SetEnabled(false);
    std::unique_ptr<platform::Direct3D9> d3d = backend.CreateDirect3D(31);
    platform::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 64;
    params.BackBufferHeight = 64;
    params.BackBufferFormat = platform::D3DFMT_X8R8G8B8;
    params.SwapEffect = platform::D3DSWAPEFFECT_DISCARD;
    params.Windowed = true;
    std::unique_ptr<platform::Direct3DDevice9> device;
    if (platform::FAILED(d3d->CreateDevice(0, platform::D3DDEVTYPE_HAL, nullptr,
                                           platform::D3DCREATE_HARDWARE_VERTEXPROCESSING, params, device))) {
        state.SkipWithError("no recording device");
        return;
    }
    const std::string& text = Text();
    for (auto _ : state) {
        // Mesh and adjacency live for one pass, so each load allocates afresh and the mesh
        // reference is dropped while the device still exists.
        std::shared_ptr<platform::D3DXMesh> mesh;
        std::vector<std::uint32_t> adjacency;
        if (platform::FAILED(platform::D3DXLoadMeshFromXInMemory(
                text, platform::D3DXMESH_SYSTEMMEM, *device, &adjacency, nullptr, nullptr, nullptr, mesh))) {
            state.SkipWithError("the generated mesh does not load");
            break;
        }
        benchmark::DoNotOptimize(mesh.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_XFileLoadMesh)->Unit(benchmark::kMillisecond);

}  // namespace
