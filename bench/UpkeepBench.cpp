// The per-frame upkeep around the client's drawing, on the GL backend (Mesa
// llvmpipe under xvfb-run) where it touches GL:
// - the bytes the batchers send to GL against the bytes of vertices drawn;
// - the sky's recolouring, beside the old way of recolouring and sending
//   every vertex every frame;
// - the fixed-function variant lookup by a fixed key, beside a lookup by its
//   text;
// - program switches around effect draws;
// - the widget tree's layout when nothing, one label or everything changed.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" out/build/release/bench/bench_UpkeepBench

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGlDisplay.h"
#include "client/display/QuadBlitter.h"
#include "client/scene/AtmosphereManager.h"
#include "client/scene/SkyDefinition.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/RecordingUiRenderer.h"
#include "client/ui/WideText.h"
#include "client/ui/WidgetContainer.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/GlFixedFunction.h"

namespace {

using namespace platform;
using benchsupport::BenchAssets;

// Times single frames of work in fixtures built before each timed loop, so loading files, creating
// buffers and linking shaders stay out of the figures. The benchmarks that draw copy the GL
// device's counters first and report the difference divided by the number of iterations. The sky
// benchmarks reach the display's own AtmosphereManager through SkySeams, which notes the manager
// as it hands it over; the variant benchmarks look up the same sixteen states by two kinds of key;
// the layout benchmark drives the component manager that WidgetTree fills. A benchmark without a
// display calls SkipWithError and returns before its loop.
constexpr int kFrames = 120;

// --- Uploads --------------------------------------------------------------

// A frame of 30 batches of 20 blits (the texture alternates between runs),
// 40 text lines and 30 world lines: many small batches, as in the detail view.
void BM_BatchedFrameUploads(benchmark::State& state) {
    BenchAssets assets("upkeep-bench");
    auto display = benchsupport::MakeGlDisplay(assets);
    if (!display) {
        state.SkipWithError("no GL display (run under xvfb-run)");
        return;
    }
    const client::ResourceHandle tiles[] = {benchsupport::LoadBenchTexture("assets\\textures\\tile_a.png"),
                                            benchsupport::LoadBenchTexture("assets\\textures\\tile_b.png")};
    GlDevice* gl = GlDevice::From(*display->Device());
    // Held as a copy, not a reference, because the device goes on counting while the loop draws.
    // It is taken after the textures are loaded, so their loading does not count towards a frame.
    const GlDeviceCounters before = gl->counters();
    char line[64];
    for (auto _ : state) {
        display->BeginScene(0.5);
        client::QuadBlitter& blitter = *client::TheQuadBlitter();
        for (int run = 0; run < 30; ++run) {
            for (int i = 0; i < 20; ++i) {
                // The steps of 31, 37, 23 and 53 spread the quads without random numbers, so each
                // frame draws the same picture. Run 29, blit 19 lands at x = (899 + 703) % 1000 =
                // 602 and y = (667 + 1007) % 740 = 194. A quad's right edge stays at or below 1015
                // and its bottom at or below 755.
                const std::int32_t x = (run * 31 + i * 37) % 1000;
                const std::int32_t y = (run * 23 + i * 53) % 740;
                blitter.Blit(x, y, x + 16, y + 16, 0xFFFFFFFFu, tiles[run % 2], 0, 0, false, false);
            }
        }
        for (int i = 0; i < 40; ++i) {
            // The text comes to 28 characters for any i below 100, well within the 64 bytes of the
            // buffer that the lines share.
            std::snprintf(line, sizeof(line), "Line %02d: the quick brown fox", i);
            // Lines fill four columns 250 apart and ten rows 12 apart: i = 39 goes to column 3,
            // row 9, which is (750, 108).
            display->Text(line, 0, (i % 4) * 250, (i / 4) * 12, -1, 0xFFFFFFFFu, 0, false);
        }
        display->EndScene();
        // Reading a pixel back needs the finished picture, so the iteration also waits for the
        // drawing it asked for. Without it the loop could time little more than the queuing of
        // commands. One pixel keeps the cost of the copy itself small.
        benchmark::DoNotOptimize(gl->ReadBackBuffer(RECT{0, 0, 1, 1}));
    }
    const GlDeviceCounters& after = gl->counters();
    // The counters run over the whole loop, so each difference is divided by the iterations to
    // give a figure for one frame.
    const auto frames = static_cast<double>(state.iterations());
    const double uploaded =
        static_cast<double>(after.bufferBytesUploaded - before.bufferBytesUploaded) / frames;
    const double drawn = static_cast<double>(after.vertexBytesDrawn - before.vertexBytesDrawn) / frames;
    state.counters["uploadedBytes"] = uploaded;
    state.counters["drawnVertexBytes"] = drawn;
    state.counters["uploads"] = static_cast<double>(after.bufferUploads - before.bufferUploads) / frames;
    // A ratio of 1.0 means that as many bytes were sent as were drawn; 48,000 sent for 24,000
    // drawn gives 2.0. When nothing was drawn the ratio is reported as 0 instead of dividing by
    // zero.
    state.counters["uploadRatio"] = drawn > 0 ? uploaded / drawn : 0.0;
}
// A fixed number of iterations makes the counters averages over the same 120 frames in each run.
// Real time is used because llvmpipe rasterises on threads of its own, which the calling thread's
// processor time leaves out.
BENCHMARK(BM_BatchedFrameUploads)->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- The sky --------------------------------------------------------------

class SkySeams final : public client::SceneSeams {
public:
    explicit SkySeams(std::string folder) : folder_(std::move(folder)) {}
    std::unique_ptr<client::AtmosphereInterface> MakeAtmosphereManager() override {
        auto manager = std::make_unique<client::AtmosphereManager>(folder_);
        // The raw pointer is taken before ownership passes to the caller. It is valid only while
        // the caller keeps the manager alive.
        sky = manager.get();
        return manager;
    }
    // Null until MakeAtmosphereManager has been called, so a benchmark must test it before use. It
    // does not own the manager.
    client::AtmosphereManager* sky = nullptr;

private:
    std::string folder_;
};

// The display with the shipped sky effects and a sky of 10-degree steps
// (3,780 vertices a sphere).
struct SkyDisplay {
    // The order matters: the folder exists first, then the effects and sky.def are written into
    // it, and the display, which gets its manager through the seams, is made last so that it finds
    // them.
    SkyDisplay() : assets("sky-bench"), seams(assets.folder.string()) {
        const std::filesystem::path effects = assets.folder / "assets" / "Effects";
        std::filesystem::create_directories(effects);
        for (const char* name : {"AtmosphereSphere.fx", "AtmosphereSphereInner.fx",
                                 "AtmosphereSphereSuperSimple.fx", "stars.fx"}) {
            // This overload throws when a file is missing, so a wrong source folder stops the
            // program here and not later as a sky without effects. Overwriting lets a run succeed
            // over files left in the folder by an earlier one.
            std::filesystem::copy_file(std::filesystem::path(HM_SOURCE_DIR) / "assets" / "Effects" / name,
                                       effects / name, std::filesystem::copy_options::overwrite_existing);
        }
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before the display starts.
        std::ofstream(assets.folder / "sky.def") << "$SphereResolution = 10\n";
        display = benchsupport::MakeGlDisplay(assets, &seams);
    }
    // Members are destroyed in reverse order, so the display goes first, while the seams and the
    // asset folder it was built with still exist. The constructor also needs assets before seams,
    // since seams takes its folder.
    BenchAssets assets;
    SkySeams seams;
    std::unique_ptr<client::DisplaySystem> display;
};

// The time of day of frame `frame` at 60 frames a second, a day lasting `daySeconds`.
float TimeAt(std::int64_t frame, std::int64_t daySeconds) {
    // The day starts at 0.3 and wraps at 1. With a day of 120 seconds a day is 7,200 frames, so
    // frame 3,600 gives 0.3 + 0.5 = 0.8 and frame 5,760 gives 1.1, wrapped to 0.1. The sum is made
    // in double and narrowed last, so that the tiny steps of a long day do not build up rounding
    // errors.
    return static_cast<float>(std::fmod(0.3 + static_cast<double>(frame) / (60.0 * daySeconds), 1.0));
}

void BM_SkyUpkeep(benchmark::State& state) {
    SkyDisplay sky;
    if (!sky.display || sky.seams.sky == nullptr) {
        state.SkipWithError("no GL display (run under xvfb-run)");
        return;
    }
    std::int64_t frame = 0;
    for (auto _ : state) {
        // The time is set before Update, so that each update works on a new time of day. The frame
        // number runs on across iterations and TimeAt wraps it.
        sky.seams.sky->SetTimeOfDay(TimeAt(frame++, state.range(0)));
        benchmark::DoNotOptimize(sky.seams.sky->Update());
    }
}
// The argument sets how fast the colours move. A day of 86,400 seconds advances the time by about
// 0.0000002 a frame, so neighbouring frames are almost alike; a day of 120 seconds advances it by
// about 0.00014, 720 times as much.
BENCHMARK(BM_SkyUpkeep)
    ->ArgName("day_seconds")
    ->Arg(86400)
    ->Arg(120)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The lowest byte of the packed colour is repeated in the top byte: 0x00336699 becomes 0x99336699.
// The fourth component is passed as 0 to leave the top byte of the D3DCOLOR empty, since the OR
// would otherwise mix two values there.
std::uint32_t PackSphereColour(const D3DXVECTOR4& colour) {
    const std::uint32_t packed = client::PackClampedColour(D3DXVECTOR4(colour.x, colour.y, colour.z, 0.0f));
    return packed | (packed & 0xFFu) << 24;
}

// The old upkeep, with the sky's own colours: every vertex of both spheres
// recoloured from its latitude and both spheres and the stars sent, every frame.
void BM_SkyUpkeepEveryVertex(benchmark::State& state) {
    SkyDisplay sky;
    if (!sky.display || sky.seams.sky == nullptr) {
        state.SkipWithError("no GL display (run under xvfb-run)");
        return;
    }
    Direct3DDevice9& device = *sky.display->Device();
    // The step of 10 is the one that SkyDisplay writes to sky.def, so these spheres are as fine as
    // those of the sky they are compared with.
    client::SkySphere spheres[] = {client::BuildSkySphere(200.0f, 200.0f, 10),
                                   client::BuildSkySphere(160.0f, 200.0f, 10)};
    std::shared_ptr<Direct3DVertexBuffer9> buffers[2];
    for (int i = 0; i < 2; ++i) {
        (void)device.CreateVertexBuffer(
            static_cast<std::uint32_t>(spheres[i].vertices.size() * sizeof(client::SkyVertex)),
            D3DUSAGE_WRITEONLY, client::SkyVertex::kFvf, D3DPOOL_SYSTEMMEM, buffers[i]);
    }
    std::shared_ptr<Direct3DVertexBuffer9> stars;
    (void)device.CreateVertexBuffer(client::AtmosphereManager::kStarCount * sizeof(client::StarVertex),
                                    D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS, client::StarVertex::kFvf,
                                    D3DPOOL_MANAGED, stars);
    // The results of the calls above are dropped, so a buffer that could not be made shows itself
    // here by its pointer still being null.
    if (!buffers[0] || !buffers[1] || !stars) {
        state.SkipWithError("no buffers");
        return;
    }
    client::AtmosphereManager& manager = *sky.seams.sky;
    std::int64_t frame = 0;
    for (auto _ : state) {
        manager.SetTimeOfDay(TimeAt(frame++, state.range(0)));
        // Only the time of day is brought up to date, not the whole of Update, because the loop
        // does the recolouring and sending itself. It must come before the colours are read below,
        // or they would belong to the frame before.
        manager.UpdateTimeOfDay();
        for (int s = 0; s < 2; ++s) {
            client::SkySphere& sphere = spheres[s];
            for (std::size_t i = 0; i < sphere.vertices.size(); ++i) {
                // The latitudes run parallel to the vertices, one for each index. The sign is
                // turned, so a vertex at latitude 30 takes the colour that SkyColourAt gives for
                // -30.
                sphere.vertices[i].colour = PackSphereColour(manager.SkyColourAt(-sphere.latitudes[i]));
            }
            void* data = nullptr;
            // An offset and size of 0 lock the whole buffer. The copy sends positions along with
            // the colours, although only the colours changed. If the lock fails, this sphere is
            // left out for the frame and the loop goes on.
            if (SUCCEEDED(buffers[s]->Lock(0, 0, &data, 0)) && data != nullptr) {
                std::memcpy(data, sphere.vertices.data(), sphere.vertices.size() * sizeof(client::SkyVertex));
                buffers[s]->Unlock();
            }
        }
        const std::uint32_t colour = PackSphereColour(manager.Current(client::kSkyStarColour));
        void* data = nullptr;
        if (SUCCEEDED(stars->Lock(0, 0, &data, 0)) && data != nullptr) {
            auto* vertices = static_cast<client::StarVertex*>(data);
            // The stars share one colour, so it is packed once and written into each vertex. Only
            // the colour field is touched; the positions in this buffer are never filled in, as
            // nothing here draws from it.
            for (std::int32_t i = 0; i < client::AtmosphereManager::kStarCount; ++i) {
                vertices[i].colour = colour;
            }
            stars->Unlock();
        }
    }
}
BENCHMARK(BM_SkyUpkeepEveryVertex)
    ->ArgName("day_seconds")
    ->Arg(86400)
    ->Arg(120)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// --- Fixed-function variants ------------------------------------------------

// Sixteen state combinations a frame switches between: fog, alpha test,
// lighting and a second stage on or off.
std::vector<std::pair<GlDeviceState, GlVertexLayout>> VariantStates() {
    std::vector<std::pair<GlDeviceState, GlVertexLayout>> states;
    // Each bit switches one feature: bit 0 fog, bit 1 the alpha test, bit 2 lighting and bit 3 the
    // second stage. The value 13 (binary 1101) gives fog, lighting and a second stage without the
    // alpha test.
    for (std::uint32_t bits = 0; bits < 16; ++bits) {
        GlDeviceState state;
        for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
            for (std::uint32_t type = 0; type < kTextureStageStateLimit; ++type) {
                // Not every number below the limit names a texture stage state. The gaps are set
                // to 0, so that each entry has a definite value and the default is asked for only
                // where there is one.
                state.stage[stage][type] =
                    IsTextureStageState(type)
                        ? DefaultTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type))
                        : 0;
            }
        }
        state.render[D3DRS_FOGENABLE] = bits & 1u;
        // The fog mode and the alpha function are set even where their feature is off, so that the
        // raw states differ only in the switches.
        state.render[D3DRS_FOGTABLEMODE] = D3DFOG_LINEAR;
        state.render[D3DRS_ALPHATESTENABLE] = (bits >> 1) & 1u;
        state.render[D3DRS_ALPHAFUNC] = D3DCMP_GREATER;
        state.render[D3DRS_LIGHTING] = (bits >> 2) & 1u;
        if (bits & 8u) {
            state.stage[1][D3DTSS_COLOROP] = D3DTOP_MODULATE;
            state.stage[1][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
            state.stage[1][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        }
        GlVertexLayout layout;
        layout.valid = true;
        // The colour follows three position floats, hence 3 * 4 = 12 bytes. The normal's entry
        // follows the lighting bit, 0 for a lit state and -1 for an unlit one, so the layout
        // varies along with the state.
        layout.diffuse = 12;
        layout.normal = (bits & 4u) ? 0 : -1;
        states.emplace_back(state, layout);
    }
    return states;
}

void BM_VariantLookup(benchmark::State& state) {
    const auto states = VariantStates();
    std::map<GlVariantKey, int> variants;
    for (const auto& [s, layout] : states) {
        // The keys are built by the same call as in the timed loop, so each lookup there finds its
        // entry. Emplace keeps the first entry if two states should share a key.
        variants.emplace(GlFixedFunction::VariantKey(s, layout, 0), 0);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // Stepping through the states in turn makes each lookup differ from the one before, as
        // when a frame switches states. Building the key is timed together with the search.
        const auto& [s, layout] = states[i++ % states.size()];
        benchmark::DoNotOptimize(variants.find(GlFixedFunction::VariantKey(s, layout, 0)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VariantLookup);

// The same lookup by the key's text (the shader constants), as it was made at
// every state change before.
void BM_VariantLookupByText(benchmark::State& state) {
    const auto states = VariantStates();
    std::map<std::string, int> variants;
    for (const auto& [s, layout] : states) {
        variants.emplace(GlFixedFunction::VariantConstants(GlFixedFunction::VariantKey(s, layout, 0)), 0);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [s, layout] = states[i++ % states.size()];
        // The text is made from the fixed key, so this time holds the cost of building that key,
        // then of formatting it and of comparing strings in the map.
        benchmark::DoNotOptimize(
            variants.find(GlFixedFunction::VariantConstants(GlFixedFunction::VariantKey(s, layout, 0))));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VariantLookupByText);

// --- Program switches around effect draws ----------------------------------

struct ScreenVertex {
    // The order and sizes must match D3DFVF_XYZRHW | D3DFVF_DIFFUSE: four floats, then a packed
    // colour, 20 bytes in all. The draws pass sizeof(ScreenVertex) as the stride.
    float x, y, z, rhw;
    std::uint32_t colour;
};

// A frame of one fixed-function triangle, eleven effect draws of one
// program (each between its own begin and end, as an effect pass is) and a
// last fixed-function triangle.
void BM_EffectDrawSwitches(benchmark::State& state) {
    BenchAssets assets("effect-bench");
    auto display = benchsupport::MakeGlDisplay(assets);
    if (!display) {
        state.SkipWithError("no GL display (run under xvfb-run)");
        return;
    }
    GlDevice* gl = GlDevice::From(*display->Device());
    std::string error;
    // The vertex shader reads no attributes and takes its corners from gl_VertexID: 0, 1 and 2
    // give (0, 0), (1, 0) and (0, 1). It therefore works with whatever vertex layout the
    // fixed-function draws left set.
    const std::uint32_t program = gl->LinkEffectProgram(
        "#version 330 core\nvoid main() { gl_Position = vec4(float(gl_VertexID % 2), float(gl_VertexID / 2), "
        "0.0, 1.0); }\n",
        "#version 330 core\nout vec4 hm_Colour;\nvoid main() { hm_Colour = vec4(1.0); }\n", error);
    if (program == 0) {
        state.SkipWithError(error.c_str());
        return;
    }
    const ScreenVertex triangle[3] = {
        {0, 0, 0, 1, 0xFFFFFFFFu}, {8, 0, 0, 1, 0xFFFFFFFFu}, {0, 8, 0, 1, 0xFFFFFFFFu}};
    Direct3DDevice9& device = *display->Device();
    // Copied after the program is linked, so only the switches of the timed frames are counted.
    const GlDeviceCounters before = gl->counters();
    for (auto _ : state) {
        display->BeginScene(0.5);
        (void)device.SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        (void)device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex));
        // Binding at each begin and unbinding at each end would cost 22 switches for these eleven
        // passes. Keeping the program bound between them takes two, one into the effect and one
        // back for the last triangle. The counter below tells the two apart.
        for (int i = 0; i < 11; ++i) {
            gl->UseEffectProgram(program);
            (void)device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex));
            gl->EndEffectProgram();
        }
        (void)device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex));
        display->EndScene();
    }
    state.counters["programSwitches"] =
        static_cast<double>(gl->counters().programSwitches - before.programSwitches) /
        static_cast<double>(state.iterations());
}
BENCHMARK(BM_EffectDrawSwitches)->Iterations(kFrames)->Unit(benchmark::kMicrosecond)->UseRealTime();

// --- Layout ---------------------------------------------------------------

// Twelve windows of three panels, each panel with ten pictures and two labels.
struct WidgetTree {
    // The guard is built from renderer, which is declared before it, and both are ready before the
    // body makes the first widget.
    WidgetTree() : rendererGuard(renderer) {
        manager = client::MakeComponentManager(1024, 768);
        client::ComponentManager* root = manager.get();
        for (int w = 0; w < 12; ++w) {
            // The vectors own the widgets and the tree gets raw pointers. These stay valid when a
            // vector grows, because only the unique_ptrs move and not the widgets.
            client::WidgetContainer* window =
                containers.emplace_back(std::make_unique<client::WidgetContainer>()).get();
            // The windows step down the screen and overlap. The last one, at (680, 470), ends at
            // (980, 710), still inside 1024 x 768.
            window->SetOffset(20 + w * 60, 30 + w * 40);
            window->SetSize(300, 240);
            root->AddChild(window);
            for (int p = 0; p < 3; ++p) {
                client::WidgetContainer* panel =
                    containers.emplace_back(std::make_unique<client::WidgetContainer>()).get();
                // The panels start at 5, 80 and 155 and are 70 high, so the last ends at 225 in a
                // window of 240.
                panel->SetOffset(5, 5 + p * 75);
                panel->SetSize(290, 70);
                panel->SetHorizontalAnchor(p == 2 ? 2 : 0);
                window->AddChild(panel);
                for (int i = 0; i < 10; ++i) {
                    client::Image* picture = pictures.emplace_back(std::make_unique<client::Image>()).get();
                    picture->SetOffset(i * 28, 4);
                    picture->SetSize(24, 24);
                    picture->SetVerticalAnchor(i % 3);
                    panel->AddChild(picture);
                }
                for (int l = 0; l < 2; ++l) {
                    client::WideText* label = labels.emplace_back(std::make_unique<client::WideText>()).get();
                    label->SetLayoutMode(1);
                    label->SetHorizontalAnchor(2);
                    label->SetOffset(4, 34 + l * 16);
                    label->SetTextAnsi("Ready");
                    label->FitHeight();
                    panel->AddChild(label);
                }
            }
        }
        // The first layout is done here, so that a run without changes times a settled tree and
        // not the initial placing of each widget.
        root->Layout(0, 0, 1024, 768);
    }
    ~WidgetTree() {
        // Labels and pictures go before the containers that were given pointers to them. The
        // manager, the guard and the renderer are destroyed after this body and so outlive the
        // widgets.
        labels.clear();
        pictures.clear();
        containers.clear();
    }

    client::RecordingUiRenderer renderer;
    client::ScopedUiRenderer rendererGuard;
    std::unique_ptr<client::ComponentManager> manager;
    // Holds 12 windows and 36 panels, 48 containers in all, in the order they were made: each
    // window is followed by its three panels.
    std::vector<std::unique_ptr<client::WidgetContainer>> containers;
    std::vector<std::unique_ptr<client::Image>> pictures;
    std::vector<std::unique_ptr<client::WideText>> labels;
};

// Arguments: 0 nothing changes, 1 one label's text changes each frame, 2 every
// container is marked changed (what every frame cost when all was laid out).
void BM_LayoutFrame(benchmark::State& state) {
    WidgetTree tree;
    // Fetched after the tree is built, because the tree's constructor makes the manager.
    client::ComponentManager* root = client::GetComponentManager();
    std::int64_t frame = 0;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            client::WideText& label = *tree.labels[static_cast<std::size_t>(frame) % tree.labels.size()];
            label.SetTextAnsi(frame % 2 == 0 ? "Connecting" : "Ready");
            label.FitHeight();
        } else if (state.range(0) == 2) {
            for (const auto& container : tree.containers) {
                // Marks windows and panels alike, so no container can keep its earlier layout in
                // the Layout call below.
                container->InvalidateLayout();
            }
        }
        ++frame;
        root->Layout(0, 0, 1024, 768);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayoutFrame)->ArgName("changes")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
