// Drawing through the GL device, checked by the pixels it leaves in the back
// buffer: pixel centres, blending, alpha test, depth, lighting, culling,
// shading, texture stages and fog.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/D3DStateDefaults.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/Math.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace platform {
namespace {

using testsupport::DisplayTestHarness;
using testsupport::PixelIs;
using testsupport::RegionIs;

// Draws small scenes through the device under test, reads the finished target back and compares
// pixels with values worked out by hand from the Direct3D 9 rules. Most tests follow one path:
// Begin clears and opens a scene, the test sets states and draws, and Finish closes the scene and
// captures the picture. Parameterised suites run one body over a table of cases whose expected
// colours sit beside their inputs. States persist from draw to draw within a test, so their order
// matters, while each test gets a harness of its own. Later tests also look at index checks,
// upload and program-switch counters, the draw observer and the log.
constexpr std::uint32_t kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Opaque with only half blue set, so red or green in a result must come from a draw, and a pixel
// left alone is told apart from one drawn black.
constexpr std::uint32_t kBackground = 0xFF000080u;
constexpr std::uint32_t kTrue = 1;
constexpr std::uint32_t kFalse = 0;

// The members follow the order the FVF prescribes: position with rhw (16 bytes), diffuse (4), one
// coordinate pair (8), 28 in all. Vertices are copied to the device as raw bytes with this size as
// the stride, so a reordered or added member shifts what every later element reads.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28, "the layout of FVF 0x144");

// Position then normal, as XYZ | NORMAL lays them out. The position has to stay first: the
// lighting test makes its normal-free vertices by copying the first 12 bytes of each one.
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
};
static_assert(sizeof(LitVertex) == 24, "the layout of XYZ | NORMAL");

// Matches D3DFVF_XYZ | D3DFVF_DIFFUSE: 12 bytes of position and 4 of colour. Unlike ScreenVertex
// it has no rhw, so these vertices go through the transforms.
struct WorldVertex {
    float x, y, z;
    D3DCOLOR colour;
};

// A rectangle as a triangle strip: top-left, top-right, bottom-left, bottom-right.
std::array<ScreenVertex, 4> Quad(float x0, float y0, float x1, float y1, D3DCOLOR colour, float z = 0.0f) {
    // With x0 < x1 and y0 < y1 both strip triangles are clockwise on the screen, since a strip
    // flips the winding of every second triangle, and so they survive the default
    // counter-clockwise culling. An rhw of 1 turns perspective off, and the texture runs exactly
    // once across the rectangle.
    return {
        ScreenVertex{x0, y0, z, 1.0f, colour, 0.0f, 0.0f}, ScreenVertex{x1, y0, z, 1.0f, colour, 1.0f, 0.0f},
        ScreenVertex{x0, y1, z, 1.0f, colour, 0.0f, 1.0f}, ScreenVertex{x1, y1, z, 1.0f, colour, 1.0f, 1.0f}};
}

// Shared ground for all the suites here. GoogleTest builds a new fixture object for each test, so
// render states, textures and log entries of one test don't reach the next.
class GlDrawTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test calls device() on a
    // harness that didn't start; the harness's own failure text goes into the report.
    void SetUp() override { ASSERT_TRUE(harness_.Start()) << harness_.failure(); }

    Direct3DDevice9& device() { return harness_.device(); }

    // Cleared to the background and inside a scene.
    void Begin(std::uint32_t fvf = kScreenFvf) {
        // Clear is limited to the current viewport, so a test that wants a smaller viewport sets
        // it after Begin, when the whole target is already background. Depth is cleared to 1.0,
        // the far end, so the first thing drawn at a pixel passes the depth test.
        ASSERT_EQ(D3D_OK,
                  device().Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0));
        ASSERT_EQ(D3D_OK, device().BeginScene());
        // The format stays set for the draws that follow, so the vertex struct passed to them must
        // match the fvf given here.
        ASSERT_EQ(D3D_OK, device().SetFVF(fvf));
        // Pre-transformed vertices are never lit; world ones here carry their own colour.
        ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_LIGHTING, kFalse));
    }

    // Two triangles from four vertices in the caller's memory. As a user-pointer draw it leaves
    // stream 0 unbound, so a test that mixes it with buffer draws has to bind its stream again.
    void DrawQuad(const std::array<ScreenVertex, 4>& quad) {
        ASSERT_EQ(D3D_OK,
                  device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(ScreenVertex)));
    }

    // The scene is ended before the capture so that the picture holds all its draws. It returns a
    // value, which rules out the ASSERT macros, as they need a void function; hence EXPECT here
    // and in the two helpers below. The suffix keeps pictures apart when one test finishes twice.
    testsupport::Picture Finish(const std::string& suffix = "") {
        EXPECT_EQ(D3D_OK, device().EndScene());
        testsupport::Picture picture = harness_.Capture();
        DisplayTestHarness::SaveTestPng(picture, suffix);
        return picture;
    }

    // A managed vertex buffer holding `quad`.
    std::shared_ptr<Direct3DVertexBuffer9> QuadBuffer(const std::array<ScreenVertex, 4>& quad) {
        std::shared_ptr<Direct3DVertexBuffer9> vertices;
        EXPECT_EQ(D3D_OK, device().CreateVertexBuffer(4 * sizeof(ScreenVertex), D3DUSAGE_WRITEONLY,
                                                      kScreenFvf, D3DPOOL_MANAGED, vertices));
        void* data = nullptr;
        // An offset and size of zero lock the whole buffer.
        EXPECT_EQ(D3D_OK, vertices->Lock(0, 0, &data, 0));
        // The size is that of the whole array behind the reference, 4 x 28 = 112 bytes, which is
        // exactly what the buffer was created to hold.
        std::memcpy(data, quad.data(), sizeof(quad));
        EXPECT_EQ(D3D_OK, vertices->Unlock());
        return vertices;
    }

    // A texture of `width` x `height` A8R8G8B8 texels, row by row.
    std::shared_ptr<Direct3DTexture9> Texture(std::uint32_t width, std::uint32_t height,
                                              const std::vector<std::uint32_t>& texels) {
        std::shared_ptr<Direct3DTexture9> texture;
        EXPECT_EQ(D3D_OK,
                  device().CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture));
        D3DLOCKED_RECT locked;
        EXPECT_EQ(D3D_OK, texture->LockRect(0, locked, nullptr, 0));
        for (std::uint32_t y = 0; y < height; ++y) {
            // Rows are copied one at a time because the locked rows lie Pitch bytes apart, which
            // may be more than width x 4. The source rows are packed, so row y starts at texel y x
            // width there.
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                        texels.data() + static_cast<std::size_t>(y) * width, width * 4);
        }
        EXPECT_EQ(D3D_OK, texture->UnlockRect(0));
        return texture;
    }

    DisplayTestHarness harness_;
};

// The pixel tests, many with a tolerance of zero, are meant for Mesa's software rasteriser. This
// one tells a run on another renderer apart from a drawing error by printing the renderer string
// it found.
TEST_F(GlDrawTest, UsesMesaLlvmpipe) {
    EXPECT_NE(std::string::npos, harness_.gl().features().renderer.find("llvmpipe"))
        << harness_.gl().features().renderer;
}

// Clears need no scene, so Begin isn't used. The first clear, without rectangles, fills the full
// 128 x 128 viewport and leaves a known colour to compare the second one with.
TEST_F(GlDrawTest, ClearFillsTheViewportOrTheRectanglesInsideIt) {
    ASSERT_EQ(D3D_OK, device().Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0));
    testsupport::Picture whole = harness_.Capture();
    EXPECT_TRUE(RegionIs(whole, RECT{0, 0, 128, 128}, 0xFF336699u, 0));

    // The viewport spans pixels 16 to 79 both ways. Rectangles are given in target coordinates,
    // not relative to the viewport, so 0..32 meets it in 16..32 and 100..120 misses it altogether.
    ASSERT_EQ(D3D_OK, device().SetViewport(D3DVIEWPORT9{16, 16, 64, 64, 0.0f, 1.0f}));
    const D3DRECT rects[] = {{0, 0, 32, 32}, {100, 100, 120, 120}};
    ASSERT_EQ(D3D_OK, device().Clear(2, rects, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0));
    testsupport::Picture picture = harness_.Capture();
    DisplayTestHarness::SaveTestPng(picture);
    // The first rectangle is cut to the viewport; the second lies outside it.
    EXPECT_TRUE(RegionIs(picture, RECT{16, 16, 32, 32}, 0xFFFF0000u, 0));
    // Column 15 is inside the rectangle but left of the viewport, and column 32 is inside the
    // viewport but right of the rectangle. Together they show that both limits apply.
    EXPECT_TRUE(PixelIs(picture, 15, 20, 0xFF336699u, 0));
    EXPECT_TRUE(PixelIs(picture, 32, 20, 0xFF336699u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{100, 100, 120, 120}, 0xFF336699u, 0));
}

// Direct3D puts pixel centres on whole coordinates and fills a pixel whose
// centre lies on a left or top edge, never on a right or bottom one.
struct EdgeCase {
    const char* name;
    float shift;
    std::int32_t first;  // first column and row covered by a quad from 10 to 30
    std::int32_t last;
};

class GlPixelCentreTest : public GlDrawTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(GlPixelCentreTest, QuadEdgesLandOnTheRightPixels) {
    const EdgeCase c = GetParam();
    Begin();
    DrawQuad(Quad(10.0f + c.shift, 10.0f + c.shift, 30.0f + c.shift, 30.0f + c.shift, 0xFFFFFFFFu));
    const testsupport::Picture picture = Finish();
    // The right and bottom of the RECT are exclusive, hence last + 1 for an inclusive last pixel.
    EXPECT_TRUE(RegionIs(picture, RECT{c.first, c.first, c.last + 1, c.last + 1}, 0xFFFFFFFFu, 0));
    // Walks the one-pixel frame around the square, one pixel on each of the four sides per step. A
    // quad that is a pixel too large passes the region check above and is caught only here.
    for (std::int32_t i = c.first; i <= c.last; ++i) {
        const auto at = static_cast<std::uint32_t>(i);
        EXPECT_TRUE(PixelIs(picture, static_cast<std::uint32_t>(c.first - 1), at, kBackground, 0));
        EXPECT_TRUE(PixelIs(picture, static_cast<std::uint32_t>(c.last + 1), at, kBackground, 0));
        EXPECT_TRUE(PixelIs(picture, at, static_cast<std::uint32_t>(c.first - 1), kBackground, 0));
        EXPECT_TRUE(PixelIs(picture, at, static_cast<std::uint32_t>(c.last + 1), kBackground, 0));
    }
}

// The shift of -0.5 puts the edges at 9.5 and 29.5. OpenGL's own pixel centres lie at half
// coordinates, so without a correction those edges would hit centres exactly and the square would
// start at 9 instead of 10. The lambda names each test after its case, so the names must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Shifts, GlPixelCentreTest,
    ::testing::Values(EdgeCase{"OnCentres", 0.0f, 10, 29}, EdgeCase{"BlitterShift", -0.4725f, 10, 29},
                      EdgeCase{"HalfPixelBack", -0.5f, 10, 29}, EdgeCase{"QuarterOn", 0.25f, 11, 30},
                      EdgeCase{"PixelAndAQuarterBack", -1.25f, 9, 28}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(GlDrawTest, TransformedQuadEdgesFollowTheSameRule) {
    Begin(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // World units are pixels: x' = x / 64 - 1, y' = 1 - y / 64 on the 128-pixel target.
    D3DMATRIX projection;
    // Direct3D multiplies row vectors, so row 3 holds the translation. Only the nonzero entries
    // are written, which relies on the others being zero. For x = 10 the result is 10 / 64 - 1 =
    // -0.84375, exact in binary, so the edges land precisely on pixel centres and test the tie
    // rule rather than rounding.
    projection.m[0][0] = 1.0f / 64.0f;
    projection.m[1][1] = -1.0f / 64.0f;
    projection.m[2][2] = 1.0f;
    projection.m[3][0] = -1.0f;
    projection.m[3][1] = 1.0f;
    projection.m[3][3] = 1.0f;
    ASSERT_EQ(D3D_OK, device().SetTransform(D3DTS_PROJECTION, projection));
    // Depth 0.5 passes through the projection unchanged, as its z scale is 1 and w stays 1, so the
    // quad lies between the near and far planes.
    const WorldVertex quad[] = {{10.0f, 10.0f, 0.5f, 0xFFFFFFFFu},
                                {30.0f, 10.0f, 0.5f, 0xFFFFFFFFu},
                                {10.0f, 30.0f, 0.5f, 0xFFFFFFFFu},
                                {30.0f, 30.0f, 0.5f, 0xFFFFFFFFu}};
    ASSERT_EQ(D3D_OK, device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(WorldVertex)));
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(RegionIs(picture, RECT{10, 10, 30, 30}, 0xFFFFFFFFu, 0));
    EXPECT_TRUE(PixelIs(picture, 9, 20, kBackground, 0));
    EXPECT_TRUE(PixelIs(picture, 30, 20, kBackground, 0));
    EXPECT_TRUE(PixelIs(picture, 20, 9, kBackground, 0));
    EXPECT_TRUE(PixelIs(picture, 20, 30, kBackground, 0));
}

TEST_F(GlDrawTest, PixelCentresHoldInsideAnOffsetViewport) {
    Begin();
    // Set after Begin, so the clear still covered the full target. Were positions taken relative
    // to the viewport, the pixel drawn at 40,50 would turn up at 48,74.
    ASSERT_EQ(D3D_OK, device().SetViewport(D3DVIEWPORT9{8, 24, 100, 90, 0.0f, 1.0f}));
    // Pre-transformed vertices are in render-target pixels, whatever the viewport.
    DrawQuad(Quad(40.0f, 50.0f, 41.0f, 51.0f, 0xFFFFFFFFu));
    const testsupport::Picture picture = Finish();
    // The quad is one pixel in size, so a shift by a single pixel either way empties this spot and
    // fills one next to it; the four neighbours are checked for that.
    EXPECT_TRUE(PixelIs(picture, 40, 50, 0xFFFFFFFFu, 0));
    EXPECT_TRUE(PixelIs(picture, 41, 50, kBackground, 0));
    EXPECT_TRUE(PixelIs(picture, 40, 51, kBackground, 0));
    EXPECT_TRUE(PixelIs(picture, 39, 50, kBackground, 0));
    EXPECT_TRUE(PixelIs(picture, 40, 49, kBackground, 0));
}

TEST_F(GlDrawTest, TexturedQuadBlendsByTextureAlpha) {
    // Left texel half-transparent red, right texel opaque green.
    auto texture = Texture(2, 1, {0x80FF0000u, 0xFF00FF00u});
    Begin();
    ASSERT_EQ(D3D_OK, device().SetTexture(0, texture));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_ALPHABLENDENABLE, kTrue));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
    // The diffuse alpha is 0xFF, so the modulated alpha is the texel's own: 0x80 on the left, 0xFF
    // on the right.
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
    DrawQuad(Quad(0.0f, 0.0f, 64.0f, 32.0f, 0xFFFFFFFFu));
    const testsupport::Picture picture = Finish();
    // 128/255 of red over the blue-ish background (0x80 blue).
    EXPECT_TRUE(RegionIs(picture, RECT{2, 2, 30, 30}, 0xFF80003Fu, 2));
    EXPECT_TRUE(RegionIs(picture, RECT{34, 2, 62, 30}, 0xFF00FF00u, 0));
    EXPECT_TRUE(PixelIs(picture, 10, 40, kBackground, 0));
}

TEST_F(GlDrawTest, DiffuseColourModulatesTheTextureAndNullTextureIsWhite) {
    auto texture = Texture(1, 1, {0xFF808080u});
    Begin();
    ASSERT_EQ(D3D_OK, device().SetTexture(0, texture));
    DrawQuad(Quad(0.0f, 0.0f, 32.0f, 32.0f, 0xFFFF8000u));
    ASSERT_EQ(D3D_OK, device().SetTexture(0, nullptr));
    DrawQuad(Quad(64.0f, 0.0f, 96.0f, 32.0f, 0xFF00FF80u));
    const testsupport::Picture picture = Finish();
    // Red is 0xFF x 0x80 / 0xFF = 0x80, and green 0x80 x 0x80 / 0xFF = 64.25, so 0x40. The second
    // quad must show its diffuse colour exactly: with the texture removed, the stage multiplies by
    // white and not by the last texture bound or by black.
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 32, 32}, 0xFF804000u, 1));
    EXPECT_TRUE(RegionIs(picture, RECT{64, 0, 96, 32}, 0xFF00FF80u, 0));
}

// One comparison of the form texelAlpha func reference, both on the 0 to 255 scale. The flag says
// whether the texel survives it.
struct AlphaTestCase {
    const char* name;
    D3DCMPFUNC func;
    std::uint32_t reference;
    std::uint32_t texelAlpha;
    bool drawn;
};

class GlAlphaTest : public GlDrawTest, public ::testing::WithParamInterface<AlphaTestCase> {};

TEST_P(GlAlphaTest, DiscardsTexelsThatFailTheComparison) {
    const AlphaTestCase c = GetParam();
    // The case's alpha goes into the top byte over a fixed yellow. As the quad's diffuse is opaque
    // white, the alpha that reaches the test is the texel's.
    auto texture = Texture(1, 1, {(c.texelAlpha << 24) | 0x00FFFF00u});
    Begin();
    ASSERT_EQ(D3D_OK, device().SetTexture(0, texture));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_ALPHATESTENABLE, kTrue));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_ALPHAFUNC, c.func));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_ALPHAREF, c.reference));
    DrawQuad(Quad(0.0f, 0.0f, 16.0f, 16.0f, 0xFFFFFFFFu));
    const testsupport::Picture picture = Finish();
    // Blending is left off, so a texel that passes shows full yellow even with an alpha of 5; one
    // that fails leaves the background.
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 16, 16}, c.drawn ? 0xFFFFFF00u : kBackground, 0));
}

// The cases sit at or one step from the reference, where a strict comparison differs from an
// inclusive one: 4 against 4 fails GREATER, and 0x80 against 0x80 passes GREATEREQUAL. The two
// 0x42 cases need texel and reference to remain equal after both are converted for the shader.
INSTANTIATE_TEST_SUITE_P(
    Comparisons, GlAlphaTest,
    ::testing::Values(AlphaTestCase{"GreaterAbove", D3DCMP_GREATER, 4, 5, true},
                      AlphaTestCase{"GreaterEqual", D3DCMP_GREATER, 4, 4, false},
                      AlphaTestCase{"GreaterBelow", D3DCMP_GREATER, 0x80, 0x7F, false},
                      AlphaTestCase{"GreaterEqualEqual", D3DCMP_GREATEREQUAL, 0x80, 0x80, true},
                      AlphaTestCase{"LessBelow", D3DCMP_LESS, 0x80, 0x7F, true},
                      AlphaTestCase{"EqualEqual", D3DCMP_EQUAL, 0x42, 0x42, true},
                      AlphaTestCase{"NotEqualEqual", D3DCMP_NOTEQUAL, 0x42, 0x42, false},
                      AlphaTestCase{"Never", D3DCMP_NEVER, 0, 0xFF, false}),
    [](const ::testing::TestParamInfo<AlphaTestCase>& info) { return std::string(info.param.name); });

// Two overlapping triangles seen through a perspective projection: the
// nearer one wins whichever is drawn first.
class GlDepthTest : public GlDrawTest, public ::testing::WithParamInterface<bool> {};

// The depth states aren't touched, so the test also depends on depth testing being on by default.
// Without it the triangle drawn last would win and the NearFirst case would show green.
TEST_P(GlDepthTest, NearerTriangleHidesTheFartherOne) {
    const bool nearFirst = GetParam();
    Begin(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    D3DXMATRIX projection;
    // A 90-degree field of view with an aspect of 1 gives a scale of 1, so the screen position is
    // simply x / z and y / z. The near corners at 2 / 5 land at 0.4 of the half-width, the far
    // ones at 9 / 10 at 0.9.
    ASSERT_NE(nullptr, D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 1.0f, 100.0f));
    ASSERT_EQ(D3D_OK, device().SetTransform(D3DTS_PROJECTION, projection));
    // Culling is off, so that only depth decides which triangle shows.
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE));
    // A red triangle at depth 5 and a larger green one behind it at depth 10;
    // the green one reaches the same screen spot as the red one does.
    const WorldVertex nearTriangle[] = {
        {-2.0f, 2.0f, 5.0f, 0xFFFF0000u}, {2.0f, 2.0f, 5.0f, 0xFFFF0000u}, {0.0f, -2.0f, 5.0f, 0xFFFF0000u}};
    const WorldVertex farTriangle[] = {{-9.0f, 9.0f, 10.0f, 0xFF00FF00u},
                                       {9.0f, 9.0f, 10.0f, 0xFF00FF00u},
                                       {0.0f, -9.0f, 10.0f, 0xFF00FF00u}};
    const WorldVertex* order[] = {nearFirst ? nearTriangle : farTriangle,
                                  nearFirst ? farTriangle : nearTriangle};
    for (const WorldVertex* triangle : order) {
        ASSERT_EQ(D3D_OK, device().DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(WorldVertex)));
    }
    const testsupport::Picture picture = Finish();
    // The near triangle spans x from -0.4 to 0.4 of the half-width at its top: pixels 38..89.
    EXPECT_TRUE(PixelIs(picture, 64, 64, 0xFFFF0000u, 0));
    EXPECT_TRUE(PixelIs(picture, 64, 40, 0xFFFF0000u, 0));
    EXPECT_TRUE(PixelIs(picture, 20, 20, 0xFF00FF00u, 0));
    EXPECT_TRUE(PixelIs(picture, 64, 110, 0xFF00FF00u, 0));
    EXPECT_TRUE(PixelIs(picture, 2, 120, kBackground, 0));
}

INSTANTIATE_TEST_SUITE_P(Orders, GlDepthTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "NearFirst" : "FarFirst");
                         });

TEST_F(GlDrawTest, DepthTestOffDrawsInOrder) {
    Begin();
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE));
    // The pair overlaps in columns 16 to 31. With the test off, the later quad covers the earlier
    // one there although its depth of 0.8 is greater.
    DrawQuad(Quad(0.0f, 0.0f, 32.0f, 32.0f, 0xFFFF0000u, 0.2f));
    DrawQuad(Quad(16.0f, 0.0f, 48.0f, 32.0f, 0xFF00FF00u, 0.8f));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE));
    // The same pair again, 64 pixels to the right so that it meets nothing drawn before. Now the
    // overlap, columns 80 to 95, must keep the nearer red, and green shows only from 96 on.
    DrawQuad(Quad(64.0f, 0.0f, 96.0f, 32.0f, 0xFFFF0000u, 0.2f));
    DrawQuad(Quad(80.0f, 0.0f, 112.0f, 32.0f, 0xFF00FF00u, 0.8f));
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(PixelIs(picture, 24, 16, 0xFF00FF00u, 0));
    // Pre-transformed depth is used as given: 0.2 stays in front of 0.8.
    EXPECT_TRUE(PixelIs(picture, 88, 16, 0xFFFF0000u, 0));
    EXPECT_TRUE(PixelIs(picture, 104, 16, 0xFF00FF00u, 0));
}

// One light direction with its expected colour. The direction is the way the light travels, not
// the way towards the light; `normals` picks the vertex format with or without them.
struct LightCase {
    const char* name;
    D3DVECTOR direction;
    std::uint32_t ambient;  // D3DRS_AMBIENT
    bool normals;
    std::uint32_t expected;
};

class GlLightingTest : public GlDrawTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(GlLightingTest, DirectionalLightAndAmbientColourTheMaterial) {
    const LightCase c = GetParam();
    D3DXMATRIX projection;
    ASSERT_NE(nullptr, D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 1.0f, 100.0f));
    const std::uint32_t fvf = c.normals ? D3DFVF_XYZ | D3DFVF_NORMAL : D3DFVF_XYZ;
    Begin(fvf);
    ASSERT_EQ(D3D_OK, device().SetTransform(D3DTS_PROJECTION, projection));
    // Has to come after Begin, which turns lighting off.
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_LIGHTING, kTrue));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_AMBIENT, c.ambient));
    D3DMATERIAL9 material;
    // Diffuse is pure red and ambient pure blue, so the two terms land in separate channels and an
    // error in one can't hide in the other. The vertices carry no colour, so the material is what
    // gets lit.
    material.Diffuse = D3DCOLORVALUE{1.0f, 0.0f, 0.0f, 1.0f};
    material.Ambient = D3DCOLORVALUE{0.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_EQ(D3D_OK, device().SetMaterial(material));
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = c.direction;
    ASSERT_EQ(D3D_OK, device().SetLight(0, light));
    ASSERT_EQ(D3D_OK, device().LightEnable(0, true));
    // A square facing the viewer (normal towards -z) at depth 5.
    const LitVertex square[] = {{-5.0f, 5.0f, 5.0f, 0.0f, 0.0f, -1.0f},
                                {5.0f, 5.0f, 5.0f, 0.0f, 0.0f, -1.0f},
                                {-5.0f, -5.0f, 5.0f, 0.0f, 0.0f, -1.0f},
                                {5.0f, -5.0f, 5.0f, 0.0f, 0.0f, -1.0f}};
    if (c.normals) {
        ASSERT_EQ(D3D_OK, device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(LitVertex)));
    } else {
        float positions[4][3];
        for (int i = 0; i < 4; ++i) {
            // Keeps the first 12 bytes of each 24-byte vertex and packs them tightly, because the
            // format without normals expects a stride of 12.
            std::memcpy(positions[i], &square[i], sizeof(positions[i]));
        }
        ASSERT_EQ(D3D_OK, device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, positions, sizeof(positions[0])));
    }
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(RegionIs(picture, RECT{16, 16, 112, 112}, c.expected, 2));
}

// The diffuse term is the dot product of the normal and the reversed direction, cut off at zero.
// For the slanted light that is (0, 0, -1) . (0, -0.866, -0.5) = 0.5, or 0x80 of red; from behind
// it is -1 and adds nothing. Ambient blue is 1.0 x 0x40.
INSTANTIATE_TEST_SUITE_P(
    Lights, GlLightingTest,
    ::testing::Values(
        // Straight into the square: full red.
        LightCase{"Straight", {0.0f, 0.0f, 1.0f}, 0, true, 0xFFFF0000u},
        // At 60 degrees from the normal: half red.
        LightCase{"SixtyDegrees", {0.0f, std::sqrt(3.0f) / 2.0f, 0.5f}, 0, true, 0xFF800000u},
        // From behind: unlit, only the ambient term (blue material ambient x 0x40 ambient light).
        LightCase{"FromBehind", {0.0f, 0.0f, -1.0f}, 0x00404040u, true, 0xFF000040u},
        // Without normals nothing but the ambient term is lit.
        LightCase{"NoNormals", {0.0f, 0.0f, 1.0f}, 0x00404040u, false, 0xFF000040u}),
    [](const ::testing::TestParamInfo<LightCase>& info) { return std::string(info.param.name); });

// The mode names the winding that is thrown away, not the one that is kept, so D3DCULL_CCW goes
// with clockwise triangles being drawn.
struct CullCase {
    const char* name;
    D3DCULL mode;
    bool clockwise;
    bool drawn;
};

class GlCullTest : public GlDrawTest, public ::testing::WithParamInterface<CullCase> {};

TEST_P(GlCullTest, CullsByScreenWinding) {
    const CullCase c = GetParam();
    Begin();
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_CULLMODE, c.mode));
    // Clockwise on the screen (y grows downwards): top-left, top-right, bottom-left.
    ScreenVertex triangle[] = {{10.0f, 10.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                               {90.0f, 10.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                               {10.0f, 90.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f}};
    if (!c.clockwise) {
        // Exchanging two corners reverses the winding and leaves the area as it was, so one sample
        // point serves all the cases.
        std::swap(triangle[1], triangle[2]);
    }
    ASSERT_EQ(D3D_OK, device().DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)));
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(PixelIs(picture, 30, 30, c.drawn ? 0xFFFFFFFFu : kBackground, 0));
}

// Both windings under each of the three modes. A device that had the sense of the winding upside
// down would pass the two NONE cases and fail the other four.
INSTANTIATE_TEST_SUITE_P(Windings, GlCullTest,
                         ::testing::Values(CullCase{"CcwKeepsClockwise", D3DCULL_CCW, true, true},
                                           CullCase{"CcwCullsCounterClockwise", D3DCULL_CCW, false, false},
                                           CullCase{"CwCullsClockwise", D3DCULL_CW, true, false},
                                           CullCase{"CwKeepsCounterClockwise", D3DCULL_CW, false, true},
                                           CullCase{"NoneKeepsClockwise", D3DCULL_NONE, true, true},
                                           CullCase{"NoneKeepsCounterClockwise", D3DCULL_NONE, false, true}),
                         [](const ::testing::TestParamInfo<CullCase>& info) {
                             return std::string(info.param.name);
                         });

// The corners are pure red, green and blue in that order, so the colour of a flat triangle tells
// which vertex supplied it. OpenGL by default takes the last one, which would give blue.
TEST_F(GlDrawTest, FlatShadingTakesTheFirstVertexColour) {
    const ScreenVertex triangle[] = {{10.0f, 10.0f, 0.0f, 1.0f, 0xFFFF0000u, 0.0f, 0.0f},
                                     {110.0f, 10.0f, 0.0f, 1.0f, 0xFF00FF00u, 0.0f, 0.0f},
                                     {10.0f, 110.0f, 0.0f, 1.0f, 0xFF0000FFu, 0.0f, 0.0f}};
    Begin();
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT));
    ASSERT_EQ(D3D_OK, device().DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)));
    const testsupport::Picture flat = Finish("flat");
    EXPECT_TRUE(PixelIs(flat, 40, 40, 0xFFFF0000u, 0));
    // This point lies close to the green corner, where interpolated colours would show mostly
    // green; under flat shading it must be as red as the middle.
    EXPECT_TRUE(PixelIs(flat, 90, 15, 0xFFFF0000u, 0));

    Begin();
    // The flat mode would otherwise still be in force: Begin clears the picture but resets no
    // shade mode.
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD));
    ASSERT_EQ(D3D_OK, device().DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)));
    const testsupport::Picture smooth = Finish("gouraud");
    const std::uint32_t middle = smooth.At(40, 40);
    // At 40,40 the point is (40 - 10) / 100 = 0.3 of the way along both sides, so green and blue
    // are each about 0.3 x 255 = 76, or 0x4C. The limit of 0x30 leaves room for rounding but rules
    // out a flat red.
    EXPECT_GT((middle >> 8) & 0xFFu, 0x30u);
    EXPECT_GT(middle & 0xFFu, 0x30u);
}

// One stage's colour operation on a texel T and a diffuse colour D.
struct StageCase {
    const char* name;
    D3DTEXTUREOP op;
    std::uint32_t arg1;
    std::uint32_t arg2;
    std::uint32_t expected;
};

// The two alphas differ, so blending by the wrong one gives a different colour. The channels are
// chosen so that adding and subtracting also reach their limits.
constexpr std::uint32_t kTexel = 0x80408060u;    // alpha 0x80
constexpr std::uint32_t kDiffuse = 0x40A02010u;  // alpha 0x40

class GlStageTest : public GlDrawTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(GlStageTest, ColourOperationCombinesItsArguments) {
    const StageCase c = GetParam();
    auto texture = Texture(1, 1, {kTexel});
    Begin();
    ASSERT_EQ(D3D_OK, device().SetTexture(0, texture));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF102030u));
    // Only the colour side of stage 0 is set. Both arguments are set in each case, including the
    // one a select operation ignores.
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(0, D3DTSS_COLOROP, c.op));
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1));
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2));
    DrawQuad(Quad(0.0f, 0.0f, 16.0f, 16.0f, kDiffuse));
    const testsupport::Picture picture = Finish();
    // The back buffer has no alpha; only colour is compared.
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 16, 16}, 0xFF000000u | c.expected, 2)) << c.name;
}

// Worked on red, T = 0x40 and D = 0xA0: modulate gives 64 x 160 / 255 = 40 (0x28), and the 2x and
// 4x forms 0x50 and 0xA0. Add signed is 64 + 160 - 128 = 0x60, while its blue, 96 + 16 - 128, is
// cut to 0. Subtract is 64 - 160, cut to 0. Complement is 0xFF - 0x40 = 0xBF.
INSTANTIATE_TEST_SUITE_P(
    Operations, GlStageTest,
    ::testing::Values(
        StageCase{"SelectArg1", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x408060u},
        StageCase{"SelectArg2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xA02010u},
        StageCase{"Modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x281006u},
        StageCase{"Modulate2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x50200Cu},
        StageCase{"Modulate4x", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xA04018u},
        StageCase{"Add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xE0A070u},
        StageCase{"AddSigned", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x602000u},
        StageCase{"Subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x006050u},
        // T x alpha(T) + D x (1 - alpha(T)) with alpha 0x80.
        StageCase{"BlendTextureAlpha", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x705038u},
        // T x alpha(D) + D x (1 - alpha(D)) with alpha 0x40.
        StageCase{"BlendDiffuseAlpha", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x883824u},
        StageCase{"TextureFactor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0x102030u},
        StageCase{"Complement", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE,
                  0xBF7F9Fu},
        StageCase{"AlphaReplicate", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE,
                  0x808080u}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

TEST_F(GlDrawTest, SecondStageWorksOnTheFirstStageResult) {
    auto texture = Texture(1, 1, {0xFF808080u});
    Begin();
    // Only stage 0 gets a texture. Stage 1 needs none, because its arguments are the running
    // result and the texture factor.
    ASSERT_EQ(D3D_OK, device().SetTexture(0, texture));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF8040FFu));
    // Stage 0: texture x diffuse (red); stage 1: that x the texture factor.
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE));
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT));
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR));
    DrawQuad(Quad(0.0f, 0.0f, 16.0f, 16.0f, 0xFFFFFFFFu));
    // Stage 0 disabled: the diffuse colour passes untouched, whatever stage 1 says.
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE));
    DrawQuad(Quad(32.0f, 0.0f, 48.0f, 16.0f, 0xFF123456u));
    const testsupport::Picture picture = Finish();
    // Stage 0 passes on 0x80 in each channel, and the factor 0x8040FF scales that to 0x80 x 0x80 /
    // 0xFF = 0x40, then 0x20, then 0x80. The second quad skips the multiplication and must match
    // its diffuse colour exactly.
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 16, 16}, 0xFF402080u, 2));
    EXPECT_TRUE(RegionIs(picture, RECT{32, 0, 48, 16}, 0xFF123456u, 0));
}

TEST_F(GlDrawTest, WireframeDrawsOnlyTheEdges) {
    Begin();
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME));
    DrawQuad(Quad(10.0f, 10.0f, 60.0f, 60.0f, 0xFFFFFFFFu));
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(PixelIs(picture, 30, 10, 0xFFFFFFFFu, 0));
    EXPECT_TRUE(PixelIs(picture, 10, 30, 0xFFFFFFFFu, 0));
    // Each triangle of the strip is outlined, so the shared diagonal from 60,10 to 10,60 is drawn
    // as well. The points on it have x + y = 70; this one sums to 60 and is inside the outline but
    // clear of the diagonal.
    EXPECT_TRUE(PixelIs(picture, 20, 40, kBackground, 0));
}

// World-space vertices with two coordinate sets, drawn with a projection
// that maps world units to pixels.
struct TwoSetVertex {
    float x, y, z;
    float u0, v0;
    float u1, v1;
};

TEST_F(GlDrawTest, StageReadsTheCoordinateSetItNamesThroughItsTransform) {
    auto texture = Texture(2, 1, {0xFFFF0000u, 0xFF00FF00u});
    Begin(D3DFVF_XYZ | D3DFVF_TEX2);
    D3DMATRIX projection;
    projection.m[0][0] = 1.0f / 64.0f;
    projection.m[1][1] = -1.0f / 64.0f;
    projection.m[2][2] = 1.0f;
    projection.m[3][0] = -1.0f;
    projection.m[3][1] = 1.0f;
    projection.m[3][3] = 1.0f;
    ASSERT_EQ(D3D_OK, device().SetTransform(D3DTS_PROJECTION, projection));
    ASSERT_EQ(D3D_OK, device().SetTexture(0, texture));
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1));
    // Set 0 always names the red texel; set 1 runs across the texture.
    const auto strip = [](float top) {
        // A u of 0.1 lies in the left texel, which spans 0 to 0.5. Set 1 goes from 0 to 1 over 64
        // pixels, so its texel changes at column 32. The two sets thus give visibly different
        // strips from the same vertices.
        return std::array<TwoSetVertex, 4>{TwoSetVertex{0.0f, top, 0.5f, 0.1f, 0.5f, 0.0f, 0.5f},
                                           TwoSetVertex{64.0f, top, 0.5f, 0.1f, 0.5f, 1.0f, 0.5f},
                                           TwoSetVertex{0.0f, top + 16.0f, 0.5f, 0.1f, 0.5f, 0.0f, 0.5f},
                                           TwoSetVertex{64.0f, top + 16.0f, 0.5f, 0.1f, 0.5f, 1.0f, 0.5f}};
    };
    const auto first = strip(0.0f);
    ASSERT_EQ(D3D_OK, device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, first.data(), sizeof(TwoSetVertex)));
    // The first strip was drawn with stage 0 reading set 0, its default. From here on it reads set
    // 1 for the remaining two strips.
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1));
    const auto second = strip(32.0f);
    ASSERT_EQ(D3D_OK, device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, second.data(), sizeof(TwoSetVertex)));
    // Two-component coordinates are widened to (u, v, 1, 0): row 3 translates them.
    D3DMATRIX shift;
    shift.m[0][0] = shift.m[1][1] = shift.m[2][2] = shift.m[3][3] = 1.0f;
    // Adds 0.5 to u through the third component, which is 1. So u = 0.25 becomes 0.75, in the
    // green texel, and u = 0.75 becomes 1.25, which wraps to 0.25, in the red one.
    shift.m[2][0] = 0.5f;
    // The matrix belongs to the stage and not to the coordinate set: TEXTURE0 applies to stage 0
    // even though that stage now reads set 1. It has no effect until the transform flags on the
    // next line turn it on.
    ASSERT_EQ(D3D_OK, device().SetTransform(D3DTS_TEXTURE0, shift));
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2));
    const auto third = strip(64.0f);
    ASSERT_EQ(D3D_OK, device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, third.data(), sizeof(TwoSetVertex)));
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 64, 16}, 0xFFFF0000u, 0));
    // Stops at column 30 and resumes at 34, to keep clear of the texel boundary at 32.
    EXPECT_TRUE(RegionIs(picture, RECT{0, 32, 30, 48}, 0xFFFF0000u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{34, 32, 64, 48}, 0xFF00FF00u, 0));
    // Shifted by half the texture (and wrapped): green first, then red.
    EXPECT_TRUE(RegionIs(picture, RECT{0, 64, 30, 80}, 0xFF00FF00u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{34, 64, 64, 80}, 0xFFFF0000u, 0));
}

TEST_F(GlDrawTest, TableFogBlendsByEyeDepth) {
    D3DXMATRIX projection;
    ASSERT_NE(nullptr, D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 1.0f, 100.0f));
    Begin(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(D3D_OK, device().SetTransform(D3DTS_PROJECTION, projection));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_FOGENABLE, kTrue));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_FOGCOLOR, 0xFFFFFFFFu));
    // Render states are 32-bit integers, so a float value is passed as its bit pattern; a plain
    // conversion would hand over a different number.
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_FOGSTART, FloatBits(0.0f)));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_FOGEND, FloatBits(100.0f)));
    // A black square 25 units away: three quarters of its own colour, a quarter fog.
    const WorldVertex square[] = {{-50.0f, 50.0f, 25.0f, 0xFF000000u},
                                  {50.0f, 50.0f, 25.0f, 0xFF000000u},
                                  {-50.0f, -50.0f, 25.0f, 0xFF000000u},
                                  {50.0f, -50.0f, 25.0f, 0xFF000000u}};
    ASSERT_EQ(D3D_OK, device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, square, sizeof(WorldVertex)));
    const testsupport::Picture picture = Finish();
    // The fog factor is (100 - 25) / 100 = 0.75, so a quarter of white over black gives 64, or
    // 0x40. Had the depth-buffer value been used, about 0.97 at this distance, the square would
    // stay almost black. Its corners project to twice the half-width, so it covers the whole
    // target.
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 128, 128}, 0xFF404040u, 2));
}

TEST_F(GlDrawTest, IndexedDrawFromBuffersAndIndexOutsideTheRangeIsRefused) {
    const std::shared_ptr<Direct3DVertexBuffer9> vertices =
        QuadBuffer(Quad(8.0f, 8.0f, 40.0f, 40.0f, 0xFF00FFFFu));
    void* data = nullptr;
    std::shared_ptr<Direct3DIndexBuffer9> indices;
    // Twelve 16-bit indices, which is why the list below is filled up with zeros.
    ASSERT_EQ(D3D_OK, device().CreateIndexBuffer(12 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                                 indices));
    ASSERT_EQ(D3D_OK, indices->Lock(0, 0, &data, 0));
    // Two good triangles, then one naming vertex 7 of a 4-vertex buffer.
    const std::uint16_t list[] = {0, 1, 2, 1, 3, 2, 0, 1, 7, 0, 0, 0};
    std::memcpy(data, list, sizeof(list));
    ASSERT_EQ(D3D_OK, indices->Unlock());

    Begin();
    ASSERT_EQ(D3D_OK, device().SetStreamSource(0, vertices, 0, sizeof(ScreenVertex)));
    ASSERT_EQ(D3D_OK, device().SetIndices(indices));
    ASSERT_EQ(D3D_OK, device().DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2));
    // Starts at index 6 and so reads only the triangle 0, 1, 7, while the call declares vertices 0
    // to 3. The bad triangle did no harm to the draw before, since the check covers just the
    // indices a draw uses.
    EXPECT_EQ(D3DERR_INVALIDCALL, device().DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 6, 1));
    EXPECT_TRUE(harness_.Logged(kGfxInvalidArgument));
    // A base vertex index that moves the indices past the end of the buffer is refused too.
    EXPECT_EQ(D3DERR_INVALIDCALL, device().DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2));
    // A draw that passed is checked again once the indices were written over.
    ASSERT_EQ(D3D_OK, indices->Lock(4, 2, &data, 0));
    const std::uint16_t stray = 9;
    std::memcpy(data, &stray, sizeof stray);
    ASSERT_EQ(D3D_OK, indices->Unlock());
    EXPECT_EQ(D3DERR_INVALIDCALL, device().DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2));
    const testsupport::Picture picture = Finish();
    // The quad comes from the one accepted draw; the refused ones must leave no trace and must not
    // spoil the scene.
    EXPECT_TRUE(RegionIs(picture, RECT{8, 8, 40, 40}, 0xFF00FFFFu, 0));
    EXPECT_TRUE(PixelIs(picture, 60, 60, kBackground, 0));
}

TEST_F(GlDrawTest, EveryIndexOfEitherWidthIsCheckedAgainstBothEndsOfTheDeclaredRange) {
    const std::shared_ptr<Direct3DVertexBuffer9> vertices =
        QuadBuffer(Quad(8.0f, 8.0f, 40.0f, 40.0f, 0xFF00FFFFu));
    void* data = nullptr;
    // A quad, a triangle naming vertex 7 of four, and one naming vertices 1 to 3.
    const std::uint32_t list[] = {0, 1, 2, 1, 3, 2, 0, 1, 7, 1, 2, 3};
    // One draw from the shared index list: the declared vertex range is minVertex to minVertex +
    // numVertices - 1, and triangles x 3 indices are read from startIndex.
    struct Case {
        std::uint32_t minVertex;
        std::uint32_t numVertices;
        std::uint32_t startIndex;
        std::uint32_t triangles;
        HRESULT result;
    };
    const Case cases[] = {
        {0, 4, 0, 2, D3D_OK},
        {0, 4, 6, 1, D3DERR_INVALIDCALL},  // above the range
        {1, 3, 0, 2, D3DERR_INVALIDCALL},  // vertex 0 below it
        {1, 3, 9, 1, D3D_OK},
        {1, 2, 9, 1, D3DERR_INVALIDCALL},  // vertex 3 past a range that ends at 2
    };
    Begin();
    ASSERT_EQ(D3D_OK, device().SetStreamSource(0, vertices, 0, sizeof(ScreenVertex)));
    // Runs the whole table for both index widths, so a check that reads the entries at the wrong
    // width shows up as wrong results for one of them.
    for (const D3DFORMAT format : {D3DFMT_INDEX16, D3DFMT_INDEX32}) {
        const std::uint32_t width = format == D3DFMT_INDEX32 ? 4 : 2;
        std::shared_ptr<Direct3DIndexBuffer9> indices;
        ASSERT_EQ(D3D_OK, device().CreateIndexBuffer(12 * width, D3DUSAGE_WRITEONLY, format, D3DPOOL_MANAGED,
                                                     indices));
        ASSERT_EQ(D3D_OK, indices->Lock(0, 0, &data, 0));
        for (std::size_t i = 0; i < std::size(list); ++i) {
            // The 32-bit list is narrowed into a real 16-bit value first, so the copy takes its
            // two bytes from an object of that size and doesn't depend on byte order.
            const auto narrow = static_cast<std::uint16_t>(list[i]);
            std::memcpy(static_cast<std::uint8_t*>(data) + i * width,
                        width == 4 ? static_cast<const void*>(&list[i]) : &narrow, width);
        }
        ASSERT_EQ(D3D_OK, indices->Unlock());
        ASSERT_EQ(D3D_OK, device().SetIndices(indices));
        for (const Case& c : cases) {
            // EXPECT lets the table run to its end, and the message names the width and range, as
            // all the cases share this one line.
            EXPECT_EQ(c.result, device().DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, c.minVertex,
                                                              c.numVertices, c.startIndex, c.triangles))
                << width << "-byte indices from " << c.startIndex << ", vertices " << c.minVertex << " + "
                << c.numVertices;
        }
    }
    const testsupport::Picture picture = Finish();
    // All the accepted triangles use corners of the same quad, so the picture is the plain
    // rectangle for both widths.
    EXPECT_TRUE(RegionIs(picture, RECT{8, 8, 40, 40}, 0xFF00FFFFu, 0));
}

TEST_F(GlDrawTest, DynamicBufferShowsWhatEachUnlockWrote) {
    std::shared_ptr<Direct3DVertexBuffer9> vertices;
    // Room for two quads. Direct3D 9 doesn't allow a dynamic buffer in the managed pool, hence the
    // default pool.
    ASSERT_EQ(D3D_OK,
              device().CreateVertexBuffer(8 * sizeof(ScreenVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                          kScreenFvf, D3DPOOL_DEFAULT, vertices));
    const auto write = [&](std::uint32_t first, const std::array<ScreenVertex, 4>& quad,
                           std::uint32_t flags) {
        void* data = nullptr;
        // The lock covers just this quad: vertex 4 begins at byte 4 x 28 = 112.
        ASSERT_EQ(D3D_OK, vertices->Lock(first * sizeof(ScreenVertex), sizeof(quad), &data, flags));
        std::memcpy(data, quad.data(), sizeof(quad));
        ASSERT_EQ(D3D_OK, vertices->Unlock());
    };
    Begin();
    ASSERT_EQ(D3D_OK, device().SetStreamSource(0, vertices, 0, sizeof(ScreenVertex)));
    write(0, Quad(0.0f, 0.0f, 16.0f, 16.0f, 0xFFFF0000u), D3DLOCK_DISCARD);
    ASSERT_EQ(D3D_OK, device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    // Appended behind the first quad without disturbing it.
    write(4, Quad(32.0f, 0.0f, 48.0f, 16.0f, 0xFF00FF00u), D3DLOCK_NOOVERWRITE);
    ASSERT_EQ(D3D_OK, device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2));
    // Fresh contents after a discard.
    write(0, Quad(64.0f, 0.0f, 80.0f, 16.0f, 0xFF0000FFu), D3DLOCK_DISCARD);
    // This quad was written over the bytes the first draw used. The first quad must still appear
    // in the picture, so the discard may not change what an earlier draw reads.
    ASSERT_EQ(D3D_OK, device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 16, 16}, 0xFFFF0000u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{32, 0, 48, 16}, 0xFF00FF00u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{64, 0, 80, 16}, 0xFF0000FFu, 0));
    // Takes the buffer off the stream before the local pointer to it goes away.
    ASSERT_EQ(D3D_OK, device().SetStreamSource(0, nullptr, 0, 0));
}

TEST_F(GlDrawTest, UnlockWrittenSendsOnlyTheWrittenBytes) {
    std::shared_ptr<Direct3DVertexBuffer9> vertices;
    ASSERT_EQ(D3D_OK,
              device().CreateVertexBuffer(16 * sizeof(ScreenVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                          kScreenFvf, D3DPOOL_DEFAULT, vertices));
    // The upload counter belongs to the GL device rather than to the Direct3D interface, so the
    // test has to reach the object behind it.
    GlDevice* gl = GlDevice::From(device());
    ASSERT_NE(gl, nullptr);
    constexpr std::uint32_t kQuadBytes = 4 * sizeof(ScreenVertex);
    // Each lock runs to the buffer's end, as a batcher's does, and writes one quad.
    const auto write = [&](std::uint32_t first, const std::array<ScreenVertex, 4>& quad, std::uint32_t flags,
                           std::uint32_t written) {
        void* data = nullptr;
        // A size of zero locks from the offset to the end of the buffer, so the amount to send can
        // come only from the unlock.
        ASSERT_EQ(D3D_OK, vertices->Lock(first * sizeof(ScreenVertex), 0, &data, flags));
        std::memcpy(data, quad.data(), sizeof(quad));
        ASSERT_EQ(D3D_OK, vertices->UnlockWritten(written));
    };
    Begin();
    ASSERT_EQ(D3D_OK, device().SetStreamSource(0, vertices, 0, sizeof(ScreenVertex)));
    // One write with the upload it should cause: `written` is what the caller reports in bytes,
    // and `sent` is what the counter must rise by.
    struct Step {
        std::uint32_t first;
        float left;
        D3DCOLOR colour;
        std::uint32_t flags;
        std::uint32_t written;
        std::uint64_t sent;
    };
    // The first two steps report one quad, 4 x 28 = 112 bytes, and send just that although their
    // locks reach to the end. The third starts at vertex 8 of 16, so its lock holds 8 x 28 = 224
    // bytes, and the report of 0xFFFF is cut down to that.
    const Step steps[] = {
        {0, 0.0f, 0xFFFF0000u, D3DLOCK_DISCARD, kQuadBytes, kQuadBytes},
        {4, 32.0f, 0xFF00FF00u, D3DLOCK_NOOVERWRITE, kQuadBytes, kQuadBytes},
        // More than the lock holds: the whole lock, twelve vertices, is sent.
        {4 + 4, 64.0f, 0xFF0000FFu, D3DLOCK_NOOVERWRITE, 0xFFFFu, 8 * sizeof(ScreenVertex)},
    };
    for (const Step& step : steps) {
        // The counter keeps growing over the device's life, so only the difference counts. It is
        // read again before the draw, which means the upload must already have happened at the
        // unlock.
        const std::uint64_t before = gl->counters().bufferBytesUploaded;
        write(step.first, Quad(step.left, 0.0f, step.left + 16.0f, 16.0f, step.colour), step.flags,
              step.written);
        EXPECT_EQ(gl->counters().bufferBytesUploaded - before, step.sent) << step.first;
        ASSERT_EQ(D3D_OK, device().DrawPrimitive(D3DPT_TRIANGLESTRIP, step.first, 2));
    }
    // Nested locks send the union of their ranges.
    void* outer = nullptr;
    void* inner = nullptr;
    const std::uint64_t before = gl->counters().bufferBytesUploaded;
    // Both locks cover vertices 12 to 15. The data goes in through the inner pointer, and both
    // unlocks report zero bytes, yet exactly one quad must be sent: neither nothing nor the same
    // range twice.
    ASSERT_EQ(D3D_OK, vertices->Lock(12 * sizeof(ScreenVertex), kQuadBytes, &outer, D3DLOCK_NOOVERWRITE));
    ASSERT_EQ(D3D_OK, vertices->Lock(12 * sizeof(ScreenVertex), kQuadBytes, &inner, D3DLOCK_NOOVERWRITE));
    const auto quad = Quad(96.0f, 0.0f, 112.0f, 16.0f, 0xFFFFFF00u);
    std::memcpy(inner, quad.data(), sizeof(quad));
    ASSERT_EQ(D3D_OK, vertices->UnlockWritten(0));
    ASSERT_EQ(D3D_OK, vertices->UnlockWritten(0));
    EXPECT_EQ(gl->counters().bufferBytesUploaded - before, kQuadBytes);
    ASSERT_EQ(D3D_OK, device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 12, 2));
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 16, 16}, 0xFFFF0000u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{32, 0, 48, 16}, 0xFF00FF00u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{64, 0, 80, 16}, 0xFF0000FFu, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{96, 0, 112, 16}, 0xFFFFFF00u, 0));
    ASSERT_EQ(D3D_OK, device().SetStreamSource(0, nullptr, 0, 0));
}

TEST_F(GlDrawTest, EffectDrawsInARowSwitchToTheirProgramOnceAndBackAtTheNextFixedDraw) {
    GlDevice* gl = GlDevice::From(device());
    ASSERT_NE(gl, nullptr);
    std::string error;
    // A green square in the top left quarter of the top left quarter, whatever the vertices.
    const std::uint32_t program = gl->LinkEffectProgram(
        "#version 330 core\nvoid main() { gl_Position = vec4(-1.0 + 0.5 * float(gl_VertexID % 2), "
        "1.0 - 0.5 * float(gl_VertexID / 2), 0.0, 1.0); }\n",
        "#version 330 core\nout vec4 hm_Colour;\nvoid main() { hm_Colour = vec4(0.0, 1.0, 0.0, 1.0); }\n",
        error);
    ASSERT_NE(program, 0u) << error;
    Begin();
    // Makes the fixed-function program current before the count starts, so that the first effect
    // pass is a real switch.
    DrawQuad(Quad(64.0f, 64.0f, 96.0f, 96.0f, 0xFFFF0000u));
    const std::uint64_t before = gl->counters().programSwitches;
    for (int pass = 0; pass < 3; ++pass) {
        gl->UseEffectProgram(program);
        // The quad only supplies a strip of four vertices to set the shader running; its position
        // and white colour must not show up.
        DrawQuad(Quad(0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu));
        gl->EndEffectProgram();
    }
    // Three passes cost one switch, so ending an effect may not put the old program back at once.
    // That waits for the next fixed-function draw, which brings the count to two.
    EXPECT_EQ(gl->counters().programSwitches - before, 1u);
    // The fixed-function program draws again, with its states.
    DrawQuad(Quad(32.0f, 64.0f, 48.0f, 80.0f, 0xFF0000FFu));
    EXPECT_EQ(gl->counters().programSwitches - before, 2u);
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 32, 32}, 0xFF00FF00u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{64, 64, 96, 96}, 0xFFFF0000u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{32, 64, 48, 80}, 0xFF0000FFu, 0));
}

// A frame capture replays what the observer hands it: for every kind of draw,
// the vertices from `first` must be those the draw reads, and each index
// minus `indexBase` must name, from there, the vertex GL draws for it.
TEST_F(GlDrawTest, TheDrawObserverSeesTheVerticesEachIndexNames) {
    // Vertex i carries i in its colour, so a vertex names itself.
    std::array<ScreenVertex, 12> numbered{};
    // The colour is the label that the observer reads back; the alpha byte is masked off there,
    // leaving the vertex number.
    for (std::uint32_t i = 0; i < numbered.size(); ++i) {
        numbered[i] = ScreenVertex{static_cast<float>(i), 0.0f, 0.0f, 1.0f, 0xFF000000u | i, 0.0f, 0.0f};
    }
    std::shared_ptr<Direct3DVertexBuffer9> vertices;
    ASSERT_EQ(D3D_OK, device().CreateVertexBuffer(sizeof(numbered), D3DUSAGE_WRITEONLY, kScreenFvf,
                                                  D3DPOOL_MANAGED, vertices));
    void* data = nullptr;
    ASSERT_EQ(D3D_OK, vertices->Lock(0, 0, &data, 0));
    std::memcpy(data, numbered.data(), sizeof(numbered));
    ASSERT_EQ(D3D_OK, vertices->Unlock());
    std::shared_ptr<Direct3DIndexBuffer9> indices;
    ASSERT_EQ(D3D_OK, device().CreateIndexBuffer(12 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                                 indices));
    ASSERT_EQ(D3D_OK, indices->Lock(0, 0, &data, 0));
    // The draw starts at the seventh entry, past a leading run of other values, so an observer
    // handed the start of the buffer would report different vertices.
    const std::uint16_t list16[] = {0, 1, 2, 0, 0, 0, 3, 4, 5, 5, 4, 6};
    std::memcpy(data, list16, sizeof(list16));
    ASSERT_EQ(D3D_OK, indices->Unlock());
    const std::uint32_t list32[] = {1, 2, 3, 3, 2, 4};

    GlDevice* gl = GlDevice::From(device());
    ASSERT_NE(gl, nullptr);
    struct Seen {
        std::int32_t first = -1;
        std::vector<std::uint32_t> read;  // the vertex each index (or each place in order) reads
    };
    std::vector<Seen> seen;
    // The callback holds a reference to the local list, so it has to be removed before that list
    // goes out of scope. It turns each draw into plain vertex numbers while the draw's pointers
    // are at hand.
    gl->SetDrawObserver([&seen](const GlDrawSeen& draw) {
        const auto vertexAt = [&draw](std::uint32_t place) {
            std::uint32_t colour = 0;
            // `layout.diffuse` is used as the byte offset of the colour within a vertex, and place
            // 0 is the first vertex handed over, not the first in the buffer.
            std::memcpy(&colour, draw.vertices + std::size_t{place} * draw.stride + draw.layout.diffuse, 4);
            return colour & 0xFFFFFFu;
        };
        Seen one;
        one.first = draw.first;
        // An unindexed draw is treated as reading its vertices in order, so both kinds can be
        // compared with the same sort of list.
        for (std::uint32_t i = 0; i < (draw.indices != nullptr ? draw.indexCount : draw.vertexCount); ++i) {
            std::uint32_t place = i;
            if (draw.indices != nullptr) {
                place = 0;
                // Copies two or four bytes into a value just set to zero, which widens 16-bit
                // indices on a little-endian machine.
                std::memcpy(&place, draw.indices + std::size_t{i} * draw.indexSize, draw.indexSize);
                // The subtraction is unsigned: an index below the base wraps to a huge number,
                // fails the range test and is recorded as 0xFFFFFFFF, which matches no expected
                // vertex.
                place -= draw.indexBase;
            }
            one.read.push_back(place < draw.vertexCount ? vertexAt(place) : 0xFFFFFFFFu);
        }
        seen.push_back(one);
    });
    Begin();
    ASSERT_EQ(D3D_OK, device().SetStreamSource(0, vertices, 0, sizeof(ScreenVertex)));
    ASSERT_EQ(D3D_OK, device().SetIndices(indices));
    // Two strip triangles read four vertices, here 4 to 7.
    ASSERT_EQ(D3D_OK, device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2));
    // Base vertex 2 and indices 3 to 6 from the seventh: vertices 5 to 8.
    ASSERT_EQ(D3D_OK, device().DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 3, 4, 6, 2));
    ASSERT_EQ(D3D_OK,
              device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, numbered.data() + 7, sizeof(ScreenVertex)));
    // Indices 1 to 4 into the user's vertices from the third.
    ASSERT_EQ(D3D_OK, device().DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 1, 4, 2, list32, D3DFMT_INDEX32,
                                                      numbered.data() + 2, sizeof(ScreenVertex)));
    // The user-pointer draws unbound the stream; the observer, once removed, sees nothing.
    gl->SetDrawObserver({});
    ASSERT_EQ(D3D_OK, device().SetStreamSource(0, vertices, 0, sizeof(ScreenVertex)));
    // The list must not grow here: a fifth entry would mean that the removed observer was still
    // being called.
    ASSERT_EQ(D3D_OK, device().DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2));
    Finish();

    // In the second draw, index 3 plus base vertex 2 makes vertex 5, which is also the first one
    // handed over. In the last, `first` is 1, counted from the user's own pointer, and index 1
    // there is the numbered vertex 3.
    const Seen expected[] = {
        {4, {4, 5, 6, 7}},
        {5, {5, 6, 7, 7, 6, 8}},
        {0, {7, 8, 9, 10}},
        {1, {3, 4, 5, 5, 4, 6}},
    };
    // Checked fatally, because the loop below indexes the expected array by the number of draws
    // seen.
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first) << i;
        EXPECT_EQ(seen[i].read, expected[i].read) << i;
    }
}

TEST_F(GlDrawTest, UserPointerDrawsUnbindStreamAndIndices) {
    std::shared_ptr<Direct3DVertexBuffer9> vertices;
    // The two buffers are never filled; they exist only to be bound, so that the draw has
    // something to unbind.
    ASSERT_EQ(D3D_OK, device().CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, kScreenFvf, D3DPOOL_MANAGED,
                                                  vertices));
    std::shared_ptr<Direct3DIndexBuffer9> indices;
    ASSERT_EQ(D3D_OK, device().CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, indices));
    Begin();
    ASSERT_EQ(D3D_OK, device().SetStreamSource(0, vertices, 0, sizeof(ScreenVertex)));
    ASSERT_EQ(D3D_OK, device().SetIndices(indices));
    const auto quad = Quad(0.0f, 0.0f, 8.0f, 8.0f, 0xFFFFFFFFu);
    const std::uint32_t list[] = {0, 1, 2, 1, 3, 2};
    ASSERT_EQ(D3D_OK, device().DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, list, D3DFMT_INDEX32,
                                                      quad.data(), sizeof(ScreenVertex)));
    std::shared_ptr<Direct3DVertexBuffer9> stream;
    std::uint32_t offset = 1;
    std::uint32_t stride = 1;
    // Both queries must succeed and give back null. The square in the picture shows that the draw
    // read the caller's arrays and not the empty buffers.
    ASSERT_EQ(D3D_OK, device().GetStreamSource(0, stream, offset, stride));
    EXPECT_EQ(nullptr, stream);
    std::shared_ptr<Direct3DIndexBuffer9> bound;
    ASSERT_EQ(D3D_OK, device().GetIndices(bound));
    EXPECT_EQ(nullptr, bound);
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 8, 8}, 0xFFFFFFFFu, 0));
}

// The streams behind user-pointer draws start small and grow: a draw larger
// than the stream, and the draws after it that wrap it, all land whole.
TEST_F(GlDrawTest, UserPointerDrawsBeyondTheStreamsSizeLandWhole) {
    // 64 x 64 quads make 16384 vertices of 28 bytes, 458752 in all, and 24576 indices of 4 bytes,
    // sent in a single call.
    constexpr std::uint32_t kSide = 64;
    constexpr std::uint32_t kRed = 0xFFFF0000u;
    constexpr std::uint32_t kGreen = 0xFF00FF00u;
    std::vector<ScreenVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            // A chequerboard of one-pixel quads: if some part of the data were lost, or displaced
            // by a quad, pixels would take the wrong colour or stay background.
            const auto quad = Quad(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 1),
                                   static_cast<float>(y + 1), (x + y) % 2 == 0 ? kRed : kGreen);
            const auto first = static_cast<std::uint32_t>(vertices.size());
            vertices.insert(vertices.end(), quad.begin(), quad.end());
            // The same two triangles as a strip would give. The second is written 1, 3, 2 so that
            // it too is clockwise and isn't culled.
            indices.insert(indices.end(), {first, first + 1, first + 2, first + 1, first + 3, first + 2});
        }
    }
    Begin();
    ASSERT_EQ(D3D_OK, device().DrawIndexedPrimitiveUP(
                          D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(vertices.size()),
                          static_cast<std::uint32_t>(indices.size() / 3), indices.data(), D3DFMT_INDEX32,
                          vertices.data(), sizeof(ScreenVertex)));
    // One pixel each along a row below, each draw appended after the last.
    for (std::uint32_t x = 0; x < 120; ++x) {
        DrawQuad(Quad(static_cast<float>(x), 100.0f, static_cast<float>(x + 1), 101.0f,
                      x % 2 == 0 ? kRed : kGreen));
    }
    const testsupport::Picture picture = Finish();
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            // ASSERT stops at the first wrong pixel, which keeps a broken picture from printing
            // thousands of failures.
            ASSERT_TRUE(PixelIs(picture, x, y, (x + y) % 2 == 0 ? kRed : kGreen, 0)) << x << "," << y;
        }
    }
    for (std::uint32_t x = 0; x < 120; ++x) {
        ASSERT_TRUE(PixelIs(picture, x, 100, x % 2 == 0 ? kRed : kGreen, 0)) << x;
    }
}

TEST_F(GlDrawTest, EachIgnoredStateIsReportedOnceAtTheFirstDrawThatUsesIt) {
    Begin();
    const auto quad = Quad(0.0f, 0.0f, 8.0f, 8.0f, 0xFFFFFFFFu);
    // Collects the context number and text of the not-implemented entries, in the order they were
    // logged. It reads the log anew at each call, so the test can compare before and after a draw.
    const auto notes = [&] {
        std::vector<std::pair<std::uint32_t, std::string>> said;
        for (const GfxLogEntry& entry : harness_.logEntries()) {
            if (entry.code == kGfxNotImplemented) {
                said.emplace_back(entry.context, entry.message);
            }
        }
        return said;
    };
    DrawQuad(quad);
    EXPECT_TRUE(notes().empty());
    // Set but not yet drawn with: nothing said.
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_POINTSCALEENABLE, kTrue));
    EXPECT_TRUE(notes().empty());
    DrawQuad(quad);
    // Other states change around it, it goes off and on again: each draw sees it anew.
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_ALPHABLENDENABLE, round % 2 == 0 ? kTrue : kFalse));
        DrawQuad(quad);
        ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_POINTSCALEENABLE, kFalse));
        DrawQuad(quad);
        ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_POINTSCALEENABLE, kTrue));
        DrawQuad(quad);
    }
    // Two more at once, one of them a stage's operation.
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_PREMODULATE));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS));
    // One draw meets both new states. The vertex blend note is expected before the one on the
    // stage, although the stage was set first, so the order is that of the draw's checks and not
    // of the calls.
    DrawQuad(quad);
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE));
    DrawQuad(quad);
    // The same operation, now on the alpha side. It must add nothing, as PREMODULATE has already
    // been reported for the colour side.
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_PREMODULATE));
    DrawQuad(quad);
    // The scene is closed directly instead of through Finish, as only the log matters here and no
    // picture is compared.
    EXPECT_EQ(D3D_OK, device().EndScene());
    const std::vector<std::pair<std::uint32_t, std::string>> expected = {
        {D3DRS_POINTSCALEENABLE, "draws ignore point scaling"},
        {D3DRS_VERTEXBLEND, "draws ignore vertex blending"},
        {D3DTOP_PREMODULATE, "draws treat PREMODULATE as SELECTARG1"},
    };
    EXPECT_EQ(notes(), expected);
}

// Begin isn't used, since it would open a scene. The format is set and the vertices are valid,
// which leaves the absent scene as the one reason to refuse, and the log must give that reason.
TEST_F(GlDrawTest, DrawsOutsideASceneAreRefused) {
    ASSERT_EQ(D3D_OK, device().SetFVF(kScreenFvf));
    const auto quad = Quad(0.0f, 0.0f, 8.0f, 8.0f, 0xFFFFFFFFu);
    EXPECT_EQ(D3DERR_INVALIDCALL,
              device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(ScreenVertex)));
    EXPECT_TRUE(harness_.Logged(kGfxSceneMisuse));
}

}  // namespace
}  // namespace platform
