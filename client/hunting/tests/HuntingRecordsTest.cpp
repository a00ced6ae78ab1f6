// The hunting mode's records: decoders refuse what is short, builders give
// the documented layouts.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/hunting/HuntingRecords.h"

namespace client {
namespace {

// Builds byte records by hand, feeds them to the decoders, and reads the builders' output back at
// fixed offsets. A record starts with its type and its length, two bytes each with the low byte
// first, and the rest is zero until a test fills it in. The small helpers copy four bytes in or
// out at an offset, so the tests state the layout themselves and do not lean on the code they
// check.
std::vector<std::uint8_t> Record(std::uint16_t type, std::size_t length) {
    std::vector<std::uint8_t> bytes(length, 0);
    bytes[0] = static_cast<std::uint8_t>(type);
    bytes[1] = static_cast<std::uint8_t>(type >> 8);
    bytes[2] = static_cast<std::uint8_t>(length);
    bytes[3] = static_cast<std::uint8_t>(length >> 8);
    return bytes;
}

// Copying avoids an unaligned access, since a byte vector's offset need not suit an integer. The
// four bytes must lie within the record; nothing here checks it.
void PutI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

std::int32_t I32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

float F32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    float value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

TEST(HuntingRecordsTest, DecodersReadTheirFieldsAndRefuseShortOrOtherRecords) {
    auto own = Record(AROwnAgentMsg::kType, 16);
    PutI32(own, 8, 11);
    PutI32(own, 12, 4);
    ASSERT_TRUE(AROwnAgentMsg::Read(own));
    EXPECT_EQ(AROwnAgentMsg::Read(own)->agent, (AgentId{11, 4}));
    // One byte short of the 16 needed, the agent's second number is cut off. The next line has
    // enough bytes but the wrong type.
    EXPECT_FALSE(AROwnAgentMsg::Read(std::span(own).first(15)));
    EXPECT_FALSE(AROwnAgentMsg::Read(Record(ARPackageMsg::kType, 20)));

    auto failure = Record(ARProfileFailureMsg::kType, 12);
    PutI32(failure, 8, -7);
    EXPECT_EQ(ARProfileFailureMsg::Read(failure)->error, -7);
    EXPECT_FALSE(ARProfileFailureMsg::Read(std::span(failure).first(11)));

    // Four bytes longer than the fields need, which the decoder accepts; cut to 19 the second
    // number is incomplete and it refuses.
    auto package = Record(ARPackageMsg::kType, 24);
    PutI32(package, 8, 2);
    PutI32(package, 12, 9);
    package[16] = 0xFE;  // -2 as a signed 16-bit number
    package[17] = 0xFF;
    package[18] = 5;
    const auto read = ARPackageMsg::Read(package);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->agent, (AgentId{2, 9}));
    EXPECT_EQ(read->number1, -2);
    EXPECT_EQ(read->number2, 5);
    EXPECT_FALSE(ARPackageMsg::Read(std::span(package).first(19)));
    // Seven bytes do not hold the 8-byte header, so the type reads as 0.
    EXPECT_EQ(HuntingRecordType(std::span(package).first(7)), 0);
}

TEST(HuntingRecordsTest, BuiltMessagesHaveTheirLayouts) {
    // The start message is nothing but its header, with the last four bytes zero.
    EXPECT_EQ(ARStartMsg::Build(), Record(ARStartMsg::kType, 8));
    auto request = ARListRequestMsg::Build();
    EXPECT_EQ(request, Record(ARListRequestMsg::kType, 12));

    ARActionMsg action;
    action.source = ARActionMsg::kSourceChild;
    action.child = {3, 8};
    action.sequence = 5;
    action.action = 77;
    action.direction = {0.5f, -1.0f, 2.0f};
    action.targetSlot = -1.0f;
    const auto bytes = action.Build();
    ASSERT_EQ(bytes.size(), 52u);
    // The shift binds before the "or": the length 52 fills the upper half and the type the lower,
    // giving 0x003430F1, which checks both header fields in one read.
    EXPECT_EQ(I32(bytes, 0), 0x30F1 | 52 << 16);
    EXPECT_EQ(I32(bytes, 4), 0);
    EXPECT_EQ(I32(bytes, 8), 0);
    EXPECT_EQ(I32(bytes, 12), 3);
    EXPECT_EQ(I32(bytes, 16), 8);
    EXPECT_EQ(I32(bytes, 20), 5);
    EXPECT_EQ(I32(bytes, 24), 77);
    EXPECT_EQ(F32(bytes, 28), 0.5f);
    EXPECT_EQ(F32(bytes, 32), -1.0f);
    EXPECT_EQ(F32(bytes, 36), 2.0f);
    // The target slot travels as a float, so -1 must be read back as one; as an integer its bits
    // would be another number.
    EXPECT_EQ(F32(bytes, 40), -1.0f);
    EXPECT_EQ(F32(bytes, 44), 0.0f);
    EXPECT_EQ(I32(bytes, 48), 0);
}

}  // namespace
}  // namespace client
