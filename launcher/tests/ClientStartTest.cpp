/*
 * Pins the command line given to the game client, the file names built from three ids, and the
 * split of a transfer server into host and port. The tests call the functions directly with
 * literal input and compare whole results, so they need no fixture and share no state.
 */
#include "launcher/ClientStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace launcher {
namespace {

TEST(ClientStartTest, ArgumentsForAGameInTheirOrder) {
    GameRecord game;
    game.pid = "89";
    game.serverId = "2";
    const std::vector<std::string> remembered =
        ClientArguments("1234567", game, "127.0.0.1", "Assets\\mirel_client.config", true);
    EXPECT_EQ(remembered, (std::vector<std::string>{
                              "-cid", "1234567", "-pid", "89", "-sid", "2", "-ip", "127.0.0.1", "-hpw", "",
                              "-config", "Assets\\mirel_client.config", "-autologin", "-rememberpassword"}));
    // Typed text stays one argument: it cannot add an option of its own.
    const std::vector<std::string> plain = ClientArguments("12 -config evil", game, "", "", false);
    // Six options with a value and -autologin make 13. The empty address and config path still
    // take their places, so an option never takes the next option for its value.
    EXPECT_EQ(plain.size(), 13u);
    EXPECT_EQ(plain[1], "12 -config evil");
    EXPECT_EQ(plain.back(), "-autologin");
    EXPECT_EQ(ClientArgumentsWithoutLogon("c.config"), (std::vector<std::string>{"-config", "c.config"}));
}

TEST(ClientStartTest, DatabaseNamesArePaddedNumbers) {
    const auto names = DatabaseFileNames("2", "1234567", "89");
    EXPECT_EQ(names[0], "_idb_0002_1234567_0000089.midb");
    EXPECT_EQ(names[1], "_cdb_0002_1234567_0000089.mcdb");
    // Texts are read as numbers: what follows the digits is dropped, nothing becomes a path.
    const auto odd = DatabaseFileNames("3/..", "x", "12345678");
    // The widths are minimums: "3/.." gives 0003, "x" has no digits and gives 0000000, and the
    // eight digits of 12345678 are not cut to seven.
    EXPECT_EQ(odd[0], "_idb_0003_0000000_12345678.midb");
    // The mark beside them is made the same way.
    EXPECT_EQ(UnsentMarkName("2", "1234567", "89"), "_ldb_0002_1234567_0000089.unsent");
    EXPECT_EQ(UnsentMarkName("3/..", "x", "12345678"), "_ldb_0003_0000000_12345678.unsent");
}

TEST(ClientStartTest, TransferServersMayNameTheirPort) {
    struct Case {
        const char* server;
        bool ok;
        const char* host;
        std::uint16_t port;
    };
    // Port 0 in an accepted case means that the text named none. "::1" is taken whole as a host;
    // only brackets let an address of that kind carry a port.
    const Case cases[] = {
        {"ftp.example.org", true, "ftp.example.org", 0},
        {"127.0.0.1:2121", true, "127.0.0.1", 2121},
        {"[::1]:21", true, "[::1]", 21},
        {"::1", true, "::1", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:21x", false, "", 0},
        {"host:", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host;
        // No case expects 99, so a server without a port passes only if the call writes 0 itself.
        std::uint16_t port = 99;
        EXPECT_EQ(SplitTransferServer(c.server, host, port), c.ok) << c.server;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.server;
            EXPECT_EQ(port, c.port) << c.server;
        }
    }
}

}  // namespace
}  // namespace launcher
