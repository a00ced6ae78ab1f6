/*
 * Tests the path from file bytes to textures: reading the header alone, decoding in full, writing
 * PNG files, and LoadTextureImage with its choice of size, format, levels and kind. Most inputs
 * are built in memory by small helpers: PNG and DDS files come from the encoders of the code under
 * test, JPG files from stb, and damaged PNG headers from hand-made chunks. Helpers record a failed
 * step with EXPECT and still return, so the first failure reported is the one to look at. Expected
 * colours are chosen so that scaling and format changes give values that can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gfx/DdsFile.h"
#include "platform/gfx/ImageConvert.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/tests/PngChunks.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

// Pixels are given row by row from the top, width * height of them.
Image Argb(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& pixels) {
    Image image;
    EXPECT_EQ(Image::FromArgb(width, height, pixels, image), ImageStatus::Ok);
    return image;
}

std::vector<std::uint8_t> Png(const Image& image) {
    std::vector<std::uint8_t> png;
    EXPECT_EQ(EncodePng(image, png), ImageStatus::Ok);
    return png;
}

// A JPG of one colour, written with stb's encoder at full quality.
std::vector<std::uint8_t> SolidJpg(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < width * height; ++i) {
        rgb.insert(rgb.end(), {r, g, b});
    }
    std::vector<std::uint8_t> jpg;
    // stb calls this several times with pieces of the file, so it appends. Having no captures lets
    // it convert to the function pointer stb takes, with the vector passed as context.
    auto append = [](void* context, void* data, int size) {
        auto* sink = static_cast<std::vector<std::uint8_t>*>(context);
        sink->insert(sink->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    EXPECT_NE(stbi_write_jpg_to_func(append, &jpg, width, height, 3, rgb.data(), 100), 0);
    return jpg;
}

using testpng::PutBigEndian;
using testpng::PutChunk;

// The start of a PNG whose header claims the given size, then an empty IDAT.
std::vector<std::uint8_t> PngHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    // Depth 8 and colour type 6, which is RGBA, then zeros for compression, filter and
    // interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(bytes, "IHDR", header);
    // The empty IDAT marks the end of the header part. With it ReadImageInfo accepts the bytes,
    // while a full decode finds no pixel data.
    PutChunk(bytes, "IDAT", {});
    return bytes;
}

// The third pixel has alpha 0 over blue and the last has alpha 1 over black. An exact match shows
// that colour survives under zero alpha and is not multiplied by it.
const std::vector<std::uint32_t> kAlphaPixels = {0xFFFF0000, 0x8000FF00, 0x000000FF,
                                                 0x40123456, 0xFFFFFFFF, 0x01000000};

TEST(ImageFileTest, PngWithAlphaReadsBackExactly) {
    std::vector<std::uint8_t> png = Png(Argb(3, 2, kAlphaPixels));
    ImageInfo info;
    ASSERT_EQ(ReadImageInfo(png, info), ImageStatus::Ok);
    EXPECT_EQ(info.fileFormat, ImageFileFormat::Png);
    EXPECT_EQ(info.width, 3u);
    EXPECT_EQ(info.height, 2u);
    EXPECT_EQ(info.levels, 1u);
    EXPECT_EQ(info.format, D3DFMT_A8R8G8B8);

    TextureImage texture;
    ASSERT_EQ(ReadTextureFile(png, texture), ImageStatus::Ok);
    ASSERT_EQ(texture.levelCount(), 1u);
    const Image& image = *texture.surface(0, 0);
    EXPECT_EQ(image.format(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(image.ToArgb(), kAlphaPixels);
    // A8R8G8B8 is a little-endian word, so the first pixel 0xFFFF0000 lies in memory as 00 00 FF
    // FF.
    EXPECT_EQ(image.bytes()[0], 0x00) << "blue first";
    EXPECT_EQ(image.bytes()[2], 0xFF) << "red third";
}

TEST(ImageFileTest, PngWithoutAlphaIsReportedAsX8R8G8B8) {
    Image argb = Argb(2, 1, {0xFF102030, 0xFF405060});
    Image opaque;
    // R5G6B5 has no alpha, so the PNG made from it is written without any, and the reader reports
    // X8R8G8B8.
    ASSERT_EQ(ConvertImage(argb, D3DFMT_R5G6B5, opaque), ImageStatus::Ok);
    std::vector<std::uint8_t> png = Png(opaque);
    ImageInfo info;
    ASSERT_EQ(ReadImageInfo(png, info), ImageStatus::Ok);
    EXPECT_EQ(info.format, D3DFMT_X8R8G8B8);
    TextureImage texture;
    ASSERT_EQ(ReadTextureFile(png, texture), ImageStatus::Ok);
    EXPECT_EQ(texture.format(), D3DFMT_X8R8G8B8);
    // Compared with the converted image, not with the first one, because the step to 5:6:5 may
    // already have rounded the colours.
    EXPECT_EQ(texture.surface(0, 0)->ToArgb(), opaque.ToArgb());
}

TEST(ImageFileTest, JpgDecodesToOpaqueArgb) {
    std::vector<std::uint8_t> jpg = SolidJpg(16, 8, 200, 100, 50);
    ImageInfo info;
    ASSERT_EQ(ReadImageInfo(jpg, info), ImageStatus::Ok);
    EXPECT_EQ(info.fileFormat, ImageFileFormat::Jpg);
    EXPECT_EQ(info.width, 16u);
    EXPECT_EQ(info.height, 8u);
    EXPECT_EQ(info.format, D3DFMT_X8R8G8B8);
    TextureImage texture;
    ASSERT_EQ(ReadTextureFile(jpg, texture), ImageStatus::Ok);
    EXPECT_EQ(texture.format(), D3DFMT_X8R8G8B8);
    std::uint32_t pixel = texture.surface(0, 0)->ArgbAt(7, 3);
    EXPECT_EQ(pixel >> 24, 0xFFu);
    // JPG stores rounded luma and chroma instead of RGB, so even a flat colour at full quality can
    // come back slightly off.
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 200, 3);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 100, 3);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 50, 3);
}

TEST(ImageFileTest, RefusesWhatItCannotRead) {
    std::vector<std::uint8_t> png = Png(Argb(3, 2, kAlphaPixels));
    // Cut inside the image data: the header up to it still reads.
    std::vector<std::uint8_t> halfPng(png.begin(), png.end() - 20);
    std::vector<std::uint8_t> garbledPng = png;
    // The signature and IHDR take 33 bytes, and the length and type of an IDAT right after them
    // end at byte 40. Changing bytes from 45 on therefore spoils the data but leaves the header
    // readable.
    for (std::size_t i = 45; i < garbledPng.size(); ++i) {
        garbledPng[i] ^= 0x5A;
    }
    const std::vector<std::uint8_t> withIdat = PngHeader(4, 4);
    // 33 bytes are the signature, 8, and IHDR: length 4, type 4, body 13, CRC 4.
    const std::vector<std::uint8_t> headerOnly(withIdat.begin(),
                                               withIdat.begin() + 33);  // signature and IHDR
    std::vector<std::uint8_t> jpg = SolidJpg(8, 8, 1, 2, 3);
    // Thirty bytes end before the frame header that holds the picture's size, so reading the info
    // fails as well as the decode.
    std::vector<std::uint8_t> halfJpg(jpg.begin(), jpg.begin() + 30);
    // Two results per input, because a good header can stand before bad pixel data: the cut and
    // the garbled PNG give Ok for the info and DecodeFailed for the texture.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ImageStatus info;     // from the header alone
        ImageStatus texture;  // from a full decode
    };
    // The two oversized PNGs differ: 10000 x 10000 is 100,000,000 pixels, while 20000 x 1 is only
    // 20,000 but has one very long side. Neither carries pixel data, so TooLarge has to come from
    // the header, before any decoding. Four bytes of DDS magic are enough to settle the file type,
    // hence Truncated and not UnknownFileType.
    const Case cases[] = {
        {"empty", {}, ImageStatus::EmptyInput, ImageStatus::EmptyInput},
        {"not an image",
         {'G', 'I', 'F', '8', '9', 'a', 0, 0},
         ImageStatus::UnknownFileType,
         ImageStatus::UnknownFileType},
        {"half a PNG", halfPng, ImageStatus::Ok, ImageStatus::DecodeFailed},
        {"garbled PNG data", garbledPng, ImageStatus::Ok, ImageStatus::DecodeFailed},
        {"PNG header and an empty IDAT", PngHeader(4, 4), ImageStatus::Ok, ImageStatus::DecodeFailed},
        {"PNG header without IDAT", headerOnly, ImageStatus::DecodeFailed, ImageStatus::DecodeFailed},
        {"PNG too many pixels", PngHeader(10000, 10000), ImageStatus::TooLarge, ImageStatus::TooLarge},
        {"PNG side beyond the limit", PngHeader(20000, 1), ImageStatus::TooLarge, ImageStatus::TooLarge},
        {"PNG zero width", PngHeader(0, 4), ImageStatus::DecodeFailed, ImageStatus::DecodeFailed},
        {"JPG cut short", halfJpg, ImageStatus::DecodeFailed, ImageStatus::DecodeFailed},
        {"DDS magic only", {'D', 'D', 'S', ' '}, ImageStatus::Truncated, ImageStatus::Truncated},
    };
    for (const Case& c : cases) {
        ImageInfo info;
        EXPECT_EQ(ReadImageInfo(c.bytes, info), c.info) << c.name;
        TextureImage texture;
        EXPECT_EQ(ReadTextureFile(c.bytes, texture), c.texture) << c.name;
        // A failed read must not leave a half-filled texture behind.
        EXPECT_TRUE(texture.empty()) << c.name;
    }
}

TEST(ImageFileTest, WritePngFileReplacesTheFile) {
    testsupport::TempDir dir;
    std::string path = (dir / "shot.png").string();
    // The path already holds a file, so the write has to replace it; leftover content or an append
    // would keep the PNG from reading back.
    testsupport::WriteFile(path, "old");
    Image image = Argb(3, 2, kAlphaPixels);
    ASSERT_EQ(WritePngFile(path, image), ImageStatus::Ok);
    std::string bytes = testsupport::ReadFile(path);
    std::vector<std::uint8_t> file(bytes.begin(), bytes.end());
    TextureImage texture;
    ASSERT_EQ(ReadTextureFile(file, texture), ImageStatus::Ok);
    EXPECT_EQ(texture.surface(0, 0)->ToArgb(), kAlphaPixels);

    // The writer does not create the missing folder but reports the failure.
    EXPECT_EQ(WritePngFile((dir / "missing" / "shot.png").string(), image), ImageStatus::WriteFailed);
}

// Sources for the loading tests: a PNG that holds one level, and DDS files that can hold whole
// chains and cube faces.
class LoadTextureImageTest : public ::testing::Test {
protected:
    // 8 x 8: left half red, right half blue.
    static std::vector<std::uint8_t> HalvesPng() {
        std::vector<std::uint32_t> pixels;
        for (int i = 0; i < 64; ++i) {
            // i % 8 is the column, so columns 0 to 3 are red and 4 to 7 blue in every row.
            pixels.push_back(i % 8 < 4 ? 0xFFFF0000 : 0xFF0000FF);
        }
        return Png(Argb(8, 8, pixels));
    }

    static std::vector<std::uint8_t> Dds(const TextureImage& texture) {
        std::vector<std::uint8_t> file;
        EXPECT_EQ(WriteDds(texture, file), ImageStatus::Ok);
        return file;
    }
};

TEST_F(LoadTextureImageTest, DefaultsGiveTheFileSizeWithAFullChain) {
    TextureImage texture;
    ASSERT_EQ(LoadTextureImage(HalvesPng(), {}, texture), ImageStatus::Ok);
    EXPECT_EQ(texture.format(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(texture.width(), 8u);
    // 8, 4, 2 and 1 make four levels.
    EXPECT_EQ(texture.levelCount(), 4u);
    EXPECT_EQ(texture.surface(0, 0)->ArgbAt(0, 0), 0xFFFF0000u);
    // Level 2 is 2 x 2, each pixel standing for a 4 x 4 area that lies wholly in one half, so the
    // colours stay pure.
    EXPECT_EQ(texture.surface(0, 2)->ToArgb(),
              (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF}));
    // The 1 x 1 level averages red and blue: 255 / 2 = 127.5, rounded up to 0x80, with alpha still
    // full.
    EXPECT_EQ(texture.surface(0, 3)->ArgbAt(0, 0), 0xFF800080u);
}

TEST_F(LoadTextureImageTest, SizeFormatAndLevelsAsRequested) {
    struct Case {
        D3DFORMAT format;
        std::uint32_t levels;
        std::uint32_t expectedLevels;
    };
    // A 2 x 2 texture has two levels at most. Zero asks for the full chain, so 2; nine is cut to
    // 2; one and two are taken as given.
    for (const Case& c : {Case{D3DFMT_R5G6B5, 1, 1}, Case{D3DFMT_DXT1, 0, 2}, Case{D3DFMT_L6V5U5, 9, 2},
                          Case{D3DFMT_A4R4G4B4, 2, 2}}) {
        TextureLoadOptions options;
        options.width = 2;
        options.height = 2;
        options.format = c.format;
        options.levels = c.levels;
        TextureImage texture;
        ASSERT_EQ(LoadTextureImage(HalvesPng(), options, texture), ImageStatus::Ok) << c.format;
        EXPECT_EQ(texture.format(), c.format);
        EXPECT_EQ(texture.width(), 2u);
        EXPECT_EQ(texture.levelCount(), c.expectedLevels) << c.format;
        EXPECT_EQ(texture.surface(0, 0)->format(), c.format);
    }

    TextureLoadOptions options;
    options.width = 2;
    options.height = 1;
    options.levels = 1;
    options.format = D3DFMT_R5G6B5;
    TextureImage texture;
    ASSERT_EQ(LoadTextureImage(HalvesPng(), options, texture), ImageStatus::Ok);
    // Each of the two pixels averages a 4 x 8 half of one colour, so nothing mixes, and pure red
    // and blue pass through R5G6B5 unchanged.
    EXPECT_EQ(texture.surface(0, 0)->ToArgb(), (std::vector<std::uint32_t>{0xFFFF0000, 0xFF0000FF}));

    // D16 is a depth format and holds no colour. The other options are those that have just
    // worked, so the format alone is what gets refused.
    options.format = D3DFMT_D16;
    EXPECT_EQ(LoadTextureImage(HalvesPng(), options, texture), ImageStatus::UnsupportedFormat);
}

TEST_F(LoadTextureImageTest, StoredLevelsAreKeptWhenNothingChanges) {
    TextureImage stored;
    ASSERT_EQ(TextureImage::Create(TextureKind::Texture2D, D3DFMT_X8R8G8B8, 4, 4, 3, stored),
              ImageStatus::Ok);
    // Levels that no filter would make from the top one.
    for (std::uint32_t level = 0; level < 3; ++level) {
        std::span<std::uint8_t> bytes = stored.surface(0, level)->bytes();
        // Fills the levels with 0x30, 0x60 and 0x90. Filtering the flat top level would give 0x30
        // all the way down, so any other value must come from the file.
        std::fill(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(0x30 * (level + 1)));
    }
    std::vector<std::uint8_t> file = Dds(stored);
    TextureImage texture;
    ASSERT_EQ(LoadTextureImage(file, {}, texture), ImageStatus::Ok);
    EXPECT_EQ(texture.levelCount(), 3u);
    // 0x90 is the value stored for level 2.
    EXPECT_EQ(texture.surface(0, 2)->bytes()[0], 0x90);

    // Fewer levels than stored: the first ones.
    TextureLoadOptions two;
    two.levels = 2;
    ASSERT_EQ(LoadTextureImage(file, two, texture), ImageStatus::Ok);
    EXPECT_EQ(texture.surface(0, 1)->bytes()[0], 0x60);

    // Another format: the chain is rebuilt from the top level.
    TextureLoadOptions other;
    other.format = D3DFMT_A8R8G8B8;
    ASSERT_EQ(LoadTextureImage(file, other, texture), ImageStatus::Ok);
    // 0x30 instead of the stored 0x90 shows that the level was filtered from the top one. Alpha is
    // 0xFF because X8R8G8B8 counts as opaque, whatever its fourth byte holds.
    EXPECT_EQ(texture.surface(0, 2)->ArgbAt(0, 0), 0xFF303030u);
}

TEST_F(LoadTextureImageTest, CubeMapsComeOnlyFromSquareCubeFiles) {
    TextureImage cube;
    ASSERT_EQ(TextureImage::Create(TextureKind::CubeMap, D3DFMT_A8R8G8B8, 8, 8, 1, cube), ImageStatus::Ok);
    for (std::uint32_t face = 0; face < 6; ++face) {
        std::span<std::uint8_t> bytes = cube.surface(face, 0)->bytes();
        // The faces get 0, 40, 80, 120, 160 and 200, in all four bytes of each pixel.
        std::fill(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(face * 40));
    }
    std::vector<std::uint8_t> file = Dds(cube);

    TextureLoadOptions options;
    options.kind = TextureKind::CubeMap;
    options.width = options.height = 4;
    TextureImage texture;
    ASSERT_EQ(LoadTextureImage(file, options, texture), ImageStatus::Ok);
    EXPECT_EQ(texture.kind(), TextureKind::CubeMap);
    // The file stores one level of 8 x 8; at size 4 the chain is built anew as 4, 2 and 1.
    EXPECT_EQ(texture.levelCount(), 3u);
    // Face 5 is 200 = 0xC8 in every byte, alpha too, and averaging equal pixels does not change
    // them.
    EXPECT_EQ(texture.surface(5, 2)->ArgbAt(0, 0), 0xC8C8C8C8u);

    // Faces of a cube must be square, so 4 x 2 is an invalid request even though the file is a
    // cube.
    options.height = 2;
    EXPECT_EQ(LoadTextureImage(file, options, texture), ImageStatus::InvalidArgument);
    // Square again, so that the refusal on the next line comes from the PNG, which has no six
    // faces to give.
    options.height = 4;
    EXPECT_EQ(LoadTextureImage(HalvesPng(), options, texture), ImageStatus::UnsupportedFormat);

    // A 2D texture from a cube file takes the first face.
    ASSERT_EQ(LoadTextureImage(file, {}, texture), ImageStatus::Ok);
    EXPECT_EQ(texture.kind(), TextureKind::Texture2D);
    // Face 0 was filled with 0, unlike the other five.
    EXPECT_EQ(texture.surface(0, 0)->ArgbAt(0, 0), 0u);
}

TEST_F(LoadTextureImageTest, StoredCubeLevelsKeepEachFaceWithItsOwnLevels) {
    // Every face and level a value of its own, so a level taken from the
    // wrong face or the wrong place in the chain shows.
    TextureImage stored;
    ASSERT_EQ(TextureImage::Create(TextureKind::CubeMap, D3DFMT_X8R8G8B8, 4, 4, 3, stored), ImageStatus::Ok);
    // Face and level + 1 sit in separate hex digits, so the 18 values differ and none is 0: face
    // 5, level 2 gives 0x53.
    const auto mark = [](std::uint32_t face, std::uint32_t level) {
        return static_cast<std::uint8_t>(0x10 * face + level + 1);
    };
    for (std::uint32_t face = 0; face < 6; ++face) {
        for (std::uint32_t level = 0; level < 3; ++level) {
            std::span<std::uint8_t> bytes = stored.surface(face, level)->bytes();
            std::fill(bytes.begin(), bytes.end(), mark(face, level));
        }
    }
    const std::vector<std::uint8_t> file = Dds(stored);
    // Levels must be dropped within each face. Counting the stored surfaces face by face from 0,
    // two levels of three keep 0 and 1, then 3 and 4, then 6 and 7, not simply the first twelve. A
    // 2D request takes the chain of face 0.
    const struct {
        TextureKind kind;
        std::uint32_t levels;
        std::uint32_t expectedLevels;
    } cases[] = {
        {TextureKind::CubeMap, 0, 3}, {TextureKind::CubeMap, 3, 3},   {TextureKind::CubeMap, 2, 2},
        {TextureKind::CubeMap, 1, 1}, {TextureKind::Texture2D, 2, 2}, {TextureKind::Texture2D, 3, 3},
    };
    for (const auto& c : cases) {
        TextureLoadOptions options;
        options.kind = c.kind;
        options.levels = c.levels;
        TextureImage texture;
        ASSERT_EQ(LoadTextureImage(file, options, texture), ImageStatus::Ok) << c.levels;
        EXPECT_EQ(texture.kind(), c.kind);
        // Fatal on a mismatch, because the loops below run up to the texture's own level count.
        ASSERT_EQ(texture.levelCount(), c.expectedLevels);
        for (std::uint32_t face = 0; face < texture.faceCount(); ++face) {
            for (std::uint32_t level = 0; level < texture.levelCount(); ++level) {
                const Image* surface = texture.surface(face, level);
                ASSERT_NE(surface, nullptr);
                EXPECT_EQ(surface->width(), 4u >> level);
                const std::span<const std::uint8_t> bytes = surface->bytes();
                // Counts the bytes equal to the mark and wants the full size, so a single foreign
                // byte in the surface fails. This includes the unused fourth byte of X8R8G8B8.
                EXPECT_EQ(std::count(bytes.begin(), bytes.end(), mark(face, level)),
                          static_cast<std::ptrdiff_t>(bytes.size()))
                    << "face " << face << " level " << level << " of " << c.expectedLevels;
            }
        }
        // The level just past the last gives null, which shows that the surplus ones are gone and
        // not merely left out of the count.
        EXPECT_EQ(texture.surface(0, c.expectedLevels), nullptr);
    }
}

TEST(TextureImageTest, KeepLevelsRefusesNoLevelsAndMoreThanItHas) {
    TextureImage texture;
    ASSERT_EQ(TextureImage::Create(TextureKind::Texture2D, D3DFMT_A8R8G8B8, 4, 4, 3, texture),
              ImageStatus::Ok);
    // The texture has three levels, so 0 and 4 are the nearest values outside the valid range 1 to
    // 3. A refusal leaves the chain as it was.
    EXPECT_FALSE(texture.KeepLevels(0));
    EXPECT_FALSE(texture.KeepLevels(4));
    EXPECT_EQ(texture.levelCount(), 3u);
    EXPECT_TRUE(texture.KeepLevels(1));
    EXPECT_EQ(texture.levelCount(), 1u);
    EXPECT_EQ(texture.surface(0, 1), nullptr);
    // The level that stays is the top one: still 4 wide, not the 1 x 1 end of the chain.
    EXPECT_EQ(texture.surface(0, 0)->width(), 4u);
}

}  // namespace
}  // namespace platform
