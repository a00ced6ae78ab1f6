// The GL adapter object and the device's life: what the adapter reports,
// creation checks, reset, simulated loss, multisampling, the back buffer,
// the cursor, and objects that outlive their device.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gfx/GlDirect3D9.h"
#include "platform/gfx/GlTextures.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace platform {
namespace {

using testsupport::DisplayTestHarness;
using testsupport::PixelIs;
using testsupport::RegionIs;

// The member order must match kScreenFvf: four position floats, then the diffuse colour. The size
// of this struct is also passed as the vertex stride.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// XYZRHW positions are already in screen pixels, so tests can name the pixels they expect without
// setting up transforms.
constexpr std::uint32_t kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// Covers pixel (10, 10), which several tests sample. Its slanted edge runs from (60, 4) to (4,
// 50). The ASSERTs leave only this helper, not the calling test, and the caller is responsible for
// the surrounding BeginScene and EndScene.
void DrawTriangle(Direct3DDevice9& device, D3DCOLOR colour) {
    const ScreenVertex triangle[] = {{4.0f, 4.0f, 0.0f, 1.0f, colour},
                                     {60.0f, 4.0f, 0.0f, 1.0f, colour},
                                     {4.0f, 50.0f, 0.0f, 1.0f, colour}};
    ASSERT_EQ(D3D_OK, device.SetFVF(kScreenFvf));
    ASSERT_EQ(D3D_OK, device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)));
}

// Checks the adapter's answers against the display these tests run on: one adapter, a 1280 by 1024
// desktop and Mesa's software renderer.
TEST(GlAdapter, ReportsTheDisplayAndWhatTheDriverOffers) {
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start()) << harness.failure();
    Direct3D9& d3d = harness.direct3D();
    EXPECT_EQ(1u, d3d.GetAdapterCount());
    D3DADAPTER_IDENTIFIER9 identifier;
    ASSERT_EQ(D3D_OK, d3d.GetAdapterIdentifier(0, 0, identifier));
    // llvmpipe is Mesa's software rasteriser. On another driver this check fails, and the exact
    // pixel values expected further down may differ as well.
    EXPECT_NE(nullptr, std::strstr(identifier.Description, "llvmpipe")) << identifier.Description;
    // Mesa's own version (22.x) in the highest part.
    EXPECT_GE(identifier.DriverVersion >> 48, 20u);

    D3DDISPLAYMODE desktop;
    ASSERT_EQ(D3D_OK, d3d.GetAdapterDisplayMode(0, desktop));
    EXPECT_EQ(D3DFMT_X8R8G8B8, desktop.Format);
    EXPECT_EQ(1280u, desktop.Width);
    EXPECT_EQ(1024u, desktop.Height);
    ASSERT_GE(d3d.GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 1u);
    // Display modes are listed only under the desktop's format; the variant with alpha has none.
    EXPECT_EQ(0u, d3d.GetAdapterModeCount(0, D3DFMT_A8R8G8B8));
    D3DDISPLAYMODE mode;
    EXPECT_EQ(D3D_OK, d3d.EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, mode));
    // An index past the end of the list is an error, as is an adapter other than 0 in the next
    // call.
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d.EnumAdapterModes(0, D3DFMT_X8R8G8B8, 1000, mode));
    EXPECT_EQ(D3DERR_INVALIDCALL, d3d.GetAdapterDisplayMode(1, mode));

    struct FormatQuestion {
        std::uint32_t usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        HRESULT answer;
    };
    // The answer depends on usage and type together, not on the format alone: A8R8G8B8 works as a
    // cube texture but is refused as a render target texture. D32 depth is refused here and again
    // by the DepthD32 creation case below, so the two answers have to stay in step.
    const FormatQuestion questions[] = {
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_L6V5U5, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_V8U8, D3D_OK},
        {0, D3DRTYPE_CUBETEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24X8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D16, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
    };
    for (const FormatQuestion& q : questions) {
        EXPECT_EQ(q.answer,
                  d3d.CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, q.usage, q.type, q.format))
            << "format " << q.format;
    }
    // Starts at 0 so that the expected 1 can only come from the call.
    std::uint32_t levels = 0;
    EXPECT_EQ(D3D_OK, d3d.CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, true,
                                                     D3DMULTISAMPLE_2_SAMPLES, &levels));
    EXPECT_EQ(1u, levels);
    EXPECT_EQ(D3D_OK,
              d3d.CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D24X8));
    D3DCAPS9 caps;
    // The reference device type is not offered; the hardware type on the next line is.
    EXPECT_EQ(D3DERR_NOTAVAILABLE, d3d.GetDeviceCaps(0, D3DDEVTYPE_REF, caps));
    ASSERT_EQ(D3D_OK, d3d.GetDeviceCaps(0, D3DDEVTYPE_HAL, caps));
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP);
    EXPECT_TRUE(caps.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR);
    EXPECT_EQ(8u, caps.MaxTextureBlendStages);
}

// One attempt at creating a device: the arguments that vary and the result expected.
struct CreateCase {
    // Becomes part of the test's name, so it must be unique and keep to characters gtest accepts
    // there.
    const char* name;
    std::uint32_t adapter;
    std::uint32_t behaviour;
    D3DFORMAT depth;
    // Also picks the back buffer format: unknown for a window, X8R8G8B8 for full screen.
    bool windowed;
    // Used for the height as well, so the back buffer is square.
    std::uint32_t width;
    HRESULT result;
};

class GlCreateDeviceTest : public ::testing::TestWithParam<CreateCase> {};

// Each case creates its own Direct3D object, so a refusal in one cannot affect the next.
TEST_P(GlCreateDeviceTest, RefusesWhatTheAdapterCannotDo) {
    const CreateCase& c = GetParam();
    std::unique_ptr<Direct3D9> d3d = GlDirect3DCreate9(31, DisplayTestHarness::HiddenConfig());
    ASSERT_NE(nullptr, d3d);
    // Drops the log entries; the result codes alone decide these cases.
    d3d->SetLogSink([](const GfxLogEntry&) {});
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = c.width;
    params.BackBufferHeight = c.width;
    // In a window, an unknown format asks Direct3D for the current display format. Full screen has
    // to name one.
    params.BackBufferFormat = c.windowed ? D3DFMT_UNKNOWN : D3DFMT_X8R8G8B8;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = c.windowed;
    params.EnableAutoDepthStencil = true;
    params.AutoDepthStencilFormat = c.depth;
    std::unique_ptr<Direct3DDevice9> device;
    EXPECT_EQ(c.result, d3d->CreateDevice(c.adapter, D3DDEVTYPE_HAL, nullptr, c.behaviour, params, device));
    // A device must come back exactly when the call succeeds; a refusal leaves the pointer empty.
    EXPECT_EQ(SUCCEEDED(c.result), device != nullptr);
}

constexpr std::uint32_t kHardware = D3DCREATE_HARDWARE_VERTEXPROCESSING;

// "Works" is the baseline that the refusals depart from. Exactly one vertex processing kind has to
// be given, so none and two both fail. An unknown flag is an invalid call, while the known
// multithreaded flag is merely not available. The last case asks for 333 by 333 full screen, a
// size no listed mode has.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlCreateDeviceTest,
    ::testing::Values(
        CreateCase{"Works", 0, kHardware, D3DFMT_D24S8, true, 64, D3D_OK},
        CreateCase{"SoftwareProcessing", 0, D3DCREATE_SOFTWARE_VERTEXPROCESSING, D3DFMT_D16, true, 64,
                   D3D_OK},
        CreateCase{"NoAdapterOne", 1, kHardware, D3DFMT_D24S8, true, 64, D3DERR_INVALIDCALL},
        CreateCase{"NoProcessingKind", 0, 0, D3DFMT_D24S8, true, 64, D3DERR_INVALIDCALL},
        CreateCase{"TwoProcessingKinds", 0, kHardware | D3DCREATE_MIXED_VERTEXPROCESSING, D3DFMT_D24S8, true,
                   64, D3DERR_INVALIDCALL},
        CreateCase{"UnknownFlag", 0, kHardware | 0x01000000u, D3DFMT_D24S8, true, 64, D3DERR_INVALIDCALL},
        CreateCase{"Multithreaded", 0, kHardware | D3DCREATE_MULTITHREADED, D3DFMT_D24S8, true, 64,
                   D3DERR_NOTAVAILABLE},
        CreateCase{"DepthD32", 0, kHardware, D3DFMT_D32, true, 64, D3DERR_INVALIDCALL},
        CreateCase{"FullScreenSizeWithoutMode", 0, kHardware, D3DFMT_D24S8, false, 333, D3DERR_INVALIDCALL}),
    [](const ::testing::TestParamInfo<CreateCase>& info) { return std::string(info.param.name); });

// Walks through a refused reset and then a good one. Afterwards the render states are back at
// their defaults, and the viewport and back buffer have the new size.
TEST(GlDevice, ResetWaitsForDefaultPoolObjectsThenRebuildsTheBackBuffer) {
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start()) << harness.failure();
    Direct3DDevice9& device = harness.device();
    ASSERT_EQ(D3D_OK, device.SetRenderState(D3DRS_LIGHTING, 0));
    std::shared_ptr<Direct3DVertexBuffer9> buffer;
    // A default-pool resource has to be released before a reset; this one is held on purpose to
    // provoke the refusal.
    ASSERT_EQ(D3D_OK, device.CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, buffer));

    D3DPRESENT_PARAMETERS params = harness.presentParameters();
    params.BackBufferWidth = 96;
    params.BackBufferHeight = 48;
    EXPECT_EQ(D3DERR_INVALIDCALL, device.Reset(params));
    EXPECT_TRUE(harness.Logged(kGfxResetRefused));
    // A refused reset leaves the device waiting for another.
    EXPECT_EQ(D3DERR_DEVICENOTRESET, device.TestCooperativeLevel());

    // Drops the last reference, which is the one thing that stood in the way of the same reset.
    buffer.reset();
    ASSERT_EQ(D3D_OK, device.Reset(params));
    EXPECT_EQ(D3D_OK, device.TestCooperativeLevel());
    std::uint32_t lighting = 0;
    ASSERT_EQ(D3D_OK, device.GetRenderState(D3DRS_LIGHTING, lighting));
    // Lighting was switched off before the reset, so 1 shows that the default came back.
    EXPECT_EQ(1u, lighting);
    D3DVIEWPORT9 viewport;
    ASSERT_EQ(D3D_OK, device.GetViewport(viewport));
    // The viewport was not set by the test; it must follow the new back buffer by itself.
    EXPECT_EQ(96u, viewport.Width);
    EXPECT_EQ(48u, viewport.Height);

    ASSERT_EQ(D3D_OK, device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0));
    const testsupport::Picture picture = harness.Capture();
    EXPECT_EQ(96u, picture.width);
    EXPECT_EQ(48u, picture.height);
    // The clear covers the full 96 by 48 with no tolerance, so a back buffer left at its old size
    // or partly cleared would show.
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 96, 48}, 0xFF00FF00u, 0));
    EXPECT_EQ(D3D_OK, device.Present(nullptr, nullptr, nullptr, nullptr));
}

// The window's back buffer as 0xAARRGGBB, top row first. Observed: llvmpipe
// keeps its pixels across the swap, so they are what the present put there.
testsupport::Picture ReadWindow(std::uint32_t width, std::uint32_t height) {
    // The device under test works in the same GL context, so its read framebuffer binding is
    // remembered here and put back after the read.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    // Framebuffer 0 is the window itself, as opposed to the device's own render target.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Widening the first factor makes the product a size_t, so it is not computed in 32 bits.
    std::vector<std::uint32_t> bottomUp(std::size_t{width} * height);
    // BGRA with the reversed packed type yields whole 32-bit values of the form 0xAARRGGBB,
    // whatever the byte order of the machine.
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    testsupport::Picture picture;
    picture.width = width;
    picture.height = height;
    // GL returns the bottom row first, so rows are appended from the last to the first: for a
    // height of 3 the order is 2, 1, 0. The test with the decrement inside it lets the unsigned
    // counter reach 0 without wrapping, and a height of 0 copies nothing.
    for (std::uint32_t row = height; row-- > 0;) {
        picture.pixels.insert(picture.pixels.end(), bottomUp.begin() + std::ptrdiff_t{row} * width,
                              bottomUp.begin() + std::ptrdiff_t{row + 1} * width);
    }
    return picture;
}

// Compares the picture taken from the device before the present with the one read from the window
// after it.
TEST(GlDevice, PresentShowsTheBackBufferPixelForPixel) {
    // The multisampled run matters because its samples have to be resolved on the way to the
    // window, which the plain run does not need.
    for (const D3DMULTISAMPLE_TYPE samples : {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES}) {
        SCOPED_TRACE(samples);
        DisplayTestHarness harness;
        testsupport::DisplayOptions options;
        options.multiSample = samples;
        ASSERT_TRUE(harness.Start(options)) << harness.failure();
        Direct3DDevice9& device = harness.device();
        // Unequal quarters and one-pixel corners: a flip, a shift or a swapped channel shows.
        ASSERT_EQ(D3D_OK, device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456u, 1.0f, 0));
        // Later marks lie on top of earlier ones, so the corner pixels must come after the
        // quarters they overlap. Colours such as 0x010203 differ in each channel, which makes an
        // exchange of two channels visible.
        const std::pair<D3DRECT, D3DCOLOR> marks[] = {
            {{0, 0, 70, 40}, 0xFFFF0000u},      {{70, 0, 128, 40}, 0xFF00FF00u},
            {{0, 90, 30, 128}, 0xFF0000FFu},    {{0, 0, 1, 1}, 0xFFFFFFFFu},
            {{127, 0, 128, 1}, 0xFF010203u},    {{0, 127, 1, 128}, 0xFFFEFDFCu},
            {{127, 127, 128, 128}, 0xFF7F807Fu}};
        for (const auto& [rect, colour] : marks) {
            ASSERT_EQ(D3D_OK, device.Clear(1, &rect, D3DCLEAR_TARGET, colour, 1.0f, 0));
        }
        // Taken before the present, as the reference for what the window should show.
        const testsupport::Picture drawn = harness.Capture();
        ASSERT_EQ(D3D_OK, device.Present(nullptr, nullptr, nullptr, nullptr));
        const testsupport::Picture shown = ReadWindow(drawn.width, drawn.height);
        EXPECT_EQ(0, testsupport::ChangedPixels(drawn, shown, 0, 0, 128, 128));
        // An absolute value beside the comparison: two pictures that were equally wrong, both
        // blank for instance, would pass the line above.
        EXPECT_TRUE(PixelIs(shown, 127, 0, 0xFF010203u, 0));
    }
}

// Presenting is work the device does between two draws of the application. The second quad is
// drawn without setting anything again, so a texture, vertex format or viewport lost during the
// present changes the picture.
TEST(GlDevice, DrawsAfterAPresentKeepTheirTextureAndViewport) {
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start()) << harness.failure();
    Direct3DDevice9& device = harness.device();
    std::shared_ptr<Direct3DTexture9> texture;
    // With a single texel the texture coordinates have no influence on the colour.
    ASSERT_EQ(D3D_OK, device.CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, texture->LockRect(0, locked, nullptr, 0));
    const std::uint32_t grey = 0xFF808080u;
    std::memcpy(locked.pBits, &grey, sizeof grey);
    ASSERT_EQ(D3D_OK, texture->UnlockRect(0));

    struct TexturedVertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    };
    // Four corners in strip order, top left, top right, bottom left, bottom right, make two
    // triangles. The lambda sets no state, so what it draws depends on what the device still
    // holds.
    const auto drawQuad = [&device](float x0, float y0, float x1, float y1) {
        const TexturedVertex quad[] = {{x0, y0, 0.0f, 1.0f, 0xFFFF8000u, 0.0f, 0.0f},
                                       {x1, y0, 0.0f, 1.0f, 0xFFFF8000u, 1.0f, 0.0f},
                                       {x0, y1, 0.0f, 1.0f, 0xFFFF8000u, 0.0f, 1.0f},
                                       {x1, y1, 0.0f, 1.0f, 0xFFFF8000u, 1.0f, 1.0f}};
        EXPECT_EQ(D3D_OK, device.BeginScene());
        EXPECT_EQ(D3D_OK, device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex)));
        EXPECT_EQ(D3D_OK, device.EndScene());
    };
    // Cleared before the smaller viewport is set, since Direct3D limits a clear to the viewport.
    // The area outside it has to be black for the last two checks.
    ASSERT_EQ(D3D_OK, device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0));
    ASSERT_EQ(D3D_OK, device.SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    ASSERT_EQ(D3D_OK, device.SetRenderState(D3DRS_LIGHTING, 0));
    ASSERT_EQ(D3D_OK, device.SetTexture(0, texture));
    ASSERT_EQ(D3D_OK, device.SetViewport(D3DVIEWPORT9{0, 0, 100, 100, 0.0f, 1.0f}));
    drawQuad(0.0f, 0.0f, 32.0f, 32.0f);
    ASSERT_EQ(D3D_OK, device.Present(nullptr, nullptr, nullptr, nullptr));
    drawQuad(64.0f, 64.0f, 128.0f, 128.0f);

    const testsupport::Picture picture = harness.Capture();
    // Grey texel times the orange diffuse, in both quads; the second cut at the viewport.
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 32, 32}, 0xFF804000u, 1));
    EXPECT_TRUE(RegionIs(picture, RECT{64, 64, 100, 100}, 0xFF804000u, 1));
    // The quad reaches to 128 but the viewport ends at 100, so the strips to the right and below
    // keep the clear colour.
    EXPECT_TRUE(RegionIs(picture, RECT{100, 64, 128, 128}, 0xFF000000u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{64, 100, 100, 128}, 0xFF000000u, 0));
}

// A reference to the back buffer held by the application blocks a reset just as a default-pool
// buffer does, since the reset has to replace that surface.
TEST(GlDevice, HeldBackBufferBlocksReset) {
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start()) << harness.failure();
    std::shared_ptr<Direct3DSurface9> backBuffer;
    ASSERT_EQ(D3D_OK, harness.device().GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer));
    D3DPRESENT_PARAMETERS params = harness.presentParameters();
    EXPECT_EQ(D3DERR_INVALIDCALL, harness.device().Reset(params));
    backBuffer.reset();
    EXPECT_EQ(D3D_OK, harness.device().Reset(params));
}

// Goes to full screen at the desktop's size and back to the window, drawing after each switch to
// show that the device still works.
TEST(GlDevice, ResetSwitchesToFullScreenAndBack) {
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start()) << harness.failure();
    Direct3DDevice9& device = harness.device();
    D3DDISPLAYMODE desktop;
    ASSERT_EQ(D3D_OK, harness.direct3D().GetAdapterDisplayMode(0, desktop));
    D3DPRESENT_PARAMETERS fullScreen = harness.presentParameters();
    fullScreen.Windowed = false;
    fullScreen.BackBufferWidth = desktop.Width;
    fullScreen.BackBufferHeight = desktop.Height;
    // Full screen needs a concrete format, so the desktop's own is used.
    fullScreen.BackBufferFormat = desktop.Format;
    ASSERT_EQ(D3D_OK, device.Reset(fullScreen));
    ASSERT_EQ(D3D_OK, device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233u, 1.0f, 0));
    EXPECT_EQ(D3D_OK, device.Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(desktop.Width, harness.Capture().width);

    D3DPRESENT_PARAMETERS windowed = harness.presentParameters();
    ASSERT_EQ(D3D_OK, device.Reset(windowed));
    ASSERT_EQ(D3D_OK, device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF445566u, 1.0f, 0));
    const testsupport::Picture picture = harness.Capture();
    // Compared with the requested width, so a back buffer still at the desktop's size would fail.
    EXPECT_EQ(windowed.BackBufferWidth, picture.width);
    EXPECT_TRUE(PixelIs(picture, 5, 5, 0xFF445566u, 0));
}

// Full screen never changes the display's mode: any usual size the desktop
// holds is offered in the desktop's format, and the back buffer keeps that size.
TEST(GlDevice, FullScreenOffersTheDesktopsModeAtTheSizesItHolds) {
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start()) << harness.failure();
    Direct3D9& d3d = harness.direct3D();
    D3DDISPLAYMODE desktop;
    ASSERT_EQ(D3D_OK, d3d.GetAdapterDisplayMode(0, desktop));
    // The sizes are collected first because the test needs certain ones to be present, not a
    // certain order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
    const std::uint32_t count = d3d.GetAdapterModeCount(0, desktop.Format);
    for (std::uint32_t i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode;
        ASSERT_EQ(D3D_OK, d3d.EnumAdapterModes(0, desktop.Format, i, mode));
        sizes.emplace_back(mode.Width, mode.Height);
    }
    // The unsigned literals make the pair type the same as that of the list, which find() needs
    // for its comparison.
    for (const auto& size :
         {std::pair{800u, 600u}, std::pair{1024u, 768u}, std::pair{desktop.Width, desktop.Height}}) {
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end())
            << size.first << "x" << size.second;
    }

    D3DPRESENT_PARAMETERS fullScreen = harness.presentParameters();
    fullScreen.Windowed = false;
    // Smaller than the 1280 by 1024 desktop, so a back buffer that took the desktop's size would
    // show in the captured picture.
    fullScreen.BackBufferWidth = 1024;
    fullScreen.BackBufferHeight = 768;
    fullScreen.BackBufferFormat = desktop.Format;
    ASSERT_EQ(D3D_OK, harness.device().Reset(fullScreen));
    ASSERT_EQ(D3D_OK, harness.device().Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0));
    const testsupport::Picture picture = harness.Capture();
    EXPECT_EQ(1024u, picture.width);
    EXPECT_EQ(768u, picture.height);
    // Close to the far corner, so the clear must have reached the whole requested size.
    EXPECT_TRUE(PixelIs(picture, 1000, 700, 0xFF204060u, 0));
    EXPECT_EQ(D3D_OK, harness.device().Present(nullptr, nullptr, nullptr, nullptr));
}

// Plays through a loss from start to end: the present that reports it, drawing while lost, polling
// until a reset is allowed, and the reset itself.
TEST(GlDevice, SimulatedLossDropsDrawsUntilTheDeviceIsReset) {
    GlBackendConfig config = DisplayTestHarness::HiddenConfig();
    // The second present is the one that reports the loss, so the first must still succeed.
    config.loseDeviceAtPresent = 2;
    // Two polls answer "lost" before one answers "not reset".
    config.lostPolls = 2;
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start({}, config)) << harness.failure();
    Direct3DDevice9& device = harness.device();
    EXPECT_EQ(D3D_OK, device.Present(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(D3DERR_DEVICELOST, device.Present(nullptr, nullptr, nullptr, nullptr));
    // The loss lasts: presenting again neither ends it nor changes the answer.
    EXPECT_EQ(D3DERR_DEVICELOST, device.Present(nullptr, nullptr, nullptr, nullptr));

    // While lost, clears and draws succeed without touching the picture.
    ASSERT_EQ(D3D_OK, device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0));
    ASSERT_EQ(D3D_OK, device.BeginScene());
    DrawTriangle(device, 0xFFFFFFFFu);
    ASSERT_EQ(D3D_OK, device.EndScene());
    // (10, 10) lies inside the triangle just drawn, so white there would mean the draw took
    // effect.
    EXPECT_FALSE(PixelIs(harness.Capture(), 10, 10, 0xFFFFFFFFu, 0));

    D3DPRESENT_PARAMETERS params = harness.presentParameters();
    // With lostPolls at 2, this is the first lost answer and the poll after the refused reset is
    // the second; the third reports that a reset is now possible. The reset tried too early fails
    // and does not use up a poll.
    EXPECT_EQ(D3DERR_DEVICELOST, device.TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICELOST, device.Reset(params));
    EXPECT_EQ(D3DERR_DEVICELOST, device.TestCooperativeLevel());
    EXPECT_EQ(D3DERR_DEVICENOTRESET, device.TestCooperativeLevel());
    // The same parameters that were refused a moment ago are now accepted, and polls and presents
    // succeed again.
    ASSERT_EQ(D3D_OK, device.Reset(params));
    EXPECT_EQ(D3D_OK, device.TestCooperativeLevel());
    EXPECT_EQ(D3D_OK, device.Present(nullptr, nullptr, nullptr, nullptr));

    // The same loss on request.
    harness.gl().SimulateDeviceLoss(0);
    EXPECT_EQ(D3DERR_DEVICELOST, device.Present(nullptr, nullptr, nullptr, nullptr));
    // The loss was requested with 0 lost polls, so the first poll already asks for a reset.
    EXPECT_EQ(D3DERR_DEVICENOTRESET, device.TestCooperativeLevel());
}

// A linked program holds megabytes of the driver's memory: a device links
// none until it draws, then one per state combination it draws with.
TEST(GlDevice, LinksAFixedFunctionProgramOnlyForTheStatesItDraws) {
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start({}, DisplayTestHarness::HiddenConfig())) << harness.failure();
    Direct3DDevice9& device = harness.device();
    // A reference, so each check below reads the current count.
    const GlDeviceCounters& counters = harness.gl().counters();
    EXPECT_EQ(counters.fixedProgramsLinked, 0u);

    // A clear needs no program: the count after the two draws is still 1.
    ASSERT_EQ(D3D_OK, device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0));
    ASSERT_EQ(D3D_OK, device.BeginScene());
    DrawTriangle(device, 0xFFFF0000u);
    DrawTriangle(device, 0xFFFF0000u);
    // The second triangle has the same state as the first and must reuse its program.
    EXPECT_EQ(counters.fixedProgramsLinked, 1u);
    ASSERT_EQ(D3D_OK, device.SetRenderState(D3DRS_ALPHATESTENABLE, 1));
    // Both alpha test states are set before the next draw, so together they cost one more program,
    // not two.
    ASSERT_EQ(D3D_OK, device.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER));
    DrawTriangle(device, 0xFF00FF00u);
    ASSERT_EQ(D3D_OK, device.EndScene());
    EXPECT_EQ(counters.fixedProgramsLinked, 2u);
    // Confirms that the second program really draws: the opaque green passes the "greater" alpha
    // test and covers the red.
    EXPECT_TRUE(PixelIs(harness.Capture(), 10, 10, 0xFF00FF00u, 0));
}

TEST(GlDevice, MultisamplingSmoothsEdgesInTheResolvedImage) {
    // Counts the pixels that are neither background nor triangle. It returns a value, so it has to
    // use EXPECT, because a failing ASSERT needs a function that returns void.
    const auto countBlends = [](D3DMULTISAMPLE_TYPE type) {
        DisplayTestHarness harness;
        testsupport::DisplayOptions options;
        options.multiSample = type;
        EXPECT_TRUE(harness.Start(options)) << harness.failure();
        Direct3DDevice9& device = harness.device();
        EXPECT_EQ(D3D_OK, device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0));
        EXPECT_EQ(D3D_OK, device.BeginScene());
        DrawTriangle(device, 0xFFFFFFFFu);
        EXPECT_EQ(D3D_OK, device.EndScene());
        const testsupport::Picture picture = harness.Capture();
        // Saves each picture under its own name, so the edge can be looked at when a count is off.
        DisplayTestHarness::SaveTestPng(picture, type == D3DMULTISAMPLE_NONE ? "none" : "2x");
        EXPECT_EQ(D3D_OK, device.Present(nullptr, nullptr, nullptr, nullptr));
        int blends = 0;
        for (const std::uint32_t pixel : picture.pixels) {
            const std::uint32_t red = (pixel >> 16) & 0xFFu;
            // The triangle is white on black, so one channel is enough. A pixel with one of two
            // samples covered lands near the middle, well inside the limits 0x10 and 0xF0.
            blends += red > 0x10u && red < 0xF0u ? 1 : 0;
        }
        return blends;
    };
    // Without multisampling a pixel is either covered or not, so no value in between may appear.
    EXPECT_EQ(0, countBlends(D3DMULTISAMPLE_NONE));
    // The slanted edge, about 46 pixels long, gets partly covered pixels.
    EXPECT_GT(countBlends(D3DMULTISAMPLE_2_SAMPLES), 20);
}

// Follows the lock both ways: drawn pixels must be readable through it, and written pixels must
// appear in the picture after the unlock.
TEST(GlDevice, LockableBackBufferReadsAndWritesPixels) {
    DisplayTestHarness harness;
    testsupport::DisplayOptions options;
    options.presentFlags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    ASSERT_TRUE(harness.Start(options)) << harness.failure();
    Direct3DDevice9& device = harness.device();
    ASSERT_EQ(D3D_OK, device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040u, 1.0f, 0));
    const D3DRECT corner{0, 0, 4, 4};
    ASSERT_EQ(D3D_OK, device.Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0));
    std::shared_ptr<Direct3DSurface9> backBuffer;
    ASSERT_EQ(D3D_OK, device.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, backBuffer->LockRect(locked, nullptr, 0));
    const auto* row0 = static_cast<const std::uint32_t*>(locked.pBits);
    // The top byte is masked off, so the comparison covers the colour channels alone.
    EXPECT_EQ(0xFF0000u, row0[0] & 0xFFFFFFu);
    // x = 10 lies outside the 4 pixel corner, so the background colour is expected; row 5 below is
    // outside it as well.
    EXPECT_EQ(0x203040u, row0[10] & 0xFFFFFFu);
    // Row 5 starts a pitch further on; write a white pixel there.
    auto* row5 =
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + 5 * locked.Pitch);
    EXPECT_EQ(0x203040u, row5[0] & 0xFFFFFFu);
    row5[7] = 0xFFFFFFFFu;
    ASSERT_EQ(D3D_OK, backBuffer->UnlockRect());
    const testsupport::Picture picture = harness.Capture();
    // The pixel written through the lock is there after the unlock, and its neighbour one row down
    // is unchanged, so the pitch was applied correctly in both directions.
    EXPECT_TRUE(PixelIs(picture, 7, 5, 0xFFFFFFFFu, 0));
    EXPECT_TRUE(PixelIs(picture, 7, 6, 0xFF203040u, 0));
    // The copy lives as long as a lock: none is kept, and the next lock sees what was drawn since.
    const auto* surface = dynamic_cast<const GlSurface*>(backBuffer.get());
    // The cast reaches the GL class behind the interface, whose image shows whether a copy of the
    // pixels is still held in memory.
    ASSERT_NE(nullptr, surface);
    EXPECT_TRUE(surface->image().bytes.empty());
    ASSERT_EQ(D3D_OK, device.Clear(1, &corner, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0));
    // The corner was turned green after the first unlock, so this lock must read the pixels again
    // to see it.
    ASSERT_EQ(D3D_OK, backBuffer->LockRect(locked, nullptr, D3DLOCK_READONLY));
    EXPECT_EQ(0x00FF00u, static_cast<const std::uint32_t*>(locked.pBits)[0] & 0xFFFFFFu);
    ASSERT_EQ(D3D_OK, backBuffer->UnlockRect());
    EXPECT_TRUE(surface->image().bytes.empty());
}

// The counterpart of the test above: the same back buffer, started without the flag, hands out its
// surface but refuses the lock.
TEST(GlDevice, BackBufferWithoutTheLockableFlagCannotBeLocked) {
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start()) << harness.failure();
    std::shared_ptr<Direct3DSurface9> backBuffer;
    ASSERT_EQ(D3D_OK, harness.device().GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, backBuffer));
    D3DLOCKED_RECT locked;
    EXPECT_EQ(D3DERR_INVALIDCALL, backBuffer->LockRect(locked, nullptr, 0));
}

TEST(GlDevice, CursorNeedsAPowerOfTwoArgbImage) {
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start()) << harness.failure();
    Direct3DDevice9& device = harness.device();
    std::shared_ptr<Direct3DSurface9> image;
    ASSERT_EQ(D3D_OK, device.CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, image));
    EXPECT_EQ(D3D_OK, device.SetCursorProperties(0, 0, image.get()));
    // The hot spot has to lie inside the image: for a width of 32 the last valid x is 31.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.SetCursorProperties(32, 0, image.get()));
    std::shared_ptr<Direct3DSurface9> odd;
    ASSERT_EQ(D3D_OK, device.CreateOffscreenPlainSurface(24, 24, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, odd));
    // 24 by 24 has the right format but is not a power of two.
    EXPECT_EQ(D3DERR_INVALIDCALL, device.SetCursorProperties(0, 0, odd.get()));
    EXPECT_EQ(D3DERR_INVALIDCALL, device.SetCursorProperties(0, 0, nullptr));
    // ShowCursor returns the previous visibility, not the new one. The cursor starts hidden, so
    // showing it gives false, hiding it gives true, and hiding it again gives false.
    EXPECT_FALSE(device.ShowCursor(true));
    EXPECT_TRUE(device.ShowCursor(false));
    EXPECT_FALSE(device.ShowCursor(false));
}

// Applications may keep resources longer than the device. Such objects must stay valid to call and
// to release, but answer with an error instead of touching a device that is gone.
TEST(GlDevice, ObjectsOutlivingTheirDeviceRefuseWork) {
    std::shared_ptr<Direct3DVertexBuffer9> buffer;
    std::shared_ptr<Direct3DTexture9> texture;
    // Held by pointer so that the test can end its life early, while the buffer and the texture
    // declared above live on.
    auto harness = std::make_unique<DisplayTestHarness>();
    ASSERT_TRUE(harness->Start()) << harness->failure();
    ASSERT_EQ(D3D_OK, harness->device().CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, buffer));
    ASSERT_EQ(D3D_OK, harness->device().CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture));
    // The texture is also bound when the device goes, so its destruction has to cope with a
    // resource that both sides refer to.
    ASSERT_EQ(D3D_OK, harness->device().SetTexture(0, texture));
    // The device goes; its objects stay in our hands.
    harness.reset();
    void* data = nullptr;
    EXPECT_EQ(D3DERR_INVALIDCALL, buffer->Lock(0, 0, &data, 0));
    // The refused lock must not hand out an address.
    EXPECT_EQ(nullptr, data);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, locked, nullptr, 0));
}

// The device belongs to the thread that created it. A call from another one is turned away with an
// error and a log entry.
TEST(GlDevice, CallsFromAnotherThreadAreRefused) {
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start()) << harness.failure();
    HRESULT result = D3D_OK;
    std::thread other([&] { result = harness.device().SetRenderState(D3DRS_LIGHTING, 0); });
    // The join comes before the result is read, so there is no race on it, and the checks run on
    // the test's own thread.
    other.join();
    EXPECT_EQ(D3DERR_INVALIDCALL, result);
    EXPECT_TRUE(harness.Logged(kGfxWrongThread));
}

// Two reasons for refusing a present: a source rectangle, since only whole presents are offered,
// and a scene that is still open.
TEST(GlDevice, PresentOfPartsIsNotOffered) {
    DisplayTestHarness harness;
    ASSERT_TRUE(harness.Start()) << harness.failure();
    const RECT part{0, 0, 8, 8};
    EXPECT_EQ(D3DERR_INVALIDCALL, harness.device().Present(&part, nullptr, nullptr, nullptr));
    EXPECT_TRUE(harness.Logged(kGfxNotImplemented));
    ASSERT_EQ(D3D_OK, harness.device().BeginScene());
    // No rectangles this time, so the refusal can only come from the BeginScene above.
    EXPECT_EQ(D3DERR_INVALIDCALL, harness.device().Present(nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace platform
