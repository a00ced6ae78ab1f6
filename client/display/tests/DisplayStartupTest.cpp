/*
 * Starts DisplaySystem on a recording Direct3D backend and checks what the start-up leaves behind.
 * The whole start-up runs inside the constructor, so a test first arranges settings, adapter
 * abilities, faults and dialog answers, then calls Make(), then reads the result. Results come
 * from the display's getters, the captured log, the boxes shown and the written hardware report.
 * Failures fall into two groups: without Direct3D or a device TheDisplay() stays null, while a
 * later failed step leaves the half-built display published until it is destroyed. Several
 * managers are process-wide, so displays are made one after another and each is gone before the
 * next.
 */
#include "client/display/DisplaySystem.h"

#include <gtest/gtest.h>

#include "client/display/DebugOutput.h"
#include "client/display/DisplayLogCodes.h"
#include "client/display/QuadBlitter.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/display/tests/ScriptedSeams.h"
#include "platform/base/CrlfText.h"

namespace {

using namespace platform;
using client::DisplaySystem;
using displaytest::SeamFault;

constexpr std::uint32_t kStepFailed = client::kLogStartupStepFailed;
constexpr std::uint32_t kDeviceCreation = client::kLogDeviceCreation;

// Joins the shared display fixture to Google Test, which builds a fresh object for each TEST_F, so
// faults and adapter edits don't carry over from one test to the next.
class DisplayStartupTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    // Environment() hands over sceneSeams_ while seams is null. Pointing it at scripted lets a
    // test inject a fault and read back what the start-up recorded.
    DisplayStartupTest() { seams = &scripted; }

    // Reads the report file again on each call and looks for the text anywhere in it. The file
    // holds CRLF line ends, so the wanted line is converted first; a trailing \n in the argument
    // therefore pins the end of the line, but nothing pins its beginning.
    bool ReportHas(const std::string& line) const {
        return Report().find(platform::ToCrlf(line)) != std::string::npos;
    }

    displaytest::ScriptedSeams scripted;
};

// The reference case: with no faults and default settings, all global objects exist, the log stays
// empty and the report matches to the last character. Any change to the report's wording or order
// has to be made here too.
TEST_F(DisplayStartupTest, StartsOnADefaultAdapterAndWritesTheWholeReport) {
    auto display = Make();
    // An ASSERT, because the checks that follow have no meaning after a failed start; the code and
    // text name the step that stopped.
    ASSERT_FALSE(display->NotInitialised()) << display->FailureCode() << " " << display->FailureText();
    EXPECT_TRUE(display->DeviceReady());
    EXPECT_EQ(client::TheDisplay(), display.get());
    EXPECT_EQ(display->VertexProcessing(), 2);
    EXPECT_EQ(display->DeviceType(), D3DDEVTYPE_HAL);
    EXPECT_NE(client::TheTextureManager(), nullptr);
    EXPECT_NE(client::TheQuadBlitter(), nullptr);
    EXPECT_FALSE(display->ScannerTexture().IsNone());
    EXPECT_TRUE(display->HasCursorSurface());
    EXPECT_TRUE(client::ApplicationStopwatch().IsRunning());
    EXPECT_TRUE(log.Take().empty());

    // The machine figures come from FixedSystemInfo(), for example 9, 0 and 3 give "9.0.3", and
    // the versions from Environment(). The graphics card part reflects the recording adapter's
    // unchanged configuration.
    const std::string expected =
        "System Info\n"
        "-----------\n"
        "Windows version: Test Linux 1.0\n"
        "Mirel version: 1.2.3 (Jan 1 2024)\n"
        "DirectX version: 9.0.3\n"
        "CPU clock speed: 2000MHz\n"
        "Total physical memory: 4096MB (1024MB available)\n"
        "\n"
        "Graphics Card\n"
        "-------------\n"
        "Driver: recording.drv\n"
        "Driver version: 6.14.10.1\n"
        "Description: Recording adapter\n"
        "Hardware T&L support: Yes\n"
        "Texture blend stages: 8\n"
        "Texture simultaneous textures: 8\n"
        "Maximum primatives: 16777215\n"
        "Maximum texture size: 4096 x 4096\n"
        "Pixel shader version: 2.0\n"
        "Vertex shader version: 2.0\n"
        "Cubic environment maps: Yes\n"
        "Bump environment maps: Yes\n"
        "Bump environment maps with luminance: Yes\n"
        "Fog table available: Yes\n"
        "Vertex fog available: Yes\n"
        "Range fog available: Yes\n"
        "W fog available: Yes\n"
        "Z fog available: Yes\n"
        "Point sprite scaling: Yes\n"
        "Windowed screen mode is 1024x768 - Format: D3DFMT_X8R8G8B8 Refresh Rate: 60Hz\n"
        "Found 1024x768 screen mode - Format: D3DFMT_X8R8G8B8 Refresh Rate: 60Hz\n"
        "Picked 1024x768 mode with format D3DFMT_X8R8G8B8 as preferred full screen format.\n"
        "Going with 32 bit z buffer in windowed mode.\n"
        "Going with 32 bit z buffer in full screen mode.\n"
        "Full scene anti-aliasing: Disabled\n"
        "Approximate texture memory available: 128MB\n"
        "Vertex Processing: HARDWARE\n"
        "Device type: HAL\n"
        "Material attempted technique overload mode: 0 (0 == automatic)\n"
        "Best mesh effect detail: 3\n"
        "Disable auto-specular: Auto-specular on automatic\n"
        "Disable auto-bump: Auto-bump on automatic\n"
        "Fonts loaded OK:YES\n"
        "Unicode fonts loaded OK:YES\n"
        "Loaded unicode fonts: [Arial Unicode MS -> Arial Unicode MS (CharSet: 1, Height: 18)(18px)] "
        "[Arial Unicode MS -> Arial Unicode MS (CharSet: 1, Height: 22)(22px)] "
        "[Arial Unicode MS -> Arial Unicode MS (CharSet: 1, Height: 22)(22px)] "
        "[Arial Unicode MS -> Arial Unicode MS (CharSet: 1, Height: 28)(28px)] \n"
        "-> Display system initialised OK\n";
    EXPECT_EQ(Report(), platform::ToCrlf(expected));

    // This reference points into the display, so it must not be used after the reset below.
    const D3DPRESENT_PARAMETERS& windowed = display->WindowedParams();
    EXPECT_EQ(windowed.BackBufferWidth, 1024u);
    EXPECT_EQ(windowed.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_TRUE(windowed.Windowed);
    EXPECT_TRUE(windowed.EnableAutoDepthStencil);
    EXPECT_EQ(windowed.AutoDepthStencilFormat, D3DFMT_D32);
    EXPECT_EQ(windowed.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_FALSE(display->FullScreenParams().Windowed);
    EXPECT_EQ(display->FullScreenParams().BackBufferFormat, D3DFMT_X8R8G8B8);

    // Destroyed by hand rather than at the end of the test, so that the globals and the count of
    // live devices can be checked afterwards.
    display.reset();
    EXPECT_EQ(client::TheDisplay(), nullptr);
    EXPECT_EQ(client::TheTextureManager(), nullptr);
    EXPECT_EQ(client::TheQuadBlitter(), nullptr);
    EXPECT_EQ(backend.LiveDeviceCount(), 0u);
}

// Shows how the requested size, the adapter's modes and its depth formats decide the full-screen
// format, the depth buffer and whether the display is forced into a window.
TEST_F(DisplayStartupTest, ModeFormatAndDepthChoices) {
    struct Case {
        const char* what;
        bool windowed;
        std::int32_t width, height;
        // Each mode is width, height, refresh rate and format, as the "Found" lines of the report
        // show.
        std::vector<D3DDISPLAYMODE> modes;
        std::vector<D3DFORMAT> depthFormats;
        D3DFORMAT fullScreenFormat;
        D3DFORMAT depth;
        bool forcedWindowed;
        std::vector<std::string> lines;
    };
    // In the first case the only 1152x864 mode is R5G6B5, so the size wins over the X8R8G8B8 mode
    // of another size. Its depth list puts D16 first, yet D32 is expected, so the choice doesn't
    // follow list order. In the second nothing matches 1600x1200: the format stays D3DFMT_UNKNOWN
    // and the display goes into a window. In the third D24X8 is taken because D32 isn't offered.
    const Case cases[] = {
        {"size offered only in R5G6B5 beats the preferred order",
         false,
         1152,
         864,
         {{1152, 864, 75, D3DFMT_R5G6B5}, {1024, 768, 60, D3DFMT_X8R8G8B8}},
         {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32},
         D3DFMT_R5G6B5,
         D3DFMT_D32,
         false,
         {"Found 1152x864 screen mode - Format: D3DFMT_R5G6B5 Refresh Rate: 75Hz\n",
          "Picked 1152x864 mode with format D3DFMT_R5G6B5 as preferred full screen format.\n"}},
        {"no mode of the size falls back into a window",
         false,
         1600,
         1200,
         {{1024, 768, 60, D3DFMT_X8R8G8B8}},
         {D3DFMT_D16},
         D3DFMT_UNKNOWN,
         D3DFMT_D16,
         true,
         {"WARNING - could not find a full screen mode. Try windowed mode.\n",
          "> Falling back into windowed mode...\n",
          "Picked 1600x1200 mode with format D3DFMT_UNKNOWN as preferred full screen format.\n",
          "Going with 16 bit z buffer in windowed mode.\n"}},
        {"24-bit depth without 32",
         true,
         1024,
         768,
         {{1024, 768, 60, D3DFMT_X8R8G8B8}},
         {D3DFMT_D24X8, D3DFMT_D16},
         D3DFMT_X8R8G8B8,
         D3DFMT_D24X8,
         false,
         {"Going with 24 bit z buffer in windowed mode.\n",
          "Going with 24 bit z buffer in full screen mode.\n"}},
    };
    for (const Case& c : cases) {
        // The adapter must be set up before Make(), which reads it while constructing. Both lists
        // are replaced in each pass, so nothing remains from the case before.
        adapter().modes = c.modes;
        adapter().depthFormats = c.depthFormats;
        auto display = Make(c.windowed, c.width, c.height);
        ASSERT_FALSE(display->NotInitialised()) << c.what << ": " << display->FailureText();
        EXPECT_EQ(display->FullScreenParams().BackBufferFormat, c.fullScreenFormat) << c.what;
        EXPECT_EQ(display->WindowedParams().AutoDepthStencilFormat, c.depth) << c.what;
        EXPECT_EQ(display->FullScreenParams().AutoDepthStencilFormat, c.depth) << c.what;
        EXPECT_EQ(display->ForcedWindowed(), c.forcedWindowed) << c.what;
        // A fallback counts as windowed although the caller asked for full screen: the second case
        // gives false || true.
        EXPECT_EQ(display->Windowed(), c.windowed || c.forcedWindowed) << c.what;
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(ReportHas(line)) << c.what << ": " << line;
        }
    }
}

// Windowed and full-screen anti-aliasing are decided separately, so one can be enabled while the
// other is refused.
TEST_F(DisplayStartupTest, AntiAliasingOnlyWhereTheAdapterOffersIt) {
    settings.Set("ru4FullSceneAntiAlias", 1);
    // Two samples with 3 quality levels, offered in a window but not in full screen; the two
    // expected report lines below follow from the last two flags.
    adapter().multiSampleTypes = {{D3DMULTISAMPLE_2_SAMPLES, 3, true, false}};
    auto display = Make(true);
    ASSERT_FALSE(display->NotInitialised());
    EXPECT_EQ(display->WindowedParams().MultiSampleType, D3DMULTISAMPLE_2_SAMPLES);
    EXPECT_EQ(display->FullScreenParams().MultiSampleType, D3DMULTISAMPLE_NONE);
    EXPECT_TRUE(display->AntiAliasAvailable());
    EXPECT_TRUE(ReportHas("Windowed full-scene anti-aliasing: Enabled OK (3 quality levels)\n"));
    EXPECT_TRUE(ReportHas("Full-screen full-scene anti-aliasing: Failed with D3DERR_NOTAVAILABLE\n"));
    // The "Disabled" line belongs to a start with the setting off. It must not appear when
    // anti-aliasing was asked for, even though one of the two attempts failed.
    EXPECT_FALSE(ReportHas("Full scene anti-aliasing: Disabled\n"));
}

// The earliest failure: the player gets a message box, but no log entry is written and the display
// isn't published.
TEST_F(DisplayStartupTest, WithoutADirect3DObjectThePlayerIsToldAndNothingIsLogged) {
    backend.config().failCreate = true;
    auto display = Make();
    EXPECT_TRUE(display->NotInitialised());
    // The code is 0 here although the start failed, so callers have to ask NotInitialised() and
    // can't rely on a non-zero code.
    EXPECT_EQ(display->FailureCode(), 0);
    EXPECT_EQ(display->FailureText(),
              "Direct3DCreate9() - incorrect version? (DirectX 9.0c or higher required)");
    ASSERT_EQ(prompter.Shown().size(), 1u);
    // rfind with position 0 can only match at the very start, so this is a prefix test on
    // "caption|text"; the rest of the message is left open.
    EXPECT_EQ(prompter.Shown()[0].rfind("DirectX9.0c Initialisation Error|", 0), 0u);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(client::TheDisplay(), nullptr);
}

// When no device can be made the failure code is 1 and the text is the result value in
// hexadecimal.
TEST_F(DisplayStartupTest, DeviceFailuresGiveCodeOneWithTheResult) {
    struct Case {
        const char* what;
        bool windowed;
        bool noDepth;
        bool refuseAllKinds;
        std::string text;
        // How many device-creation entries the log must hold: one when no depth format is found,
        // two when the device itself is refused.
        std::size_t deviceLogs;
    };
    // The third case keeps a valid depth format, so only the refused device can stop it. Its text
    // is the hexadecimal value of D3DERR_NOTAVAILABLE, the result injected below.
    const Case cases[] = {
        {"windowed without a depth format", true, true, false, "0x80004005", 1},
        {"full screen without a depth format", false, true, false, "0x80004005", 1},
        {"every vertex-processing kind refused", true, false, true, "0x8876086a", 2},
    };
    for (const Case& c : cases) {
        // Device faults and depth formats belong to the fixture and outlast one pass, so both are
        // set anew for each case.
        backend.ClearFaults();
        adapter().depthFormats = c.noDepth ? std::vector<D3DFORMAT>{} : std::vector<D3DFORMAT>{D3DFMT_D16};
        if (c.refuseAllKinds) {
            // All three kinds have to fail, because the start-up falls back from one to another
            // and would succeed on whichever was left.
            for (std::uint32_t kind : {D3DCREATE_HARDWARE_VERTEXPROCESSING, D3DCREATE_MIXED_VERTEXPROCESSING,
                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING}) {
                backend.FailCreateDevice(kind, D3DERR_NOTAVAILABLE);
            }
        }
        // Throws away entries of the previous case, so that the count below covers this start
        // alone.
        log.Take();
        auto display = Make(c.windowed);
        EXPECT_TRUE(display->NotInitialised()) << c.what;
        EXPECT_EQ(display->FailureCode(), 1) << c.what;
        EXPECT_EQ(display->FailureText(), c.text) << c.what;
        EXPECT_EQ(log.CountOf(kDeviceCreation), c.deviceLogs) << c.what;
        EXPECT_EQ(client::TheDisplay(), nullptr) << c.what;
    }
}

// Refusing only hardware vertex processing still gives a working display, one kind further down.
TEST_F(DisplayStartupTest, AFallbackVertexProcessingKindIsReported) {
    backend.FailCreateDevice(D3DCREATE_HARDWARE_VERTEXPROCESSING);
    auto display = Make();
    ASSERT_FALSE(display->NotInitialised());
    // 1 goes with MIXED in the report, where the plain start has 2 with HARDWARE.
    EXPECT_EQ(display->VertexProcessing(), 1);
    EXPECT_TRUE(ReportHas("Vertex Processing: MIXED\n"));
}

// Each step after device creation is made to fail in turn. The start must stop there with its own
// code and text, log exactly one entry, and leave an object that can be destroyed without leaks.
TEST_F(DisplayStartupTest, EveryLaterStepHasItsFailureCode) {
    struct Case {
        SeamFault fault;
        std::int32_t code;
        const char* text;
    };
    // Codes aren't unique to a fault: 16, 5 and 12 each appear twice. The text tells the two
    // faults apart for 5 and 12, but for 16 it is empty both times.
    const Case cases[] = {
        {SeamFault::ParticlesNotConstructed, 16, ""},
        {SeamFault::ParticlesNotLoaded, 16, ""},
        {SeamFault::AtmosphereNotConstructed, 5, "AtmosphereManager failed to start"},
        {SeamFault::AtmosphereNotCreated, 5, "AtmosphereManager failed to start - Create()"},
        {SeamFault::MeshesNotConstructed, 13, "MeshManager failed to start"},
        {SeamFault::AnimMeshesNotConstructed, 15, "AnimMeshManager failed to start"},
        {SeamFault::OverlayNotCreated, 6, "RecreateAfterReset() failed"},
        {SeamFault::TwoDeeNotStarted, 7, "TwoDee failed to start"},
        {SeamFault::ThreeDeeNotStarted, 8, "ThreeDee failed to start"},
        {SeamFault::ComponentManagerNotCreated, 12, "ComponentManager failed to start"},
        {SeamFault::UiFactoryNotCreated, 12, "OvlUIFactory failed to start"},
    };
    for (const Case& c : cases) {
        // The scripted fault stays set until it is replaced, so it has to be written before Make()
        // in each pass.
        scripted.fault = c.fault;
        log.Take();
        auto display = Make();
        EXPECT_TRUE(display->NotInitialised()) << c.code;
        EXPECT_FALSE(display->DeviceReady()) << c.code;
        EXPECT_EQ(display->FailureCode(), c.code);
        EXPECT_EQ(display->FailureText(), c.text) << c.code;
        EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{kStepFailed})) << c.code;
        // Unlike a failed device creation, a failure this late leaves the display published, so
        // code using TheDisplay() can meet one that isn't ready.
        EXPECT_EQ(client::TheDisplay(), display.get());
        EXPECT_FALSE(ReportHas("-> Display system initialised OK\n")) << c.code;
        // A half-built display must refuse to draw instead of using parts that were never made.
        EXPECT_FALSE(display->BeginScene(0.5)) << c.code;

        // Tearing down a half-built display frees exactly what was made.
        display.reset();
        EXPECT_EQ(client::TheDisplay(), nullptr);
        EXPECT_EQ(client::TheTextureManager(), nullptr) << c.code;
        EXPECT_EQ(client::TheQuadBlitter(), nullptr) << c.code;
        EXPECT_EQ(backend.LiveDeviceCount(), 0u) << c.code;
        EXPECT_EQ(backend.LiveDefaultPoolObjects(), 0u) << c.code;
    }
}

// A graphics resource that can't be created ends the start with code 6, the same code as a failed
// overlay, and the tag "<TLB>" marks which part it was.
TEST_F(DisplayStartupTest, BatcherBuffersThatCannotBeMadeStopTheStartUp) {
    backend.FailNext<CreateIndexBufferCall>(D3DERR_OUTOFVIDEOMEMORY);
    auto display = Make();
    EXPECT_EQ(display->FailureCode(), 6);
    EXPECT_EQ(display->LastRecreateTags(), "<TLB>");
    // Checked while the display is still alive: the failed step itself must leave no default-pool
    // objects, without waiting for the destructor.
    EXPECT_EQ(backend.LiveDefaultPoolObjects(), 0u);
}

// A clock that stands still at zero. The frequency of 0 means there is no performance counter to
// calibrate against.
class NoCounterClock final : public Clock {
public:
    std::int64_t PerformanceCounter() override { return 0; }
    std::int64_t PerformanceFrequency() override { return 0; }
    std::uint64_t CycleTicks() override { return 0; }
    std::uint32_t MilliTime() override { return 0; }
    std::chrono::system_clock::time_point WallClock() override { return {}; }
};

TEST_F(DisplayStartupTest, WithoutAPerformanceCounterTheClockCannotBeCalibrated) {
    NoCounterClock noCounter;
    // Replaces the fixture's manual clock for this test. Locals are destroyed in reverse order, so
    // the display goes first, then this guard, and the clock it was given last.
    ScopedClock guard(noCounter);
    auto display = Make();
    EXPECT_EQ(display->FailureCode(), 11);
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{kStepFailed}));
}

// A cycle rate passed in through the environment takes the place of the calibration, so the wait
// callback must not be called at all.
TEST_F(DisplayStartupTest, ACycleRateMeasuredAtStartUpIsTakenWithoutWaitingAgain) {
    auto environment = Environment();
    int waits = 0;
    // Captures the counter by reference, so waits has to outlive the display that holds this
    // callback.
    environment.calibrationWait = [&waits] { ++waits; };
    environment.cyclesPerSecond = 3'100'000'000ULL;
    // With no function supplied, the clock speed in the report comes from the cycle rate:
    // 3,100,000,000 per second gives 3100MHz, not the 2000MHz of FixedSystemInfo().
    environment.systemInfo = nullptr;  // the report's own figures
    // The rate is process-wide and may still hold a value from an earlier start. Clearing it
    // proves that the figure checked below was set by this one.
    core::SetTicksPerSecond(0);
    // Built directly because Make() would create an environment of its own without these changes.
    auto display = std::make_unique<DisplaySystem>(nullptr, true, 1024, 768, 2, 2, false, false, "sky.def",
                                                   std::move(environment));
    ASSERT_FALSE(display->NotInitialised()) << display->FailureCode();
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(core::TicksPerSecond(), 3'100'000'000ULL);
    EXPECT_TRUE(ReportHas("CPU clock speed: 3100MHz\n"));
}

// Only one texture manager may exist. If one is already there the start fails with code 10, and
// the display must not destroy a manager it doesn't own.
TEST_F(DisplayStartupTest, ASecondTextureManagerIsRefused) {
    testsupport::TempDir other;
    displaytest::StandaloneDevice device(backend);
    ASSERT_TRUE(client::TextureManager::Create(*device.device, client::TextureManagerSetup{}));
    auto display = Make();
    EXPECT_EQ(display->FailureCode(), 10);
    // The order matters: the manager logs its own reason first, then the display reports the
    // failed step.
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogTextureManagerExists, kStepFailed}));
    display.reset();
    // The manager it did not make is left alone.
    EXPECT_NE(client::TheTextureManager(), nullptr);
    // The manager is global and would make later starts in this process fail. It also goes before
    // the standalone device it was created on.
    client::TextureManager::Destroy();
}

// The same ownership rule for the effect material manager, with failure code 17.
TEST_F(DisplayStartupTest, ASecondEffectMaterialManagerIsRefused) {
    displaytest::StandaloneDevice device(backend);
    ASSERT_TRUE(client::EffectMaterialManager::Create(*device.device));
    auto display = Make();
    EXPECT_EQ(display->FailureCode(), 17);
    EXPECT_EQ(log.TakeCodes(), (std::vector<std::uint32_t>{client::kLogEffectManagerExists, kStepFailed}));
    // Destroying the failed display must leave the manager standing, so the test destroys it
    // itself before its device goes.
    display.reset();
    EXPECT_NE(client::TheEffectMaterialManager(), nullptr);
    client::EffectMaterialManager::Destroy();
}

// Values read from the settings are brought into range before they reach the managers, the scene
// seams and the report.
TEST_F(DisplayStartupTest, SettingsShapeTheStartUp) {
    struct Case {
        std::int32_t shaderMode;
        std::int32_t expectedMode;
        const char* technique;
    };
    // 7 and 100 aren't accepted and become 0, the automatic mode with an empty technique name; 5
    // and 1 pass unchanged and name their technique.
    for (const Case c : {Case{7, 0, ""}, Case{100, 0, ""}, Case{5, 5, "TVertexAndPixelShader2_0"},
                         Case{1, 1, "TAbsoluteBasicNoShader"}}) {
        settings.Set("ru4ShaderMode", c.shaderMode);
        auto display = Make();
        // Stops here on a null manager, since the next lines dereference it.
        ASSERT_NE(client::TheEffectMaterialManager(), nullptr);
        EXPECT_EQ(client::TheEffectMaterialManager()->TechniqueTier(), c.expectedMode);
        EXPECT_EQ(client::TheEffectMaterialManager()->TechniqueName(), c.technique);
        EXPECT_TRUE(ReportHas("Material attempted technique overload mode: " +
                              std::to_string(c.expectedMode) + " (0 == automatic)\n"))
            << c.shaderMode;
    }

    // 9 is too high and arrives as 4, both in the scripted record and in the report.
    settings.Set("ru4MeshEffectLevel", 9);
    settings.Set("ru4DisableAutoSpecular", 1);
    settings.Set("ru4DisableAutoBump", 1);
    auto display = Make();
    EXPECT_EQ(scripted.record.meshEffectLevel, 4);
    EXPECT_TRUE(scripted.record.autoSpecularDisabled);
    EXPECT_TRUE(scripted.record.autoBumpDisabled);
    // No separate setting is written for this flag, yet it must be on together with the others.
    EXPECT_TRUE(scripted.record.autoBumpAltDisabled);
    EXPECT_TRUE(ReportHas("Best mesh effect detail: 4\n"));
    EXPECT_TRUE(ReportHas("Disable auto-specular: Auto-specular DISABLED\n"));
    EXPECT_TRUE(ReportHas("Disable auto-bump: Auto-bump DISABLED\n"));
}

// The reference rasteriser needs both the setting and a Yes in the warning box; after a No the
// start goes on with the HAL device.
TEST_F(DisplayStartupTest, TheReferenceRasteriserOnlyWithThePlayersYes) {
    settings.Set("ru4UseReferenceRast", 1);
    for (const bool yes : {false, true}) {
        // Hides the first pass's box, so that exactly one is counted again in the second.
        prompter.Clear();
        // The answer has to be queued before Make(), because the box appears during construction.
        prompter.dialogs.AnswerBox(yes ? platform::IDYES : platform::IDNO);
        auto display = Make();
        ASSERT_EQ(prompter.Shown().size(), 1u);
        EXPECT_EQ(prompter.Shown()[0].rfind("Performance Warning|You have asked to run", 0), 0u);
        EXPECT_EQ(display->DeviceType(), yes ? D3DDEVTYPE_REF : D3DDEVTYPE_HAL);
        EXPECT_TRUE(ReportHas(yes ? "Device type: REF-RAST\n" : "Device type: HAL\n"));
        // Compares with the device call actually recorded, so the getter and the report can't
        // agree on a type that was never requested.
        EXPECT_EQ(backend.log().Last<CreateDeviceCall>()->deviceType, display->DeviceType());
    }
}

// The fixture has already written the picture, so it is removed before the start. The display must
// come up with an empty scanner texture.
TEST_F(DisplayStartupTest, AMissingScannerPictureIsOnlyAWarning) {
    std::filesystem::remove(folder().path() / "assets/textures/scanner.png");
    auto display = Make();
    EXPECT_FALSE(display->NotInitialised());
    EXPECT_TRUE(display->ScannerTexture().IsNone());
    const auto codes = log.TakeCodes();
    // The step-failed code is logged here although the start succeeds, so that entry alone doesn't
    // mean the display is unusable. Counting leaves room for other entries next to it.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kStepFailed), 1);
}

// Neither an unreadable cursor nor a missing font stops the start; both are reported through the
// debug output only.
TEST_F(DisplayStartupTest, ACursorPictureThatCannotBeReadLeavesTheSurfaceBlank) {
    std::vector<std::string> debug;
    // The sink refers to a local vector, so it is taken out again right after the start and before
    // the vector goes away.
    client::SetDebugOutputSink([&](std::string_view text) { debug.emplace_back(text); });
    std::filesystem::remove(folder().path() / "assets/textures/cursor.png");
    // Without its first font the display starts all the same.
    std::filesystem::remove(folder().path() / "assets/textures/smallfont.png");
    auto display = Make();
    client::SetDebugOutputSink({});
    EXPECT_FALSE(display->NotInitialised());
    EXPECT_TRUE(display->HasCursorSurface());
    // Each message is one element, and find compares whole strings, so the wording must match
    // exactly.
    EXPECT_NE(std::find(debug.begin(), debug.end(), "Failed to load cursor into surface!"), debug.end());
    EXPECT_NE(std::find(debug.begin(), debug.end(), "Failed to load all fonts OK!"), debug.end());
}

// The texture detail reaches the manager both at start-up and when changed later, and is limited
// at the top: 9 gives quality 2.
TEST_F(DisplayStartupTest, TextureDetailAndVersionChangeReachTheTextureManager) {
    struct Case {
        std::int32_t detail;
        std::int32_t quality;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{9, 2}}) {
        auto display = Make(true, 1024, 768, c.detail);
        EXPECT_EQ(client::TheTextureManager()->Quality(), c.quality);
        // The new value always differs from the current quality, 0 to 1 and the others to 0, so a
        // call that did nothing would be noticed.
        display->SetTextureDetail(c.detail == 0 ? 1 : 0);
        EXPECT_EQ(client::TheTextureManager()->Quality(), c.detail == 0 ? 1 : 0);
    }
    // After a version change every copy is rebuilt: the scanner picture is read from its source.
    testsupport::WriteFile(folder().path() / "assets/textures/scanner.dds", "stale copy");
    // The last argument reports a version change. The text written above isn't a picture, so a
    // loaded texture and an empty log show that the copy wasn't used.
    auto display = Make(true, 1024, 768, 2, true);
    EXPECT_FALSE(display->ScannerTexture().IsNone());
    EXPECT_TRUE(log.Take().empty());
}

// The mip filter of both default blocks follows the adapter's ability: linear when offered,
// otherwise point.
TEST_F(DisplayStartupTest, DefaultBlocksUseLinearMipFilteringOnlyWhenOffered) {
    for (const bool linearMips : {true, false}) {
        if (!linearMips) {
            // The bit stays cleared for the rest of the test, so the pass with linear mips has to
            // run first.
            adapter().caps.TextureFilterCaps &= ~D3DPTFILTERCAPS_MIPFLINEAR;
        }
        auto display = Make();
        const std::uint32_t expected = linearMips ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        for (const client::RenderStateBlock* block :
             {display->DefaultStateBlock(), display->AdditiveStateBlock()}) {
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->Stage(0).mipFilter, expected);
            // The magnification filter stays linear in both passes; only the mip filter depends on
            // the cleared bit.
            EXPECT_EQ(block->Stage(0).magFilter, static_cast<std::uint32_t>(D3DTEXF_LINEAR));
            EXPECT_TRUE(block->changed());
        }
        const client::RenderStateBlock& opaque = *display->DefaultStateBlock();
        EXPECT_EQ(opaque.RenderState(D3DRS_DIFFUSEMATERIALSOURCE),
                  static_cast<std::uint32_t>(D3DMCS_MATERIAL));
        EXPECT_EQ(opaque.Stage(1).colorOp, static_cast<std::uint32_t>(D3DTOP_DISABLE));
        // Additive drawing keeps the full target colour through the ONE factor, shows both sides
        // of a face, and leaves the depth buffer and lighting alone.
        const client::RenderStateBlock& additive = *display->AdditiveStateBlock();
        EXPECT_EQ(additive.RenderState(D3DRS_DESTBLEND), static_cast<std::uint32_t>(D3DBLEND_ONE));
        EXPECT_EQ(additive.RenderState(D3DRS_CULLMODE), static_cast<std::uint32_t>(D3DCULL_NONE));
        EXPECT_EQ(additive.RenderState(D3DRS_ZWRITEENABLE), 0u);
        EXPECT_EQ(additive.RenderState(D3DRS_LIGHTING), 0u);
    }
}

}  // namespace
