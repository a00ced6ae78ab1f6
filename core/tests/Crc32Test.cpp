/*
 * Compares the CRC-32 and byte-sum functions with known values and with a slow reference written
 * here. The reference handles one bit at a time, so it shares no table with the tested code.
 * Buffers come from a seeded generator, and the file tests check that streaming a file gives the
 * same value as one pass over its bytes.
 */
#include "core/Crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

// Bit-at-a-time CRC-32, independent of the table-driven code under test.
std::uint32_t SlowCrc32(std::uint32_t start, const std::uint8_t* data, std::size_t length) {
    // Inverting on entry and again on return lets a finished value serve as the start for more
    // data, because the two inversions cancel out.
    std::uint32_t crc = ~start;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return ~crc;
}

std::vector<std::uint8_t> SeededBytes(std::size_t size, std::uint32_t seed) {
    // The standard fixes the output of mt19937, so a seed gives the same bytes on each run and a
    // failure can be repeated.
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(generator());
    }
    return bytes;
}

TEST(Crc32Update, KnownValues) {
    EXPECT_EQ(core::Crc32Update(0, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(core::Crc32Update(core::kFileCrcSeed, "abc", 3), 0xe3d82f74u);
    // Zero bytes give back the start value, while a null pointer gives 0 whatever the start value
    // or length.
    EXPECT_EQ(core::Crc32Update(0x12345678, "", 0), 0x12345678u);
    EXPECT_EQ(core::Crc32Update(0x12345678, nullptr, 10), 0u);
}

// Every length and alignment around the eight-byte rounds against the slow form.
TEST(Crc32Update, MatchesBitwiseForAllLengthsAndOffsets) {
    auto bytes = SeededBytes(80, 7);
    for (std::size_t offset = 0; offset < 8; ++offset) {
        for (std::size_t length = 0; length + offset <= bytes.size(); ++length) {
            ASSERT_EQ(core::Crc32Update(0xA5A5A5A5, bytes.data() + offset, length),
                      SlowCrc32(0xA5A5A5A5, bytes.data() + offset, length))
                << "offset " << offset << " length " << length;
        }
    }
}

TEST(Crc32Update, ContinuesAcrossPieces) {
    auto bytes = SeededBytes(1000, 11);
    std::uint32_t whole = core::Crc32Update(0, bytes.data(), bytes.size());
    // 333 is 41 rounds of eight plus 5 bytes, so the first piece ends in the middle of a round.
    std::uint32_t pieces = core::Crc32Update(0, bytes.data(), 333);
    pieces = core::Crc32Update(pieces, bytes.data() + 333, 1000 - 333);
    EXPECT_EQ(pieces, whole);
}

TEST(FileCrc32, SeededCrcOfWholeFile) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "abc.bin", "abc");
    std::uint32_t crc = 0;
    ASSERT_TRUE(core::FileCrc32((dir / "abc.bin").string(), crc));
    EXPECT_EQ(crc, 0xe3d82f74u);

    // Larger than one read block, so the streamed value must join up.
    auto bytes = SeededBytes((3 << 20) + 17, 3);
    testsupport::WriteFile(dir / "big.bin", std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(core::FileCrc32((dir / "big.bin").string(), crc));
    EXPECT_EQ(crc, SlowCrc32(core::kFileCrcSeed, bytes.data(), bytes.size()));
}

TEST(FileCrc32, FailsWithoutWholeRegularFile) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "empty.bin", "");
    // A value no call should touch: failure must leave the output as it was.
    std::uint32_t crc = 0xDEADBEEF;
    EXPECT_FALSE(core::FileCrc32((dir / "empty.bin").string(), crc));
    EXPECT_FALSE(core::FileCrc32((dir / "missing.bin").string(), crc));
    EXPECT_FALSE(core::FileCrc32(dir.str(), crc));
    EXPECT_EQ(crc, 0xDEADBEEFu);
}

TEST(ByteSumChecksum, InvertedSumOfUnsignedBytes) {
    // The sum is 294 (0x126), which inverts to 0xFFFFFED9.
    EXPECT_EQ(core::ByteSumChecksum("abc"), ~std::uint32_t{97 + 98 + 99});
    // Read as signed characters these bytes would add up to -129 instead of 383.
    EXPECT_EQ(core::ByteSumChecksum("\xff\x80"), ~std::uint32_t{255 + 128});
    EXPECT_EQ(core::ByteSumChecksum(""), 0xFFFFFFFFu);
    EXPECT_EQ(core::ByteSumChecksum(nullptr), 0xFFFFFFFFu);
}

}  // namespace
