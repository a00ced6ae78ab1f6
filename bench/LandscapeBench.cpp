// Landscape queries and visible walks on a generated landscape of 100,352
// triangles (a 224 x 224 height field of rolling hills, 448 units wide).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/scene/LandscapeMesh.h"
#include "platform/base/RandomGenerator.h"
#include "tests/support/LandscapeWriter.h"

namespace {

using client::DoubleVector;
using client::LandscapeMesh;
using client::LandscapePlane;
using platform::D3DXVECTOR3;

// The field spans -kHalf to kHalf on both axes, so kSteps cells across 448 units makes each cell 2
// units wide.
constexpr float kHalf = 224.0f;
constexpr std::uint32_t kSteps = 224;

// Gives height as positive upward and stays within -22 to 22. The landscape's z grows downward, so
// callers negate the result.
float Height(float x, float y) {
    return 18.0f * std::sin(x * 0.021f) * std::cos(y * 0.017f) + 4.0f * std::sin(x * 0.13f + y * 0.07f);
}

struct Counted {
    std::uint64_t triangles = 0;
    std::uint64_t calls = 0;
};

// The mesh hands back the pointer given to its constructor as `user`, which must therefore point
// to a Counted.
void Count(std::uint32_t, const client::LandscapeVertex*, std::uint32_t triangles, void* user) {
    auto* counted = static_cast<Counted*>(user);
    counted->triangles += triangles;
    ++counted->calls;
}

// The mesh keeps the address of `counted`, so a Scene must stay where it was built. Declared
// first, `counted` also outlives the mesh.
struct Scene {
    Counted counted;
    LandscapeMesh mesh{nullptr, &Count, &counted};

    Scene() {
        testsupport::LandscapeWriter writer;
        writer.AddSurface("low__mt_grass__");
        writer.AddSurface("high__mt_rock__");
        // The second lambda makes a checkerboard of 16-step squares: (15, 0) gives 0, (16, 0)
        // gives 1 and (16, 16) gives 0 again.
        writer.AddHeightField(
            -kHalf, -kHalf, kHalf, kHalf, kSteps, [](float x, float y) { return -Height(x, y); },
            [](std::uint32_t i, std::uint32_t j) { return std::uint16_t((i / 16 + j / 16) % 2); });
        writer.BuildOctree(7, 24);
        const std::vector<std::uint8_t> bytes = writer.Bytes();
        if (!mesh.LoadBytes(bytes)) {
            std::abort();
        }
        mesh.AllocateBatches(1000);
    }
};

// Built on the first call and shared by the benchmarks, which call this before their loops so that
// building isn't timed.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

// `length` is the vertical extent only; `slant` limits the sideways shift on each axis. With
// length 0.5 and ground at z = 10, a segment runs from 9.75 down to 10.25.
std::vector<std::pair<DoubleVector, DoubleVector>> Segments(double length, double slant) {
    platform::RandomGenerator random(7);
    const auto uniform = [&](double low, double high) {
        // The double factor comes first, so the division by kMax is not an integer one.
        return low + (high - low) * random.Next() / platform::RandomGenerator::kMax;
    };
    std::vector<std::pair<DoubleVector, DoubleVector>> segments;
    for (int i = 0; i < 4096; ++i) {
        const double x = uniform(-200, 200);
        const double y = uniform(-200, 200);
        // This is the ground under the start only. Where it falls away towards the end, a short
        // segment can stop above it and miss.
        const double ground = -Height(static_cast<float>(x), static_cast<float>(y));
        const DoubleVector start{x, y, ground - length / 2};
        segments.push_back(
            {start, {x + uniform(-slant, slant), y + uniform(-slant, slant), ground + length / 2}});
    }
    return segments;
}

// A body's step: a short segment through the ground.
void BM_QueryShortStep(benchmark::State& state) {
    const LandscapeMesh& mesh = TheScene().mesh;
    const auto segments = Segments(0.5, 0.3);
    std::size_t i = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const auto& [start, end] = segments[i++ % segments.size()];
        DoubleVector hit;
        DoubleVector offset;
        double distance = 0.0;
        client::LandscapeTriangle triangle;
        std::uint32_t index = 0;
        hits += mesh.Query(start, end, hit, offset, distance, triangle, index) != 0;
        benchmark::DoNotOptimize(hit);
    }
    // A fraction from 0 to 1, showing how many of the timed queries met the ground.
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QueryShortStep);

// A long slanted ray from high above (a pick or a fall from the sky).
void BM_QueryLongRay(benchmark::State& state) {
    const LandscapeMesh& mesh = TheScene().mesh;
    const auto segments = Segments(120.0, 150.0);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [start, end] = segments[i++ % segments.size()];
        DoubleVector hit;
        DoubleVector offset;
        double distance = 0.0;
        client::LandscapeTriangle triangle;
        std::uint32_t index = 0;
        benchmark::DoNotOptimize(mesh.Query(start, end, hit, offset, distance, triangle, index));
    }
}
BENCHMARK(BM_QueryLongRay);

// A view from 60 units above the ground looking along +y with a 90 degree
// opening, far plane at `range` units: the five planes of the display.
void BM_DrawVisible(benchmark::State& state) {
    Scene& scene = TheScene();
    const float range = static_cast<float>(state.range(0));
    const D3DXVECTOR3 eye(0.0f, -200.0f, -60.0f);
    // Sine and cosine of 45 degrees, half the opening. A plane's fourth value is its normal's dot
    // product with a point on it, so both side planes pass through the eye.
    const double r = 1.0 / std::sqrt(2.0);
    // Normals point out of the view.
    const LandscapePlane planes[] = {
        {0.0f, 1.0f, 0.0f, eye.y + range},                                               // far
        {static_cast<float>(-r), static_cast<float>(-r), 0.0f, -r * eye.x - r * eye.y},  // left
        {static_cast<float>(r), static_cast<float>(-r), 0.0f, r * eye.x - r * eye.y},    // right
        {0.0f, 0.0f, -1.0f, 60.0},  // top: nothing above z = -60
        {0.0f, 0.0f, 1.0f, 40.0},   // bottom
    };
    // At 45 degrees to each side the view is as wide as it is deep, hence `range` either way in x.
    const D3DXVECTOR3 low(eye.x - range, eye.y, -60.0f);
    const D3DXVECTOR3 high(eye.x + range, eye.y + range, 40.0f);
    for (auto _ : state) {
        // Cleared on each pass, so the counters report one walk and not the sum over all
        // iterations.
        scene.counted = {};
        scene.mesh.DrawVisible(eye, low, high, planes, 5);
    }
    state.counters["triangles"] = static_cast<double>(scene.counted.triangles);
    state.counters["batches"] = static_cast<double>(scene.counted.calls);
}
// From y = -200, the ranges reach y = -100, 50 and 250, the last beyond the landscape's edge at
// 224.
BENCHMARK(BM_DrawVisible)->Arg(100)->Arg(250)->Arg(450)->Unit(benchmark::kMicrosecond);

}  // namespace
