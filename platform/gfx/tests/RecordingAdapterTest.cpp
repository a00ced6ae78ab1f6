// The configurable adapter: what the display's mode, format, depth and
// anti-aliasing choice asks of it, and device creation with its faults.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/Direct3D9.h"
#include "platform/gfx/RecordingBackend.h"

namespace platform {
namespace {

// Each test gets a new fixture, so settings, faults and log entries made in one test cannot reach
// the next. The pattern is to shape backend.config(), ask through d3d, then compare the return
// code with what backend.log() and logged kept. Several tests edit the configuration after d3d
// exists and expect the next call to obey it, so the settings have to be read at call time, not
// copied at creation.
class RecordingAdapterTest : public ::testing::Test {
protected:
    // A fatal assertion in here makes gtest skip the test body, so the tests use d3d without
    // checking it again.
    void SetUp() override {
        RecordingAdapter& adapter = backend.config().adapters[0];
        adapter.description = "Pretend card";
        // The identifier test picks out the two ends of this value: the top 16 bits are 0x0006 and
        // the low 16 bits are 0x1234.
        adapter.driverVersion = 0x0006000E000A1234ull;
        // The order matters, because modes are numbered within their own format. Index 1 of
        // X8R8G8B8 is the 75 Hz entry, and the last entry is index 0 of R5G6B5.
        adapter.modes = {{800, 600, 60, D3DFMT_X8R8G8B8},
                         {1024, 768, 75, D3DFMT_X8R8G8B8},
                         {1024, 768, 60, D3DFMT_X8R8G8B8},
                         {1280, 1024, 60, D3DFMT_R5G6B5}};
        // D3DFMT_D32 is left out on purpose: the tests use it as the depth format that must be
        // turned down. Adding it here would break them.
        adapter.depthFormats = {D3DFMT_D16, D3DFMT_D24X8};
        // Two samples with 4 quality levels, offered in a window (true) but not full screen
        // (false). The multisample test and the fullScreenSamples case depend on that split.
        adapter.multiSampleTypes = {{D3DMULTISAMPLE_2_SAMPLES, 4, true, false}};
        d3d = backend.CreateDirect3D(31);
        ASSERT_NE(d3d, nullptr);
        d3d->SetLogSink([this](const GfxLogEntry& entry) { logged.push_back(entry.code); });
    }

    // Leaves Windowed and the refresh rate at their defaults, so the record asks for full screen
    // at no particular rate. CreateDevice then has to find a listed mode with this size and
    // format.
    static D3DPRESENT_PARAMETERS FullScreen(std::uint32_t width, std::uint32_t height, D3DFORMAT format) {
        D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = width;
        params.BackBufferHeight = height;
        params.BackBufferFormat = format;
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        params.EnableAutoDepthStencil = true;
        params.AutoDepthStencilFormat = D3DFMT_D16;
        return params;
    }

    // Size, format and back buffer count stay at their defaults, which leaves CreateDevice to fill
    // them in. The vertex-processing test checks the values it writes back.
    static D3DPRESENT_PARAMETERS Windowed() {
        D3DPRESENT_PARAMETERS params;
        params.Windowed = true;
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        return params;
    }

    RecordingBackend backend;
    // Declared after backend, so it is destroyed before the backend that made it.
    std::unique_ptr<Direct3D9> d3d;
    std::vector<std::uint32_t> logged;
};

TEST_F(RecordingAdapterTest, ModesAreListedPerFormatInOrder) {
    ASSERT_EQ(d3d->GetAdapterCount(), 1u);
    // Three of the four configured modes have this format; the R5G6B5 one is not counted.
    ASSERT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 3u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 1, mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.RefreshRate, 75u);
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_R5G6B5, 0, mode), D3D_OK);
    EXPECT_EQ(mode.Height, 1024u);
    // With three modes the valid indices are 0 to 2, so 3 is the first one refused. The next line
    // does the same for the adapter number, where only 0 exists.
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 3, mode), D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->EnumAdapterModes(1, D3DFMT_X8R8G8B8, 0, mode), D3DERR_INVALIDCALL);

    // The desktop mode does not simply follow the list: the first listed mode is 800 wide, yet the
    // desktop is 1024 wide.
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(mode.Width, 1024u);
}

TEST_F(RecordingAdapterTest, IdentifierTextsAreCopiedBoundedAndTerminated) {
    // Longer than the fixed DeviceName array, so the copy must be cut to leave room for the
    // terminating zero. The strlen check fails if either the cut or the terminator is wrong.
    backend.config().adapters[0].deviceName = std::string(100, 'x');
    D3DADAPTER_IDENTIFIER9 identifier;
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, identifier), D3D_OK);
    EXPECT_STREQ(identifier.Description, "Pretend card");
    EXPECT_EQ(std::strlen(identifier.DeviceName), sizeof(identifier.DeviceName) - 1);
    EXPECT_EQ(identifier.DriverVersion >> 48, 6u);
    EXPECT_EQ(identifier.DriverVersion & 0xFFFF, 0x1234u);
    EXPECT_EQ(d3d->GetAdapterIdentifier(0, 2, identifier), D3DERR_INVALIDCALL)
        << "the WHQL query is not offered";
}

TEST_F(RecordingAdapterTest, FormatChecksFollowTheConfiguredLists) {
    struct Case {
        const char* what;
        D3DFORMAT adapterFormat;
        std::uint32_t usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        HRESULT expected;
    };
    // The rows differ in which list decides. Depth formats count only when asked for with
    // depth-stencil usage, so D16 is refused as a plain texture although it is offered as a depth
    // surface. X1R5G5B5 has no mode, so even DXT1, accepted in the first row, is refused with it.
    const Case cases[] = {
        {"DXT1 texture", D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3D_OK},
        {"bump texture", D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_L6V5U5, D3D_OK},
        {"a depth format not offered", D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32,
         D3DERR_NOTAVAILABLE},
        {"an offered depth format", D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X8,
         D3D_OK},
        {"a depth format as a texture", D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_D16,
         D3DERR_NOTAVAILABLE},
        {"an adapter format without modes", D3DFMT_X1R5G5B5, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1,
         D3DERR_NOTAVAILABLE},
        {"render target", D3DFMT_R5G6B5, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_R5G6B5, D3D_OK},
    };
    // Makes seven calls, which take places 0 to 6 in the log read at the end of the test.
    for (const Case& c : cases) {
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, c.adapterFormat, c.usage, c.type, c.format),
                  c.expected)
            << c.what;
    }

    // The filter can take back what the lists offer: DXT1 only on a 32-bit desktop.
    backend.config().adapters[0].formatFilter = [](const RecordingFormatQuery& query) {
        // True keeps the answer of the lists and false withdraws it. For DXT1 on R5G6B5 both
        // halves are false, so the format is refused; any format other than DXT1 passes on the
        // first half.
        return query.format != D3DFMT_DXT1 || query.adapterFormat == D3DFMT_X8R8G8B8;
    };
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1),
              D3D_OK);

    // A usage bit outside the known set is a caller's mistake, so it gives D3DERR_INVALIDCALL and
    // not the plain "no" of D3DERR_NOTAVAILABLE.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0x80000000u, D3DRTYPE_TEXTURE,
                                     D3DFMT_DXT1),
              D3DERR_INVALIDCALL);
    // Exactly one entry, although several checks above were answered with D3DERR_NOTAVAILABLE: a
    // format that is not offered is an ordinary answer and is not logged.
    EXPECT_EQ(logged, std::vector<std::uint32_t>{kGfxUnknownFlags});

    const auto checks = backend.log().Of<CheckDeviceFormatCall>();
    // Seven from the table, two with the filter and one refused for its flags, so refused calls
    // are recorded too. Place 7 is the first call made with the filter.
    ASSERT_EQ(checks.size(), 10u);
    EXPECT_EQ(checks[7].adapterFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(checks[7].checkFormat, D3DFMT_DXT1);
}

TEST_F(RecordingAdapterTest, DepthMatchAndMultisampleChecks) {
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D24X8),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D32),
              D3DERR_NOTAVAILABLE);

    // Starts at a value no check here expects, so the 4 and the 0 below prove that the call wrote
    // them. The 0 shows that a refusal also overwrites the count.
    std::uint32_t levels = 99;
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, true,
                                              D3DMULTISAMPLE_2_SAMPLES, &levels),
              D3D_OK);
    EXPECT_EQ(levels, 4u);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, false,
                                              D3DMULTISAMPLE_2_SAMPLES, &levels),
              D3DERR_NOTAVAILABLE)
        << "offered in a window only";
    EXPECT_EQ(levels, 0u);
    // The level count is optional, so a null pointer must be accepted even when the answer is no.
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, true,
                                              D3DMULTISAMPLE_4_SAMPLES, nullptr),
              D3DERR_NOTAVAILABLE);
}

TEST_F(RecordingAdapterTest, DeviceTypesAndCaps) {
    D3DCAPS9 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, caps), D3D_OK);
    // The adapter has one configured set of caps, but the record returned must name the device
    // type that was asked for.
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_REF);
    EXPECT_TRUE(caps.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR);
    backend.config().adapters[0].referenceRasteriser = false;
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, caps), D3DERR_NOTAVAILABLE);
    // Full screen needs only a listed mode of the format, and R5G6B5 has one. The same formats
    // fail in a window because the desktop is X8R8G8B8.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, false), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, true),
              D3DERR_NOTAVAILABLE)
        << "a window runs on the desktop's format";
}

TEST_F(RecordingAdapterTest, VertexProcessingKindsFailAsConfigured) {
    // Faults are tied to the vertex-processing kind. Without a second argument the result is
    // D3DERR_NOTAVAILABLE, and the next line chooses its own. The software kind has no fault, so
    // the third attempt can succeed.
    backend.FailCreateDevice(D3DCREATE_HARDWARE_VERTEXPROCESSING);
    backend.FailCreateDevice(D3DCREATE_MIXED_VERTEXPROCESSING, E_OUTOFMEMORY);
    std::unique_ptr<Direct3DDevice9> device;
    // CreateDevice both reads and writes this record, and the same one serves all three attempts.
    // If a failed attempt altered it, the later ones would start from changed values.
    D3DPRESENT_PARAMETERS params = Windowed();
    EXPECT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, params, device),
        D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, params, device),
              E_OUTOFMEMORY);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(params.BackBufferWidth, 0u) << "a failed creation leaves the record alone";
    ASSERT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, params, device),
        D3D_OK);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(params.BackBufferWidth, 800u);
    EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(params.BackBufferCount, 1u);

    const auto creations = backend.log().Find<CreateDeviceCall>();
    // Failed creations are recorded with their results, while LiveDeviceCount below counts just
    // the one that succeeded.
    ASSERT_EQ(creations.size(), 3u);
    EXPECT_EQ(creations[0].As<CreateDeviceCall>().behaviorFlags, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    EXPECT_EQ(creations[1].result, E_OUTOFMEMORY);
    EXPECT_EQ(creations[2].result, D3D_OK);
    EXPECT_EQ(backend.LiveDeviceCount(), 1u);
}

TEST_F(RecordingAdapterTest, CreateDeviceChecksItsArguments) {
    struct Case {
        const char* what;
        std::uint32_t behaviour;
        D3DPRESENT_PARAMETERS params;
        std::uint32_t code;
    };
    // 1024 and 600 both occur in the mode list but never in the same mode, so width and height
    // must be matched together.
    D3DPRESENT_PARAMETERS noMode = FullScreen(1024, 600, D3DFMT_X8R8G8B8);
    D3DPRESENT_PARAMETERS wrongRate = FullScreen(800, 600, D3DFMT_X8R8G8B8);
    // 800x600 is listed at 60 Hz only, so the size and format fit and the rate alone causes the
    // refusal.
    wrongRate.FullScreen_RefreshRateInHz = 85;
    D3DPRESENT_PARAMETERS noDepth = FullScreen(800, 600, D3DFMT_X8R8G8B8);
    noDepth.AutoDepthStencilFormat = D3DFMT_D32;
    D3DPRESENT_PARAMETERS fullScreenSamples = FullScreen(800, 600, D3DFMT_X8R8G8B8);
    fullScreenSamples.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES;
    D3DPRESENT_PARAMETERS badFlags = Windowed();
    badFlags.Flags = 0x100;
    // Each row has a single thing wrong. Unknown bits are logged as kGfxUnknownFlags and the other
    // mistakes as kGfxInvalidArgument, while the return code is the same for both.
    const Case cases[] = {
        {"two vertex-processing kinds",
         D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING, Windowed(),
         kGfxInvalidArgument},
        {"no vertex-processing kind", D3DCREATE_FPU_PRESERVE, Windowed(), kGfxInvalidArgument},
        {"unknown behaviour bit", D3DCREATE_SOFTWARE_VERTEXPROCESSING | 0x1u, Windowed(), kGfxUnknownFlags},
        {"no mode of that size", D3DCREATE_SOFTWARE_VERTEXPROCESSING, noMode, kGfxInvalidArgument},
        {"no mode at that rate", D3DCREATE_SOFTWARE_VERTEXPROCESSING, wrongRate, kGfxInvalidArgument},
        {"depth format not offered", D3DCREATE_SOFTWARE_VERTEXPROCESSING, noDepth, kGfxInvalidArgument},
        {"anti-aliasing offered only in a window", D3DCREATE_SOFTWARE_VERTEXPROCESSING, fullScreenSamples,
         kGfxInvalidArgument},
        {"unknown presentation flag", D3DCREATE_SOFTWARE_VERTEXPROCESSING, badFlags, kGfxUnknownFlags},
    };
    for (const Case& c : cases) {
        // Without this the entries of earlier rows would pile up and the exact comparison below
        // would fail from the second row on.
        logged.clear();
        std::unique_ptr<Direct3DDevice9> device;
        D3DPRESENT_PARAMETERS params = c.params;
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, c.behaviour, params, device),
                  D3DERR_INVALIDCALL)
            << c.what;
        EXPECT_EQ(logged, std::vector<std::uint32_t>{c.code}) << c.what;
    }

    std::unique_ptr<Direct3DDevice9> device;
    D3DPRESENT_PARAMETERS params = FullScreen(1280, 1024, D3DFMT_R5G6B5);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING, params, device),
              D3D_OK);
    // The desktop was 1024 wide in X8R8G8B8, so these values show that a full-screen device
    // reports the mode it switched to.
    D3DDISPLAYMODE mode;
    ASSERT_EQ(device->GetDisplayMode(0, mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(mode.Width, 1280u);
}

TEST_F(RecordingAdapterTest, HardwareProcessingNeedsTheCap) {
    // Removes the cap before creation. Mixed processing is refused because it may run on hardware,
    // while software processing does not need the cap. This is D3DERR_INVALIDCALL, unlike the
    // configured fault above.
    backend.config().adapters[0].caps.DevCaps &= ~D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    std::unique_ptr<Direct3DDevice9> device;
    D3DPRESENT_PARAMETERS params = Windowed();
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, params, device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, params, device),
        D3D_OK);
}

TEST_F(RecordingAdapterTest, FaultsSkipThenFailAsManyTimesAsAsked) {
    // Fail twice after letting one call through: the four checks give success, error, error,
    // success.
    backend.FailNext<CheckDepthStencilMatchCall>(D3DERR_DRIVERINTERNALERROR, 2, 1);
    const auto check = [&] {
        return d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D16);
    };
    EXPECT_EQ(check(), D3D_OK);
    EXPECT_EQ(check(), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(check(), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(check(), D3D_OK);

    // This fault never runs out and skips nothing; the predicate narrows it to some calls of its
    // kind.
    backend.Fail(RecordingFault{CallKindOf<CheckDeviceFormatCall>(), E_FAIL, RecordingFault::kAlways, 0,
                                [](const CallArgs& args) {
                                    // std::get throws if the variant holds another call, so the
                                    // type named here must match the kind given to the fault.
                                    return std::get<CheckDeviceFormatCall>(args).checkFormat == D3DFMT_V8U8;
                                }});
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_V8U8),
              E_FAIL);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_V8U8),
              E_FAIL);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_L6V5U5),
              D3D_OK);
    // Needed because a fault set to kAlways would otherwise stay in force; the same V8U8 check
    // then succeeds.
    backend.ClearFaults();
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_V8U8),
              D3D_OK);
}

// Uses a plain backend without the fixture, because creating the Direct3D object is itself under
// test here.
TEST(RecordingBackendCreation, FailsBelowTheVersionOrWhenAsked) {
    RecordingBackend backend;
    EXPECT_EQ(backend.CreateDirect3D(30), nullptr);
    Direct3DCreator create = backend.Creator();
    EXPECT_NE(create(31), nullptr);
    // Set after the creator was taken, and the creator still obeys it, so it works on the live
    // configuration.
    backend.config().failCreate = true;
    EXPECT_EQ(create(31), nullptr);
    const auto records = backend.log().Find<CreateDirect3DCall>();
    // All three attempts are recorded, including the one refused for its version and the one
    // refused by failCreate.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].result, E_FAIL);
    EXPECT_EQ(records[1].result, D3D_OK);
    EXPECT_EQ(CallName(records[0].args), "Direct3DCreate9");
}

}  // namespace
}  // namespace platform
