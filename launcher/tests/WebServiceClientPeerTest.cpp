/*
 * Runs WebServiceClient over HTTP on loopback against a peer that keeps players and games, and
 * checks both what the caller gets back and what the peer stored or was asked. A test makes a
 * client with Client() and calls one of its Web methods, which return false with a message in
 * error when something fails. QueueFault prepares a broken answer for a coming request, so it has
 * to be called before the client is used. The clients from Client() write to one shared log_,
 * which has to be cleared where an earlier entry could satisfy a later check.
 */
#include "launcher/WebServiceClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Md5.h"
#include "launcher/LauncherSettings.h"
#include "tests/peers/account_service/AccountServicePeer.h"
#include "tests/support/TempDir.h"

namespace launcher {
namespace {

using peers::AccountFault;
using peers::AccountFaultSpec;

// Gives the MD5 digest in hexadecimal, the form in which calls for an existing account prove the
// password. The buffer has one place more than the digest for the closing zero.
std::string Hpw(const std::string& password) {
    char digest[core::kHpwLength + 1];
    EXPECT_TRUE(core::MD5HexString(digest, password.c_str(), sizeof digest));
    return digest;
}

// Apart from its number and two flags, every game is the same, so tests can compare against these
// fixed values. The "&" in the description and the comma in the points check that such characters
// survive the reply.
peers::AccountGame Game(std::string gid, bool open = true, bool visible = true) {
    peers::AccountGame game;
    game.gid = std::move(gid);
    game.serverId = "2";
    game.starts = "05.03.2004";
    game.duration = "90";
    game.ends = "03.06.2004";
    game.pointsAwarded = "100,50";
    game.description = "A game & more";
    game.difficulty = "Beginner";
    game.open = open;
    game.visible = visible;
    return game;
}

// The client against the account service peer on loopback, with the log it writes.
class WebServiceClientPeerTest : public testing::Test {
protected:
    // The player on the peer and account_ on the client's side describe the same person. The
    // digest must be made from the same password the peer was given, or calls with account_ would
    // be refused as "Wrong password".
    void SetUp() override {
        ASSERT_TRUE(peer_.Start());
        peers::AccountPlayer player;
        player.password = "secret1";
        player.name = "Ann Smith";
        player.email = "ann@example.org";
        player.address1 = "1 High St";
        player.address2 = "Shire";
        player.address3 = "England";
        player.postcode = "AB1 2CD";
        player.empirename = "Annland";
        player.nickname = "ann";
        // "|" separates the fields of a reply and "%" starts an escape, so this text comes back
        // whole only if it is encoded and the reply is split before it is decoded.
        player.profile = "Likes | pipes & 100% effort";
        cid_ = peer_.AddPlayer(player);
        account_.cid = cid_;
        account_.hpw = Hpw("secret1");
    }

    // An empty address stands for the peer's own. The log callback keeps a pointer to the fixture
    // and copies each entry, since a string_view does not own its text. The long default timeout
    // is there for tests that do not want one; a test of slowness passes its own.
    WebServiceClient Client(std::string address = {},
                            std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        WebServiceConfig config;
        config.serviceAddress = address.empty() ? peer_.BaseAddress() : address;
        config.affiliateCode = "AFF1";
        config.http.totalTimeout = timeout;
        return WebServiceClient(config, [this](std::string_view entry) { log_.emplace_back(entry); });
    }

    // Finds the text anywhere inside an entry, and entries of earlier clients count as well.
    bool Logged(const std::string& text) const {
        for (const std::string& entry : log_) {
            if (entry.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    peers::AccountServicePeer peer_;
    std::string cid_;
    // Holds just the customer number and the digest. Tests copy it and add the fields a call
    // needs, which leaves the original usable for comparison.
    PlayerRecord account_;
    std::vector<std::string> log_;
};

TEST_F(WebServiceClientPeerTest, RegisterSendsEncodedValuesAndReturnsTheCustomerNumber) {
    WebServiceClient client = Client();
    PlayerRecord record;
    record.name = "Bob Jones";
    record.email = "bob&co@example.org";
    record.empirename = "Bobia";
    record.nickname = "bob";
    record.address1 = "2 Low St";
    record.address3 = "Wales";
    record.postcode = "X1";
    record.password = "hunter22";
    std::string cid;
    // A leftover message shows that a successful call clears error.
    std::string error = "stale";
    ASSERT_TRUE(client.WebRegisterPlayer(record, cid, error)) << error;
    EXPECT_EQ(error, "");

    const auto stored = peer_.Player(cid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Bob Jones");
    EXPECT_EQ(stored->email, "bob&co@example.org");
    EXPECT_EQ(stored->password, "hunter22");
    EXPECT_EQ(stored->aid, "AFF1");
    const std::string target = peer_.RequestTargets().back();
    EXPECT_EQ(target,
              "/orvandel/request.aspx?action=registerPlayer&name=Bob%20Jones&email=bob%26co%40example%2Eorg"
              "&empirename=Bobia&nickname=bob&address1=2%20Low%20St&address2=&address3=Wales&postcode=X1"
              "&password=hunter22&aid=AFF1");

    // A taken empire name comes back as the service's message.
    EXPECT_FALSE(client.WebRegisterPlayer(record, cid, error));
    EXPECT_EQ(error, "That empire name is taken");
}

TEST_F(WebServiceClientPeerTest, ARegisteredAccountNeverTakesTheNumberOfAGivenPlayer) {
    // As the local realm starts it: a demo player with a number of its own.
    peers::AccountPlayer demo;
    // The next free number has to lie beyond the given ones. The new account gets 1000003; with
    // 1000002 it would have replaced Demoland.
    demo.cid = "1000002";
    demo.password = "demo";
    demo.empirename = "Demoland";
    peer_.AddPlayer(demo);
    std::vector<std::string> lines;
    // Set after the demo player was added, so that lines holds only what the registration itself
    // logs.
    peer_.SetLog([&lines](const std::string& line) { lines.push_back(line); });

    WebServiceClient client = Client();
    PlayerRecord record;
    record.empirename = "Newland";
    record.password = "fresh1";
    std::string cid;
    std::string error;
    ASSERT_TRUE(client.WebRegisterPlayer(record, cid, error)) << error;
    EXPECT_EQ(cid, "1000003");
    EXPECT_EQ(peer_.Player("1000002")->empirename, "Demoland");
    EXPECT_EQ(lines, std::vector<std::string>{"registered customer number 1000003 (Newland)"});
}

TEST_F(WebServiceClientPeerTest, TheServiceAddressAndAffiliateCodeComeFromTheSettings) {
    testsupport::TempDir dir;
    const platform::Registry registry = platform::Registry::InFolder(dir.path());
    platform::RegKey key;
    ASSERT_EQ(registry.CreateKey(platform::reg::HKEY_CURRENT_USER, LauncherSettings::KeyPath("P"), key), 0);
    LauncherSettings settings(registry);
    // Open succeeds with these seven values. The account service's address and the affiliate code
    // are not among them, which is why the first FromSettings below has to fall back.
    for (std::string_view name :
         {setting::kInstallationFolder, setting::kSkuProductName, setting::kSkuPublisherName,
          setting::kSkuVersion, setting::kPublisherWebLink, setting::kGameServerAddress,
          setting::kUpdateServerAddress}) {
        ASSERT_EQ(key.SetString(name, "x"), 0);
    }
    ASSERT_TRUE(settings.Open("P"));
    // Without a value from the installation: a name that cannot resolve.
    EXPECT_TRUE(WebServiceConfig::FromSettings(settings).serviceAddress.ends_with(".invalid"));

    ASSERT_TRUE(settings.SetString(setting::kAccountServiceAddress, peer_.BaseAddress()));
    ASSERT_TRUE(settings.SetString(setting::kSkuAffiliateCode, "shop&x=1"));
    // The settings are read when FromSettings is called, so this second config sees the two values
    // just written, while the earlier one did not.
    WebServiceClient client(WebServiceConfig::FromSettings(settings));
    PlayerRecord record;
    record.empirename = "Zed";
    record.password = "zzzz";
    std::string cid;
    std::string error;
    ASSERT_TRUE(client.WebRegisterPlayer(record, cid, error)) << error;
    // Encoded, so the setting cannot add parameters of its own.
    EXPECT_EQ(peer_.Player(cid)->aid, "shop&x=1");
}

TEST_F(WebServiceClientPeerTest, RegisterWithoutACustomerNumberIsBadSyntax) {
    // Body gives only the text between the page markers, so the page itself is well formed and
    // just the customer number is absent.
    peer_.QueueFault({AccountFault::Body, "result=success"});
    WebServiceClient client = Client();
    std::string cid = "unchanged";
    std::string error;
    EXPECT_FALSE(client.WebRegisterPlayer(PlayerRecord{}, cid, error));
    EXPECT_EQ(error, "Bad syntax");
    // The output is written only when the reply is complete, so a failed registration cannot leave
    // a wrong number with the caller.
    EXPECT_EQ(cid, "unchanged");
    EXPECT_EQ(client.ReplyFields(), "");
}

TEST_F(WebServiceClientPeerTest, GetPlayerDetailsFillsTheTenFields) {
    WebServiceClient client = Client();
    // The copy starts with no personal fields, so whatever is checked below came from the reply.
    // The sku was not set on the player and is the peer's own value.
    PlayerRecord record = account_;
    std::string error;
    ASSERT_TRUE(client.WebGetPlayerDetails(record, error)) << error;
    EXPECT_EQ(record.name, "Ann Smith");
    EXPECT_EQ(record.email, "ann@example.org");
    EXPECT_EQ(record.address1, "1 High St");
    EXPECT_EQ(record.address2, "Shire");
    EXPECT_EQ(record.address3, "England");
    EXPECT_EQ(record.postcode, "AB1 2CD");
    EXPECT_EQ(record.empirename, "Annland");
    EXPECT_EQ(record.nickname, "ann");
    EXPECT_EQ(record.sku, "Standard");
    EXPECT_EQ(record.profile, "Likes | pipes & 100% effort");
}

// "nickname=" ends in the same letters as well, so a key has to be matched from the start of a
// field and not merely found in the text.
TEST_F(WebServiceClientPeerTest, FieldKeysMatchOnlyWholeKeys) {
    // "empirename=" comes first: a search for "name=" must not land inside it.
    peer_.QueueFault(
        {AccountFault::Body,
         "result=success|empirename=Annland|nickname=ann|name=Ann|email=e|address1=a1|address2=a2|"
         "address3=a3|postcode=p|sku=s|profile=x"});
    WebServiceClient client = Client();
    PlayerRecord record = account_;
    std::string error;
    ASSERT_TRUE(client.WebGetPlayerDetails(record, error)) << error;
    EXPECT_EQ(record.name, "Ann");
    EXPECT_EQ(record.empirename, "Annland");
    EXPECT_EQ(record.nickname, "ann");

    // Missing "name" entirely: found nowhere, not inside "empirename".
    peer_.QueueFault({AccountFault::Body, "result=success|empirename=Annland|nickname=ann"});
    EXPECT_FALSE(client.WebGetPlayerDetails(record, error));
    EXPECT_EQ(error, "Bad syntax");
}

TEST_F(WebServiceClientPeerTest, ServiceRefusalsAreDecodedMessages) {
    WebServiceClient client = Client();
    PlayerRecord wrong = account_;
    // The customer number is right and only the digest is wrong, which separates this refusal from
    // the unknown number below.
    wrong.hpw = Hpw("not the password");
    std::string error;
    EXPECT_FALSE(client.WebGetPlayerDetails(wrong, error));
    EXPECT_EQ(error, "Wrong password");

    PlayerRecord unknown = account_;
    unknown.cid = "42";
    EXPECT_FALSE(client.WebSetPlayerLanguage(unknown, 2, error));
    EXPECT_EQ(error, "Unknown player");

    // %20 becomes a blank, and "%zz", which is not hexadecimal, becomes one blank for all three
    // characters, so "later%zzok" reads "later ok".
    peer_.QueueFault({AccountFault::Body, "result=failure|msg=Try%20later%zzok"});
    EXPECT_FALSE(client.WebJoinGame(account_, error));
    EXPECT_EQ(error, "Try later ok");
}

TEST_F(WebServiceClientPeerTest, SetDetailsAndLanguageReachTheService) {
    WebServiceClient client = Client();
    PlayerRecord record = account_;
    record.name = "Ann Jones";
    record.address3 = "Cymru";
    record.profile = "new";
    // The new password goes in password while hpw still holds the digest of the old one: the
    // change is authorised by the old password and replaces it.
    record.password = "newpass9";
    std::string error;
    ASSERT_TRUE(client.WebSetPlayerDetails(record, error)) << error;
    EXPECT_EQ(peer_.Player(cid_)->name, "Ann Jones");
    EXPECT_EQ(peer_.Player(cid_)->password, "newpass9");

    // The old digest no longer logs on; the new one does.
    EXPECT_FALSE(client.WebSetPlayerLanguage(account_, 3, error));
    EXPECT_EQ(error, "Wrong password");
    PlayerRecord renewed = account_;
    renewed.hpw = Hpw("newpass9");
    ASSERT_TRUE(client.WebSetPlayerLanguage(renewed, 3, error)) << error;
    EXPECT_EQ(peer_.Player(cid_)->language, 3);
}

// A game is left out when its joined and can-join answers agree: 11 is False for both and 14 is
// True for both. Game 12 is joined and no longer open to joining, so it stays, and the "Maybe" of
// 13 agrees with neither word. Visibility plays no part in the choice.
TEST_F(WebServiceClientPeerTest, GetGamesKeepsJoinableAndJoinedGames) {
    peer_.AddGame(Game("10"));         // can join, not joined: kept
    peer_.AddGame(Game("11", false));  // closed, not joined: left out
    peer_.AddGame(Game("12"));         // joined below: kept
    peers::AccountGame odd = Game("13");
    odd.canJoinWord = "Maybe";  // neither word: kept
    peer_.AddGame(odd);
    peers::AccountGame both = Game("14");
    both.canJoinWord = "True";  // joined and "can join": left out
    peer_.AddGame(both);
    peer_.AddGame(Game("15", true, false));  // invisible but joinable: kept

    WebServiceClient client = Client();
    PlayerRecord join = account_;
    std::string error;
    for (const char* gid : {"12", "14"}) {
        join.gid = gid;
        ASSERT_TRUE(client.WebJoinGame(join, error)) << error;
    }
    // Three empty records to begin with: the call must replace the list, because adding to it
    // would give seven entries instead of four.
    std::vector<GameRecord> games(3);
    ASSERT_TRUE(client.WebGetGames(account_, games, error)) << error;
    std::vector<std::string> gids;
    for (const GameRecord& game : games) {
        gids.push_back(game.gid);
    }
    EXPECT_EQ(gids, (std::vector<std::string>{"10", "12", "13", "15"}));

    // The games keep the order of the reply, so index 1 is game 12. It was joined before 14 and
    // therefore has the first pid.
    const GameRecord& joined = games[1];
    EXPECT_TRUE(joined.isJoined);
    EXPECT_EQ(joined.pid, "1");
    EXPECT_EQ(joined.serverId, "2");
    EXPECT_EQ(joined.starts, "05.03.2004");
    EXPECT_EQ(joined.description, "A game & more");
    EXPECT_EQ(joined.difficulty, "Beginner");
    EXPECT_TRUE(joined.visible);
    EXPECT_FALSE(joined.isDefault);
    EXPECT_EQ(joined.pointsAwarded[0], "100");
    EXPECT_EQ(joined.pointsAwarded[1], "50");
    // "100,50" fills two places, and the rest have to be empty strings and not leftovers.
    for (std::size_t i = 2; i < GameRecord::kPointsPlaces; ++i) {
        EXPECT_EQ(joined.pointsAwarded[i], "") << i;
    }
    EXPECT_FALSE(games[0].isJoined);
    // Index 3 is game 15. An invisible game is handed on with its flag, so hiding it is left to
    // the caller.
    EXPECT_FALSE(games[3].visible);
}

// The first nine places take one value each. The tenth takes everything that remains without
// splitting it, so twelve values end in "10,11,12".
TEST_F(WebServiceClientPeerTest, PointsAwardedFillAtMostTenPlaces) {
    peers::AccountGame game = Game("20");
    game.pointsAwarded = "1,2,3,4,5,6,7,8,9,10,11,12";
    peer_.AddGame(game);
    WebServiceClient client = Client();
    std::vector<GameRecord> games;
    std::string error;
    ASSERT_TRUE(client.WebGetGames(account_, games, error)) << error;
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].pointsAwarded[8], "9");
    EXPECT_EQ(games[0].pointsAwarded[9], "10,11,12");
}

TEST_F(WebServiceClientPeerTest, GamesReplyEdgeCases) {
    WebServiceClient client = Client();
    // Two records from before show that an empty reply also empties the list.
    std::vector<GameRecord> games(2);
    std::string error;
    // No games at all: success with an empty list.
    ASSERT_TRUE(client.WebGetGames(account_, games, error)) << error;
    EXPECT_TRUE(games.empty());

    // A complete record that the client keeps: not joined and open to joining. The broken replies
    // below put it first, to show how far the reading gets.
    const std::string good =
        "##GAME_START##gid=1|serverId=2|starts=s|duration=d|ends=e|pointsAwarded=1|description=x|pid=0|"
        "isJoined=False|canJoin=True|difficulty=d|visible=True##GAME_END##";
    // A record without visible: bad syntax, the game before it stays.
    peer_.QueueFault(
        {AccountFault::Body, "result=success|" + good +
                                 "|##GAME_START##gid=2|serverId=2|starts=s|duration=d|ends=e|"
                                 "pointsAwarded=1|description=x|pid=0|isJoined=False|canJoin=True|"
                                 "difficulty=d##GAME_END##"});
    EXPECT_FALSE(client.WebGetGames(account_, games, error));
    EXPECT_EQ(error, "Bad syntax");
    // Records are added as they are read, so a failed call can still leave games in the list. The
    // caller has to go by the return value and not by whether the list is empty.
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].gid, "1");

    // A record without its end marker.
    peer_.QueueFault({AccountFault::Body, "result=success|" + good + "|##GAME_START##gid=3"});
    EXPECT_FALSE(client.WebGetGames(account_, games, error));
    EXPECT_EQ(error, "Bad syntax");
}

TEST_F(WebServiceClientPeerTest, JoinAndLeave) {
    peer_.AddGame(Game("30"));
    WebServiceClient client = Client();
    PlayerRecord record = account_;
    record.gid = "30";
    std::string error;
    ASSERT_TRUE(client.WebJoinGame(record, error)) << error;
    // The peer keeps a player's games by game number, so the count is 1 while joined and 0 after
    // leaving. The repeated join and leave are refused by the service with its own messages.
    EXPECT_EQ(peer_.Player(cid_)->pids.count("30"), 1u);
    EXPECT_FALSE(client.WebJoinGame(record, error));
    EXPECT_EQ(error, "You have already joined this game");
    ASSERT_TRUE(client.WebLeaveGame(record, error)) << error;
    EXPECT_EQ(peer_.Player(cid_)->pids.count("30"), 0u);
    EXPECT_FALSE(client.WebLeaveGame(record, error));
    EXPECT_EQ(error, "You are not in this game");
}

TEST_F(WebServiceClientPeerTest, BrokenPagesAreBadSyntax) {
    struct Case {
        const char* name;
        AccountFaultSpec fault;
        const char* logLine;
    };
    // An HTTP error page is treated like any page without markers, so it ends as bad syntax and
    // not as a network problem. In EndBeforeBody both markers are present, but the end marker is
    // looked for only after the start marker. The last page is well formed and only its result is
    // unknown, so no marker message is expected.
    const Case cases[] = {
        {"NoMarkers", {AccountFault::NoMarkers}, "Unable to find start marker"},
        {"HttpErrorPage", {AccountFault::HttpError}, "Unable to find start marker"},
        {"NoEndMarker", {AccountFault::Page, "##START##\r\nresult=success"}, "Unable to find end marker"},
        {"EndBeforeBody",
         {AccountFault::Page, "##END##\r\n##START##\r\nresult=success"},
         "Unable to find end marker"},
        {"NeitherResult", {AccountFault::Body, "result=maybe"}, nullptr},
    };
    for (const Case& c : cases) {
        peer_.QueueFault(c.fault);
        WebServiceClient client = Client();
        // The cases share log_, and the first two expect the same line. Without clearing, the
        // entry from NoMarkers would satisfy HttpErrorPage.
        log_.clear();
        std::string error;
        EXPECT_FALSE(client.WebSetPlayerLanguage(account_, 1, error)) << c.name;
        EXPECT_EQ(error, "Bad syntax") << c.name;
        if (c.logLine != nullptr) {
            EXPECT_TRUE(Logged(c.logLine)) << c.name;
        }
    }
}

TEST_F(WebServiceClientPeerTest, FailedExchangesAreNetworkProblems) {
    std::string error;
    {
        // Half a page, then the connection closes.
        peer_.QueueFault({AccountFault::HalfPage});
        WebServiceClient client = Client();
        EXPECT_FALSE(client.WebSetPlayerLanguage(account_, 1, error));
        EXPECT_EQ(error, "Network problem");
        // The answer had begun here, so the failure is logged for the reading. In the two cases
        // below no answer arrives at all, and the opening is logged as failed.
        EXPECT_TRUE(Logged("InternetReadFile() failed"));
    }
    {
        // An answer slower than the client waits.
        peer_.QueueFault({AccountFault::Slow, {}, std::chrono::milliseconds(3000)});
        // The peer waits 3000 ms and the client gives up after 300 ms, a margin wide enough for a
        // slow machine.
        WebServiceClient client = Client({}, std::chrono::milliseconds(300));
        EXPECT_FALSE(client.WebSetPlayerLanguage(account_, 1, error));
        EXPECT_EQ(error, "Network problem");
        EXPECT_TRUE(Logged("InternetOpenUrl() failed"));
    }
    {
        // Nobody listens.
        peers::AccountServicePeer closed;
        // Starting and stopping a peer gives a well-formed loopback address whose port has just
        // been given up, so the connection is refused.
        ASSERT_TRUE(closed.Start());
        const std::string address = closed.BaseAddress();
        closed.Stop();
        WebServiceClient client = Client(address);
        // The slow answer above has already logged the same line, which would make the last check
        // pass by itself.
        log_.clear();
        std::vector<GameRecord> games;
        EXPECT_FALSE(client.WebGetGames(account_, games, error));
        EXPECT_EQ(error, "Network problem");
        EXPECT_TRUE(Logged("InternetOpenUrl() failed"));
    }
}

// An address outside loopback ends with the same "Network problem" as a dead connection, so error
// alone does not tell the caller which of the two it was.
TEST_F(WebServiceClientPeerTest, PlainHttpGoesOnlyToLoopback) {
    const std::size_t before = peer_.RequestTargets().size();
    WebServiceClient client = Client("http://accounts.example.com");
    std::string error;
    EXPECT_FALSE(client.WebSetPlayerLanguage(account_, 1, error));
    EXPECT_EQ(error, "Network problem");
    EXPECT_EQ(peer_.RequestTargets().size(), before);

    // A trailing slash on the address is fine.
    WebServiceClient slash = Client(peer_.BaseAddress() + "/");
    EXPECT_TRUE(slash.WebSetPlayerLanguage(account_, 1, error)) << error;
}

TEST_F(WebServiceClientPeerTest, WholeReplyIsReadUpToTheBufferSize) {
    // A page far larger than one read still arrives whole.
    for (int i = 0; i < 300; ++i) {
        // Each game is open and not joined, so the client's own selection drops none and all 300
        // must come out.
        peer_.AddGame(Game(std::to_string(100 + i)));
    }
    WebServiceClient client = Client();
    std::vector<GameRecord> games;
    std::string error;
    ASSERT_TRUE(client.WebGetGames(account_, games, error)) << error;
    EXPECT_EQ(games.size(), 300u);
    EXPECT_GT(client.ReplyPage().size(), 50000u);

    // Beyond the buffer the page is cut, and its end marker with it.
    std::string huge = "##START##\r\nresult=success|" + std::string(WebServiceClient::kReplyBufferSize, 'x') +
                       "\r\n##END##\r\n";
    // The filler alone is as long as the buffer, so the end marker lies beyond it. The client sees
    // a start without an end and reports bad syntax, and does not act on the "result=success" it
    // did read.
    peer_.QueueFault({AccountFault::Page, huge});
    EXPECT_FALSE(client.WebSetPlayerLanguage(account_, 1, error));
    EXPECT_EQ(error, "Bad syntax");
    // The page is filled to the last byte of the buffer: the limit applies to the text itself.
    EXPECT_EQ(client.ReplyPage().size(), WebServiceClient::kReplyBufferSize);
}

TEST_F(WebServiceClientPeerTest, LogNeverHoldsPasswordsDigestsOrPersonalReplies) {
    WebServiceClient client = Client();
    std::string error;
    std::string cid;
    PlayerRecord fresh;
    fresh.name = "Cy";
    fresh.email = "cy@example.org";
    fresh.empirename = "Cyland";
    fresh.password = "pa55word";
    ASSERT_TRUE(client.WebRegisterPlayer(fresh, cid, error)) << error;
    PlayerRecord details = account_;
    ASSERT_TRUE(client.WebGetPlayerDetails(details, error)) << error;
    // The earlier call filled details with the stored data, so this request carries real personal
    // values together with the new password.
    details.password = "changed99";
    ASSERT_TRUE(client.WebSetPlayerDetails(details, error)) << error;

    // With an empty log the loop below would check nothing and still pass.
    ASSERT_FALSE(log_.empty());
    for (const std::string& entry : log_) {
        EXPECT_EQ(entry.find("pa55word"), std::string::npos) << entry;
        EXPECT_EQ(entry.find("changed99"), std::string::npos) << entry;
        EXPECT_EQ(entry.find(account_.hpw), std::string::npos) << entry;
        // Only replies are searched for the address, since a request may carry it among its
        // parameters. The search uses the encoded form because "@" travels as %40.
        if (entry.starts_with("Reply")) {
            EXPECT_EQ(entry.find("ann%40example"), std::string::npos) << entry;  // the details reply
        }
    }
    // These entries show that the requests are logged with the secret values blanked and the
    // parameter names kept. The parameter that follows each one proves that the cut ends where the
    // value ends.
    EXPECT_TRUE(Logged("&password=&aid="));
    EXPECT_TRUE(Logged("&hpw=&name="));
    EXPECT_TRUE(Logged("&newPw=&nickname="));
    EXPECT_TRUE(Logged("Reply to getPlayerDetails: success"));
    EXPECT_TRUE(Logged("Reply to registerPlayer: success"));
    // Replies without personal data are logged whole.
    EXPECT_TRUE(Logged("Reply:\n'"));
}

}  // namespace
}  // namespace launcher
