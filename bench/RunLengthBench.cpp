// Run-length compression and expansion of a 64 MiB file, through the file
// functions (read, records, atomic write with fsync). Expansion runs beside a
// plain copy with the same whole-file read and atomic write, and the record
// walk alone (in memory) beside memcpy of the same output, so that a
// regression in either the file handling or the walk shows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/RunLength.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/WholeFile.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileSize = std::size_t{64} << 20;

class XorShift {
public:
    explicit XorShift(std::uint64_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ >> 16);
    }

private:
    std::uint64_t state_;
};

// Game-file-like content: stretches alternate at random between runs of one
// byte (3 to 258 long, 40% of stretches) and literal text of 1 to 256 bytes
// drawn from 64 symbols, in which short doubles occur by chance.
std::vector<std::uint8_t> MixedContent() {
    XorShift random(20240611);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kFileSize);
    while (bytes.size() < kFileSize) {
        std::size_t room = kFileSize - bytes.size();
        if (random.Next() % 10 < 4) {
            std::size_t length = std::min<std::size_t>(room, 3 + random.Next() % 256);
            bytes.insert(bytes.end(), length, static_cast<std::uint8_t>(random.Next()));
        } else {
            std::size_t length = std::min<std::size_t>(room, 1 + random.Next() % 256);
            for (std::size_t i = 0; i < length; ++i) {
                bytes.push_back(static_cast<std::uint8_t>(0x20 + random.Next() % 64));
            }
        }
    }
    return bytes;
}

class Workspace {
public:
    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "rlebench.XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
        auto bytes = MixedContent();
        std::ofstream(Raw(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Quiet quiet;
        packedOk_ = core::RleCompressFile(Raw(), Packed());
    }
    ~Workspace() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    bool ok() const { return !folder_.empty() && packedOk_; }
    std::string Raw() const { return (folder_ / "raw.bin").string(); }
    std::string Packed() const { return (folder_ / "packed.rle").string(); }
    std::string Out() const { return (folder_ / "out.bin").string(); }

    // The compressor's summary line goes to stderr on every call; keep it out
    // of the benchmark's table.
    class Quiet {
    public:
        Quiet() : saved_(::dup(2)) {
            int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            ::dup2(null, 2);
            ::close(null);
        }
        ~Quiet() {
            ::dup2(saved_, 2);
            ::close(saved_);
        }

    private:
        int saved_;
    };

private:
    fs::path folder_;
    bool packedOk_ = false;
};

Workspace& Files() {
    static Workspace workspace;
    return workspace;
}

void BM_RleCompressFile(benchmark::State& state) {
    auto& files = Files();
    if (!files.ok()) {
        state.SkipWithError("no workspace");
        return;
    }
    Workspace::Quiet quiet;
    for (auto _ : state) {
        if (!core::RleCompressFile(files.Raw(), files.Out())) {
            state.SkipWithError("compression failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kFileSize));
    state.counters["packed_percent"] = 100.0 * static_cast<double>(fs::file_size(files.Packed())) / kFileSize;
}
BENCHMARK(BM_RleCompressFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RleDecompressFile(benchmark::State& state) {
    auto& files = Files();
    if (!files.ok()) {
        state.SkipWithError("no workspace");
        return;
    }
    for (auto _ : state) {
        if (!core::RleDecompressFile(files.Packed(), files.Out())) {
            state.SkipWithError("expansion failed");
            break;
        }
    }
    // Bytes of expanded output per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_RleDecompressFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file handling of an expansion without the records: the whole 64 MiB
// file read into memory, written through the same atomic writer (temporary
// file, sync, rename) in the same 256 KiB pieces.
void BM_PlainCopyFile(benchmark::State& state) {
    auto& files = Files();
    if (!files.ok()) {
        state.SkipWithError("no workspace");
        return;
    }
    constexpr std::size_t kPiece = std::size_t{1} << 18;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        const bool read = platform::ReadWholeFile(files.Raw(), kFileSize, bytes).ok();
        platform::AtomicFileWriter out(files.Out());
        for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
            out.Write(std::span<const std::uint8_t>(bytes.data() + at, std::min(kPiece, bytes.size() - at)));
        }
        if (!read || out.Commit()) {
            state.SkipWithError("copy failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_PlainCopyFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The packed file and a buffer for its expansion, both in memory.
struct InMemory {
    std::vector<std::uint8_t> packed;
    std::vector<std::uint8_t> raw;
    std::vector<std::uint8_t> out = std::vector<std::uint8_t>(kFileSize);
};

const InMemory& Memory() {
    static const InMemory memory = [] {
        InMemory m;
        auto read = [](const std::string& name) {
            std::vector<std::uint8_t> bytes;
            (void)platform::ReadWholeFile(name, kFileSize, bytes);
            return bytes;
        };
        m.packed = read(Files().Packed());
        m.raw = read(Files().Raw());
        return m;
    }();
    return memory;
}

void BM_RleWalkInMemory(benchmark::State& state) {
    auto& memory = const_cast<InMemory&>(Memory());
    for (auto _ : state) {
        std::size_t produced = 0;
        if (!core::RleExpandBuffer(memory.packed, memory.out, produced) || produced != kFileSize) {
            state.SkipWithError("expansion failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    if (memory.out != memory.raw) {
        state.SkipWithError("expansion differs from the original");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_RleWalkInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemcpyInMemory(benchmark::State& state) {
    auto& memory = const_cast<InMemory&>(Memory());
    for (auto _ : state) {
        std::memcpy(memory.out.data(), memory.raw.data(), kFileSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_MemcpyInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
