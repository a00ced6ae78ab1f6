/*
 * Tests ByteReader, which walks through a byte buffer, and FixedRecord, which reads fields at
 * offsets fixed at compile time. The main rule checked is that a read that does not fit returns
 * zero or nothing, keeps the position and leaves the reader failed from then on. A caller can
 * therefore read a whole record and ask ok once at the end. FixedRecord instead checks the length
 * once, in Of, and gives no record when the bytes are too few.
 */
#include "platform/base/ByteReader.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace platform {
namespace {

TEST(ByteReaderTest, DecodesLittleEndianValues) {
    const std::vector<std::uint8_t> bytes = {
        0x01,                                            // u8
        0x34, 0x12,                                      // u16
        0x78, 0x56, 0x34, 0x12,                          // u32
        0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01,  // u64
        0xFE, 0xFF, 0xFF, 0xFF,                          // i32 -2
        0x00, 0x00, 0xC0, 0x3F,                          // f32 1.5
    };
    ByteReader reader(bytes);
    EXPECT_EQ(reader.u8(), 0x01);
    EXPECT_EQ(reader.u16(), 0x1234);
    EXPECT_EQ(reader.u32(), 0x12345678U);
    EXPECT_EQ(reader.u64(), 0x0123456789ABCDEFULL);
    // FE FF FF FF is 0xFFFFFFFE, which is -2 in two's complement.
    EXPECT_EQ(reader.i32(), -2);
    EXPECT_EQ(reader.f32(), 1.5F);
    EXPECT_TRUE(reader.ok());
    // The fields take 1 + 2 + 4 + 8 + 4 + 4 = 23 bytes, all of the buffer, so each read moved on
    // by its own width.
    EXPECT_EQ(reader.remaining(), 0U);
}

// Every kind of read, each needing one byte more than is left.
struct ShortRead {
    const char* name;
    std::size_t need;                       // bytes
    std::function<bool(ByteReader&)> read;  // true when the read returned "nothing"
};

TEST(ByteReaderTest, ReadPastTheEndFailsAndKeepsThePosition) {
    // need counts bytes, while fixedTextW takes units: three units are listed as 6.
    const std::vector<ShortRead> reads = {
        {"u8", 1, [](ByteReader& r) { return r.u8() == 0; }},
        {"u16", 2, [](ByteReader& r) { return r.u16() == 0; }},
        {"u32", 4, [](ByteReader& r) { return r.u32() == 0; }},
        {"u64", 8, [](ByteReader& r) { return r.u64() == 0; }},
        {"i16", 2, [](ByteReader& r) { return r.i16() == 0; }},
        {"f32", 4, [](ByteReader& r) { return r.f32() == 0.0F; }},
        {"f64", 8, [](ByteReader& r) { return r.f64() == 0.0; }},
        {"bytes", 5,
         [](ByteReader& r) {
             // The nines show that a failed call copies nothing, not even the four bytes that are
             // left.
             std::array<std::uint8_t, 5> out{9, 9, 9, 9, 9};
             return !r.bytes(out.data(), out.size()) && out == std::array<std::uint8_t, 5>{9, 9, 9, 9, 9};
         }},
        {"view", 6, [](ByteReader& r) { return r.view(6).empty(); }},
        {"skip", 3, [](ByteReader& r) { return !r.skip(3); }},
        {"fixedText", 7, [](ByteReader& r) { return r.fixedText(7).empty(); }},
        {"fixedTextW", 6, [](ByteReader& r) { return r.fixedTextW(3).empty(); }},
    };
    // No byte is zero, so a zero result can only come from the failure and not from the data.
    const std::vector<std::uint8_t> bytes(16, 0x41);
    for (const ShortRead& read : reads) {
        SCOPED_TRACE(read.name);
        ByteReader reader(bytes);
        // Leaves need - 1 bytes: for u32, 16 - 4 + 1 = 13 are skipped and 3 remain.
        ASSERT_TRUE(reader.skip(bytes.size() - read.need + 1));
        std::size_t before = reader.position();
        EXPECT_TRUE(read.read(reader));
        EXPECT_FALSE(reader.ok());
        EXPECT_EQ(reader.position(), before);
    }
}

TEST(ByteReaderTest, FailureStaysUntilTheRecordIsChecked) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    ByteReader reader(bytes);
    // Three bytes are too few for a u32. None is consumed, so the next read starts at the first
    // byte.
    EXPECT_EQ(reader.u32(), 0U);
    EXPECT_EQ(reader.u8(), 1);  // still readable, but the record is bad
    EXPECT_FALSE(reader.ok());
}

TEST(ByteReaderTest, FixedTextStopsAtTheFirstZeroAndMovesPastTheField) {
    const std::vector<std::uint8_t> bytes = {'a', 'b', 0, 'x', 'y', 'c', 'd', 'e', 'f', 'Z'};
    ByteReader reader(bytes);
    // The text ends at the zero, but the whole field of five is consumed; x and y are dropped.
    EXPECT_EQ(reader.fixedText(5), "ab");
    EXPECT_EQ(reader.position(), 5U);
    // A field without a terminator is taken whole.
    EXPECT_EQ(reader.fixedText(4), "cdef");
    EXPECT_EQ(reader.u8(), 'Z');
    EXPECT_TRUE(reader.ok());
}

TEST(ByteReaderTest, FixedTextWReadsUtf16Units) {
    const std::vector<std::uint8_t> bytes = {'H', 0, 0x3A, 0x04, 0, 0, 'q', 0, 'E', 0, 'n', 0, 'd', 0};
    ByteReader reader(bytes);
    // 3A 04 is U+043A with its low byte first. Four units take eight bytes, including the q after
    // the zero.
    EXPECT_EQ(reader.fixedTextW(4), u"H\u043A");
    EXPECT_EQ(reader.position(), 8U);
    // The last three units fill their field without a terminator and are taken whole.
    EXPECT_EQ(reader.fixedTextW(3), u"End");
    EXPECT_TRUE(reader.ok());
}

TEST(ByteReaderTest, FixedRecordReadsFieldsAtTheirOffsetsAndRefusesShortRecords) {
    const std::vector<std::uint8_t> bytes = {
        0x34, 0x12,                                      // u16 at 0
        0xFE, 0xFF,                                      // i16 -2 at 2
        0x00, 0x00, 0xC0, 0x3F,                          // f32 1.5 at 4
        0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01,  // u64 at 8
        0x99,                                            // past the record: ignored
    };
    // The template argument is the record's length in bytes. There are 17 here, and the one left
    // over does no harm.
    const auto record = FixedRecord<16>::Of(bytes);
    ASSERT_TRUE(record.has_value());
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((record->get<std::uint16_t, 0>()), 0x1234);
    EXPECT_EQ((record->get<std::int16_t, 2>()), -2);
    EXPECT_EQ((record->get<float, 4>()), 1.5F);
    EXPECT_EQ((record->get<std::uint64_t, 8>()), 0x0123456789ABCDEFULL);
    // Offset 15 is the last one inside the record and holds the high byte of the u64 above.
    EXPECT_EQ((record->get<std::uint8_t, 15>()), 0x01);

    // Tries the edge from both sides: 15 bytes are one short of 16, and 17 bytes are enough for 17
    // but not for 18.
    EXPECT_FALSE(FixedRecord<16>::Of(std::span(bytes).first(15)).has_value());
    EXPECT_FALSE(FixedRecord<16>::Of({}).has_value());
    EXPECT_TRUE(FixedRecord<17>::Of(bytes).has_value());
    EXPECT_FALSE(FixedRecord<18>::Of(bytes).has_value());
}

TEST(ByteReaderTest, SeekOutsideFailsAndNullDataIsEmpty) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4};
    ByteReader reader(bytes);
    // The end itself is a valid position with nothing left to read; only 5 lies outside.
    EXPECT_TRUE(reader.seek(4));
    EXPECT_EQ(reader.remaining(), 0U);
    EXPECT_FALSE(reader.seek(5));
    EXPECT_EQ(reader.position(), 4U);
    EXPECT_FALSE(reader.ok());

    // The null pointer outweighs the stated length of 100: the size is 0, so the read fails
    // without touching memory.
    ByteReader empty(nullptr, 100);
    EXPECT_EQ(empty.size(), 0U);
    EXPECT_EQ(empty.u8(), 0);
    EXPECT_FALSE(empty.ok());
}

}  // namespace
}  // namespace platform
