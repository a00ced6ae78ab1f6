/*
 * Checks the DXT1 block decoder against pixels worked out by hand, then uses that decoder to judge
 * the encoder, so a decoder fault can also show up in the encoder tests. The encoder cases cover
 * exact colours, a gradient with bounded error, and transparency, including the order of the two
 * end colours that selects the palette kind. The last test goes through ConvertImage with an image
 * whose sides are not multiples of four.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/gfx/ImageConvert.h"
#include "platform/gfx/ImageDxt1.h"

namespace platform {
namespace {

// The largest difference over the four bytes, alpha included: 0xFF102030 against 0xFF132031 gives
// 3. The casts to int come before the subtraction, which would otherwise wrap in unsigned
// arithmetic.
int ChannelError(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return worst;
}

TEST(ImageDxt1Test, DecodesAFourColourBlockWorkedByHand) {
    // c0 = red 0xF800 > c1 = blue 0x001F: four colours, the two between at
    // thirds: (170, 0, 85) and (85, 0, 170). Rows: 0 1 2 3 / 0 0 0 0 / 1 1 1 1 / 3 2 1 0.
    const Dxt1Block block = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x55, 0x1B};
    // End colours are stored low byte first, so 00 F8 reads as 0xF800. Each of the last four bytes
    // is a row, two bits a pixel from the lowest up: 0xE4 = 11 10 01 00 gives 0 1 2 3, and 0x1B
    // the reverse.
    Dxt1Pixels pixels = DecodeDxt1Block(block);
    const Dxt1Pixels expected = {
        0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA,  //
        0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000,  //
        0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF,  //
        0xFF5500AA, 0xFFAA0055, 0xFF0000FF, 0xFFFF0000,
    };
    EXPECT_EQ(pixels, expected);
}

TEST(ImageDxt1Test, DecodesAThreeColourBlockWithTransparency) {
    // c0 = blue <= c1 = red: the third colour is the midpoint, the fourth transparent black.
    const Dxt1Block block = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xFF, 0x00, 0xAA};
    Dxt1Pixels pixels = DecodeDxt1Block(block);
    EXPECT_EQ(pixels[0], 0xFF0000FFu);
    EXPECT_EQ(pixels[1], 0xFFFF0000u);
    // The midpoint of 0 and 255 is 127.5, cut down to 0x7F.
    EXPECT_EQ(pixels[2], 0xFF7F007Fu);
    EXPECT_EQ(pixels[3], 0x00000000u);
    // The second index byte is 0xFF, index 3 four times, so the whole row is transparent black.
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(pixels[i], 0u);
    }
    EXPECT_EQ(pixels[8], 0xFF0000FFu);
    EXPECT_EQ(pixels[12], 0xFF7F007Fu);
}

TEST(ImageDxt1Test, EncoderReproducesColoursItCanHoldExactly) {
    Dxt1Pixels solid;
    // Pure red, green and blue have channels of 0 or 255 only, which 5:6:5 end colours hold
    // without loss; hence the exact comparisons here.
    solid.fill(0xFF0000FF);
    EXPECT_EQ(DecodeDxt1Block(EncodeDxt1Block(solid)), solid);

    Dxt1Pixels twoColours;
    for (std::size_t i = 0; i < twoColours.size(); ++i) {
        twoColours[i] = (i % 3 == 0) ? 0xFFFF0000 : 0xFF00FF00;
    }
    EXPECT_EQ(DecodeDxt1Block(EncodeDxt1Block(twoColours)), twoColours);

    Dxt1Block opaque = EncodeDxt1Block(twoColours);
    int c0 = opaque[0] | (opaque[1] << 8);
    int c1 = opaque[2] | (opaque[3] << 8);
    EXPECT_GT(c0, c1) << "an opaque block uses the four-colour order";
}

TEST(ImageDxt1Test, EncoderStaysCloseOnAGradient) {
    Dxt1Pixels gradient;
    for (std::uint32_t i = 0; i < 16; ++i) {
        // Level runs from 0 to 15 * 17 = 255, so red rises while green falls and blue rises half
        // as fast, up to 127.
        std::uint32_t level = i * 17;
        gradient[i] = 0xFF000000 | (level << 16) | ((255 - level) << 8) | (level / 2);
    }
    // Sixteen steps of 17 on four palette levels 85 apart: the best possible
    // worst error is 34; bad end colours give errors of 100 and more.
    Dxt1Pixels decoded = DecodeDxt1Block(EncodeDxt1Block(gradient));
    for (std::size_t i = 0; i < gradient.size(); ++i) {
        // The limit of 38 leaves 4 above the best possible 34 for the rounding of the end colours.
        EXPECT_LE(ChannelError(decoded[i], gradient[i]), 38) << "pixel " << i;
    }
}

TEST(ImageDxt1Test, TransparentPixelsSelectTheThreeColourPalette) {
    Dxt1Pixels pixels;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Alpha 0x10 has to count as transparent, and the white under it must vanish: the pixel
        // decodes to 0, not to 0x00FFFFFF.
        pixels[i] = (i < 4) ? 0x10FFFFFF : 0xFFFF0000;  // first row nearly transparent
    }
    Dxt1Block block = EncodeDxt1Block(pixels);
    int c0 = block[0] | (block[1] << 8);
    int c1 = block[2] | (block[3] << 8);
    // Equal end colours are allowed, because they select the three-colour palette as well.
    EXPECT_LE(c0, c1);
    Dxt1Pixels decoded = DecodeDxt1Block(block);
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        EXPECT_EQ(decoded[i], i < 4 ? 0u : 0xFFFF0000u) << "pixel " << i;
    }

    // A block with no opaque pixel gives the encoder no colour to choose end colours from, yet
    // must still decode to all zeros.
    Dxt1Pixels clear;
    clear.fill(0x00000000);
    Dxt1Pixels none = DecodeDxt1Block(EncodeDxt1Block(clear));
    EXPECT_EQ(none, clear);
}

TEST(ImageDxt1Test, ImagesWithPartialBlocksConvertBothWays) {
    // 6 x 5 needs 2 x 2 blocks; the overhanging pixels must not disturb the real ones.
    std::vector<std::uint32_t> argb;
    for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 6; ++x) {
            // The edge between x = 2 and x = 3 falls inside the left blocks, so these must hold
            // both colours.
            argb.push_back(x < 3 ? 0xFF00FF00 : 0xFF0000FF);
        }
    }
    Image source;
    ASSERT_EQ(Image::FromArgb(6, 5, argb, source), ImageStatus::Ok);
    Image compressed;
    ASSERT_EQ(ConvertImage(source, D3DFMT_DXT1, compressed), ImageStatus::Ok);
    EXPECT_EQ(compressed.bytes().size(), 4u * kDxt1BlockBytes);
    // A row here is a row of blocks, not of pixels: 6 pixels round up to 2 blocks.
    EXPECT_EQ(compressed.rowBytes(), 2u * kDxt1BlockBytes);
    EXPECT_EQ(compressed.ToArgb(), argb);
    // Pixel (5, 4) is in the last block, at column 1 of its top row.
    EXPECT_EQ(compressed.ArgbAt(5, 4), 0xFF0000FFu);

    Image back;
    ASSERT_EQ(ConvertImage(compressed, D3DFMT_A8R8G8B8, back), ImageStatus::Ok);
    EXPECT_EQ(back.ToArgb(), argb);
}

}  // namespace
}  // namespace platform
