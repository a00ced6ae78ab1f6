/*
 * Pins down the exact pixels that resizing and mip generation produce. The helpers build an Image
 * from 32-bit ARGB words, resize it and read it back as words, so results are compared as integers
 * without tolerance. Some tests first pack the source into a 16-bit format to show that the output
 * stays in it, and others check which arguments are refused and with which status.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/ImageConvert.h"
#include "platform/gfx/ImageResize.h"

namespace platform {
namespace {

Image Argb(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels) {
    Image image;
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // that return void.
    EXPECT_EQ(Image::FromArgb(width, height, pixels, image), ImageStatus::Ok);
    return image;
}

// Opaque grey levels in every colour channel.
std::vector<std::uint32_t> Greys(const std::vector<std::uint32_t>& levels) {
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t level : levels) {
        // A level must stay within 0 to 255, or its bits would spill into the next channel; 0x80
        // becomes 0xFF808080.
        pixels.push_back(0xFF000000 | level << 16 | level << 8 | level);
    }
    return pixels;
}

std::vector<std::uint32_t> Resized(const Image& source, std::uint32_t width, std::uint32_t height,
                                   ImageFilter filter) {
    Image out;
    EXPECT_EQ(ResizeImage(source, width, height, filter, out), ImageStatus::Ok);
    EXPECT_EQ(out.width(), width);
    EXPECT_EQ(out.height(), height);
    return out.ToArgb();
}

TEST(ImageResizeTest, FiltersGiveKnownValues) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> source;  // one row of grey levels
        std::uint32_t width;
        ImageFilter filter;
        std::vector<std::uint32_t> expected;
    };
    for (const Case& c : {
             // Box averages the span an output pixel covers: 127.5 rounds up to 128, and with
             // spans of 1.5 pixels (0 + 0.5 * 90) / 1.5 = 30. Bilinear samples here at source
             // positions -0.25, 0.25, 0.75 and 1.25, held at the ends, so 0.25 * 255 = 63.75 gives
             // 64. Point going from four to two samples at 1 and 3, hence 20 and 40.
             Case{"box halves", {0, 255}, 1, ImageFilter::Box, {128}},
             Case{"box covers fractions", {0, 90, 180}, 2, ImageFilter::Box, {30, 150}},
             Case{"bilinear blends at centres", {0, 255}, 4, ImageFilter::Bilinear, {0, 64, 191, 255}},
             Case{"point picks centres down", {10, 20, 30, 40}, 2, ImageFilter::Point, {20, 40}},
             Case{"point repeats up", {10, 20}, 4, ImageFilter::Point, {10, 10, 20, 20}},
         }) {
        Image source = Argb(static_cast<std::uint32_t>(c.source.size()), 1, Greys(c.source));
        EXPECT_EQ(Resized(source, c.width, 1, c.filter), Greys(c.expected)) << c.name;
    }
}

TEST(ImageResizeTest, BoxAveragesAlphaAndColourInTwoDimensions) {
    // Each 2x2 quarter holds one colour and one transparent pixel pattern.
    Image source = Argb(4, 2,
                        {0xFFFF0000, 0x00FF0000, 0xFF0000FF, 0xFF0000FF,  //
                         0xFFFF0000, 0x00FF0000, 0xFF00FF00, 0xFF000000});
    // Left block: alpha (255 + 0 + 255 + 0) / 4 = 127.5 gives 0x80 while red stays 0xFF. Right
    // block: blue 510 / 4 gives 0x80 and green 255 / 4 = 63.75 gives 0x40.
    EXPECT_EQ(Resized(source, 2, 1, ImageFilter::Box), (std::vector<std::uint32_t>{0x80FF0000, 0xFF004080}));
}

TEST(ImageResizeTest, ResizeKeepsTheSourceFormat) {
    Image argb = Argb(2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
    Image packed;
    ASSERT_EQ(ConvertImage(argb, D3DFMT_R5G6B5, packed), ImageStatus::Ok);
    Image out;
    ASSERT_EQ(ResizeImage(packed, 5, 3, ImageFilter::Bilinear, out), ImageStatus::Ok);
    EXPECT_EQ(out.format(), D3DFMT_R5G6B5);
    // The last pixel of the 5x3 result. Full red survives five bits exactly, and a format without
    // alpha reads back as opaque.
    EXPECT_EQ(out.ArgbAt(4, 2), 0xFFFF0000u);

    EXPECT_EQ(ResizeImage(packed, 0, 3, ImageFilter::Box, out), ImageStatus::InvalidArgument);
    EXPECT_EQ(ResizeImage(packed, kMaxImageSide + 1, 1, ImageFilter::Box, out), ImageStatus::TooLarge);
}

TEST(ImageResizeTest, MipChainHalvesDownToOnePixel) {
    // A black and white checkerboard averages to mid grey from the first reduction on.
    std::vector<std::uint32_t> checker;
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t x = 0; x < 8; ++x) {
            checker.push_back(((x + y) % 2) ? 0xFFFFFFFF : 0xFF000000);
        }
    }
    Image top = Argb(8, 2, checker);
    std::vector<Image> levels;
    ASSERT_EQ(GenerateMipChain(top, 0, ImageFilter::Box, levels), ImageStatus::Ok);
    // A level count of 0 asks for the full chain. The height stops at 1 while the width keeps
    // halving: 8x2, 4x1, 2x1, 1x1.
    ASSERT_EQ(levels.size(), 4u);
    const std::uint32_t sizes[][2] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
    for (std::size_t level = 0; level < levels.size(); ++level) {
        EXPECT_EQ(levels[level].width(), sizes[level][0]);
        EXPECT_EQ(levels[level].height(), sizes[level][1]);
    }
    EXPECT_EQ(levels[0].ToArgb(), checker);
    // Each 2x2 block holds two white and two black pixels, and 510 / 4 = 127.5 rounds up to 128.
    // Later levels average equal values, so no further rounding creeps in.
    EXPECT_EQ(levels[1].ToArgb(), Greys({128, 128, 128, 128}));
    EXPECT_EQ(levels[3].ToArgb(), Greys({128}));

    ASSERT_EQ(GenerateMipChain(top, 2, ImageFilter::Box, levels), ImageStatus::Ok);
    // The vector still held four levels, so a size of 2 shows that the call replaces its contents
    // instead of appending.
    EXPECT_EQ(levels.size(), 2u);
    EXPECT_EQ(GenerateMipChain(top, 5, ImageFilter::Box, levels), ImageStatus::InvalidArgument);
}

TEST(ImageResizeTest, MipChainOfANarrowFormatStaysInIt) {
    Image argb = Argb(4, 4, Greys(std::vector<std::uint32_t>(16, 0x80)));
    Image packed;
    ASSERT_EQ(ConvertImage(argb, D3DFMT_A4R4G4B4, packed), ImageStatus::Ok);
    std::vector<Image> levels;
    ASSERT_EQ(GenerateMipChain(packed, 0, ImageFilter::Box, levels), ImageStatus::Ok);
    ASSERT_EQ(levels.size(), 3u);
    for (const Image& level : levels) {
        EXPECT_EQ(level.format(), D3DFMT_A4R4G4B4);
        // Compared with the packed source and not with 0x80, which four bits per channel cannot
        // hold exactly.
        EXPECT_EQ(level.ArgbAt(0, 0), packed.ArgbAt(0, 0));
    }
}

}  // namespace
}  // namespace platform
