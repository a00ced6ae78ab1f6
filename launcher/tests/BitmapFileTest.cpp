/*
 * Checks the 24-bit bitmap encoder and a decoder that also reads palettised files. Inputs are
 * built in memory: a picture is encoded, then decoded as it is or after single header fields or
 * bytes have been altered, so damaged inputs start from the encoder's own output. A rejected input
 * gives a result that tests false.
 */
#include "launcher/BitmapFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace launcher {
namespace {

// The span only borrows the string's memory. A temporary such as Encode's result lives until the
// full expression ends, long enough for the Decode call around it.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

platform::Picture Gradient(std::int32_t width, std::int32_t height) {
    platform::Picture picture{width, height, {}};
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            picture.rgb.push_back(static_cast<std::uint8_t>(x * 40));
            picture.rgb.push_back(static_cast<std::uint8_t>(y * 60));
            picture.rgb.push_back(static_cast<std::uint8_t>(x + y));
        }
    }
    return picture;
}

// Overwrites four existing bytes, lowest first, so at + 4 must not pass the end: 300 becomes 2C 01
// 00 00.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// An 8-bit file of width 3 and height 2 (bottom-up) with a two-colour palette.
std::string Palettised() {
    std::string bytes = BitmapFile::Encode(platform::Picture{3, 2, std::vector<std::uint8_t>(18, 0)});
    // Keeps the 54 header bytes and drops the 24-bit rows, so the palette follows directly and the
    // pixel data starts at 54 + 8 = 62.
    bytes.resize(54);
    bytes[28] = 8;                                                // bit count
    Put32(bytes, 46, 2);                                          // colours used
    Put32(bytes, 10, 54 + 2 * 4);                                 // data after the palette
    // The explicit lengths keep the zero bytes, at which a conversion from a plain literal would
    // stop. Palette entries are stored blue, green, red, filler.
    bytes += std::string("\x10\x20\x30\x00\xff\x00\x00\x00", 8);  // 0: rgb(30,20,10), 1: blue
    bytes += std::string("\x00\x01\x00\x00", 4);                  // bottom row: 0 1 0
    bytes += std::string("\x01\x01\x01\x00", 4);                  // top row: 1 1 1
    return bytes;
}

TEST(BitmapFileTest, TwentyFourBitFilesRoundTrip) {
    // Width 5 needs row padding; rows are stored bottom-up.
    const platform::Picture picture = Gradient(5, 3);
    const auto decoded = BitmapFile::Decode(Bytes(BitmapFile::Encode(picture)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, picture);

    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "a.bmp", BitmapFile::Encode(picture));
    ASSERT_TRUE(BitmapFile::Load((dir / "a.bmp").string()));
    EXPECT_FALSE(BitmapFile::Load((dir / "none.bmp").string()));
}

TEST(BitmapFileTest, PalettesAndTopDownRows) {
    const auto decoded = BitmapFile::Decode(Bytes(Palettised()));
    ASSERT_TRUE(decoded);
    const std::vector<std::uint8_t> expected = {0,    0,    255,  0, 0, 255, 0,    0,    255,  // top
                                                0x30, 0x20, 0x10, 0, 0, 255, 0x30, 0x20, 0x10};
    EXPECT_EQ(decoded->rgb, expected);

    std::string topDown = BitmapFile::Encode(Gradient(2, 2));
    Put32(topDown, 22, static_cast<std::uint32_t>(-2));
    const auto flipped = BitmapFile::Decode(Bytes(topDown));
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->rgb[0], Gradient(2, 2).rgb[6]);  // the first stored row is now the top one
}

TEST(BitmapFileTest, BadFilesGiveNothing) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string good = BitmapFile::Encode(Gradient(4, 4));
    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    std::string compressed = good;
    Put32(compressed, 30, 1);
    std::string huge = good;
    Put32(huge, 18, 5000);
    std::string lowestHeight = good;
    // INT32_MIN has no positive counterpart in 32 bits, so a row count cannot be had by negating
    // it.
    Put32(lowestHeight, 22, 0x80000000u);
    // Four rows of 12 bytes make 48; with 38 left, the last stored row is incomplete.
    std::string truncated = good.substr(0, good.size() - 10);
    std::string paletteBeyondDepth = Palettised();
    Put32(paletteBeyondDepth, 46, 300);
    std::string indexBeyondPalette = Palettised();
    // Offset 62 holds the first index of the bottom row; the two-colour palette has only entries 0
    // and 1.
    indexBeyondPalette[62] = 7;
    const Case cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 20)},
        {"wrong magic", wrongMagic},
        {"compressed", compressed},
        {"wider than a dialog picture", huge},
        {"height INT32_MIN", lowestHeight},
        {"pixel rows cut short", truncated},
        {"more colours than the depth allows", paletteBeyondDepth},
        {"an index past the palette", indexBeyondPalette},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(BitmapFile::Decode(Bytes(c.bytes))) << c.name;
    }
}

}  // namespace
}  // namespace launcher
