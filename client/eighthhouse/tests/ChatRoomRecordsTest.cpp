// The chat rooms' records read within their layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/eighthhouse/ChatRoomRecords.h"

namespace client {
namespace {

// Decodes hand-built byte records into the chat rooms' messages and checks both what is read and
// what is refused. Each test starts from this helper, which zeroes the record and writes the type
// into bytes 0-1 and the size into bytes 2-3, low byte first, then sets single fields at their
// offsets. The size must be at least 4, because the header is written unchecked. Cutting a
// finished record short leaves its header untouched, so those cases test the real byte count
// against the layout.
std::vector<std::uint8_t> Record(std::uint16_t type, std::size_t size) {
    std::vector<std::uint8_t> bytes(size, 0);
    bytes[0] = static_cast<std::uint8_t>(type & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(type >> 8);
    bytes[2] = static_cast<std::uint8_t>(size & 0xFF);
    bytes[3] = static_cast<std::uint8_t>(size >> 8);
    return bytes;
}

// Writes the low byte first, so 12 becomes 0C 00 00 00. The four bytes from `at` must already
// exist, since the index is not checked.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

TEST(ChatRoomRecordsTest, AChatLineIsReadWithinItsFields) {
    std::vector<std::uint8_t> bytes = Record(RoomChatMsg::kType, RoomChatMsg::kLength);
    Put32(bytes, 4, 12);
    bytes[8] = 3;
    // A 1 in byte 10 is what IsEmote answers to; the kind in byte 8 is a separate value.
    bytes[10] = 1;
    const std::string name = "Ferris";
    const std::string text = "hello";
    std::copy(name.begin(), name.end(), bytes.begin() + 12);
    std::copy(text.begin(), text.end(), bytes.begin() + 60);
    std::optional<RoomChatMsg> line = RoomChatMsg::Read(bytes);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->sender, 12u);
    EXPECT_EQ(line->kind, 3);
    EXPECT_TRUE(line->IsEmote());
    EXPECT_EQ(line->name, u"Ferris");
    EXPECT_EQ(line->text, u"hello");
    EXPECT_FALSE(line->unterminated);

    // Fields without a terminator end with their field, and say so.
    std::fill(bytes.begin() + 12, bytes.end(), 'a');
    // Name and text are now one unbroken run of the same letter, so only a reader that stops at
    // each field's own end gets exactly kNameChars and kTextChars.
    line = RoomChatMsg::Read(bytes);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name, std::u16string(RoomChatMsg::kNameChars, u'a'));
    EXPECT_EQ(line->text, std::u16string(RoomChatMsg::kTextChars, u'a'));
    EXPECT_TRUE(line->unterminated);

    bytes.pop_back();
    EXPECT_FALSE(RoomChatMsg::Read(bytes));
}

TEST(ChatRoomRecordsTest, AWideChatLineIsTheSameInUtf16) {
    std::vector<std::uint8_t> bytes = Record(RoomChatMsg::kWideType, RoomChatMsg::kWideLength);
    bytes[12] = 'F';
    // The text starts at 108, which is 96 bytes or 48 UTF-16 units after the name at 12. The low
    // byte comes first: 60 4F reads as 0x4F60.
    bytes[108] = 0x60;
    bytes[109] = 0x4F;
    std::optional<RoomChatMsg> line = RoomChatMsg::Read(bytes);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name, u"F");
    EXPECT_EQ(line->text, u"\u4f60");
    // What the client builds reads back the same.
    const std::vector<std::uint8_t> built = RoomChatMsg::Build(u"\u4f60\u597d");
    line = RoomChatMsg::Read(built);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, u"\u4f60\u597d");
    EXPECT_TRUE(line->name.empty());
    bytes.resize(RoomChatMsg::kWideLength - 1);
    EXPECT_FALSE(RoomChatMsg::Read(bytes));
}

TEST(ChatRoomRecordsTest, TablesStatesAndErrorsShorterThanTheirLayoutsAreNothing) {
    std::vector<std::uint8_t> table = Record(RoomTableMsg::kType, RoomTableMsg::kMinLength);
    table[12 + 5] = 1;
    table[44 + 5] = 7;
    std::optional<RoomTableMsg> rooms = RoomTableMsg::Read(table);
    ASSERT_TRUE(rooms);
    EXPECT_TRUE(rooms->open[5]);
    EXPECT_FALSE(rooms->open[4]);
    EXPECT_EQ(rooms->members[5], 7);

    std::vector<std::uint8_t> state = Record(RoomStateMsg::kType, RoomStateMsg::kMinLength);
    state[8] = 1;
    for (std::size_t i = 0; i < 24; ++i) {
        // The places start at the odd offset 17, so they are not aligned to four bytes. Place 2
        // lies at 25, and all bits set reads back as -1, an empty place.
        Put32(state, 17 + 4 * i, i == 2 ? 12u : 0xFFFFFFFFu);
    }
    std::optional<RoomStateMsg> read = RoomStateMsg::Read(state);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->open);
    EXPECT_EQ(read->places[2], 12);
    EXPECT_EQ(read->places[23], -1);

    std::vector<std::uint8_t> error = Record(RoomErrorMsg::kType, RoomErrorMsg::kMinLength);
    Put32(error, 8, 5);
    ASSERT_TRUE(RoomErrorMsg::Read(error));
    EXPECT_EQ(RoomErrorMsg::Read(error)->code, 5u);

    // The loop goes over pointers so that pop_back shortens the records themselves and not copies
    // of them.
    for (auto* bytes : {&table, &state, &error}) {
        bytes->pop_back();
    }
    EXPECT_FALSE(RoomTableMsg::Read(table));
    EXPECT_FALSE(RoomStateMsg::Read(state));
    EXPECT_FALSE(RoomErrorMsg::Read(error));
    // Another type is nothing either.
    EXPECT_FALSE(RoomErrorMsg::Read(Record(RoomTableMsg::kType, 80)));
}

}  // namespace
}  // namespace client
