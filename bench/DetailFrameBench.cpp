// The detail view's frame on the GL device beside a bare SDL2 + GL 3.3
// program drawing the same triangles (hidden windows: run under xvfb-run).
//
// The frame is what a player sees on a square at noon: the sky (both
// spheres and the stars), the square's landscape, the island with its
// furniture and the boats and carts around it with their labels, the
// scanner, and an interface of panels and text lines over it. The client's
// frame is drawn as the detail view draws it; the bare program replays the
// draws captured from one such frame (bench/BareGlReplay.h). Both end with
// a one-pixel read-back. The figure is the main thread's processor time a
// frame (its thread clock, so the driver's rasteriser threads are not in
// it); the client's side also counts the bytes sent to GL per frame over
// the bytes of the vertices its draws read (uploadRatio).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" out/build/release/bench/bench_DetailFrameBench
// With HM_BENCH_PICTURE=<stem> the last client frame and the last replayed
// frame are saved as <stem>-client.png and <stem>-bare.png.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "bench/BareGlReplay.h"
#include "bench/BenchGlDisplay.h"
#include "bench/BenchSupport.h"
#include "client/display/DisplaySystem.h"
#include "client/scene/AtmosphereManager.h"
#include "client/scene/SceneSeams.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/SquareTestSupport.h"
#include "platform/gfx/GlBackend.h"
#include "platform/gfx/GlDevice.h"

namespace {

constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;
// Boats and carts around the island besides the square's own three.
constexpr std::int32_t kVisitors = 24;
// The island lies off the landscape's hill, as the local realm's home island does.
constexpr float kIslandX = 120.0f;
constexpr float kIslandY = -75.0f;
// The pointer rests over the view, as a player's does.
constexpr std::int32_t kPointerX = 700;
constexpr std::int32_t kPointerY = 300;

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class SkySeams final : public client::SceneSeams {
public:
    explicit SkySeams(std::string folder) : folder_(std::move(folder)) {}
    std::unique_ptr<client::AtmosphereInterface> MakeAtmosphereManager() override {
        return std::make_unique<client::AtmosphereManager>(folder_);
    }

private:
    std::string folder_;
};

// The detail view of the square, on a GL display of its own.
class DetailScene {
public:
    explicit DetailScene(bool clipPositionsOut)
        : installation_("detail-frame-bench", HM_SOURCE_DIR), seams_(installation_.path().string()) {
        squaretest::WriteSquareFiles(installation_.path());
        platform::GlBackendConfig config;
        config.hiddenWindow = true;
        config.clipPositionsOut = clipPositionsOut;
        client::DisplayEnvironment environment;
        environment.createDirect3D = platform::GlDirect3DCreator(config);
        environment.seams = &seams_;
        environment.workingFolder = installation_.path().string();
        display_ = std::make_unique<client::DisplaySystem>(nullptr, true, kWidth, kHeight, 2, 2, false, false,
                                                           "sky.def", std::move(environment));
        std::int32_t errors = 0;
        if (display_->NotInitialised() ||
            !display_->LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr, nullptr)) {
            error_ = "the GL display did not start (run under xvfb-run)";
            return;
        }
        gl_ = platform::GlDevice::From(*display_->Device());
        presentation_ = std::make_unique<client::DisplayAudioPresentation>(display_.get(), nullptr, nullptr);
        client::WorldServices services;
        services.presentation = presentation_.get();
        services.display = display_.get();
        services.link = &link_;
        services.base = installation_.path().string();
        theatre_ = std::make_unique<client::ClientTheatre>(worldtest::SmallWorld(), services);
        if (gl_ == nullptr || !theatre_->IsReady() || !Populate()) {
            error_ = "the square was not built";
            return;
        }
        // The eye south of the island, above the water, looking down at it.
        display_->SetCameraPosition(platform::D3DXVECTOR3(kIslandX, kIslandY - 95.0f, -60.0f));
        display_->FaceCameraTowards(platform::D3DXVECTOR3(kIslandX, kIslandY - 5.0f, 0.0f), false);
        display_->Tick();
    }

    const std::string& Error() const { return error_; }
    platform::GlDevice& Gl() { return *gl_; }

    // One frame as the detail view draws it, the interface over it, presented.
    bool Frame() {
        if (!display_->BeginScene(0.5)) {
            return false;
        }
        platform::D3DXVECTOR3 eye{};
        display_->GetCameraPosition(eye);
        display_->RenderZiredSphere(eye);
        std::int32_t island = -1;
        client::AgentId object{0, client::AgentId::kNone};
        std::int32_t scannerIsland = -1;
        client::AgentId scannerObject{0, client::AgentId::kNone};
        const bool drawn = theatre_->DrawDetailView(squaretest::kSquare, kPointerX, kPointerY, island, object,
                                                    &scannerIsland, &scannerObject, 0, nullptr, false, 0);
        DrawInterface();
        display_->Flush2D();
        return display_->EndScene() && drawn;
    }

private:
    bool Populate() {
        // The square's landscape as a server names it.
        // The square's landscape, as the local realm names it for the home square.
        if (!theatre_->LoadSquareLandscape(squaretest::kSquare, "green_isle.land")) {
            return false;
        }
        client::IslandListRecord record;
        record.index = squaretest::kIsland;
        record.owner = 7;
        record.name = "Greenholm";
        record.islandType = squaretest::kIslandType;
        record.furniture[0] = squaretest::FurnitureWord({1, 2, 3, 1, 2});
        record.furniture[1] = squaretest::FurnitureWord({1, 1, 0, 3, 1});
        record.x = kIslandX;
        record.y = kIslandY;
        record.squareX = squaretest::kSquareX;
        record.squareY = squaretest::kSquareY;
        if (!theatre_->CreateIslandFS(record)) {
            return false;
        }
        for (std::int32_t i = 0; i < kVisitors + 3; ++i) {
            // Two rings around the island, the nearer one in front of it.
            const float angle = 0.6f * static_cast<float>(i);
            const float reach = i % 2 == 0 ? 30.0f : 48.0f;
            client::Quaternion turn;
            const client::Vector3 up(0.0f, 0.0f, 1.0f);
            platform::D3DXQuaternionRotationAxis(&turn, &up, angle);
            theatre_->CreateLocalAgent(2 + (i & 1), client::Agent::kFlagListed, client::AgentId{1, 1 + i},
                                       i % 3 == 0 ? 12 : 7,
                                       client::TheatrePosition{kIslandX + reach * std::cos(angle),
                                                               kIslandY + reach * std::sin(angle), -1.0f,
                                                               squaretest::kSquareX, squaretest::kSquareY},
                                       turn, 0);
        }
        theatre_->CreateScanner();
        return true;
    }

    // The in-game windows' share: a chat pane, a bar of buttons and a panel
    // of figures, each a bordered box with its lines.
    void DrawInterface() {
        display_->BorderedRectangle(8, kHeight - 168, 520, kHeight - 40, 0xA0101820u, 0xFF6080A0u);
        char line[64];
        for (int i = 0; i < 8; ++i) {
            std::snprintf(line, sizeof line, "Harbourmaster: the tide turns at bell %d", i + 2);
            display_->Text(line, 0, 14, kHeight - 164 + i * 15, 500, 0xFFE0E0E0u, 0, false);
        }
        for (int i = 0; i < 10; ++i) {
            const std::int32_t left = 8 + i * 52;
            display_->BevelPanel(left, kHeight - 36, 48, 28, 0xFF304860u, 0xFF203040u, 0.9f);
            display_->Text("Act", 1, left + 10, kHeight - 30, 40, 0xFFFFFFFFu, 0, false);
        }
        display_->BorderedRectangle(kWidth - 220, 40, kWidth - 8, 180, 0xA0101820u, 0xFF6080A0u);
        for (int i = 0; i < 8; ++i) {
            std::snprintf(line, sizeof line, "Timber %d  Stone %d", 120 + i * 7, 40 + i * 3);
            display_->Text(line, 0, kWidth - 212, 46 + i * 16, 200, 0xFFC0E0C0u, 0, false);
        }
    }

    benchsupport::ShippedInstallation installation_;
    SkySeams seams_;
    std::unique_ptr<client::DisplaySystem> display_;
    platform::GlDevice* gl_ = nullptr;
    std::unique_ptr<client::DisplayAudioPresentation> presentation_;
    worldtest::RecordingLink link_;
    std::unique_ptr<client::ClientTheatre> theatre_;
    std::string error_;
};

// The first frames compile the driver's shaders and fill the caches.
constexpr int kWarmFrames = 4;
// A fixed count, so that a repetition builds the scene once (the library
// would build it again for each count it tries).
constexpr int kFrames = 300;

void SavePicture(const char* suffix, const std::vector<std::uint32_t>& pixels) {
    if (const char* stem = std::getenv("HM_BENCH_PICTURE")) {
        benchsupport::WritePng(std::string(stem) + "-" + suffix + ".png", kWidth, kHeight, pixels);
    }
}

void BM_DetailFrameGl(benchmark::State& state) {
    DetailScene scene(false);
    if (!scene.Error().empty()) {
        state.SkipWithError(scene.Error().c_str());
        return;
    }
    platform::GlDevice& gl = scene.Gl();
    for (int i = 0; i < kWarmFrames; ++i) {
        scene.Frame();
    }
    const platform::GlDeviceCounters before = gl.counters();
    for (auto _ : state) {
        const double start = ThreadSeconds();
        if (!scene.Frame()) {
            state.SkipWithError("a frame failed");
            break;
        }
        benchmark::DoNotOptimize(gl.ReadBackBuffer(platform::RECT{0, 0, 1, 1}));
        state.SetIterationTime(ThreadSeconds() - start);
    }
    const platform::GlDeviceCounters& after = gl.counters();
    const auto frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double uploaded =
        static_cast<double>(after.bufferBytesUploaded - before.bufferBytesUploaded) / frames;
    const double drawn = static_cast<double>(after.vertexBytesDrawn - before.vertexBytesDrawn) / frames;
    state.counters["uploadedKB"] = uploaded / 1024.0;
    state.counters["drawnVertexKB"] = drawn / 1024.0;
    state.counters["uploads"] = static_cast<double>(after.bufferUploads - before.bufferUploads) / frames;
    state.counters["uploadRatio"] = drawn > 0 ? uploaded / drawn : 0.0;
    if (std::getenv("HM_BENCH_PICTURE") != nullptr) {
        scene.Frame();
        SavePicture("client", gl.ReadBackBuffer(platform::RECT{0, 0, kWidth, kHeight}));
    }
}
BENCHMARK(BM_DetailFrameGl)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseManualTime();

// One frame of the scene, captured once per process (its display is gone
// before the bare program opens its window).
const benchsupport::BareFrame* CapturedFrame(std::string& error) {
    static std::optional<benchsupport::BareFrame> frame;
    static std::string failure;
    if (!frame && failure.empty()) {
        DetailScene scene(true);
        if (!scene.Error().empty()) {
            failure = scene.Error();
        } else {
            for (int i = 0; i < kWarmFrames; ++i) {
                scene.Frame();
            }
            benchsupport::FrameCapture capture(scene.Gl());
            if (!scene.Frame()) {
                failure = "the captured frame failed";
            } else {
                frame = capture.Take();
                if (frame->incomplete) {
                    failure = "a draw's positions could not be read back";
                    frame.reset();
                }
            }
        }
    }
    error = failure;
    return frame ? &*frame : nullptr;
}

void BM_DetailFrameBareGl(benchmark::State& state) {
    std::string error;
    const benchsupport::BareFrame* frame = CapturedFrame(error);
    if (frame == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    benchsupport::BareGlReplay bare;
    if (!bare.Start(*frame, kWidth, kHeight)) {
        state.SkipWithError("the bare GL program did not start (run under xvfb-run)");
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) {
        benchmark::DoNotOptimize(bare.Frame());
    }
    for (auto _ : state) {
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(bare.Frame());
        state.SetIterationTime(ThreadSeconds() - start);
    }
    state.counters["draws"] = static_cast<double>(frame->draws.size());
    state.counters["vertices"] = static_cast<double>(frame->vertices.size());
    state.counters["indices"] = static_cast<double>(frame->indices.size());
    state.counters["textures"] = static_cast<double>(frame->textures.size());
    state.counters["clientVertexKB"] = static_cast<double>(frame->clientVertexBytes) / 1024.0;
    if (std::getenv("HM_BENCH_PICTURE") != nullptr) {
        SavePicture("bare", bare.Picture());
    }
}
BENCHMARK(BM_DetailFrameBareGl)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
