// The session script's notification choices: what it accepts it keeps, and
// every later status record carries it back; what it refuses changes nothing.
#include "tests/peers/game_server/SessionScript.h"

#include <gtest/gtest.h>

#include "tests/peers/game_server/StatusWire.h"
#include "tests/peers/game_server/tests/ScriptTestSupport.h"

namespace {

using peers::Bytes;
using peers::NotificationMasks;

// The script's one answer to a record; an empty record when it sends none or more.
Bytes AnswerTo(peers::SessionScript& script, const Bytes& record) {
    peers::ScriptAnswer answer = script.Answer(peers::DecodeMessage(record));
    // Callers rely on the empty record to fail their size checks: StatusMasks wants 40 bytes and
    // the test below at least 8, so a missing answer is reported and not read.
    return answer.messages.size() == 1 ? answer.messages[0] : Bytes{};
}

// The masks of the status record the script answers with now.
NotificationMasks StatusMasks(peers::SessionScript& script) {
    const Bytes status = AnswerTo(script, peers::GameMessage(peers::msg::kStatusRequest, 0, {}));
    // The three masks lie at 28, 32 and 36, four bytes each, so the last ends at byte 40. The size
    // is tested first because TypeOf reads two bytes that an empty record lacks.
    if (status.size() < 40 || peertest::TypeOf(status) != peers::msg::kStatusRecord) {
        ADD_FAILURE() << "no status record";
        return {-1, -1, -1};
    }
    return {peertest::I32At(status, 28), peertest::I32At(status, 32), peertest::I32At(status, 36)};
}

// A settings record of `size` bytes, its header's length saying so.
Bytes Resized(Bytes record, std::size_t size) {
    record.resize(size);
    // The length is little-endian, low byte first. It follows the new size, so header and bytes
    // agree and the case turns on the size alone.
    record[2] = static_cast<std::uint8_t>(size);
    record[3] = static_cast<std::uint8_t>(size >> 8);
    return record;
}

TEST(SessionScriptTest, AcceptedNotificationChoicesComeBackInEveryStatusRecordAndOthersChangeNothing) {
    const NotificationMasks before = {0x8, 0x1, 0x4};
    // Accepted choices replace the earlier ones and are not merged with them: with 0x8 kept before
    // and 0x3 sent, the first mask must read 0x3, not 0xb, and the third must drop from 0x4 to 0.
    const NotificationMasks sent = {0x3, 0x1000, 0};
    Bytes otherCount = peers::NotificationSettings(sent);
    otherCount[8] = 2;
    Bytes withParameter = peers::NotificationSettings(sent);
    // The header's parameter starts at byte 4, so byte 6 sets its third byte: the value is
    // 0x570000, whose low 16 bits are still 0.
    withParameter[6] = 0x57;
    struct Case {
        const char* what;
        bool refuseByRule;
        Bytes record;
        std::uint16_t answer;
        std::int32_t refusal;  // the refusal's code, when refused
        NotificationMasks after;
    };
    const Case cases[] = {
        {"accepted", false, peers::NotificationSettings(sent), peers::msg::kNotificationAccepted, 0, sent},
        {"refused by the rules of the moment", true, peers::NotificationSettings(sent),
         peers::msg::kNotificationRefused, peers::refusal::kNotNow, NotificationMasks{0, 0, 0}},
        {"a byte short", false,
         Resized(peers::NotificationSettings(sent), peers::kNotificationSettingsLength - 1),
         peers::msg::kNotificationRefused, peers::refusal::kOutOfRange, before},
        {"a byte long", false,
         Resized(peers::NotificationSettings(sent), peers::kNotificationSettingsLength + 1),
         peers::msg::kNotificationRefused, peers::refusal::kOutOfRange, before},
        {"another count of masks", false, otherCount, peers::msg::kNotificationRefused,
         peers::refusal::kOutOfRange, before},
        {"a parameter other than 0", false, withParameter, peers::msg::kNotificationRefused,
         peers::refusal::kOutOfRange, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        peers::SessionFields rules;
        // The rule holds from the script's start, so it refuses the earlier choices too. That is
        // why this case ends with all masks 0 and not with `before`.
        rules.refuseFriends = c.refuseByRule;
        peers::SessionScript script(rules);
        EXPECT_EQ(StatusMasks(script), (NotificationMasks{0, 0, 0}));
        (void)AnswerTo(script, peers::NotificationSettings(before));  // the earlier choices

        const Bytes answer = AnswerTo(script, c.record);
        ASSERT_GE(answer.size(), 8u);
        EXPECT_EQ(peertest::TypeOf(answer), c.answer);
        if (c.answer == peers::msg::kNotificationRefused) {
            // Eight bytes of header and four of refusal code; the exact size is asserted before
            // the code is read at 8.
            ASSERT_EQ(answer.size(), 12u);
            EXPECT_EQ(peertest::I32At(answer, 8), c.refusal);
        }
        // Asked twice, since answering one status request must not use the choices up.
        for (int record = 1; record <= 2; ++record) {
            EXPECT_EQ(StatusMasks(script), c.after) << "status record " << record;
        }
        EXPECT_EQ(script.Notifications(), c.after);
    }
}

}  // namespace
