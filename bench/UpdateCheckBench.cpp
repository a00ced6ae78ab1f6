// The update client's check of an installation: 2,000 files, 256 MiB in all,
// each compared by size and file CRC as the session does, beside the system's
// cksum and md5sum over the same files. The files stay in the page cache
// after the first pass, so these are warm-cache figures.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "tests/peers/update_server/UpdateServerPeer.h"
#include "updater/updateclient/FileLayer.h"
#include "updater/updateclient/SessionSink.h"
#include "updater/updateclient/StatusFile.h"
#include "updater/updateclient/TreeFileCrc32.h"
#include "updater/updateclient/UpdateLog.h"
#include "updater/updateclient/UpdateSession.h"

namespace {

constexpr int kFileCount = 2000;
constexpr std::uint64_t kTotalBytes = 256ull << 20;

struct InstalledFile {
    std::string relative;  // '\' between folders, as the list has it
    std::string path;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
};

// A scratch installation in a private temporary folder, made once, removed at exit.
class Installation {
public:
    static Installation& Get() {
        static Installation installation;
        return installation;
    }
    const std::string& root() const { return root_.path(); }
    const std::vector<InstalledFile>& files() const { return files_; }

private:
    Installation() {
        if (root().empty()) {
            std::abort();
        }
        // Sizes vary from about a tenth to twice the mean; the last file takes the rest.
        std::uint64_t state = 0x9E3779B97F4A7C15ull;
        auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        const std::uint64_t mean = kTotalBytes / kFileCount;
        std::uint64_t remaining = kTotalBytes;
        std::vector<char> data;
        for (int i = 0; i < kFileCount; ++i) {
            std::uint64_t size = i + 1 == kFileCount ? remaining : mean / 10 + next() % (mean * 19 / 10);
            size = std::min(size, remaining);
            remaining -= size;
            InstalledFile file;
            std::string folder = "Assets\\Set" + std::to_string(i % 20);
            file.relative = folder + "\\file" + std::to_string(i) + ".dat";
            std::filesystem::create_directories(root() + "/Assets/Set" + std::to_string(i % 20));
            file.path =
                root() + "/Assets/Set" + std::to_string(i % 20) + "/file" + std::to_string(i) + ".dat";
            data.resize(size);
            for (std::size_t at = 0; at < size; at += 8) {
                std::uint64_t word = next();
                std::memcpy(data.data() + at, &word, std::min<std::size_t>(8, size - at));
            }
            std::ofstream(file.path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(size));
            file.size = static_cast<std::uint32_t>(size);
            file.crc = peers::PeerFileCrc(std::string(data.data(), size));
            files_.push_back(std::move(file));
        }
    }

    benchsupport::ScratchFolder root_{"update_check_bench"};
    std::vector<InstalledFile> files_;
};

// Every file opened, sized and run through the file CRC over a read-only
// mapping, through one mapping window as the session does.
void BM_FileCrcOfInstallation(benchmark::State& state) {
    const Installation& installation = Installation::Get();
    updater::FileMappingWindow window;
    for (auto _ : state) {
        int matching = 0;
        for (const InstalledFile& file : installation.files()) {
            int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat info {};
            std::uint32_t crc = 0;
            if (fd >= 0 && ::fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) == file.size &&
                updater::TreeFileCrc32(window, fd, file.size, crc) && crc == file.crc) {
                ++matching;
            }
            ::close(fd);
        }
        window.Clear();
        if (matching != kFileCount) {
            state.SkipWithError("a file did not match");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}
BENCHMARK(BM_FileCrcOfInstallation)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison only: the same check reading each file through a buffer
// instead of mapping it.
void BM_FileCrcByReading(benchmark::State& state) {
    const Installation& installation = Installation::Get();
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        int matching = 0;
        for (const InstalledFile& file : installation.files()) {
            int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
            updater::TreeCrc32 crc;
            ssize_t n = 0;
            while (fd >= 0 && (n = ::read(fd, buffer.data(), buffer.size())) > 0) {
                crc.Update(buffer.data(), static_cast<std::size_t>(n));
            }
            matching += crc.value() == file.crc ? 1 : 0;
            ::close(fd);
        }
        if (matching != kFileCount) {
            state.SkipWithError("a file did not match");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}
BENCHMARK(BM_FileCrcByReading)->Unit(benchmark::kMillisecond)->UseRealTime();

class NullSink : public updater::SessionSink {
public:
    void PostDialogText(std::int32_t, const std::string&) override {}
    void PostDialogProgress(std::int32_t) override {}
    void ShowDialog() override {}
};

// A whole update session against the loopback peer with an up-to-date
// installation: log-on, the 2,000-line list, the check of every file, goodbye.
void BM_UpdateSessionUpToDate(benchmark::State& state) {
    const Installation& installation = Installation::Get();
    std::string empty = installation.root() + "-served";
    std::filesystem::create_directories(empty);
    peers::UpdateServerConfig config;
    config.root = empty;  // the list comes ready-made: the peer need not read 256 MiB each time
    for (const InstalledFile& file : installation.files()) {
        config.extraListLines.push_back(file.relative + "|" + std::to_string(file.size) + "|" +
                                        std::to_string(file.crc) + "|");
    }
    peers::UpdateServerPeer peer(config);
    if (!peer.Start()) {
        state.SkipWithError("peer did not start");
        return;
    }
    std::string commandLine = "127.0.0.1#" + installation.root() + "#sku#1#d#";
    for (auto _ : state) {
        NullSink sink;
        updater::UpdateLog log;  // closed: lines go nowhere
        updater::StatusFile status;
        updater::SessionOptions options;
        options.port = peer.port();
        updater::UpdateSession session(sink, log, status, updater::TheFileLayer(), options);
        session.UpdateThreadProc(commandLine);
        if (session.status() != updater::status::kNothingToDo) {
            state.SkipWithError(session.failureText().c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
    peer.Stop();
    std::filesystem::remove_all(empty);
}
BENCHMARK(BM_UpdateSessionUpToDate)->Unit(benchmark::kMillisecond)->UseRealTime();

// A system tool over all files in one run, its output thrown away.
void RunTool(benchmark::State& state, const char* tool) {
    const Installation& installation = Installation::Get();
    std::vector<std::string> args = {tool};
    for (const InstalledFile& file : installation.files()) {
        args.push_back(file.path);
    }
    for (auto _ : state) {
        if (!benchsupport::RunQuiet(args)) {
            state.SkipWithError("the tool failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}

void BM_Cksum(benchmark::State& state) {
    RunTool(state, "cksum");
}
void BM_Md5sum(benchmark::State& state) {
    RunTool(state, "md5sum");
}
BENCHMARK(BM_Cksum)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
