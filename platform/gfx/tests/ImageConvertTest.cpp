/*
 * Checks pixel packing and image conversion against exact expected values. Single pixels go
 * through PackArgb and UnpackToArgb, first by a full sweep of 16-bit values and then by tables of
 * known results in each direction. Whole images start from a small ARGB array given to
 * Image::FromArgb, pass through ConvertImage and are read back as raw bytes or ARGB. The last test
 * covers arguments that must be refused, with the status expected for each. The tests share only a
 * constant format table, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/ImageConvert.h"

namespace platform {
namespace {

struct NarrowFormat {
    D3DFORMAT format;
    std::uint32_t usedBits;    // bits that carry colour or alpha
    std::uint32_t unusedBits;  // bits written as ones
};

// In each row the two masks don't overlap and together cover all 16 bits. L6V5U5 can't join this
// table because its level -16 doesn't survive a round trip.
constexpr NarrowFormat kNarrowFormats[] = {
    {D3DFMT_R5G6B5, 0xFFFF, 0},   {D3DFMT_X1R5G5B5, 0x7FFF, 0x8000}, {D3DFMT_A1R5G5B5, 0xFFFF, 0},
    {D3DFMT_A4R4G4B4, 0xFFFF, 0}, {D3DFMT_X4R4G4B4, 0x0FFF, 0xF000},
};

TEST(ImageConvertTest, EveryNarrowValueSurvivesATripThroughArgb) {
    for (const NarrowFormat& f : kNarrowFormats) {
        int mismatches = 0;
        for (std::uint32_t packed = 0; packed <= 0xFFFF; ++packed) {
            // Values with an unused bit set are skipped, since packing writes those bits as ones
            // whatever they were. X1R5G5B5 is therefore tried with 0x0000 to 0x7FFF only.
            if ((packed & ~f.usedBits) != 0) {
                continue;
            }
            std::uint32_t back = PackArgb(f.format, UnpackToArgb(f.format, packed));
            // For X1R5G5B5, 0x7C00 must come back as 0xFC00. Mismatches are counted so that a
            // broken format gives one failure, not thousands.
            if (back != (packed | f.unusedBits)) {
                ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << "format " << f.format;
    }
}

TEST(ImageConvertTest, KnownPackedValues) {
    struct Case {
        D3DFORMAT format;
        std::uint32_t argb;
        std::uint32_t packed;
    };
    // Grey 0x80 in R5G6B5 becomes 16, 32, 16, which is 0x8000 + 0x0400 + 0x0010 = 0x8410. X
    // formats ignore the incoming alpha and set their spare bits, while R8G8B8 drops alpha
    // altogether.
    for (const Case& c : {
             Case{D3DFMT_R5G6B5, 0xFFFF0000, 0xF800},
             Case{D3DFMT_R5G6B5, 0xFF00FF00, 0x07E0},
             Case{D3DFMT_R5G6B5, 0xFF0000FF, 0x001F},
             Case{D3DFMT_R5G6B5, 0xFF808080, 0x8410},
             Case{D3DFMT_A1R5G5B5, 0x7FFFFFFF, 0x7FFF},  // alpha below half is clear
             Case{D3DFMT_A1R5G5B5, 0x80FF0000, 0xFC00},
             Case{D3DFMT_X1R5G5B5, 0x00000000, 0x8000},
             Case{D3DFMT_A4R4G4B4, 0x80FF8000, 0x8F80},
             Case{D3DFMT_X4R4G4B4, 0x00FFFFFF, 0xFFFF},
             Case{D3DFMT_X8R8G8B8, 0x00123456, 0xFF123456},
             Case{D3DFMT_A8R8G8B8, 0x00123456, 0x00123456},
             Case{D3DFMT_R8G8B8, 0xAB123456, 0x123456},
             // Bump maps: red is U, green V (0 is -1, 255 is +1), blue the luminance.
             Case{D3DFMT_L6V5U5, 0xFF808080, 0x8000},
             Case{D3DFMT_L6V5U5, 0xFFFF8000, 0x000F},
             Case{D3DFMT_L6V5U5, 0xFF0080FF, 0xFC11},
             Case{D3DFMT_L6V5U5, 0xFF80FF00, 0x01E0},
         }) {
        EXPECT_EQ(PackArgb(c.format, c.argb), c.packed)
            << std::hex << "format " << c.format << " argb " << c.argb;
    }
}

TEST(ImageConvertTest, KnownUnpackedValues) {
    struct Case {
        D3DFORMAT format;
        std::uint32_t packed;
        std::uint32_t argb;
    };
    // Narrow channels widen to the full 0 to 255 range, so 5-bit 16 becomes 0x84 and 6-bit 32
    // becomes 0x82. This is why grey 0x808080 reads back as 0x848284 after R5G6B5.
    for (const Case& c : {
             Case{D3DFMT_R5G6B5, 0xF800, 0xFFFF0000},
             Case{D3DFMT_R5G6B5, 0x0000, 0xFF000000},  // no alpha reads as opaque
             Case{D3DFMT_R5G6B5, 0x8410, 0xFF848284}, Case{D3DFMT_A1R5G5B5, 0x7C00, 0x00FF0000},
             Case{D3DFMT_X1R5G5B5, 0x7C00, 0xFFFF0000}, Case{D3DFMT_A4R4G4B4, 0x8F80, 0x88FF8800},
             Case{D3DFMT_X8R8G8B8, 0x00123456, 0xFF123456}, Case{D3DFMT_L6V5U5, 0x000F, 0xFFFF8000},
             Case{D3DFMT_L6V5U5, 0x0011, 0xFF008000},
             Case{D3DFMT_L6V5U5, 0x0010, 0xFF008000},  // -16 clamps to the lowest level
         }) {
        EXPECT_EQ(UnpackToArgb(c.format, c.packed), c.argb)
            << std::hex << "format " << c.format << " packed " << c.packed;
    }
    // Every signed level but -16 survives the trip.
    for (std::uint32_t u = 0; u < 32; ++u) {
        // 0x10 is -16 in five-bit two's complement. It unpacks to red 0, the same as -15, so it
        // would pack back as 0x11.
        if (u == 0x10) {
            continue;
        }
        EXPECT_EQ(PackArgb(D3DFMT_L6V5U5, UnpackToArgb(D3DFMT_L6V5U5, u)) & 0x1F, u);
    }
}

TEST(ImageConvertTest, ConvertImageWritesLittleEndianPixels) {
    Image argb;
    const std::uint32_t pixels[] = {0xFFFF0000, 0xFF0000FF, 0x00000000, 0xFF808080};
    // A fatal check, because the next lines read four bytes from the buffer.
    ASSERT_EQ(Image::FromArgb(2, 2, pixels, argb), ImageStatus::Ok);
    EXPECT_EQ(std::vector<std::uint8_t>(argb.bytes().begin(), argb.bytes().begin() + 4),
              (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0xFF}))
        << "A8R8G8B8 is stored B, G, R, A";

    Image packed;
    // Rows follow each other without padding: 0xF800 is stored as 00 F8, and the last pixel,
    // 0x8410, as 10 84.
    ASSERT_EQ(ConvertImage(argb, D3DFMT_R5G6B5, packed), ImageStatus::Ok);
    EXPECT_EQ(packed.format(), D3DFMT_R5G6B5);
    EXPECT_EQ(std::vector<std::uint8_t>(packed.bytes().begin(), packed.bytes().end()),
              (std::vector<std::uint8_t>{0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x10, 0x84}));
    EXPECT_EQ(packed.ArgbAt(1, 1), 0xFF848284u);
    // Zero can't be mistaken for a pixel here, as R5G6B5 pixels always read with alpha 0xFF.
    EXPECT_EQ(packed.ArgbAt(2, 0), 0u) << "outside the surface";

    Image rgb;
    ASSERT_EQ(ConvertImage(argb, D3DFMT_R8G8B8, rgb), ImageStatus::Ok);
    // Four pixels of three bytes, so the six-byte rows aren't padded to a multiple of four.
    EXPECT_EQ(rgb.bytes().size(), 12u);
    // The third pixel went in as 0x00000000 and returns opaque, since R8G8B8 keeps no alpha.
    EXPECT_EQ(rgb.ToArgb(), (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF, 0xFF000000, 0xFF808080}));
}

TEST(ImageConvertTest, ConvertRefusesNonImageFormats) {
    Image argb;
    const std::uint32_t pixel = 0xFFFFFFFF;
    ASSERT_EQ(Image::FromArgb(1, 1, {&pixel, 1}, argb), ImageStatus::Ok);
    Image out;
    // D16 is a depth format with no colour channels to convert to.
    EXPECT_EQ(ConvertImage(argb, D3DFMT_D16, out), ImageStatus::InvalidArgument);
    EXPECT_EQ(ConvertImage(Image{}, D3DFMT_R5G6B5, out), ImageStatus::InvalidArgument);
    EXPECT_EQ(Image::Create(D3DFMT_A8R8G8B8, 0, 4, out), ImageStatus::InvalidArgument);
    EXPECT_EQ(Image::Create(D3DFMT_A8R8G8B8, kMaxImageSide + 1, 1, out), ImageStatus::TooLarge);
    // Each side is within its own limit, so this refusal depends on the two sides combined.
    EXPECT_EQ(Image::Create(D3DFMT_A8R8G8B8, kMaxImageSide, kMaxImageSide, out), ImageStatus::TooLarge);
    // A 2 by 2 image needs four pixels and the span holds one.
    EXPECT_EQ(Image::FromArgb(2, 2, {&pixel, 1}, out), ImageStatus::InvalidArgument);
}

}  // namespace
}  // namespace platform
