// MD5 and CRC-32 over 64 MiB, each beside its reference in the same run:
// - MD5 as a whole process (bench_md5file, our MD5 reading the file) beside
//   md5sum on the same page-cached file;
// - the file CRC (core::FileCrc32) beside a plain read loop with zlib's crc32;
// - both digests over a buffer in memory, CRC-32 beside zlib's crc32 there too.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "core/Crc32.h"
#include "core/Md5.h"

namespace {

constexpr std::size_t kBufferSize = std::size_t{64} << 20;

const std::vector<std::uint8_t>& Buffer() {
    // The content does not change the speed of either digest.
    static const std::vector<std::uint8_t> buffer = benchsupport::XorShiftBytes(kBufferSize);
    return buffer;
}

// The buffer saved as a file, removed at exit; the digests of both MD5
// programs are compared once.
class DigestFile {
public:
    static DigestFile& Get() {
        static DigestFile file;
        return file;
    }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    DigestFile() {
        if (folder_.path().empty()) {
            error_ = "no scratch folder";
            return;
        }
        path_ = folder_.path() + "/digest.bin";
        const auto& bytes = Buffer();
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const std::string ours = benchsupport::FirstWordOf(std::string(HM_MD5FILE) + " " + path_);
        const std::string theirs = benchsupport::FirstWordOf("md5sum " + path_);
        if (ours.size() != 32 || ours != theirs) {
            error_ = "md5file and md5sum disagree";
        }
    }

    benchsupport::ScratchFolder folder_{"digest_bench"};
    std::string path_;
    std::string error_;
};

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kBufferSize));
}

void RunProcess(benchmark::State& state, const char* program) {
    const DigestFile& file = DigestFile::Get();
    if (!file.error().empty()) {
        state.SkipWithError(file.error().c_str());
        return;
    }
    for (auto _ : state) {
        if (!benchsupport::RunQuiet({program, file.path()})) {
            state.SkipWithError("the program failed");
            break;
        }
    }
    SetBytes(state);
}

void BM_Md5FileProcess(benchmark::State& state) {
    RunProcess(state, HM_MD5FILE);
}
void BM_Md5sumProcess(benchmark::State& state) {
    RunProcess(state, "md5sum");
}
BENCHMARK(BM_Md5FileProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Md5sumProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileCrc32(benchmark::State& state) {
    const DigestFile& file = DigestFile::Get();
    for (auto _ : state) {
        std::uint32_t crc = 0;
        if (!core::FileCrc32(file.path(), crc)) {
            state.SkipWithError("FileCrc32 failed");
            break;
        }
        benchmark::DoNotOptimize(crc);
    }
    SetBytes(state);
}
BENCHMARK(BM_FileCrc32)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: open, read in 1 MiB blocks, zlib's crc32, close.
void BM_ZlibCrc32ReadLoop(benchmark::State& state) {
    const DigestFile& file = DigestFile::Get();
    std::vector<std::uint8_t> block(std::size_t{1} << 20);
    for (auto _ : state) {
        const int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
        uLong crc = crc32_z(0, nullptr, 0);
        ssize_t got = 0;
        while (fd >= 0 && (got = ::read(fd, block.data(), block.size())) > 0) {
            crc = crc32_z(crc, block.data(), static_cast<std::size_t>(got));
        }
        if (fd < 0 || got < 0) {
            state.SkipWithError("read failed");
        }
        ::close(fd);
        benchmark::DoNotOptimize(crc);
    }
    SetBytes(state);
}
BENCHMARK(BM_ZlibCrc32ReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    SetBytes(state);
}
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);

void BM_Crc32(benchmark::State& state) {
    const auto& buffer = Buffer();
    for (auto _ : state) {
        std::uint32_t crc = core::Crc32Update(core::kFileCrcSeed, buffer.data(), buffer.size());
        benchmark::DoNotOptimize(crc);
    }
    SetBytes(state);
}
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);

void BM_ZlibCrc32(benchmark::State& state) {
    const auto& buffer = Buffer();
    for (auto _ : state) {
        uLong crc = crc32_z(core::kFileCrcSeed, buffer.data(), buffer.size());
        benchmark::DoNotOptimize(crc);
    }
    SetBytes(state);
}
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);

}  // namespace
