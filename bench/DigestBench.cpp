// MD5 and CRC-32 throughput over a 64 MiB buffer held in memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/Crc32.h"
#include "core/Md5.h"

namespace {

constexpr std::size_t kBufferSize = std::size_t{64} << 20;

// Seeded xorshift bytes; the content does not change the speed of either digest.
const std::vector<std::uint8_t>& Buffer() {
    static const std::vector<std::uint8_t> buffer = [] {
        std::vector<std::uint8_t> bytes(kBufferSize);
        std::uint64_t state = 0x9E3779B97F4A7C15ull;
        for (auto& b : bytes) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            b = static_cast<std::uint8_t>(state >> 24);
        }
        return bytes;
    }();
    return buffer;
}

void BM_Md5(benchmark::State& state) {
    const auto& buffer = Buffer();
    for (auto _ : state) {
        core::MD5State context;
        core::MD5Init(context);
        core::MD5Update(context, buffer.data(), buffer.size());
        std::uint8_t digest[16];
        core::MD5Final(digest, context);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kBufferSize));
}
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);

void BM_Crc32(benchmark::State& state) {
    const auto& buffer = Buffer();
    for (auto _ : state) {
        std::uint32_t crc = core::Crc32Update(core::kFileCrcSeed, buffer.data(), buffer.size());
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kBufferSize));
}
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);

}  // namespace
