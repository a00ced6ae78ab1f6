/*
 * Checks how the client judges and reads single messages: the header test for received messages,
 * the reply to a connect, and two records the client makes for its own queue. Peer helpers build
 * the bytes, often deliberately wrong, and each reader has to take them whole or refuse them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/shell/ConnectReply.h"
#include "client/shell/InternalRecords.h"
#include "client/shell/NetworkClient.h"
#include "client/shell/NetworkLogCodes.h"
#include "tests/peers/game_server/GameServerWire.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

using peers::Bytes;

TEST(GameMessageTest, ValidityOfReceivedHeaders) {
    testsupport::LogCapture log;
    struct Case {
        const char* name;
        Bytes message;
        bool valid;
    };
    // The cases sit on both sides of each limit: types 0x3000 to 0x30FF and lengths 8 to 4096
    // pass. 0xB000 is negative when held in a signed 16-bit type, so it also catches a comparison
    // made with the wrong sign.
    const std::vector<Case> cases = {
        {"smallest", peers::GameMessage(0x3000, 0, {}), true},
        {"largest type and length", peers::FilledMessage(0x30FF, 4096, 0), true},
        {"nothing", {}, false},
        {"shorter than a header", Bytes{0x00, 0x30, 0x08}, false},
        {"type below the server range", peers::GameMessage(0x2FFF, 0, {}), false},
        {"type above the server range", peers::GameMessage(0x3100, 0, {}), false},
        {"type negative as 16 bits", peers::GameMessage(0xB000, 0, {}), false},
        {"internal record type", peers::GameMessage(0x1002, 0, {}), false},
        {"length below a header", peers::GameMessage(0x3001, 0, {}, 7), false},
        {"length above 4096", peers::FilledMessage(0x3001, 4097, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        EXPECT_EQ(NetworkClient::IsValidMessage(c.message), c.valid);
        // A refused message is logged exactly once and a valid one not at all.
        EXPECT_EQ(log.CountOf(kLogBadMessage), c.valid ? 0u : 1u);
    }
}

TEST(GameMessageTest, ConnectReplyIsReadOnlyWhenWhole) {
    peers::ReplyFields fields{1, -23, std::string(48, 'E'), 5, std::string(64, 'S')};
    const Bytes reply = peers::ConnectReply(fields);
    const auto parsed = ConnectReply::Parse(reply);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->status, 1);
    EXPECT_EQ(parsed->result, -23);
    EXPECT_EQ(parsed->count, 5);
    // Unterminated fields end at the field's end, never beyond it.
    EXPECT_EQ(parsed->empireName, std::string(48, 'E'));
    EXPECT_EQ(parsed->sessionName, std::string(64, 'S'));

    EXPECT_FALSE(ConnectReply::Parse(Bytes(reply.begin(), reply.end() - 1)));
    // The result code lies within the first 8 bytes, so it can be had from a reply too short for
    // Parse(); 7 bytes are not enough.
    EXPECT_EQ(ConnectReply::ResultCode(Bytes(reply.begin(), reply.begin() + 8)), -23);
    EXPECT_FALSE(ConnectReply::ResultCode(Bytes(reply.begin(), reply.begin() + 7)));
}

TEST(GameMessageTest, ConnectedMsgCutsNamesLikeZcpy) {
    GameMessage record = InboundMessageQueue::NewMessage(ConnectedMsg::kType, ConnectedMsg::kLength);
    // Each name loses its last character: 47 come back as 46 and 63 as 62, with a zero written
    // right behind.
    const ConnectedMsg full{std::string(47, 'E'), std::string(63, 'S'), -3};
    ASSERT_TRUE(full.WriteTo(record));
    const auto read = ConnectedMsg::Read(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->empireName, std::string(46, 'E'));
    EXPECT_EQ(read->sessionName, std::string(62, 'S'));
    EXPECT_EQ(read->count, -3);
    EXPECT_EQ(record.bytes()[ConnectedMsg::kEmpireNameOffset + 46], 0);
    EXPECT_EQ(record.bytes()[ConnectedMsg::kSessionNameOffset + 62], 0);

    GameMessage wrongSize = InboundMessageQueue::NewMessage(ConnectedMsg::kType, 120);
    EXPECT_FALSE(full.WriteTo(wrongSize));
}

TEST(GameMessageTest, SendFailedParameterIsTheTypeSignExtended) {
    EXPECT_EQ(SendFailedMsg::ParameterFor(0x3015), 0x3015);
    // 0x8001 is 32769, and 32769 - 65536 = -32767.
    EXPECT_EQ(SendFailedMsg::ParameterFor(0x8001), -32767);
}

}  // namespace
}  // namespace client
