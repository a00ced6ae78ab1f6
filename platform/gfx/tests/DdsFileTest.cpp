/*
 * Checks the DDS writer and reader against each other and against files assembled by hand.
 * PatternTexture makes a mipmapped texture, WriteDds turns it into bytes, U32At picks header words
 * out of them, and ReadDds gives back a texture that ExpectSameSurfaces compares byte by byte.
 * DdsFixture skips the writer, so headers with unusual or bad fields can be fed to ReadDds and
 * ReadDdsInfo. Each test builds its own files in memory and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/DdsFile.h"
#include "platform/gfx/ImageConvert.h"
#include "platform/gfx/ImageResize.h"

namespace platform {
namespace {

// A DDS file built field by field, so a test can spoil any one of them.
struct DdsFixture {
    std::uint32_t magic = kDdsMagic;
    // The header size leaves out the four magic bytes, so pixel data starts at 128.
    std::uint32_t size = 124;
    std::uint32_t flags = dds::kCaps | dds::kHeight | dds::kWidth | dds::kPixelFormat;
    std::uint32_t height = 4;
    std::uint32_t width = 4;
    std::uint32_t pitch = 16;
    std::uint32_t depth = 0;
    std::uint32_t mipMapCount = 0;
    // Counts the pixel format block itself: this word, the flags, the code, the bit count and four
    // masks, eight words in all.
    std::uint32_t pfSize = 32;
    std::uint32_t pfFlags = dds::kPfRgb | dds::kPfAlphaPixels;
    std::uint32_t fourCC = 0;
    std::uint32_t bitCount = 32;
    // Red, green, blue, alpha, in file order; together with 32 bits they mean A8R8G8B8.
    std::uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    std::uint32_t caps = dds::kCapsTexture;
    std::uint32_t caps2 = 0;
    // One 4x4 level of 32-bit pixels. It does not follow width, height or format, so a test that
    // changes those must set it too unless it wants a truncated file.
    std::size_t dataBytes = 4 * 4 * 4;

    // Writes 32 words in file order and then the data. The order of the calls is the file layout,
    // so moving one shifts all the fields after it.
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out;
        auto put = [&out](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                // Low byte first whatever the host's byte order: 124 becomes 7C 00 00 00.
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
            }
        };
        put(magic);
        put(size);
        put(flags);
        put(height);
        put(width);
        put(pitch);
        put(depth);
        put(mipMapCount);
        // Reserved words. They bring the count to 19, which puts the pixel format at offset 76.
        for (int i = 0; i < 11; ++i) {
            put(0);
        }
        put(pfSize);
        put(pfFlags);
        put(fourCC);
        put(bitCount);
        for (std::uint32_t mask : masks) {
            put(mask);
        }
        put(caps);
        put(caps2);
        put(0);
        put(0);
        put(0);
        for (std::size_t i = 0; i < dataBytes; ++i) {
            // A running pattern that wraps at 256, so neighbouring bytes differ and a read from
            // the wrong offset shows: byte 1 is 7.
            out.push_back(static_cast<std::uint8_t>(i * 7));
        }
        return out;
    }
};

// Reads a little-endian word; offset + 3 must lie inside the file. The top byte is widened to
// unsigned before the shift, because as an int a value of 0x80 or more would run into the sign
// bit.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// A 2D texture with a full chain whose every pixel differs.
TextureImage PatternTexture(D3DFORMAT format, std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint32_t> pixels;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        // Each step adds to red, green and blue at once. At the largest size used here, 16x8, the
        // last product is 127 * 0x0103F1 = 0x80F48F, still below the alpha byte, so alpha stays
        // 0x80.
        pixels.push_back(0x80000000 | (i * 0x0103F1));
    }
    Image top;
    EXPECT_EQ(Image::FromArgb(width, height, pixels, top), ImageStatus::Ok);
    Image converted;
    // Conversion comes before the mip chain, so the levels are made from pixels that have already
    // lost whatever the format cannot hold.
    EXPECT_EQ(ConvertImage(top, format, converted), ImageStatus::Ok);
    std::vector<Image> levels;
    EXPECT_EQ(GenerateMipChain(converted, 0, ImageFilter::Box, levels), ImageStatus::Ok);
    TextureImage texture;
    EXPECT_EQ(TextureImage::FromLevels(std::move(levels), texture), ImageStatus::Ok);
    return texture;
}

// Kind, format and level count are asserted first because the loops take their bounds from a
// alone. A failed ASSERT leaves only this helper; the calling test goes on.
void ExpectSameSurfaces(const TextureImage& a, const TextureImage& b) {
    ASSERT_EQ(a.kind(), b.kind());
    ASSERT_EQ(a.format(), b.format());
    ASSERT_EQ(a.levelCount(), b.levelCount());
    for (std::uint32_t face = 0; face < a.faceCount(); ++face) {
        for (std::uint32_t level = 0; level < a.levelCount(); ++level) {
            const Image* x = a.surface(face, level);
            const Image* y = b.surface(face, level);
            ASSERT_EQ(x->width(), y->width());
            ASSERT_EQ(x->height(), y->height());
            // Both ends of both ranges are passed, so surfaces of different byte length compare
            // unequal instead of being read past their end.
            EXPECT_TRUE(
                std::equal(x->bytes().begin(), x->bytes().end(), y->bytes().begin(), y->bytes().end()))
                << "face " << face << " level " << level;
        }
    }
}

TEST(DdsFileTest, WritesTheHeaderFieldsOfAMipmappedTexture) {
    TextureImage texture = PatternTexture(D3DFMT_A8R8G8B8, 8, 4);
    std::vector<std::uint8_t> file;
    ASSERT_EQ(WriteDds(texture, file), ImageStatus::Ok);
    // The chain is 8x4, 4x2, 2x1 and 1x1: 43 pixels of 4 bytes after the 128-byte header, 300
    // bytes in all.
    ASSERT_EQ(file.size(), 128u + (8 * 4 + 4 * 2 + 2 * 1 + 1 * 1) * 4);
    EXPECT_EQ(std::memcmp(file.data(), "DDS ", 4), 0);
    EXPECT_EQ(U32At(file, 4), 124u);
    EXPECT_EQ(U32At(file, 8),
              0x1u | 0x2 | 0x4 | 0x8 | 0x1000 | 0x20000);  // caps, sizes, pitch, format, mip count
    EXPECT_EQ(U32At(file, 12), 4u);
    EXPECT_EQ(U32At(file, 16), 8u);
    EXPECT_EQ(U32At(file, 20), 32u);  // bytes per row
    EXPECT_EQ(U32At(file, 28), 4u);
    EXPECT_EQ(U32At(file, 76), 32u);
    // The RGB flag 0x40 with the alpha flag 0x1.
    EXPECT_EQ(U32At(file, 80), 0x41u);
    EXPECT_EQ(U32At(file, 88), 32u);
    EXPECT_EQ(U32At(file, 92), 0xFF0000u);
    EXPECT_EQ(U32At(file, 104), 0xFF000000u);
    EXPECT_EQ(U32At(file, 108), 0x1000u | 0x400000 | 0x8);  // texture, mipmap, complex
    EXPECT_EQ(U32At(file, 112), 0u);

    ImageInfo info;
    ASSERT_EQ(ReadDdsInfo(file, info), ImageStatus::Ok);
    EXPECT_EQ(info.width, 8u);
    EXPECT_EQ(info.height, 4u);
    EXPECT_EQ(info.levels, 4u);
    EXPECT_EQ(info.format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(info.kind, TextureKind::Texture2D);
    EXPECT_EQ(info.fileFormat, ImageFileFormat::Dds);
}

TEST(DdsFileTest, EveryFormatRoundTripsWithItsMips) {
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5,
                             D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X4R4G4B4, D3DFMT_L6V5U5, D3DFMT_DXT1}) {
        // Names the format in each failure, which would otherwise point at the same lines for all
        // of them.
        SCOPED_TRACE(::testing::Message() << "format " << format);
        // The chain goes down to 2x2 and 1x1, smaller than a DXT1 block, so the small levels must
        // survive as whole blocks too.
        TextureImage texture = PatternTexture(format, 8, 8);
        std::vector<std::uint8_t> file;
        ASSERT_EQ(WriteDds(texture, file), ImageStatus::Ok);
        TextureImage back;
        ASSERT_EQ(ReadDds(file, back), ImageStatus::Ok);
        ExpectSameSurfaces(texture, back);
    }
}

TEST(DdsFileTest, Dxt1StoresItsLinearSize) {
    TextureImage texture = PatternTexture(D3DFMT_DXT1, 16, 8);
    std::vector<std::uint8_t> file;
    ASSERT_EQ(WriteDds(texture, file), ImageStatus::Ok);
    // Exactly one of the two flags may be set: linear size, not pitch. It decides how the word at
    // offset 20 is to be read.
    EXPECT_EQ(U32At(file, 8) & (0x8 | 0x80000), 0x80000u);
    // 16x8 pixels are 4 by 2 blocks of 8 bytes, so the whole top level takes 64 bytes.
    EXPECT_EQ(U32At(file, 20), 4u * 2 * 8);
    EXPECT_EQ(U32At(file, 80), 0x4u);
    EXPECT_EQ(std::memcmp(&file[84], "DXT1", 4), 0);
}

TEST(DdsFileTest, CubeMapKeepsSixFacesInOrder) {
    TextureImage cube;
    ASSERT_EQ(TextureImage::Create(TextureKind::CubeMap, D3DFMT_X8R8G8B8, 4, 4, 3, cube), ImageStatus::Ok);
    for (std::uint32_t face = 0; face < 6; ++face) {
        for (std::uint32_t level = 0; level < 3; ++level) {
            std::span<std::uint8_t> bytes = cube.surface(face, level)->bytes();
            // The fill names its surface: face 2, level 1 is 0x21. A swapped face or level
            // therefore cannot compare equal.
            std::fill(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(face * 16 + level));
        }
    }
    std::vector<std::uint8_t> file;
    ASSERT_EQ(WriteDds(cube, file), ImageStatus::Ok);
    EXPECT_EQ(U32At(file, 108) & 0x8, 0x8u) << "complex";
    // The cube map bit and all six face bits.
    EXPECT_EQ(U32At(file, 112), 0x200u | 0xFC00);
    EXPECT_EQ(file[128], 0x00) << "+X level 0 first";
    // A face's chain is 4x4, 2x2 and 1x1, or 21 pixels and 84 bytes, so the second face starts at
    // 212.
    EXPECT_EQ(file[128 + (16 + 4 + 1) * 4], 0x10) << "then -X level 0 after +X's chain";

    ImageInfo info;
    ASSERT_EQ(ReadDdsInfo(file, info), ImageStatus::Ok);
    EXPECT_EQ(info.kind, TextureKind::CubeMap);
    EXPECT_EQ(info.levels, 3u);
    TextureImage back;
    ASSERT_EQ(ReadDds(file, back), ImageStatus::Ok);
    ExpectSameSurfaces(cube, back);
}

TEST(DdsFileTest, AcceptsWhatOtherWritersProduce) {
    DdsFixture plain;  // no mip count flag, pitch ignored
    plain.pitch = 0;
    TextureImage texture;
    ASSERT_EQ(ReadDds(plain.Bytes(), texture), ImageStatus::Ok);
    EXPECT_EQ(texture.levelCount(), 1u);
    // The fixture's second data byte is 1 * 7, which shows that the pixels were taken from right
    // behind the header.
    EXPECT_EQ(texture.surface(0, 0)->bytes()[1], 7);

    DdsFixture zeroCount = plain;  // mip count flag with a count of 0 means one level
    zeroCount.flags |= dds::kMipMapCount;
    ASSERT_EQ(ReadDds(zeroCount.Bytes(), texture), ImageStatus::Ok);
    EXPECT_EQ(texture.levelCount(), 1u);

    DdsFixture trailing = plain;  // bytes after the last level are ignored
    trailing.dataBytes += 10;
    EXPECT_EQ(ReadDds(trailing.Bytes(), texture), ImageStatus::Ok);

    DdsFixture noAlpha = plain;  // an alpha mask without the alpha flag is X8R8G8B8
    noAlpha.pfFlags = dds::kPfRgb;
    ASSERT_EQ(ReadDds(noAlpha.Bytes(), texture), ImageStatus::Ok);
    EXPECT_EQ(texture.format(), D3DFMT_X8R8G8B8);

    DdsFixture numbered = plain;  // a format stored under its number
    numbered.pfFlags = dds::kPfFourCC;
    // The bit count and masks still describe 32-bit pixels, so the format has to come from this
    // number alone; the data shrinks to two bytes a pixel.
    numbered.fourCC = D3DFMT_R5G6B5;
    numbered.dataBytes = 4 * 4 * 2;
    ASSERT_EQ(ReadDds(numbered.Bytes(), texture), ImageStatus::Ok);
    EXPECT_EQ(texture.format(), D3DFMT_R5G6B5);
}

TEST(DdsFileTest, RefusesBadHeaders) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each gets a
        // fresh valid fixture and spoils only what its row is about.
        void (*spoil)(DdsFixture&);
        ImageStatus status;
    };
    const Case cases[] = {
        {"wrong magic", [](DdsFixture& f) { f.magic = 0x20534443; }, ImageStatus::UnknownFileType},
        {"header size", [](DdsFixture& f) { f.size = 100; }, ImageStatus::BadHeader},
        {"pixel format size", [](DdsFixture& f) { f.pfSize = 0; }, ImageStatus::BadHeader},
        {"zero width", [](DdsFixture& f) { f.width = 0; }, ImageStatus::BadHeader},
        {"side too long", [](DdsFixture& f) { f.width = kMaxImageSide + 1; }, ImageStatus::TooLarge},
        {"too many pixels",
         [](DdsFixture& f) {
             // Both sides stop at the limit that the row above exceeds by one, so here it is the
             // area that has to be refused.
             f.width = kMaxImageSide;
             f.height = kMaxImageSide;
         },
         ImageStatus::TooLarge},
        {"more levels than a full chain",
         [](DdsFixture& f) {
             f.flags |= dds::kMipMapCount;
             // A 4x4 texture has three levels, 4, 2 and 1, so four is the smallest count that is
             // too high.
             f.mipMapCount = 4;
         },
         ImageStatus::BadHeader},
        {"unknown compression",
         [](DdsFixture& f) {
             f.pfFlags = dds::kPfFourCC;
             f.fourCC = MAKEFOURCC('D', 'X', 'T', '5');
         },
         ImageStatus::UnsupportedFormat},
        {"extended header",
         [](DdsFixture& f) {
             f.pfFlags = dds::kPfFourCC;
             f.fourCC = MAKEFOURCC('D', 'X', '1', '0');
         },
         ImageStatus::UnsupportedFormat},
        {"unknown masks", [](DdsFixture& f) { f.masks[0] = 0xFF; }, ImageStatus::UnsupportedFormat},
        {"no colour kind", [](DdsFixture& f) { f.pfFlags = 0; }, ImageStatus::UnsupportedFormat},
        {"volume", [](DdsFixture& f) { f.caps2 = dds::kCaps2Volume; }, ImageStatus::UnsupportedFormat},
        {"cube with five faces",
         [](DdsFixture& f) {
             // Drops one face bit but supplies data for six faces, so the refusal cannot come from
             // a short file.
             f.caps2 = dds::kCaps2CubeMap | (dds::kCaps2AllFaces & ~0x8000u);
             f.dataBytes *= 6;
         },
         ImageStatus::UnsupportedFormat},
        {"cube not square",
         [](DdsFixture& f) {
             f.caps2 = dds::kCaps2CubeMap | dds::kCaps2AllFaces;
             f.width = 8;
             // Exactly the bytes that six 8x4 faces need, which leaves the shape as the only
             // fault.
             f.dataBytes = 8 * 4 * 4 * 6;
         },
         ImageStatus::BadHeader},
        {"data one byte short", [](DdsFixture& f) { f.dataBytes -= 1; }, ImageStatus::Truncated},
        {"mip levels missing",
         [](DdsFixture& f) {
             f.flags |= dds::kMipMapCount;
             // Three levels need (16 + 4 + 1) * 4 = 84 bytes and the fixture holds 64.
             f.mipMapCount = 3;
         },
         ImageStatus::Truncated},
        {"cube faces missing", [](DdsFixture& f) { f.caps2 = dds::kCaps2CubeMap | dds::kCaps2AllFaces; },
         ImageStatus::Truncated},
        {"huge texture in a tiny file",
         [](DdsFixture& f) {
             // The header claims 64 MiB and 64 bytes follow. The expected status is Truncated, not
             // TooLarge, so this size has to stay within the limits.
             f.width = 4096;
             f.height = 4096;
         },
         ImageStatus::Truncated},
    };
    for (const Case& c : cases) {
        DdsFixture fixture;
        c.spoil(fixture);
        std::vector<std::uint8_t> file = fixture.Bytes();
        TextureImage texture;
        EXPECT_EQ(ReadDds(file, texture), c.status)
            << c.name << ": " << ImageStatusName(ReadDds(file, texture));
        // A refused read must not hand back a partly filled texture.
        EXPECT_TRUE(texture.empty()) << c.name;
        ImageInfo info;
        // Reading only the info must reach the same verdict, even for missing pixel data.
        EXPECT_EQ(ReadDdsInfo(file, info), c.status) << c.name;
    }
}

TEST(DdsFileTest, EveryTruncationIsRefused) {
    TextureImage cube;
    // Each face takes 4 + 1 + 1 + 1 blocks of 8 bytes, so the file is 128 + 6 * 56 = 464 bytes and
    // the loop tries every shorter length from 1.
    ASSERT_EQ(TextureImage::Create(TextureKind::CubeMap, D3DFMT_DXT1, 8, 8, 4, cube), ImageStatus::Ok);
    std::vector<std::uint8_t> file;
    ASSERT_EQ(WriteDds(cube, file), ImageStatus::Ok);
    TextureImage texture;
    EXPECT_EQ(ReadDds({}, texture), ImageStatus::EmptyInput);
    for (std::size_t length = 1; length < file.size(); ++length) {
        std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        // Cuts inside the magic or the header count as truncated too, not as an unknown type or a
        // bad header.
        EXPECT_EQ(ReadDds(cut, texture), ImageStatus::Truncated) << "length " << length;
    }
    // The whole file still reads, so the failures above came from the cuts.
    EXPECT_EQ(ReadDds(file, texture), ImageStatus::Ok);
}

TEST(DdsFileTest, WriterRefusesAnEmptyTexture) {
    std::vector<std::uint8_t> file{1, 2, 3};
    EXPECT_EQ(WriteDds(TextureImage{}, file), ImageStatus::InvalidArgument);
    // On refusal the caller's buffer keeps its length.
    EXPECT_EQ(file.size(), 3u);
}

}  // namespace
}  // namespace platform
