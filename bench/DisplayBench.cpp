// Quad-blitter throughput into the recording device, and texture-handle look-ups.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/display/PrimitiveBatcher.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/RecordingBackend.h"

namespace {

using namespace platform;

// A recording device that keeps no call records, so the figures measure the
// display engine rather than the recorder's bookkeeping.
struct BenchDevice {
    // The device is made through a chain of steps: backend, Direct3D object, device, folder,
    // texture manager. A failed step does not throw here; it leaves device null, and the
    // benchmarks test that before they touch anything else. The texture manager is only created
    // when there is a device to hand it.
    BenchDevice() {
        RecordingConfig config;
        config.captureDrawData = false;
        backend = std::make_unique<RecordingBackend>(config);
        backend->log().SetEnabled(false);
        direct3D = backend->CreateDirect3D(31);
        D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = 1024;
        params.BackBufferHeight = 768;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        params.Windowed = true;
        if (direct3D) {
            (void)direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                         D3DCREATE_HARDWARE_VERTEXPROCESSING, params, device);
        }
        // The process id in the folder name keeps two runs at the same time from writing and
        // deleting each other's pictures.
        folder = std::filesystem::temp_directory_path() / ("display-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        client::TextureManagerSetup setup;
        setup.baseFolder = folder.string();
        if (device) {
            (void)client::TextureManager::Create(*device, setup);
        }
    }
    // The texture manager was created on the device, so it is destroyed while the device still
    // exists. The folder goes last, through the overload that fills an error code, because an
    // exception leaving a destructor would end the program.
    ~BenchDevice() {
        client::TextureManager::Destroy();
        device.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Loads a small picture under a new name; the handle names its slot.
    client::ResourceHandle LoadTexture(const std::string& name) {
        std::vector<std::uint32_t> pixels(64 * 64, 0xFF808080u);
        Image image;
        std::vector<std::uint8_t> bytes;
        client::ResourceHandle handle;
        // A failed conversion, encoding or file open returns the handle just as it was
        // constructed, without asking the manager for anything.
        if (Image::FromArgb(64, 64, pixels, image) != ImageStatus::Ok ||
            EncodePng(image, bytes) != ImageStatus::Ok) {
            return handle;
        }
        // The picture has to reach the disk first, because the manager is given only a name and
        // looks under the base folder it was set up with. Closing the file before the load makes
        // sure the buffered bytes are written.
        FILE* file = std::fopen((folder / name).c_str(), "wb");
        if (file == nullptr) {
            return handle;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        (void)client::TheTextureManager()->LoadTexture(handle, name.c_str(), false, false, false, 0, 0);
        return handle;
    }

    // Members are destroyed in reverse order, so the backend, declared first, outlives the
    // Direct3D object and the device made from it.
    std::unique_ptr<RecordingBackend> backend;
    std::unique_ptr<Direct3D9> direct3D;
    std::unique_ptr<Direct3DDevice9> device;
    std::filesystem::path folder;
};

// Quads of one texture per frame, flushed at the frame's end; one draw call
// per 1024 quads (the screen batcher's 4096 vertices).
void BM_QuadBlitterOneTexture(benchmark::State& state) {
    BenchDevice bench;
    client::ScreenBatcher batcher;
    // The tests run left to right and stop at the first failure: the batcher is only set up on an
    // existing device, and the blitter is only created over a batcher that has its buffers.
    if (!bench.device || !batcher.recreateAfterReset(*bench.device) ||
        !client::QuadBlitter::Create(*bench.device, batcher)) {
        state.SkipWithError("no recording device");
        return;
    }
    const client::ResourceHandle texture = bench.LoadTexture("glyphs.png");
    client::QuadBlitter& blitter = *client::TheQuadBlitter();
    blitter.SetClipRect(0, 0, 1024, 768);
    bench.device->BeginScene();
    const auto quadsPerFrame = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        for (std::int32_t i = 0; i < quadsPerFrame; ++i) {
            // The steps scatter the quads yet keep them inside the clip rectangle: x is at most
            // 999 and y at most 739, so the far edges reach 1015 and 755. Quad 80, for instance,
            // lands at x = 1040 % 1000 = 40 and y = 560.
            const std::int32_t x = (i * 13) % 1000;
            const std::int32_t y = (i * 7) % 740;
            blitter.Blit(x, y, x + 16, y + 16, 0xFFFFFFFFu, texture, (i % 4) * 16, 0, true, false);
        }
        // The blitter is flushed before the batcher it was created over, so that quads it still
        // holds are passed on before the batcher sends its vertices to the device.
        blitter.Flush();
        batcher.Flush();
    }
    state.SetItemsProcessed(state.iterations() * quadsPerFrame);
    state.counters["quads/s"] = benchmark::Counter(static_cast<double>(state.iterations() * quadsPerFrame),
                                                   benchmark::Counter::kIsRate);
    // The blitter goes first because it was created over this batcher, and both let go before
    // bench destroys the device.
    client::QuadBlitter::Release();
    batcher.ReleaseBuffers();
}
BENCHMARK(BM_QuadBlitterOneTexture)->Arg(256)->Arg(4096);

// The worst case for batching: every quad uses another texture than the one before.
void BM_QuadBlitterAlternatingTextures(benchmark::State& state) {
    BenchDevice bench;
    client::ScreenBatcher batcher;
    if (!bench.device || !batcher.recreateAfterReset(*bench.device) ||
        !client::QuadBlitter::Create(*bench.device, batcher)) {
        state.SkipWithError("no recording device");
        return;
    }
    const client::ResourceHandle textures[2] = {bench.LoadTexture("a.png"), bench.LoadTexture("b.png")};
    client::QuadBlitter& blitter = *client::TheQuadBlitter();
    bench.device->BeginScene();
    constexpr std::int32_t kQuads = 256;
    for (auto _ : state) {
        for (std::int32_t i = 0; i < kQuads; ++i) {
            // With i & 1 the texture changes at each quad. As 256 is even, a frame ends on the
            // second texture and the next begins with the first, so the change holds across frames
            // too.
            blitter.Blit(0, 0, 16, 16, 0xFFFFFFFFu, textures[i & 1], 0, 0, false, false);
        }
        blitter.Flush();
        batcher.Flush();
    }
    state.counters["quads/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kQuads), benchmark::Counter::kIsRate);
    client::QuadBlitter::Release();
    batcher.ReleaseBuffers();
}
BENCHMARK(BM_QuadBlitterAlternatingTextures);

// Valid and stale handles looked up the way every blit and flush does.
void BM_TextureHandleLookup(benchmark::State& state) {
    BenchDevice bench;
    if (!bench.device) {
        state.SkipWithError("no recording device");
        return;
    }
    std::vector<client::ResourceHandle> handles;
    // The count of 64 belongs with the mask of 63 in the timed loop; change one and the other must
    // follow.
    for (int i = 0; i < 64; ++i) {
        handles.push_back(bench.LoadTexture("t" + std::to_string(i) + ".png"));
    }
    // Every fourth handle is stale: its texture was released.
    for (std::size_t i = 0; i < handles.size(); i += 4) {
        // Indices 0, 4 and so on up to 60 are released, so 16 of the 64 look-ups in a round use a
        // stale handle.
        client::TheTextureManager()->Release(handles[i]);
    }
    const client::TextureManager& manager = *client::TheTextureManager();
    std::size_t index = 0;
    for (auto _ : state) {
        // The mask wraps the running index without a division, which works because 64 is a power
        // of two: index 130 gives slot 2.
        const client::ResourceHandle handle = handles[index++ & 63];
        benchmark::DoNotOptimize(manager.GetTexture(handle).get());
        benchmark::DoNotOptimize(manager.GetWidth(handle));
    }
    state.counters["lookups/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextureHandleLookup);

}  // namespace
