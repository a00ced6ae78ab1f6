/*
 * Tests ByteWriter in its two forms, one that grows a buffer of its own and one that fills storage
 * given by the caller. A write or patch that does not fit must change no byte and leave the writer
 * failed, so ok can be asked once at the end. The last test hands the output to ByteReader, so
 * both must agree on widths, byte order and text fields.
 */
#include "platform/base/ByteWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/base/ByteReader.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteWriterTest, WritesLittleEndianValues) {
    ByteWriter writer;
    writer.u8(0x01);
    writer.u16(0x1234);
    writer.u32(0x12345678);
    writer.i32(-2);
    writer.f32(1.5F);
    EXPECT_TRUE(writer.ok());
    EXPECT_EQ(writer.buffer(), (Bytes{0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00,
                                      0x00, 0xC0, 0x3F}));
}

TEST(ByteWriterTest, FixedTextIsCutAndAlwaysTerminated) {
    struct Case {
        const char* text;
        std::size_t field;
        Bytes expected;
    };
    // The field length includes the terminator, so "abcdef" in 3 keeps two letters. A field of 0
    // has no room even for that and writes nothing.
    const std::vector<Case> cases = {
        {"ab", 4, {'a', 'b', 0, 0}},
        {"abcd", 4, {'a', 'b', 'c', 0}},  // no room for the fourth letter: the terminator wins
        {"abcdef", 3, {'a', 'b', 0}},
        {"", 2, {0, 0}},
        {"abc", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ByteWriter writer;
        writer.fixedText(c.text, c.field);
        EXPECT_EQ(writer.buffer(), c.expected);
    }

    ByteWriter wide;
    // The field is three units, or six bytes: the terminator takes the last, leaving room for
    // U+043A and a.
    wide.fixedTextW(u"\u043Aabc", 3);
    EXPECT_EQ(wide.buffer(), (Bytes{0x3A, 0x04, 'a', 0, 0, 0}));
}

TEST(ByteWriterTest, FixedDestinationOverflowWritesNothingAndStaysFailed) {
    std::array<std::uint8_t, 8> storage{};
    storage.fill(0xAA);
    // The writer gets six of the eight bytes, so anything written past its end would replace an
    // 0xAA.
    ByteWriter writer(std::span<std::uint8_t>(storage.data(), 6));
    writer.u32(0x01020304);
    writer.u32(0x05060708);  // two bytes short
    EXPECT_FALSE(writer.ok());
    writer.u8(0x09);  // would fit, but the record is already bad
    EXPECT_EQ(writer.size(), 4U);
    EXPECT_EQ(storage, (std::array<std::uint8_t, 8>{0x04, 0x03, 0x02, 0x01, 0xAA, 0xAA, 0xAA, 0xAA}));

    std::array<std::uint8_t, 4> small{};
    ByteWriter text(small);
    // Each call wants five bytes where four exist, and the part that would fit must not be written
    // either.
    text.fixedText("abcdef", 5);
    text.bytes("xyzwv", 5);
    text.zeros(5);
    EXPECT_FALSE(text.ok());
    EXPECT_EQ(small, (std::array<std::uint8_t, 4>{}));
}

TEST(ByteWriterTest, PatchOverwritesOnlyWhatWasWritten) {
    ByteWriter writer;
    writer.u32(0);
    writer.u16(0xBEEF);
    // Fills in the total once it is known: 4 bytes for the u32 and 2 for the u16 make 6.
    writer.patchU32(0, 6);
    writer.patchU16(4, 0x1234);
    EXPECT_TRUE(writer.ok());
    EXPECT_EQ(writer.buffer(), (Bytes{6, 0, 0, 0, 0x34, 0x12}));

    struct Case {
        std::size_t offset;
        bool wide;
    };
    // Six bytes are written. A u32 at 3 and a u16 at 5 would both end at 7, one too far, and 6 is
    // already the end. SIZE_MAX - 1 plus 4 wraps round to 2, so a check that simply adds offset
    // and width would let it through.
    for (Case c : {Case{3, true}, Case{5, false}, Case{6, false}, Case{SIZE_MAX - 1, true}}) {
        SCOPED_TRACE(c.offset);
        ByteWriter bad;
        bad.u32(0x11111111);
        bad.u16(0x2222);
        c.wide ? bad.patchU32(c.offset, 0xFFFFFFFF) : bad.patchU16(c.offset, 0xFFFF);
        EXPECT_FALSE(bad.ok());
        EXPECT_EQ(bad.buffer(), (Bytes{0x11, 0x11, 0x11, 0x11, 0x22, 0x22}));
    }

    std::array<std::uint8_t, 8> storage{};
    ByteWriter fixed(storage);
    fixed.u16(0);
    fixed.patchU16(0, 0x0102);
    fixed.patchU32(0, 0);  // past what was written, though inside the storage
    EXPECT_FALSE(fixed.ok());
    // The low byte of 0x0102 comes first, and both bytes survive the refused patch.
    EXPECT_EQ(storage[0], 0x02);
    EXPECT_EQ(storage[1], 0x01);
}

TEST(ByteWriterTest, ReaderReadsBackWhatWriterWrote) {
    ByteWriter writer;
    writer.i8(-5);
    writer.i16(-300);
    writer.u64(0xFEDCBA9876543210ULL);
    writer.f64(-0.125);
    writer.fixedText("name", 8);
    writer.fixedTextW(u"wide", 6);
    ByteReader reader(writer.buffer());
    EXPECT_EQ(reader.i8(), -5);
    EXPECT_EQ(reader.i16(), -300);
    EXPECT_EQ(reader.u64(), 0xFEDCBA9876543210ULL);
    EXPECT_EQ(reader.f64(), -0.125);
    EXPECT_EQ(reader.fixedText(8), "name");
    EXPECT_EQ(reader.fixedTextW(6), u"wide");
    EXPECT_TRUE(reader.ok());
    // Both sides moved through 1 + 2 + 8 + 8 + 8 + 12 = 39 bytes, with the padding of the text
    // fields included.
    EXPECT_EQ(reader.remaining(), 0U);
}

}  // namespace
}  // namespace platform
