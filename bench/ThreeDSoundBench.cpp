// One positional-sound update: 2,000 voices in the listener's square, 64
// hardware voices, on OpenAL Soft's null device.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/audio/ThreeDSoundManager.h"
#include "core/Stopwatch.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/base/RandomGenerator.h"

namespace {

// Writes a set of small wave files, loads them into a sound manager and starts far more voices
// than there are hardware voices, so that every timed update has to choose among them. The voices
// and the listener share one square, and only the listener moves between updates. The counters are
// read before the voices are stopped, and the files are removed last.
constexpr int kVoices = 2000;
constexpr int kHardwareVoices = 64;
constexpr int kWaves = 12;

// One second of 8-bit mono at 11,025 Hz.
std::string WriteWave(const std::filesystem::path& path) {
    const std::uint32_t rate = 11025;
    std::string samples(rate, '\x80');
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A sawtooth around the 8-bit midpoint of 128, from 96 to 159: sample 1 is 128 + 7 - 32 =
        // 103.
        samples[i] = static_cast<char>(128 + ((i * 7) % 64) - 32);
    }
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    // The explicit lengths keep the zero bytes, at which a plain literal would be cut short. The
    // byte rate equals the sample rate because a mono 8-bit sample is one byte.
    const std::string fmt =
        std::string("\x01\x00\x01\x00", 4) + u32(rate) + u32(rate) + std::string("\x01\x00\x08\x00", 4);
    const std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(rate) + samples;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned for loading.
    std::ofstream(path, std::ios::binary) << "RIFF" << u32(static_cast<std::uint32_t>(body.size())) << body;
    return path.string();
}

void BM_ThreeDSoundUpdate(benchmark::State& state) {
    // OpenAL Soft reads this variable when it starts up, so it must be set before the device is
    // opened.
    setenv("ALSOFT_DRIVERS", "null", 1);
    auto device = platform::OpenAlDevice::Open();
    if (!device) {
        state.SkipWithError("no OpenAL device");
        return;
    }
    core::SetTicksPerSecond(1'000'000'000);
    const auto folder = std::filesystem::temp_directory_path() / "threed_sound_bench";
    std::filesystem::create_directories(folder);
    client::ThreeDSoundManager manager(*device, client::ThreeDSoundManager::kSlotCount, kHardwareVoices);
    for (int i = 0; i < kWaves; ++i) {
        manager.LoadSound(30 + i, WriteWave(folder / ("wave" + std::to_string(i) + ".wav")));
    }
    platform::RandomGenerator random(12345);
    std::vector<client::SoundHandle> handles;
    for (int i = 0; i < kVoices; ++i) {
        // The voices take the sounds 30 to 41 in turn: voice 13 plays sound 31.
        const client::SoundHandle handle = manager.PlayEffect(30 + i % kWaves, true);
        client::ThreeDSoundVoice* voice = manager.GetVoice(handle);
        voice->SetSource(7, 9,
                         {static_cast<float>(random.Next() % 4000), static_cast<float>(random.Next() % 4000),
                          -static_cast<float>(random.Next() % 200)});
        voice->minDistance = 100.0f;
        // With the listener at x = 2000 even the far corners, about 2,830 away, are within range;
        // at x = 3000 some voices fall outside it.
        voice->maxDistance = 3000.0f;
        handles.push_back(handle);
    }
    manager.SetListenerSquare(7, 9);
    float x = 2000.0f;
    for (auto _ : state) {
        // The camera drifts, so the chosen voices change now and then.
        x += 5.0f;
        // After the first wrap x repeats every 401 updates, from 1000 to 3000 in steps of 5.
        if (x > 3000.0f) {
            x = 1000.0f;
        }
        manager.SetListener({0, 0, -1}, {0, 1, 0}, {x, 2000.0f, -50.0f}, {0, 0, 0});
        manager.Update();
    }
    state.counters["voices"] = static_cast<double>(manager.ActiveVoiceCount());
    state.counters["playing"] = static_cast<double>(manager.BuffersInUse().size());
    for (client::SoundHandle handle : handles) {
        manager.StopVoice(handle);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ThreeDSoundUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
