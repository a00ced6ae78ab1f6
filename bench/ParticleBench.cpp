// One particle frame of 20,000 living particles: ten continuous systems of
// 2,000 particles each are stepped (ageing, motion, re-births), sorted for
// a moving camera and turned into camera-facing quads. The device part (one
// buffer copy and one draw per system) is left out: it is the GL driver's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "client/scene/ParticleSystemManager.h"
#include "core/StepRate.h"
#include "platform/base/Clock.h"
#include "platform/base/RandomGenerator.h"

namespace {

constexpr int kSystems = 10;
constexpr int kParticlesEach = 2000;

const char* kDefinition =
    "particlesystembegin bench_smoke\nsystemid 1\nemitternumparticles 2000\nparticlelifespan 1000\n"
    "particlevelocity 0, 0, -0.05\nparticlevelocityvariance 0.02, 0.02, 0.02\nparticleacceleration 0.99\n"
    "particlemass -0.01\nparticlecolorinitial 1, 1, 1, 1\nparticlecolorfinal 0.5, 0.5, 0.5, 0\n"
    "setparticlescaling 1, 1, 3, 3, 0.2\nsetparticlerotation 0.01, 0.02, 0.005\n"
    "particleemitterrangemin -1, -1, -1\nparticleemitterrangemax 1, 1, 1\nparticlesystemend -\n";

void ParticleFrame(benchmark::State& state) {
    platform::ManualClock clock;
    platform::ScopedClock guard(clock);
    platform::SeedRand(1);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "hm_particle_bench";
    std::filesystem::create_directories(folder / "Assets/ParticleSystems");
    std::ofstream(folder / "Assets/ParticleSystems/bench.zps") << kDefinition;
    client::ParticleSystemManager manager(folder.string());
    if (!manager.LoadAllWithoutDevice()) {
        state.SkipWithError("definitions not read");
        return;
    }
    for (int i = 0; i < kSystems; ++i) {
        std::int32_t id = -1;
        manager.CreateSystem(1, id, -1);
        manager.SetEmitterPosition(id, platform::D3DXVECTOR3(static_cast<float>(i * 10), 50.0f, 0.0f));
    }
    platform::D3DXMATRIX world{};
    const platform::D3DXVECTOR3 up(0, 0, -1);
    const platform::D3DXVECTOR3 right(1, 0, 0);
    float x = 0.0f;
    auto frame = [&] {
        clock.AdvanceMs(core::kStepMs);
        x += 0.1f;
        manager.RenderWith(platform::D3DXVECTOR3(x, 0, 0), up, right, world, -1, nullptr, nullptr);
    };
    frame();
    frame();
    for (auto _ : state) {
        frame();
    }
    state.counters["particles"] =
        static_cast<double>(manager.TakeParticleCount()) / static_cast<double>(state.iterations() + 1);
    std::filesystem::remove_all(folder);
}
BENCHMARK(ParticleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
