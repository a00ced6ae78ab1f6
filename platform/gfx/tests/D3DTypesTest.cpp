// Result names for reports, and the layouts that locks and vertex buffers are sized by.

#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/D3DFormatInfo.h"
#include "platform/gfx/D3DResultName.h"
#include "platform/gfx/D3DValidation.h"

namespace platform {
namespace {

TEST(D3DResultName, NamesTheResultsTheReportsShow) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x00000000u, "D3D_OK"},
        {0x88760868u, "D3DERR_DEVICELOST"},
        {0x88760869u, "D3DERR_DEVICENOTRESET"},
        {0x8876086Au, "D3DERR_NOTAVAILABLE"},
        {0x8876086Cu, "D3DERR_INVALIDCALL"},
        {0x8876017Cu, "D3DERR_OUTOFVIDEOMEMORY"},
        {0x88760827u, "D3DERR_DRIVERINTERNALERROR"},
        {0x88760866u, "D3DERR_NOTFOUND"},
        {0x80004005u, "E_FAIL"},
        {0x8007000Eu, "E_OUTOFMEMORY"},
        {0x88760B59u, "D3DXERR_INVALIDDATA"},
        {0x12345678u, "Unknown"},
    };
    // STREQ compares characters rather than pointers. The last case pins that a code with no name
    // yields the text "Unknown" and not null.
    for (const auto& [value, name] : cases) {
        EXPECT_STREQ(D3DResultName(MakeResult(value)), name) << std::hex << value;
    }
}

TEST(D3DFormatInfo, SurfaceLayouts) {
    struct Case {
        D3DFORMAT format;
        std::uint32_t width, height;
        std::uint32_t pitch, rows;
    };
    // Pitch is tightly packed, with no rounding to four bytes: five R5G6B5 pixels take 10 and two
    // R8G8B8 pixels take 6. For DXT formats both pitch and rows count 4x4 blocks, rounded up, so
    // DXT5 at 6x6 is two blocks of 16 bytes by two block rows.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 3, 2, 12, 2}, {D3DFMT_R5G6B5, 5, 1, 10, 1}, {D3DFMT_R8G8B8, 2, 2, 6, 2},
        {D3DFMT_DXT1, 16, 8, 32, 2},    {D3DFMT_DXT1, 1, 1, 8, 1},  // the smallest level is still one block
        {D3DFMT_DXT5, 6, 6, 32, 2},     {D3DFMT_L6V5U5, 4, 4, 8, 4},
    };
    for (const Case& c : cases) {
        SurfaceLayout layout;
        ASSERT_TRUE(ComputeSurfaceLayout(c.format, c.width, c.height, layout)) << D3DFormatName(c.format);
        EXPECT_EQ(layout.pitch, c.pitch) << D3DFormatName(c.format);
        EXPECT_EQ(layout.rows, c.rows) << D3DFormatName(c.format);
        EXPECT_EQ(layout.bytes, c.pitch * c.rows) << D3DFormatName(c.format);
    }
    SurfaceLayout layout;
    EXPECT_FALSE(ComputeSurfaceLayout(D3DFMT_A8R8G8B8, 0, 4, layout));
    EXPECT_FALSE(ComputeSurfaceLayout(D3DFMT_INDEX16, 4, 4, layout));
    // The pitch alone, 65536 * 16 = 1048576, fits 32 bits, but times 65536 rows it is 2^36, which
    // would wrap to 0 in 32-bit arithmetic.
    EXPECT_FALSE(ComputeSurfaceLayout(D3DFMT_A32B32G32R32F, 65536, 65536, layout)) << "beyond 4 GB";
    EXPECT_FALSE(ComputeSurfaceLayout(static_cast<D3DFORMAT>(999), 4, 4, layout));
    EXPECT_STREQ(D3DFormatName(static_cast<D3DFORMAT>(999)), "D3DFMT_UNKNOWN");
    // The larger side decides: 256 halves down to 1 in nine levels, while 64 stays at 1 once it
    // gets there.
    EXPECT_EQ(FullMipChainLength(256, 64), 9u);
    EXPECT_EQ(FullMipChainLength(1, 1), 1u);
}

TEST(D3DFormatInfo, VertexSizesAndMalformedFormats) {
    struct Case {
        std::uint32_t fvf;
        std::uint32_t size;
        bool wellFormed;
    };
    // Sizes add up by part: 0x144 is 16 for the transformed position, 4 for the colour and 8 for
    // one texture set. A malformed format may still get a size, as the sixth and last rows do, so
    // callers need UnknownFvfBits to tell; only the nine-set row gives 0.
    const Case cases[] = {
        {0x144, 28, true},  // screen vertices of the batchers
        {0x142, 24, true},  // world vertices
        {0x152, 36, true},  // landscape vertices
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1), 44, true},
        {D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX1, 48, true},
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE1(2), 20, false},  // size bits of an unused set
        {D3DFVF_XYZ | 0x900, 0, false},                                   // nine texture sets
        {D3DFVF_XYZ | D3DFVF_RESERVED0, 12, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FvfVertexSize(c.fvf), c.size) << std::hex << c.fvf;
        EXPECT_EQ(UnknownFvfBits(c.fvf) == 0, c.wellFormed) << std::hex << c.fvf;
    }
}

}  // namespace
}  // namespace platform
