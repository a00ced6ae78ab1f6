/*
 * Feeds hand-built 0x3071 messages to ProcessPNE and checks what reaches the player names, the
 * database and the log. Entry builds the bytes, NameOf reads a name back through the theatre, and
 * each test makes its own world and theatre, so no name carries over. The status decides the
 * outcome of a well-formed entry: 0 and 2 store the name, 1 and 3 refuse it, and of these two
 * refusals only 1 is logged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/support/LogCapture.h"

namespace {

using worldtest::Bytes;

// 0x3071 as the server lays it out.
Bytes Entry(std::int32_t status, std::int32_t player, bool online, const std::string& name,
            bool terminated = true) {
    // Thirteen bytes precede the name: type at 0, size at 2, status at 4, player at 8, online flag
    // at 12. The type goes low byte first.
    Bytes m(13, 0);
    m[0] = 0x71;
    m[1] = 0x30;
    worldtest::PutI32(m, 4, status);
    worldtest::PutI32(m, 8, player);
    m[12] = online ? 1 : 0;
    m.insert(m.end(), name.begin(), name.end());
    if (terminated) {
        m.push_back(0);
    }
    // Set last because the size counts the name and its terminator: "Ada" gives 13 + 3 + 1 = 17.
    // Only one byte is filled, so messages built here must stay below 256 bytes.
    m[2] = static_cast<std::uint8_t>(m.size());
    return m;
}

std::string NameOf(client::ClientTheatre& theatre, std::int32_t player) {
    char buffer[64] = {};
    return theatre.GetPlayerName(player, buffer, sizeof buffer) ? std::string(buffer) : std::string("<none>");
}

TEST(PlayerNameEntries, StatusesDecideWhatIsStored) {
    worldtest::WorldFolder world;
    auto theatre = world.Make();
    ASSERT_TRUE(theatre->ProcessPNE(Entry(0, 5, true, "Ada")));
    EXPECT_EQ(NameOf(*theatre, 5), "Ada");
    ASSERT_NE(theatre->Database()->GetPlayerName(5), nullptr);
    EXPECT_EQ(*theatre->Database()->GetPlayerName(5), "Ada");

    // A later entry replaces the name.
    ASSERT_TRUE(theatre->ProcessPNE(Entry(2, 5, false, "Ada the Second")));
    EXPECT_EQ(NameOf(*theatre, 5), "Ada the Second");

    testsupport::LogCapture log;
    EXPECT_FALSE(theatre->ProcessPNE(Entry(3, 6, true, "Ignored")));
    // Checks only that the refused name is absent, so the test does not depend on what an unnamed
    // player's getter returns.
    EXPECT_EQ(NameOf(*theatre, 6).find("Ignored"), std::string::npos);
    EXPECT_TRUE(log.TakeCodes().empty());
    EXPECT_FALSE(theatre->ProcessPNE(Entry(1, 6, true, "Invalid")));
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogWorldPlayerName});
    EXPECT_EQ(NameOf(*theatre, 6).find("Invalid"), std::string::npos);
}

TEST(PlayerNameEntries, APlayerTheServerDoesNotKnowIsAskedForOnce) {
    worldtest::WorldFolder world;
    auto theatre = world.Make();
    const auto& sent = world.link.sent;
    char buffer[64] = {};
    EXPECT_STREQ(theatre->GetPlayerDisplayName(9, buffer, sizeof buffer), "Player 9 (pending...)");
    ASSERT_EQ(sent.size(), 1u);
    testsupport::LogCapture log;
    EXPECT_FALSE(theatre->ProcessPNE(Entry(1, 9, false, "")));
    // The refusal ended the pending state; drawing the name again in later frames must not send a
    // second request.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_STREQ(theatre->GetPlayerDisplayName(9, buffer, sizeof buffer), "Player 9");
    }
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(theatre->IsPlayerNameRequested(9), 0);
    // A name the server sends later still arrives.
    ASSERT_TRUE(theatre->ProcessPNE(Entry(0, 9, true, "Orrin")));
    EXPECT_STREQ(theatre->GetPlayerDisplayName(9, buffer, sizeof buffer), "Orrin (online)");
}

TEST(PlayerNameEntries, BadRecordsAreDroppedAndNothingStoredIsLost) {
    worldtest::WorldFolder world;
    auto theatre = world.Make();
    ASSERT_TRUE(theatre->ProcessPNE(Entry(0, 5, true, "Ada")));
    Bytes otherType = Entry(0, 5, true, "Eve");
    // Makes the type 0x3072 and leaves the rest valid, so the type alone causes the refusal.
    otherType[0] = 0x72;
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"name not terminated", Entry(0, 5, true, "Eve", false)},
        {"no name byte", Bytes(Entry(0, 5, true, "", false))},
        {"short", Bytes(9, 0)},
        {"empty", Bytes{}},
        {"player zero", Entry(0, 0, true, "Eve")},
        {"player past the table", Entry(0, 50, true, "Eve")},
        {"another type", otherType},
    };
    for (const auto& [name, message] : cases) {
        testsupport::LogCapture log;
        EXPECT_FALSE(theatre->ProcessPNE(message)) << name;
        EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogWorldPlayerName}) << name;
        // Several cases carry "Eve" for player 5, so a partly accepted record would show here.
        EXPECT_EQ(NameOf(*theatre, 5), "Ada") << name;
    }
    // A name that tries to start a line of the database file is stored harmlessly.
    ASSERT_TRUE(theatre->ProcessPNE(Entry(0, 7, true, "Mal\r\nM:1|0|0|0|0|0|forged|0x1")));
    EXPECT_EQ(theatre->Database()->GetPlayerName(7)->find('\n'), std::string::npos);
    EXPECT_EQ(theatre->Database()->GetPlayerName(7)->find('|'), std::string::npos);
}

}  // namespace
