// The PNG and JPG decoders give the pixels the earlier decoder (stb_image,
// compiled into this test alone) gave: exactly for every picture we ship,
// within the rounding of the inverse DCT for a JPG.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/gfx/ImageFile.h"
#include "platform/gfx/tests/PngChunks.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

// Both decoders are brought to this one form so their results can be compared field by field. A
// failed decode leaves it at 0 x 0, D3DFMT_UNKNOWN and no pixels; the failure itself is recorded
// in the helper that hit it.
struct Decoded {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    std::vector<std::uint32_t> argb;
};

// What the earlier code made of a file: ARGB pixels, and A8R8G8B8 when the
// header has alpha or a colour key made a pixel transparent.
Decoded DecodeWithStb(const std::vector<std::uint8_t>& file) {
    Decoded out;
    int width = 0;
    int height = 0;
    int channels = 0;
    EXPECT_NE(stbi_info_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels),
              0);
    // The last argument asks for four bytes a pixel whatever the file holds, while channels still
    // receives the file's own count, which the format choice below needs. The deleter hands the
    // buffer back to stb on every return path.
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4),
        &stbi_image_free);
    if (!rgba) {
        ADD_FAILURE() << stbi_failure_reason();
        return out;
    }
    out.width = static_cast<std::uint32_t>(width);
    out.height = static_cast<std::uint32_t>(height);
    bool opaque = true;
    // stb lays a pixel out as the bytes R, G, B, A; the word wanted here has alpha on top, then
    // red, green and blue. The bytes 1, 2, 3, 255 become 0xFF010203.
    for (int i = 0; i < width * height; ++i) {
        const stbi_uc* p = rgba.get() + i * 4;
        out.argb.push_back(static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
                           static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
        opaque = opaque && p[3] == 0xFF;
    }
    // Two channels are grey with alpha and four are RGBA, so such a file counts as A8R8G8B8 even
    // when every pixel has alpha 255. The opaque flag matters for the other channel counts.
    out.format = channels == 2 || channels == 4 || !opaque ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    return out;
}

Decoded DecodeWithOurs(const std::vector<std::uint8_t>& file) {
    Decoded out;
    TextureImage texture;
    EXPECT_EQ(ReadTextureFile(file, texture), ImageStatus::Ok);
    // The EXPECT above records a failure but does not stop, so this return keeps the dereference
    // of the top surface below from running on an empty texture.
    if (texture.empty()) {
        return out;
    }
    const Image& image = *texture.surface(0, 0);
    out.width = image.width();
    out.height = image.height();
    out.format = image.format();
    out.argb = image.ToArgb();
    return out;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    // The file arrives as chars, which may be signed; the conversion to uint8_t is modulo 256, so
    // a PNG's first byte is 0x89 again whatever the sign of char.
    std::string text = testsupport::ReadFile(path);
    return {text.begin(), text.end()};
}

TEST(ImageDecoderParityTest, EveryShippedPictureDecodesAsBefore) {
    int pictures = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(testsupport::SourceDir() / "assets")) {
        std::string extension = entry.path().extension().string();
        // Lower-casing lets ".PNG" and ".Jpg" match too. The cast to unsigned char is needed
        // because std::tolower is undefined for negative values other than EOF.
        for (char& c : extension) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (!entry.is_regular_file() ||
            (extension != ".png" && extension != ".jpg" && extension != ".jpeg")) {
            continue;
        }
        // Names the file in each failure below, including those recorded inside the two decode
        // helpers.
        SCOPED_TRACE(entry.path().string());
        std::vector<std::uint8_t> file = ReadBytes(entry.path());
        Decoded before = DecodeWithStb(file);
        Decoded now = DecodeWithOurs(file);
        EXPECT_EQ(now.width, before.width);
        EXPECT_EQ(now.height, before.height);
        EXPECT_EQ(now.format, before.format);
        // Comparing inside EXPECT_TRUE reports only that the pixels differ; EXPECT_EQ would also
        // print elements of both vectors.
        EXPECT_TRUE(now.argb == before.argb);
        ++pictures;
    }
    // Without this the test would pass when the walk found no picture and compared nothing.
    EXPECT_GT(pictures, 0);
}

using testpng::PutBigEndian;
using testpng::PutChunk;

// A zlib stream of stored blocks: no compressor needed.
std::vector<std::uint8_t> Stored(const std::vector<std::uint8_t>& data) {
    // The two-byte zlib header: deflate with a 32 KB window. Read as one big-endian number it must
    // be a multiple of 31, and 0x7801 = 30721 = 31 * 991.
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty data still gives one final block of length 0, which
    // the stream needs in order to end.
    do {
        // A stored block has a 16-bit length field, so longer data is split at 65535 bytes and
        // only the last block carries the final bit.
        std::size_t length = std::min<std::size_t>(data.size() - at, 65535);
        bool last = at + length == data.size();
        // The flag byte, the length low byte first, then the ones' complement of the length as a
        // check. A single block of 18 bytes starts 01 12 00 ED FF.
        out.insert(out.end(), {static_cast<std::uint8_t>(last ? 1 : 0), static_cast<std::uint8_t>(length),
                               static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(~length),
                               static_cast<std::uint8_t>(~length >> 8)});
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
    // Adler-32 over the uncompressed bytes: a is one plus their sum, b the sum of the successive
    // values of a, both modulo 65521. It closes the stream high byte first. The single byte 5
    // gives a = 6 and b = 6, so 0x00060006.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(out, b << 16 | a);
    return out;
}

// One PNG variant to build. An empty palette or transparency means that MakePng leaves the chunk
// out.
struct PngKind {
    const char* name;
    std::uint8_t colourType;
    std::uint8_t depth;
    std::vector<std::uint8_t> palette;       // PLTE body
    std::vector<std::uint8_t> transparency;  // tRNS body
};

// A 5x3 picture of the kind, its samples counting up from a seed.
std::vector<std::uint8_t> MakePng(const PngKind& kind) {
    // Five pixels do not fill whole bytes at depths 1, 2 and 4, so those rows end in padding bits
    // that a decoder must skip.
    const std::uint32_t width = 5;
    const std::uint32_t height = 3;
    // Samples per pixel by PNG colour type: RGB 3, grey with alpha 2, RGBA 4; grey and palette
    // have one.
    int samples = kind.colourType == 2 ? 3 : kind.colourType == 4 ? 2 : kind.colourType == 6 ? 4 : 1;
    // Rounds the row up to whole bytes: grey1 needs 5 bits, so 1 byte; rgb16 needs 5 * 3 * 16 =
    // 240 bits, so 30 bytes.
    std::size_t rowBytes = (width * static_cast<std::uint32_t>(samples) * kind.depth + 7) / 8;
    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // Row 0 starts 5, 42, 79, the values that the keyed kinds below name in tRNS, so the
            // first pixel there comes out transparent. Larger sums wrap modulo 256.
            std::uint8_t byte = static_cast<std::uint8_t>(y * 71 + i * 37 + 5);
            if (kind.colourType == 3) {
                std::uint8_t mask = static_cast<std::uint8_t>((1u << kind.depth) - 1);
                byte = 0;  // indices within a two-entry palette
                // Fills the byte one index at a time, each 0 or 1, so none points past the
                // palette. At depth 1 the first byte is 0xAA; at depth 4 both halves have the same
                // parity, giving 0x00 or 0x11.
                for (int bit = 0; bit < 8; bit += kind.depth) {
                    byte |= static_cast<std::uint8_t>(((y + i + static_cast<std::size_t>(bit)) & 1 & mask)
                                                      << bit);
                }
            }
            raw.push_back(byte);
        }
    }
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    // The three zeros are the compression method, the filter method and no interlacing.
    header.insert(header.end(), {kind.depth, kind.colourType, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    // PNG fixes the order: PLTE comes before tRNS, and both before IDAT.
    if (!kind.palette.empty()) {
        PutChunk(png, "PLTE", kind.palette);
    }
    if (!kind.transparency.empty()) {
        PutChunk(png, "tRNS", kind.transparency);
    }
    PutChunk(png, "IDAT", Stored(raw));
    PutChunk(png, "IEND", {});
    return png;
}

TEST(ImageDecoderParityTest, EveryPngColourTypeAndDepthDecodesAsBefore) {
    const std::vector<std::uint8_t> palette = {200, 10, 20, 30, 40, 250};
    // A tRNS key takes two bytes per sample even at depth 8, hence {0, 5} for the value 5. For a
    // palette it is one alpha per entry: {128} makes entry 0 half transparent, and entry 1, not
    // listed, stays opaque.
    const PngKind kinds[] = {
        {"grey1", 0, 1, {}, {}},
        {"grey2", 0, 2, {}, {}},
        {"grey4", 0, 4, {}, {}},
        {"grey8", 0, 8, {}, {}},
        {"grey16", 0, 16, {}, {}},
        {"grey8 keyed", 0, 8, {}, {0, 5}},
        {"grey alpha 8", 4, 8, {}, {}},
        {"grey alpha 16", 4, 16, {}, {}},
        {"rgb8", 2, 8, {}, {}},
        {"rgb16", 2, 16, {}, {}},
        {"rgb8 keyed", 2, 8, {}, {0, 5, 0, 42, 0, 79}},
        {"rgba8", 6, 8, {}, {}},
        {"rgba16", 6, 16, {}, {}},
        {"palette1", 3, 1, palette, {}},
        {"palette4", 3, 4, palette, {}},
        {"palette8", 3, 8, palette, {}},
        {"palette8 transparent", 3, 8, palette, {128}},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::vector<std::uint8_t> png = MakePng(kind);
        Decoded before = DecodeWithStb(png);
        Decoded now = DecodeWithOurs(png);
        EXPECT_EQ(now.width, before.width);
        EXPECT_EQ(now.format, before.format);
        EXPECT_EQ(now.argb, before.argb);
    }
}

TEST(ImageDecoderParityTest, JpgPixelsMatchWithinRounding) {
    // Neither side is a multiple of 8: 37 = 4 * 8 + 5 and 21 = 2 * 8 + 5, so the last blocks on
    // the right and at the bottom reach past the picture and must be cropped.
    const int width = 37;
    const int height = 21;
    std::vector<std::uint8_t> rgb;
    // A smooth gradient without wrapping: the largest values are 36 * 7 = 252, 20 * 12 = 240 and
    // 56 * 3 = 168. A wrap would put a hard edge into the picture.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            rgb.insert(rgb.end(), {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 12),
                                   static_cast<std::uint8_t>((x + y) * 3)});
        }
    }
    // With one channel only the first byte of each triple is copied, which makes a grey JPG of the
    // red ramp.
    for (int channels : {1, 3}) {
        SCOPED_TRACE(channels);
        std::vector<std::uint8_t> pixels;
        for (std::size_t i = 0; i < rgb.size(); i += 3) {
            pixels.insert(pixels.end(), rgb.begin() + static_cast<std::ptrdiff_t>(i),
                          rgb.begin() + static_cast<std::ptrdiff_t>(i) + channels);
        }
        std::vector<std::uint8_t> jpg;
        // stb hands the file over in pieces, so each call appends. The lambda captures nothing
        // because it must convert to a plain function pointer; the vector travels through the
        // context argument.
        auto append = [](void* context, void* data, int size) {
            auto* sink = static_cast<std::vector<std::uint8_t>*>(context);
            sink->insert(sink->end(), static_cast<std::uint8_t*>(data),
                         static_cast<std::uint8_t*>(data) + size);
        };
        ASSERT_NE(stbi_write_jpg_to_func(append, &jpg, width, height, channels, pixels.data(), 100), 0);
        Decoded before = DecodeWithStb(jpg);
        Decoded now = DecodeWithOurs(jpg);
        // Must be an ASSERT: the loop below indexes before.argb by the size of now.argb.
        ASSERT_EQ(now.argb.size(), before.argb.size());
        EXPECT_EQ(now.format, before.format);
        for (std::size_t i = 0; i < now.argb.size(); ++i) {
            // Compares byte by byte, since a difference of the whole words would mix the channels.
            // Alpha, at shift 24, is held to the same limit of 3.
            for (int shift : {0, 8, 16, 24}) {
                int a = static_cast<int>((now.argb[i] >> shift) & 0xFF);
                int b = static_cast<int>((before.argb[i] >> shift) & 0xFF);
                ASSERT_LE(std::abs(a - b), 3) << "pixel " << i << " shift " << shift;
            }
        }
    }
}

}  // namespace
}  // namespace platform
