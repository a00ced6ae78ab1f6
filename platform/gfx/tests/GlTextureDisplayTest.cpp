// Textures on the GL device: formats (DXT1 with and without the driver's
// S3TC), mip levels, cube maps, partial updates, address modes and the
// creation and lock rules.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/gfx/GlTextures.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace platform {
namespace {

using testsupport::DisplayTestHarness;
using testsupport::PixelIs;
using testsupport::RegionIs;

// Opaque dark blue that no written texel in these tests takes, so a quad that was not drawn fails
// its check. Where zero texels are blended with zero alpha, this is the colour expected to remain.
constexpr std::uint32_t kBackground = 0xFF000080u;

// The field order is the layout that D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 describes: 16
// bytes of position, 4 of colour, 8 of coordinates, 28 in all. Change the FVF set in Begin
// together with it, or the device reads coordinates from the wrong bytes.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

// Like ScreenVertex but without a diffuse colour and with a three-component coordinate, which
// needs D3DFVF_TEXCOORDSIZE3(0) in the FVF. The cube map test sets that FVF itself.
struct CubeVertex {
    float x, y, z, rhw;
    float u, v, w;
};

// Corners come in strip order: top left, top right, bottom left, bottom right. With rhw 1 the
// positions are already pixels, and no transform applies. The white diffuse leaves a texel
// unchanged under the default modulate stage. Passing u1 or v1 above 1 runs the coordinates past
// the texture's edge.
std::array<ScreenVertex, 4> Quad(float x0, float y0, float x1, float y1, float u1 = 1.0f, float v1 = 1.0f) {
    return {ScreenVertex{x0, y0, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
            ScreenVertex{x1, y0, 0.0f, 1.0f, 0xFFFFFFFFu, u1, 0.0f},
            ScreenVertex{x0, y1, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, v1},
            ScreenVertex{x1, y1, 0.0f, 1.0f, 0xFFFFFFFFu, u1, v1}};
}

// Copies packed rows into a locked level.
void Fill(Direct3DTexture9& texture, std::uint32_t level, const std::vector<std::uint8_t>& bytes,
          std::uint32_t rowBytes, const RECT* rect = nullptr) {
    // Rows are copied one at a time because the lock's pitch may be wider than the packed row. The
    // row count follows from the size: 64 bytes at 16 a row give 4 rows, and one DXT1 block of 8
    // bytes gives a single row. The size must be a whole multiple of rowBytes, or the last copy
    // would read past the vector. With a rect, pBits is already its first texel, so no offset is
    // added.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, texture.LockRect(level, locked, rect, 0));
    for (std::size_t row = 0; row * rowBytes < bytes.size(); ++row) {
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + row * static_cast<std::size_t>(locked.Pitch),
                    bytes.data() + row * rowBytes, rowBytes);
    }
    // The unlock ends the write; the tests that look at the storage state check it straight after
    // this call. A failed ASSERT here leaves only the helper, and the calling test runs on.
    ASSERT_EQ(D3D_OK, texture.UnlockRect(level));
}

// Low byte first, as the 16-bit formats lie in memory: 0xF800 becomes 00 F8.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint16_t> words) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t word : words) {
        bytes.push_back(static_cast<std::uint8_t>(word));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return bytes;
}

// Splits each 0xAARRGGBB value from its low byte up, so memory holds blue, green, red, alpha:
// 0xC0804020 becomes 20 40 80 C0. This does not depend on the byte order of the machine running
// the test.
std::vector<std::uint8_t> Texels(std::initializer_list<std::uint32_t> texels) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t texel : texels) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(texel >> shift));
        }
    }
    return bytes;
}

class GlTextureTest : public ::testing::Test {
protected:
    // Has to come before the first use of device(). A test that needs another backend setting
    // changes a copy of the hidden configuration and passes it in, since the setting is read when
    // the harness starts.
    void Start(GlBackendConfig config = DisplayTestHarness::HiddenConfig()) {
        ASSERT_TRUE(harness_.Start({}, config)) << harness_.failure();
    }

    Direct3DDevice9& device() { return harness_.device(); }

    // Opens the scene that Finish closes, with the vertex format DrawQuad relies on. Only the
    // colour target is cleared. The cube map test does these steps by hand because its vertices
    // have a different layout.
    void Begin() {
        ASSERT_EQ(D3D_OK, device().Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0));
        ASSERT_EQ(D3D_OK, device().BeginScene());
        ASSERT_EQ(D3D_OK, device().SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    }

    // Four strip vertices make two triangles. The vertices are passed by pointer with their
    // stride, so no vertex buffer is involved.
    void DrawQuad(const std::array<ScreenVertex, 4>& quad) {
        ASSERT_EQ(D3D_OK,
                  device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(ScreenVertex)));
    }

    // Uses EXPECT because ASSERT returns without a value and would not compile in a function that
    // returns a picture. The scene ends before the capture, so the drawing is complete when it is
    // read. A test that takes several pictures passes a different suffix for each.
    testsupport::Picture Finish(const std::string& suffix = "") {
        EXPECT_EQ(D3D_OK, device().EndScene());
        testsupport::Picture picture = harness_.Capture();
        DisplayTestHarness::SaveTestPng(picture, suffix);
        return picture;
    }

    DisplayTestHarness harness_;
};

// Two texels of a format, as drawn: their colour, and their alpha replicated
// to grey (the back buffer has no alpha of its own).
struct FormatCase {
    const char* name;
    D3DFORMAT format;
    std::uint32_t width;
    std::uint32_t height;
    // Bytes of one row as the lock sees it; for DXT1 that is a row of 4 x 4 blocks, so a
    // 4-texel-wide level has 8.
    std::uint32_t rowBytes;
    std::vector<std::uint8_t> bytes;
    std::uint32_t first;   // 0xAARRGGBB of texel (0, 0)
    std::uint32_t second;  // and of texel (1, 0)
    // Passed on as decodeDxt1OnCpu. The DXT1 cases appear once with it and once without, and both
    // ways have to give the same colours.
    bool cpuDxt1 = false;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one GlTextureTest already has.
class GlTextureFormatTest : public GlTextureTest, public ::testing::WithParamInterface<FormatCase> {};

// Draws the texture twice, once for its colour and, 64 pixels lower, once with its alpha shown as
// grey. Alpha has to be made visible this way because it cannot be read from the back buffer.
TEST_P(GlTextureFormatTest, TexelsReadAsTheirColourAndAlpha) {
    const FormatCase& c = GetParam();
    GlBackendConfig config = DisplayTestHarness::HiddenConfig();
    // Set before Start, as the device is made with this configuration.
    config.decodeDxt1OnCpu = c.cpuDxt1;
    Start(config);
    std::shared_ptr<Direct3DTexture9> texture;
    ASSERT_EQ(D3D_OK, device().CreateTexture(c.width, c.height, 1, 0, c.format, D3DPOOL_MANAGED, texture));
    Fill(*texture, 0, c.bytes, c.rowBytes);
    Begin();
    ASSERT_EQ(D3D_OK, device().SetTexture(0, texture));
    // Takes the texture argument alone, so neither diffuse colour nor a blend can alter what is
    // compared.
    ASSERT_EQ(D3D_OK, device().SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1));
    // Eight pixels a texel, so each texel's middle is easy to hit.
    const auto side = [](std::uint32_t texels) { return static_cast<float>(texels * 8); };
    DrawQuad(Quad(0.0f, 0.0f, side(c.width), side(c.height)));
    // From here the stage reads the texel's alpha in all three channels. The first quad is already
    // drawn and keeps its colours.
    ASSERT_EQ(D3D_OK,
              device().SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE));
    DrawQuad(Quad(0.0f, 64.0f, side(c.width), 64.0f + side(c.height)));
    const testsupport::Picture picture = Finish();
    // Expected values get full alpha to match the picture: 0xC0804020 is compared as 0xFF804020.
    // For the lower quad the alpha byte is spread over the three channels: 0xC0 * 0x010101 gives
    // 0xFFC0C0C0.
    const auto colour = [](std::uint32_t argb) { return 0xFF000000u | argb; };
    const auto alpha = [](std::uint32_t argb) { return 0xFF000000u | (argb >> 24) * 0x010101u; };
    // At 8 pixels a texel, x 4 and 12 are the middles of texels 0 and 1, and y 68 is the same row
    // in the lower quad. The tolerance of 3 allows for rounding when narrow channels are widened
    // or a DXT1 midpoint is computed.
    EXPECT_TRUE(PixelIs(picture, 4, 4, colour(c.first), 3)) << c.name;
    EXPECT_TRUE(PixelIs(picture, 12, 4, colour(c.second), 3)) << c.name;
    EXPECT_TRUE(PixelIs(picture, 4, 68, alpha(c.first), 3)) << c.name;
    EXPECT_TRUE(PixelIs(picture, 12, 68, alpha(c.second), 3)) << c.name;
}

// DXT1 blocks: end colours (R5G6B5, little-endian), then a byte of 2-bit indices per row.
std::vector<std::uint8_t> Dxt1Block(std::uint16_t colour0, std::uint16_t colour1, std::uint8_t firstRow) {
    // The order of the end colours chooses the block's mode: colour 0 greater than colour 1 gives
    // four colours, otherwise three and a transparent one. Callers pick the mode by swapping the
    // arguments.
    std::vector<std::uint8_t> block = Words({colour0, colour1});
    // Texel 0 sits in the lowest two bits of its row byte, so 0b0100 reads as index 0 for texel 0
    // and index 1 for texel 1. The other three rows are all index 0; only row 0 is checked.
    block.insert(block.end(), {firstRow, 0, 0, 0});
    return block;
}

// Each entry pairs raw bytes with the colours they must be read as, worked out by hand and not by
// code that shares the backend's conversion.
std::vector<FormatCase> FormatCases() {
    // Four-colour block: red, blue; texel 0 takes colour 0, texel 1 colour 1.
    const auto opaque = Dxt1Block(0xF800u, 0x001Fu, 0b0100);
    // Three-colour block (colour 0 <= colour 1): texel 0 transparent, texel 1 the midpoint.
    const auto punched = Dxt1Block(0x001Fu, 0xF800u, 0b1011);
    // Narrow channels widen to the full range: in 0x8F40 each 4-bit digit is doubled, giving
    // 0x88FF4400. Formats without alpha read as opaque, so the X byte 0x12 of 0x12345678 turns
    // into 0xFF. In A8L8 the first byte is luminance and the second alpha. In L6V5U5, 0xFC0F has U
    // 15, the largest positive value, V 0 and luminance 63, hence full red, no green and full
    // blue.
    return {
        {"A8R8G8B8", D3DFMT_A8R8G8B8, 2, 1, 8, Texels({0xC0804020u, 0x10FF00FFu}), 0xC0804020u, 0x10FF00FFu},
        {"X8R8G8B8", D3DFMT_X8R8G8B8, 2, 1, 8, Texels({0x00804020u, 0x12345678u}), 0xFF804020u, 0xFF345678u},
        {"R5G6B5", D3DFMT_R5G6B5, 2, 1, 4, Words({0xF800u, 0x07E0u}), 0xFFFF0000u, 0xFF00FF00u},
        {"A1R5G5B5", D3DFMT_A1R5G5B5, 2, 1, 4, Words({0x7C00u, 0x801Fu}), 0x00FF0000u, 0xFF0000FFu},
        {"X1R5G5B5", D3DFMT_X1R5G5B5, 2, 1, 4, Words({0x7C00u, 0x03E0u}), 0xFFFF0000u, 0xFF00FF00u},
        {"A4R4G4B4", D3DFMT_A4R4G4B4, 2, 1, 4, Words({0x8F40u, 0xF00Fu}), 0x88FF4400u, 0xFF0000FFu},
        {"L8", D3DFMT_L8, 2, 1, 2, {0x80, 0xFF}, 0xFF808080u, 0xFFFFFFFFu},
        {"A8L8", D3DFMT_A8L8, 2, 1, 4, {0x40, 0xC0, 0xFF, 0x00}, 0xC0404040u, 0x00FFFFFFu},
        {"A8", D3DFMT_A8, 2, 1, 2, {0x80, 0xFF}, 0x80000000u, 0xFF000000u},
        // Bump values become colours: U in red, V in green, luminance in blue.
        {"L6V5U5", D3DFMT_L6V5U5, 2, 1, 4, Words({0xFC0Fu, 0x01E0u}), 0xFFFF00FFu, 0xFF00FF00u},
        {"Dxt1", D3DFMT_DXT1, 4, 4, 8, opaque, 0xFFFF0000u, 0xFF0000FFu},
        {"Dxt1Punched", D3DFMT_DXT1, 4, 4, 8, punched, 0x00000000u, 0xFF7F007Fu},
        {"Dxt1OnCpu", D3DFMT_DXT1, 4, 4, 8, opaque, 0xFFFF0000u, 0xFF0000FFu, true},
        {"Dxt1PunchedOnCpu", D3DFMT_DXT1, 4, 4, 8, punched, 0x00000000u, 0xFF7F007Fu, true},
    };
}

INSTANTIATE_TEST_SUITE_P(Formats, GlTextureFormatTest, ::testing::ValuesIn(FormatCases()),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique within the suite; new cases have to
                             // keep to that.
                             return std::string(info.param.name);
                         });

// Gives each level its own flat colour, so the colour drawn tells which level was sampled.
TEST_F(GlTextureTest, MipFilterPicksTheLevelForTheDrawnSize) {
    Start();
    std::shared_ptr<Direct3DTexture9> texture;
    // A level count of 0 asks for the full chain, which for 4 x 4 is 4, 2 and 1 texels a side:
    // three levels.
    ASSERT_EQ(D3D_OK, device().CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture));
    ASSERT_EQ(3u, texture->GetLevelCount());
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (std::uint32_t level = 0; level < 3; ++level) {
        // Each level halves the side: 4 >> 1 is 2, so level 1 takes 4 texels in rows of 8 bytes.
        const std::uint32_t side = 4u >> level;
        std::vector<std::uint8_t> texels;
        for (std::uint32_t i = 0; i < side * side; ++i) {
            const auto texel = Texels({colours[level]});
            texels.insert(texels.end(), texel.begin(), texel.end());
        }
        Fill(*texture, level, texels, side * 4);
    }
    Begin();
    ASSERT_EQ(D3D_OK, device().SetTexture(0, texture));
    ASSERT_EQ(D3D_OK, device().SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT));
    // The whole texture is squeezed into 4, 2 and then 1 pixel. That is 1, 2 and 4 top-level
    // texels a pixel, so levels 0, 1 and 2 are the exact matches and point filtering has no tie to
    // break.
    DrawQuad(Quad(0.0f, 0.0f, 4.0f, 4.0f));
    DrawQuad(Quad(16.0f, 0.0f, 18.0f, 2.0f));
    DrawQuad(Quad(32.0f, 0.0f, 33.0f, 1.0f));
    // Without a mip filter only the top level is sampled.
    ASSERT_EQ(D3D_OK, device().SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE));
    // The same one-pixel size that picked level 2 above; only the filter state differs, so red
    // here can come from nothing else.
    DrawQuad(Quad(48.0f, 0.0f, 49.0f, 1.0f));
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 4, 4}, colours[0], 0));
    EXPECT_TRUE(RegionIs(picture, RECT{16, 0, 18, 2}, colours[1], 0));
    EXPECT_TRUE(PixelIs(picture, 32, 0, colours[2], 0));
    EXPECT_TRUE(PixelIs(picture, 48, 0, colours[0], 0));
}

// Fills the six faces with different colours and draws one small quad for each axis direction.
TEST_F(GlTextureTest, CubeMapFaceFollowsTheCoordinateDirection) {
    Start();
    std::shared_ptr<Direct3DCubeTexture9> cube;
    ASSERT_EQ(D3D_OK, device().CreateCubeTexture(4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, cube));
    // Indexed by D3DCUBEMAP_FACES, which runs +X, -X, +Y, -Y, +Z, -Z. The directions table below
    // must keep the same order, since one index is used for both.
    const std::uint32_t colours[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                      0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};
    for (std::uint32_t face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(D3D_OK, cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, locked, nullptr, 0));
        for (std::uint32_t row = 0; row < 4; ++row) {
            // Rows are found by the pitch in bytes, and the pointer is cast only afterwards;
            // stepping a 32-bit pointer by the pitch would go four times too far.
            auto* texels = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                            row * static_cast<std::uint32_t>(locked.Pitch));
            std::fill(texels, texels + 4, colours[face]);
        }
        ASSERT_EQ(D3D_OK, cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0));
    }
    ASSERT_EQ(D3D_OK, device().Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0));
    ASSERT_EQ(D3D_OK, device().BeginScene());
    // Three-component coordinates and no diffuse colour, to match CubeVertex.
    ASSERT_EQ(D3D_OK, device().SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0)));
    ASSERT_EQ(D3D_OK, device().SetTexture(0, cube));
    const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face) {
        const float x = 16.0f * static_cast<float>(face);
        const float* d = directions[face];
        // All four corners carry the same direction, so every pixel of the quad samples the centre
        // of one face. The test therefore says which face is chosen but nothing about how a face
        // is oriented.
        const CubeVertex quad[] = {{x, 0, 0, 1, d[0], d[1], d[2]},
                                   {x + 8, 0, 0, 1, d[0], d[1], d[2]},
                                   {x, 8, 0, 1, d[0], d[1], d[2]},
                                   {x + 8, 8, 0, 1, d[0], d[1], d[2]}};
        ASSERT_EQ(D3D_OK, device().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(CubeVertex)));
    }
    const testsupport::Picture picture = Finish();
    for (std::uint32_t face = 0; face < 6; ++face) {
        // Quads are 8 pixels wide and start every 16, so face * 16 + 4 is the middle of each.
        EXPECT_TRUE(PixelIs(picture, face * 16 + 4, 4, colours[face], 0)) << "face " << face;
    }
}

// Writes one level three times, whole, by rectangle and through its surface, then checks that each
// later write left the other texels alone.
TEST_F(GlTextureTest, LockedRectangleAndSurfaceLevelUpdateOnlyTheirTexels) {
    Start();
    std::shared_ptr<Direct3DTexture9> texture;
    ASSERT_EQ(D3D_OK, device().CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture));
    std::vector<std::uint8_t> red;
    for (int i = 0; i < 16; ++i) {
        const auto texel = Texels({0xFFFF0000u});
        red.insert(red.end(), texel.begin(), texel.end());
    }
    Fill(*texture, 0, red, 16);
    // Right and bottom are exclusive, so this is the 2 x 2 block of texels at the lower right,
    // with 8 packed bytes a row.
    const RECT corner{2, 2, 4, 4};
    Fill(*texture, 0, Texels({0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u}), 8, &corner);
    // Through the level's surface: the top-left texel turns blue.
    std::shared_ptr<Direct3DSurface9> surface;
    ASSERT_EQ(D3D_OK, texture->GetSurfaceLevel(0, surface));
    D3DLOCKED_RECT locked;
    const RECT first{0, 0, 1, 1};
    ASSERT_EQ(D3D_OK, surface->LockRect(locked, &first, 0));
    // Copied as a native integer, unlike Texels, so it relies on a little-endian machine to land
    // as blue, green, red, alpha.
    const std::uint32_t blue = 0xFF0000FFu;
    std::memcpy(locked.pBits, &blue, 4);
    ASSERT_EQ(D3D_OK, surface->UnlockRect());
    Begin();
    ASSERT_EQ(D3D_OK, device().SetTexture(0, texture));
    // Four texels over 32 pixels make 8 pixels a texel: the blue texel covers 0 to 8 and the green
    // corner 16 to 32 on both axes.
    DrawQuad(Quad(0.0f, 0.0f, 32.0f, 32.0f));
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 8, 8}, blue, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{8, 0, 32, 16}, 0xFFFF0000u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{16, 16, 32, 32}, 0xFF00FF00u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{0, 16, 16, 32}, 0xFFFF0000u, 0));
}

struct AddressCase {
    const char* name;
    D3DTEXTUREADDRESS mode;
    std::array<std::uint32_t, 4> quarters;  // what each quarter of u 0..2 shows
};

class GlAddressTest : public GlTextureTest, public ::testing::WithParamInterface<AddressCase> {};

// Draws a red and a green texel with u running from 0 to 2, so the second half of the quad lies
// beyond the texture and shows only what the address mode makes of it.
TEST_P(GlAddressTest, CoordinatesBeyondOneFollowTheAddressMode) {
    const AddressCase c = GetParam();
    Start();
    std::shared_ptr<Direct3DTexture9> texture;
    ASSERT_EQ(D3D_OK, device().CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture));
    Fill(*texture, 0, Texels({0xFFFF0000u, 0xFF00FF00u}), 8);
    Begin();
    ASSERT_EQ(D3D_OK, device().SetTexture(0, texture));
    ASSERT_EQ(D3D_OK, device().SetSamplerState(0, D3DSAMP_ADDRESSU, c.mode));
    // With u 0 to 2 over 64 pixels each texel is 16 wide, and the samples at 8, 24, 40 and 56 hit
    // texel middles. At pixel 40 u is about 1.25: wrap brings it to 0.25, red; clamp holds the
    // edge, green; mirror folds it to 0.75, green.
    DrawQuad(Quad(0.0f, 0.0f, 64.0f, 8.0f, 2.0f, 1.0f));
    const testsupport::Picture picture = Finish();
    for (std::uint32_t quarter = 0; quarter < 4; ++quarter) {
        EXPECT_TRUE(PixelIs(picture, quarter * 16 + 8, 4, c.quarters[quarter], 0)) << "quarter " << quarter;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GlAddressTest,
    ::testing::Values(
        AddressCase{"Wrap", D3DTADDRESS_WRAP, {0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FF00u}},
        AddressCase{"Clamp", D3DTADDRESS_CLAMP, {0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u}},
        AddressCase{"Mirror", D3DTADDRESS_MIRROR, {0xFFFF0000u, 0xFF00FF00u, 0xFF00FF00u, 0xFFFF0000u}}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.name); });

// The refused creations come first and share one pointer, so a single check afterwards shows that
// none of them handed out a texture.
TEST_F(GlTextureTest, CreationAndLockRulesRefuseWhatCannotBeMade) {
    Start();
    std::shared_ptr<Direct3DTexture9> texture;
    EXPECT_EQ(D3DERR_INVALIDCALL,
              device().CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture));
    // A 4 x 4 texture has at most three levels (4, 2, 1), so asking for four is refused.
    EXPECT_EQ(D3DERR_INVALIDCALL,
              device().CreateTexture(4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture));
    EXPECT_EQ(D3DERR_INVALIDCALL, device().CreateTexture(4, 4, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, texture));
    // Direct3D 9 does not allow dynamic usage in the managed pool.
    EXPECT_EQ(D3DERR_INVALIDCALL,
              device().CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture));
    // This request is valid in Direct3D but not offered by this backend. It gets a different code
    // from the invalid calls and leaves a log entry.
    EXPECT_EQ(D3DERR_NOTAVAILABLE, device().CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                          D3DPOOL_DEFAULT, texture));
    EXPECT_TRUE(harness_.Logged(kGfxNotImplemented));
    EXPECT_EQ(nullptr, texture);

    ASSERT_EQ(D3D_OK, device().CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, texture));
    D3DLOCKED_RECT locked;
    // Compressed levels can be locked only on 4 x 4 block edges; a left side of 2 cuts through a
    // block.
    const RECT offBlock{2, 0, 4, 4};
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, locked, &offBlock, 0));
    const RECT block{4, 4, 8, 8};
    ASSERT_EQ(D3D_OK, texture->LockRect(0, locked, &block, 0));
    // The pitch is that of the whole level, two blocks of 8 bytes, although the rectangle is one
    // block wide. Compare the 8-byte pitch of a part lock on a freed level further down: callers
    // must use the pitch they are given.
    EXPECT_EQ(16, locked.Pitch);
    // A level holds one lock at a time. The refused second lock must leave the first in place,
    // which the successful unlock below confirms; the unlock after that has nothing left to
    // release.
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->LockRect(0, locked, nullptr, 0));
    EXPECT_TRUE(harness_.Logged(kGfxLockMisuse));
    ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
    EXPECT_EQ(D3DERR_INVALIDCALL, texture->UnlockRect(0));

    // System-memory textures hold bytes but cannot be sampled.
    ASSERT_EQ(D3D_OK, device().CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, texture));
    EXPECT_EQ(D3DERR_INVALIDCALL, device().SetTexture(0, texture));
}

// After its upload a level's processor copy is freed where the GL texture gives
// the same bytes back; a later lock reads them back, and the copy is kept from
// then on. Formats that lose bits or are converted on upload keep their copy.
struct CopyCase {
    const char* name;
    D3DFORMAT format;
    std::uint32_t rowBytes;  // of a 4-texel row
    // Whether the processor copy is expected to be gone after the upload; it also decides how many
    // read-backs the test expects.
    bool freed;
};

class GlTextureCopyTest : public GlTextureTest, public ::testing::WithParamInterface<CopyCase> {};

// Fills two levels, then locks each twice and compares the bytes, while the storage's counters
// show whether they came from the GL texture or from the kept copy.
TEST_P(GlTextureCopyTest, ALevelLockedAgainReadsBackWhatWasWritten) {
    const CopyCase& c = GetParam();
    Start();
    std::shared_ptr<Direct3DTexture9> texture;
    ASSERT_EQ(D3D_OK, device().CreateTexture(4, 4, 2, 0, c.format, D3DPOOL_MANAGED, texture));
    // The release flag and read-back counts are not part of the Direct3D interface, so the test
    // reaches for the backend's own class.
    auto* gl = dynamic_cast<GlTexture*>(texture.get());
    ASSERT_NE(nullptr, gl);
    // Bytes unlike any default, different in each level.
    std::vector<std::uint8_t> written[2];
    for (std::uint32_t level = 0; level < 2; ++level) {
        const std::uint32_t rows = 4 >> level;
        // Level 1 is half as wide, so its packed row is half as long: 16 bytes become 8.
        const std::uint32_t rowBytes = c.rowBytes >> level;
        for (std::uint32_t i = 0; i < rows * rowBytes; ++i) {
            // The multiplier is odd, so the byte value does not repeat within 256 bytes, more than
            // a level holds here. The level term makes the levels differ: they start with 5 and
            // 106.
            written[level].push_back(static_cast<std::uint8_t>(i * 37 + level * 101 + 5));
        }
        Fill(*texture, level, written[level], rowBytes);
        EXPECT_EQ(c.freed, gl->storage().Image(level, 0)->released) << c.name << " level " << level;
    }
    // The first round reads each freed level back and the second finds the copy kept. The total is
    // therefore 2 after both rounds; 4 after the second would mean the copy was dropped again.
    for (int round = 0; round < 2; ++round) {
        for (std::uint32_t level = 0; level < 2; ++level) {
            D3DLOCKED_RECT locked;
            ASSERT_EQ(D3D_OK, texture->LockRect(level, locked, nullptr, D3DLOCK_READONLY));
            const std::uint32_t rowBytes = c.rowBytes >> level;
            for (std::uint32_t row = 0; row < (4u >> level); ++row) {
                EXPECT_EQ(0, std::memcmp(static_cast<const std::uint8_t*>(locked.pBits) + row * locked.Pitch,
                                         written[level].data() + row * rowBytes, rowBytes))
                    << c.name << " level " << level << " row " << row;
            }
            ASSERT_EQ(D3D_OK, texture->UnlockRect(level));
        }
        // One read-back a freed level, however often it is locked after.
        EXPECT_EQ(c.freed ? 2u : 0u, gl->storage().readBacks()) << c.name;
    }
    // A kept copy is not freed by a later write.
    Fill(*texture, 0, written[0], c.rowBytes);
    // False for both kinds of format: the freed ones because the read-back above made their copy
    // permanent, the others because their copy was never given up.
    EXPECT_FALSE(gl->storage().Image(0, 0)->released) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, GlTextureCopyTest,
    ::testing::Values(CopyCase{"A8R8G8B8", D3DFMT_A8R8G8B8, 16, true},
                      CopyCase{"X8R8G8B8", D3DFMT_X8R8G8B8, 16, true},
                      CopyCase{"A4R4G4B4", D3DFMT_A4R4G4B4, 8, true},
                      CopyCase{"A1R5G5B5", D3DFMT_A1R5G5B5, 8, true}, CopyCase{"A8L8", D3DFMT_A8L8, 8, true},
                      CopyCase{"A8", D3DFMT_A8, 4, true}, CopyCase{"L16", D3DFMT_L16, 8, true},
                      CopyCase{"R5G6B5", D3DFMT_R5G6B5, 8, false}, CopyCase{"A4L4", D3DFMT_A4L4, 4, false}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// A lock of a part of a freed level (a glyph added to a font page) reads back
// and uploads that part alone; the level keeps no copy, and the rest of the
// texture stays as it was. A texture nobody wrote yet needs no read-back.
TEST_F(GlTextureTest, APartLockedAfterTheUploadKeepsTheRestAndNoCopy) {
    Start();
    std::shared_ptr<Direct3DTexture9> texture;
    ASSERT_EQ(D3D_OK, device().CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture));
    auto* gl = dynamic_cast<GlTexture*>(texture.get());
    ASSERT_NE(nullptr, gl);
    // Refers into the storage of the texture held now. It must not be used once `texture` is
    // assigned a new one below, which is why the second half takes its own reference.
    const GlImage& image = *gl->storage().Image(0, 0);
    // A level nobody has written starts out as released, with no bytes held for it.
    EXPECT_TRUE(image.released);
    EXPECT_TRUE(image.bytes.empty());
    // A first glyph into the new page: zeros around it, nothing read.
    const RECT first{0, 0, 2, 1};
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, texture->LockRect(0, locked, &first, 0));
    // Two texels of 4 bytes: the lock covers a window of just the rectangle, not the level's
    // 32-byte rows.
    EXPECT_EQ(8, locked.Pitch);
    EXPECT_EQ(0u, *static_cast<const std::uint32_t*>(locked.pBits));
    ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
    EXPECT_EQ(0u, gl->storage().partReadBacks());
    EXPECT_TRUE(image.bytes.empty());

    // Each texel its own value, so a part read from the wrong place shows.
    ASSERT_EQ(D3D_OK, device().CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture));
    gl = dynamic_cast<GlTexture*>(texture.get());
    ASSERT_NE(nullptr, gl);
    const GlImage& filled = *gl->storage().Image(0, 0);
    std::vector<std::uint8_t> all;
    for (std::uint32_t i = 0; i < 64; ++i) {
        // The largest factor, 63, gives 63, 126 and 189 in the three channels. No channel carries
        // into the next, so all 64 values differ.
        const auto texel = Texels({0xFF000000u | i * 0x010203u});
        all.insert(all.end(), texel.begin(), texel.end());
    }
    Fill(*texture, 0, all, 32);
    ASSERT_TRUE(filled.released);
    // Two texels wide, three high and away from the origin, so swapped axes or a missing offset
    // would give wrong values.
    const RECT part{5, 2, 7, 5};
    ASSERT_EQ(D3D_OK, texture->LockRect(0, locked, &part, 0));
    for (std::int32_t row = 0; row < 3; ++row) {
        for (std::int32_t column = 0; column < 2; ++column) {
            std::uint32_t texel = 0;
            std::memcpy(&texel,
                        static_cast<const std::uint8_t*>(locked.pBits) + row * locked.Pitch + column * 4, 4);
            // The texel's index in the whole level: row 0, column 0 of the part is 2 * 8 + 5 = 21.
            const auto at = static_cast<std::uint32_t>((2 + row) * 8 + 5 + column);
            EXPECT_EQ(0xFF000000u | at * 0x010203u, texel) << "row " << row << " column " << column;
            // Overwritten within the same lock, after the old value was checked, so one lock tests
            // both the read-back and the upload of the part.
            texel = 0xFFFFFFFFu;
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch + column * 4, &texel,
                        4);
        }
    }
    ASSERT_EQ(D3D_OK, texture->UnlockRect(0));
    // One partial read-back and no whole one, and neither the level's bytes nor the window
    // outlives the unlock.
    EXPECT_EQ(1u, gl->storage().partReadBacks());
    EXPECT_TRUE(filled.released);
    EXPECT_TRUE(filled.bytes.empty());
    EXPECT_TRUE(filled.window.empty());
    EXPECT_EQ(0u, gl->storage().readBacks());

    // The whole level read back: the part is white, every other texel as filled.
    ASSERT_EQ(D3D_OK, texture->LockRect(0, locked, nullptr, D3DLOCK_READONLY));
    for (std::uint32_t i = 0; i < 64; ++i) {
        const std::uint32_t x = i % 8;
        const std::uint32_t y = i / 8;
        // Uses the same half-open bounds as the locked rectangle.
        const bool inPart = x >= 5 && x < 7 && y >= 2 && y < 5;
        std::uint32_t texel = 0;
        std::memcpy(&texel, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        EXPECT_EQ(inPart ? 0xFFFFFFFFu : 0xFF000000u | i * 0x010203u, texel) << "texel " << x << "," << y;
    }
    ASSERT_EQ(D3D_OK, texture->UnlockRect(0));

    // And drawn: the part shows white beside its neighbours (8 pixels a texel).
    Begin();
    ASSERT_EQ(D3D_OK, device().SetTexture(0, texture));
    DrawQuad(Quad(0.0f, 0.0f, 64.0f, 64.0f));
    const testsupport::Picture picture = Finish();
    // The part's edges times 8: columns 5 to 7 become 40 to 56 and rows 2 to 5 become 16 to 40.
    // The two pixels after it lie in texel (4, 2), index 20, and texel (7, 5), index 47, just
    // outside the part.
    EXPECT_TRUE(RegionIs(picture, RECT{40, 16, 56, 40}, 0xFFFFFFFFu, 0));
    EXPECT_TRUE(PixelIs(picture, 36, 20, 0xFF000000u | 20u * 0x010203u, 0));
    EXPECT_TRUE(PixelIs(picture, 60, 44, 0xFF000000u | 47u * 0x010203u, 0));
}

// A level's GL storage is defined by its first upload, not when the texture
// is made; what was never uploaded still samples as zeros, whatever comes
// first: a draw, a part, a whole level or a reset. Each format's way to the
// driver: a freed copy, a kept and converted copy, compressed blocks.
enum class FirstUse { Drawn, PartWritten, DrawnThenWritten, ResetThenWritten };

struct DefinitionCase {
    const char* name;
    D3DFORMAT format;
    std::uint32_t blockBytes;  // of a texel, or of a 4 x 4 block
    bool compressed;
    // With zero alpha the blend leaves the background showing; a format whose zero bits are opaque
    // shows its own colour instead.
    std::uint32_t zero;  // how a zero texel draws over the background
};

class GlTextureDefinitionTest : public GlTextureTest, public ::testing::WithParamInterface<DefinitionCase> {
protected:
    // Opaque white into `rect` (whole blocks) of level 0.
    void WriteWhite(Direct3DTexture9& texture, const RECT* rect) {
        const DefinitionCase& c = GetParam();
        // No rectangle means the whole level, and the 8 x 8 here has to match the size the test
        // creates.
        const RECT area = rect != nullptr ? *rect : RECT{0, 0, 8, 8};
        D3DLOCKED_RECT locked;
        ASSERT_EQ(D3D_OK, texture.LockRect(0, locked, rect, 0));
        // Rows and columns are counted in blocks for compressed formats: the 4 x 4 part is one
        // DXT1 block, the whole level two by two.
        const std::uint32_t side = c.compressed ? 4 : 1;
        const auto columns = static_cast<std::uint32_t>(area.right - area.left) / side;
        const auto rows = static_cast<std::uint32_t>(area.bottom - area.top) / side;
        for (std::uint32_t row = 0; row < rows; ++row) {
            auto* line =
                static_cast<std::uint8_t*>(locked.pBits) + row * static_cast<std::size_t>(locked.Pitch);
            if (!c.compressed) {
                // In the uncompressed formats used here, all bits set is white at full alpha.
                std::memset(line, 0xFF, columns * c.blockBytes);
                continue;
            }
            // Colour 0 white above colour 1 black, every index 0.
            for (std::uint32_t column = 0; column < columns; ++column) {
                // Colour 0 is greater than colour 1, so the block is in four-colour mode and index
                // 0 gives opaque white.
                const std::uint8_t block[8] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
                std::memcpy(line + column * 8, block, sizeof block);
            }
        }
        ASSERT_EQ(D3D_OK, texture.UnlockRect(0));
    }

    // Eight pixels a texel, blended by the texels' alpha over the background.
    testsupport::Picture Draw(const std::shared_ptr<Direct3DTexture9>& texture, const std::string& suffix) {
        // The blend weighs the texel by its alpha and the background by the rest, so white texels
        // cover it fully and zero-alpha texels leave it untouched.
        Begin();
        EXPECT_EQ(D3D_OK, device().SetRenderState(D3DRS_ALPHABLENDENABLE, 1));
        EXPECT_EQ(D3D_OK, device().SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
        EXPECT_EQ(D3D_OK, device().SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
        EXPECT_EQ(D3D_OK, device().SetTexture(0, texture));
        DrawQuad(Quad(0.0f, 0.0f, 64.0f, 64.0f));
        // Clears the stage, so nothing is bound when the next step writes, resets the device or
        // makes another texture.
        EXPECT_EQ(D3D_OK, device().SetTexture(0, nullptr));
        return Finish(suffix);
    }
};

TEST_P(GlTextureDefinitionTest, WhatWasNeverUploadedDrawsAsZeros) {
    const DefinitionCase& c = GetParam();
    Start();
    // Each way of first use gets a fresh texture on the same device, because a level's storage can
    // be defined for the first time only once.
    for (const FirstUse use :
         {FirstUse::Drawn, FirstUse::PartWritten, FirstUse::DrawnThenWritten, FirstUse::ResetThenWritten}) {
        const auto step = static_cast<int>(use);
        std::shared_ptr<Direct3DTexture9> texture;
        ASSERT_EQ(D3D_OK, device().CreateTexture(8, 8, 1, 0, c.format, D3DPOOL_MANAGED, texture));
        auto* gl = dynamic_cast<GlTexture*>(texture.get());
        ASSERT_NE(nullptr, gl);
        // Creating the texture must not define the storage; if it did, the cases below would no
        // longer test a first use.
        EXPECT_FALSE(gl->storage().Defined(0, 0)) << c.name << " " << step;
        // Texel (1, 1) lies in the part written, (6, 6) outside it.
        bool nearWhite = false;
        bool farWhite = false;
        switch (use) {
            case FirstUse::Drawn:
                break;
            case FirstUse::PartWritten: {
                // One whole DXT1 block, so the same rectangle is valid for each format in the
                // list.
                const RECT part{0, 0, 4, 4};
                WriteWhite(*texture, &part);
                nearWhite = true;
                break;
            }
            case FirstUse::DrawnThenWritten: {
                // This draw has to define the storage with zeros by itself. The write that follows
                // then replaces contents already defined.
                const testsupport::Picture before = Draw(texture, std::string(c.name) + "_before");
                EXPECT_TRUE(PixelIs(before, 52, 52, c.zero, 2)) << c.name;
                WriteWhite(*texture, nullptr);
                nearWhite = farWhite = true;
                break;
            }
            case FirstUse::ResetThenWritten:
                // The reset falls between creation and first upload; the managed texture has to
                // remain usable without being made again.
                ASSERT_EQ(D3D_OK, device().Reset(harness_.presentParameters()));
                WriteWhite(*texture, nullptr);
                nearWhite = farWhite = true;
                break;
        }
        const testsupport::Picture picture = Draw(texture, std::string(c.name) + "_" + std::to_string(step));
        // At 8 pixels a texel, pixel 12 lies in texel 1 and pixel 52 in texel 6, which gives the
        // near and far points on both axes.
        EXPECT_TRUE(PixelIs(picture, 12, 12, nearWhite ? 0xFFFFFFFFu : c.zero, 2)) << c.name << " " << step;
        EXPECT_TRUE(PixelIs(picture, 52, 52, farWhite ? 0xFFFFFFFFu : c.zero, 2)) << c.name << " " << step;
        // Whatever came first, the level is defined once it has been drawn.
        EXPECT_TRUE(gl->storage().Defined(0, 0)) << c.name << " " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, GlTextureDefinitionTest,
                         ::testing::Values(DefinitionCase{"A8R8G8B8", D3DFMT_A8R8G8B8, 4, false, kBackground},
                                           DefinitionCase{"A4L4", D3DFMT_A4L4, 1, false, kBackground},
                                           // A zero block is black in its three-colour mode.
                                           DefinitionCase{"DXT1", D3DFMT_DXT1, 8, true, 0xFF000000u}),
                         [](const ::testing::TestParamInfo<DefinitionCase>& info) {
                             return std::string(info.param.name);
                         });

// A mip level nobody wrote is zeros too: the texture stays complete, so the
// written top level still draws and the lower one draws as zeros, not as
// the opaque black of an incomplete texture.
TEST_F(GlTextureTest, ALevelNeverWrittenSamplesAsZeros) {
    Start();
    std::shared_ptr<Direct3DTexture9> texture;
    ASSERT_EQ(D3D_OK, device().CreateTexture(4, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture));
    std::vector<std::uint8_t> texels;
    for (int i = 0; i < 16; ++i) {
        const auto texel = Texels({0xFFFF0000u});
        texels.insert(texels.end(), texel.begin(), texel.end());
    }
    // Only level 0 is written; level 1 is left as it was created.
    Fill(*texture, 0, texels, 16);
    Begin();
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_ALPHABLENDENABLE, 1));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA));
    ASSERT_EQ(D3D_OK, device().SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA));
    ASSERT_EQ(D3D_OK, device().SetTexture(0, texture));
    ASSERT_EQ(D3D_OK, device().SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT));
    // Drawn at 4 pixels the quad samples level 0, and at 2 pixels level 1. Zero alpha lets the
    // background through there, while an incomplete texture would show black.
    DrawQuad(Quad(0.0f, 0.0f, 4.0f, 4.0f));
    DrawQuad(Quad(16.0f, 0.0f, 18.0f, 2.0f));
    const testsupport::Picture picture = Finish();
    EXPECT_TRUE(RegionIs(picture, RECT{0, 0, 4, 4}, 0xFFFF0000u, 0));
    EXPECT_TRUE(RegionIs(picture, RECT{16, 0, 18, 2}, kBackground, 0));
}

// Writes all six faces, then reads one back through a surface and not through the cube, so the
// surface must lead to the right face's storage.
TEST_F(GlTextureTest, AFreedCubeFaceReadsBackThroughItsSurface) {
    Start();
    std::shared_ptr<Direct3DCubeTexture9> cube;
    ASSERT_EQ(D3D_OK, device().CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cube));
    const std::vector<std::uint8_t> texels = Texels({0x11223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u});
    for (std::uint32_t face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(D3D_OK, cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, locked, nullptr, 0));
        for (std::uint32_t row = 0; row < 2; ++row) {
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch,
                        texels.data() + row * 8, 8);
            // Each face its own first byte.
            static_cast<std::uint8_t*>(locked.pBits)[0] = static_cast<std::uint8_t>(face);
        }
        ASSERT_EQ(D3D_OK, cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0));
    }
    std::shared_ptr<Direct3DSurface9> surface;
    ASSERT_EQ(D3D_OK, cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Y, 0, surface));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, surface->LockRect(locked, nullptr, D3DLOCK_READONLY));
    const auto* bytes = static_cast<const std::uint8_t*>(locked.pBits);
    // Negative Y is face 3, so the first byte must be 3. The other 7 bytes of that row and the
    // whole second row, found by the pitch, must be as written.
    EXPECT_EQ(D3DCUBEMAP_FACE_NEGATIVE_Y, bytes[0]);
    EXPECT_EQ(0, std::memcmp(bytes + 1, texels.data() + 1, 7));
    EXPECT_EQ(0, std::memcmp(bytes + locked.Pitch, texels.data() + 8, 8));
    ASSERT_EQ(D3D_OK, surface->UnlockRect());
}

}  // namespace
}  // namespace platform
