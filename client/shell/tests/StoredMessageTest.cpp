// Stored messages in both forms: their dates and the fields they refuse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "client/shell/StoredMessageMsg.h"

namespace {

using client::StoredMessageMsg;

// Feeds StoredMessageMsg::Read with records built byte by byte and checks what it accepts and what
// it refuses. Narrow builds the form with 8-bit texts and a date in six fields, Wide the form with
// 16-bit texts and a date in seconds. Both write at fixed offsets into a zero-filled buffer, so a
// text shorter than its field ends in zeros. The fixture sets the process time zone to UTC for
// each test and puts the former one back, so the expected date texts do not depend on the machine.
class UtcZone : public testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        // Copied into a string, because the setenv below may invalidate the pointer getenv
        // returned.
        saved_ = zone != nullptr ? zone : "";
        hadZone_ = zone != nullptr;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        // A zone that was not set before is removed again rather than set to something.
        hadZone_ ? ::setenv("TZ", saved_.c_str(), 1) : ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string saved_;
    bool hadZone_ = false;
};

// The 8-bit form: waiting count in the parameter, then kind, number, date fields, sender, name and text.
std::vector<std::uint8_t> Narrow(std::vector<std::int32_t> date, const std::string& name,
                                 const std::string& text) {
    std::vector<std::uint8_t> bytes(StoredMessageMsg::kLength);
    // The first word holds the type in its low half and the length in its high half. The 3 is the
    // waiting count and 17 the message number.
    const std::int32_t head[] = {0x302A | (StoredMessageMsg::kLength << 16), 3, 0, 17};
    std::memcpy(bytes.data(), head, sizeof head);
    // Six fields of four bytes fill bytes 16 to 39, right up to the sender at 40.
    std::memcpy(bytes.data() + 16, date.data(), date.size() * 4);
    const std::int32_t sender = 9;
    std::memcpy(bytes.data() + 40, &sender, 4);
    std::memcpy(bytes.data() + 44, name.data(), name.size());
    std::memcpy(bytes.data() + 92, text.data(), text.size());
    return bytes;
}

std::vector<std::uint8_t> Wide(std::int32_t sent, const std::u16string& name, const std::u16string& text) {
    std::vector<std::uint8_t> bytes(StoredMessageMsg::kWideLength);
    // The layout matches the narrow head as far as the number, 18; then one word of seconds at
    // byte 16 takes the place of the six date fields.
    const std::int32_t head[] = {0x302D | (StoredMessageMsg::kWideLength << 16), 2, 0, 18, sent, 0};
    std::memcpy(bytes.data(), head, sizeof head);
    std::memcpy(bytes.data() + 24, name.data(), name.size() * 2);
    std::memcpy(bytes.data() + 120, text.data(), text.size() * 2);
    return bytes;
}

TEST_F(UtcZone, BothFormsGiveTheDateThatWasSent) {
    const auto narrow =
        StoredMessageMsg::Read(client::GameMessage::CopyOf(Narrow({126, 3, 14, 10, 20, 30}, "Ada", "Hi")));
    ASSERT_TRUE(narrow.has_value());
    // The year counts from 1900 and the month from 1, so 126 and 3 give March 2026.
    EXPECT_EQ(client::StandardDateText(narrow->sent), "Sat Mar 14 10:20:30 2026");
    EXPECT_EQ(narrow->waiting, 3);
    EXPECT_EQ(narrow->number, 17);
    EXPECT_EQ(narrow->sender, 9);
    EXPECT_EQ(narrow->name, u"Ada");
    EXPECT_EQ(narrow->text, u"Hi");
    const auto january =
        StoredMessageMsg::Read(client::GameMessage::CopyOf(Narrow({126, 1, 31, 0, 0, 0}, "A", "B")));
    ASSERT_TRUE(january.has_value());
    EXPECT_EQ(client::StandardDateText(january->sent), "Sat Jan 31 00:00:00 2026");

    // Two days of 86400 seconds after the start of 1970 give January 3.
    const auto wide = StoredMessageMsg::Read(client::GameMessage::CopyOf(Wide(86400 * 2, u"Bo", u"Ahoy")));
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(client::StandardDateText(wide->sent), "Sat Jan  3 00:00:00 1970");
    EXPECT_EQ(wide->name, u"Bo");
    EXPECT_EQ(wide->text, u"Ahoy");
}

TEST_F(UtcZone, FieldsOutOfRangeShortRecordsAndUnterminatedTextsAreRefused) {
    // Each row spoils one field of a good date: month 0, month 13, day 0, hour 24, minute 60 and
    // year -1.
    const std::vector<std::int32_t> dates[] = {
        {126, 0, 14, 10, 20, 30}, {126, 13, 14, 10, 20, 30}, {126, 3, 0, 10, 20, 30},
        {126, 3, 14, 24, 20, 30}, {126, 3, 14, 10, 60, 30},  {-1, 3, 14, 10, 20, 30},
    };
    for (const auto& date : dates) {
        EXPECT_FALSE(StoredMessageMsg::Read(client::GameMessage::CopyOf(Narrow(date, "A", "B")))) << date[1];
    }
    auto shortRecord = Narrow({126, 3, 14, 10, 20, 30}, "A", "B");
    // One byte less than the full length is enough for a refusal.
    shortRecord.pop_back();
    EXPECT_FALSE(StoredMessageMsg::Read(client::GameMessage::CopyOf(shortRecord)));
    EXPECT_FALSE(StoredMessageMsg::Read(
        client::GameMessage::CopyOf(Narrow({126, 3, 14, 1, 2, 3}, "A", std::string(256, 'x')))));
    // The name field runs from byte 24 to 119, so 48 two-byte characters fill it and leave no room
    // for the closing zero.
    EXPECT_FALSE(
        StoredMessageMsg::Read(client::GameMessage::CopyOf(Wide(0, std::u16string(48, u'n'), u"x"))));
}

}  // namespace
