// The Empire sheet after a log-on against the account-service peer: the game
// lists with their icons, colours and sorting, Make Default, Play, Join and
// Leave, the account page and the password change.
#include <gtest/gtest.h>

#include "launcher/GameList.h"
#include "launcher/LoginDialog.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/process/RecordingProcessLauncher.h"

namespace launcher::flowtest {
namespace {

using platform::Dialog;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

// Both game list pages, 109 and 110, use these ids, so a step acts on whichever page is in front
// when it runs.
constexpr std::int32_t kGames = 1094;
constexpr std::int32_t kGroup = 1095;
constexpr std::int32_t kPoints = 1089;
constexpr std::int32_t kDescription = 1097;
constexpr std::int32_t kMakeDefault = 1098;
constexpr std::int32_t kPlay = 1099;
constexpr std::int32_t kJoin = 1035;
constexpr std::int32_t kLeave = 1046;
constexpr std::int32_t kTabs = platform::kSheetTabsId;

// A game that is both joined and the default shows the default colour, and one that is neither has
// no background at all.
const platform::Colour kDefaultColour{210, 210, 255};
const platform::Colour kJoinedColour{210, 255, 210};

// Reads the cells in row order, so comparing a column of game ids checks the sorting as well as
// the content. A row with too few cells makes at() throw.
std::vector<std::string> Column(const Dialog& page, std::size_t column) {
    std::vector<std::string> cells;
    for (const platform::ListItem& item : page.ListViewOf(kGames)->items) {
        cells.push_back(item.cells.at(column));
    }
    return cells;
}

// Gives the row a game has now, or -1 if it is not listed. Sorting, joining and leaving move rows,
// so look the row up again instead of keeping it.
std::int32_t RowOf(const Dialog& page, const std::string& gid) {
    const auto gids = Column(page, column::kGid);
    const auto it = std::find(gids.begin(), gids.end(), gid);
    return it == gids.end() ? -1 : static_cast<std::int32_t>(it - gids.begin());
}

// The game must be listed: -1 turns into the largest size_t, and at() then throws instead of
// reading outside the list.
const platform::ListItem& Item(const Dialog& page, const std::string& gid) {
    return page.ListViewOf(kGames)->items.at(static_cast<std::size_t>(RowOf(page, gid)));
}

// Scripts a whole launcher session and then runs it. Steps are queued first and carried out inside
// WinMain, so checks on a dialog belong in a QueueCall, while checks on the service, the settings
// or the started processes can follow Run. The process recorder belongs to the fixture and not to
// the app, so its requests add up when a test runs the launcher twice.
class EmpireSheetPeerTest : public LauncherFixture {
protected:
    void Run() { MakeApp(processes_)->WinMain(); }

    // Logs on and leaves the rest of the script to the test; Esc and Exit close up.
    void LogOnThen(const std::function<void()>& script) {
        // The order matters: the log-on comes first, then the steps that script() queues, then the
        // closing ones, and only then does Run start the launcher. When this returns, the session
        // is over.
        QueueLogOn(player_, kPassword);
        script();
        dialogs_.QueueEscape().QueueClick(login::kExit);
        Run();
    }

    // Selects the row of a game on the active page.
    void QueueSelectGame(const std::string& gid) {
        // The row is looked up when the step runs, because the list does not exist while the
        // script is being queued. The id is captured by value, since the caller's string may be
        // gone by then. A failed ASSERT_GE leaves only this step, and the rest of the script still
        // runs.
        dialogs_.QueueCall([this, gid](Dialog& page) {
            const std::int32_t row = RowOf(page, gid);
            ASSERT_GE(row, 0) << "game " << gid << " is not listed";
            EXPECT_EQ(dialogs_.Select(page, kGames, row), platform::InputResult::Done);
        });
    }

    platform::RecordingProcessLauncher processes_;
};

TEST_F(EmpireSheetPeerTest, GameListsShowKindsColoursAndTheSelectedGamesDetails) {
    LogOnThen([&] {
        dialogs_
            .QueueCall([](Dialog& page) {
                EXPECT_EQ(page.TemplateId(), 109);
                EXPECT_EQ(page.Owner()->Caption(), "Orvandel - Ada's Empire");
                EXPECT_FALSE(page.Owner()->IsVisible(IDOK));  // the sheet's OK is hidden
                EXPECT_EQ(page.Owner()->Text(platform::IDCANCEL), English(863));
                // Joined games only, sorted by start date at first.
                EXPECT_EQ(Column(page, column::kGid), (std::vector<std::string>{"1", "3"}));
                EXPECT_EQ(Column(page, column::kJoined), (std::vector<std::string>{English(3), English(3)}));
                EXPECT_EQ(Item(page, "1").image, 0);                 // "Division 1"
                EXPECT_EQ(Item(page, "3").image, kSpecialGameIcon);  // a kind the texts do not name
                EXPECT_EQ(Item(page, "1").background, kJoinedColour);
                // The first row is selected and its details shown.
                EXPECT_EQ(page.ListSelection(kGames), 0);
                EXPECT_EQ(page.Text(kGroup), English(815) + "1");
                EXPECT_EQ(page.ListViewOf(kPoints)->items[0].cells[0], "100");
                EXPECT_EQ(page.ListViewOf(kPoints)->items[0].cells[9], "1");
                EXPECT_EQ(page.Text(kDescription), "Game 1");
                EXPECT_EQ(page.ListViewOf(kGames)->columns[0].caption, English(807));
            })
            .QueueColumnClick(kGames, column::kStarts)  // descending first: the page began ascending
            .QueueCall([](Dialog& page) {
                // Games 1 and 3 began in ascending order, so the first click on the same column
                // turns them round and the second brings them back.
                EXPECT_EQ(Column(page, column::kGid), (std::vector<std::string>{"3", "1"}));
                // The selected game stays selected where it went.
                EXPECT_EQ(page.ListSelection(kGames), 1);
            })
            .QueueColumnClick(kGames, column::kStarts)
            .QueueCall([](Dialog& page) {
                EXPECT_EQ(Column(page, column::kGid), (std::vector<std::string>{"1", "3"}));
            });
        QueueSelectGame("3");
        dialogs_.QueueClick(kMakeDefault)
            .QueueCall([&](Dialog& page) {
                // Read while the sheet is still open: the choice is stored by the click itself,
                // not when the sheet closes.
                EXPECT_EQ(Settings().LauncherDefaultGameID(), 3);
                EXPECT_EQ(Item(page, "3").background, kDefaultColour);
                EXPECT_EQ(Item(page, "1").background, kJoinedColour);
                // Text 816 follows the game's number only for the default game; the same caption
                // for game 1 above ends at the number.
                EXPECT_EQ(page.Text(kGroup), English(815) + "3" + English(816));
            })
            .QueueSelectOwner(kTabs, 1)
            .QueueCall([](Dialog& page) {
                EXPECT_EQ(page.TemplateId(), 110);
                // Every visible game: the closed one the player has not joined is not listed.
                EXPECT_EQ(Column(page, column::kGid), (std::vector<std::string>{"2", "1", "3"}));
                // Text 3 marks a joined game and text 4 one not joined, so game 2 is listed here
                // but was missing from the first page.
                EXPECT_EQ(Column(page, column::kJoined),
                          (std::vector<std::string>{English(4), English(3), English(3)}));
                EXPECT_FALSE(Item(page, "2").background);
                EXPECT_EQ(Item(page, "3").background, kDefaultColour);
                EXPECT_EQ(Item(page, "2").image, 5);  // "Blitz"
            });
    });
}

TEST_F(EmpireSheetPeerTest, JoiningAndLeavingRefreshBothLists) {
    LogOnThen([&] {
        dialogs_.QueueSelectOwner(kTabs, 1);
        QueueSelectGame("2");
        dialogs_.QueueClick(kJoin).QueueCall([](Dialog& page) {
            // The row is found by its id, since the list is filled again after the join and the
            // game may stand elsewhere.
            EXPECT_EQ(Item(page, "2").cells[column::kJoined], English(3));
            EXPECT_EQ(page.ListSelection(kGames), RowOf(page, "2"));  // still the game joined
            EXPECT_TRUE(page.IsEnabled(kJoin));
        });
        // No: nothing is sent.
        dialogs_.AnswerBox(IDNO, English(700));
        QueueSelectGame("1");
        // The answer to a box is queued ahead of the click that raises it. Text 700 comes up twice
        // for game 1: the first time it is answered No, so the game is still joined for the second
        // click.
        dialogs_.QueueClick(kLeave);
        dialogs_.AnswerBox(IDYES, English(700));
        dialogs_.QueueClick(kLeave).QueueSelectOwner(kTabs, 0).QueueCall([](Dialog& page) {
            EXPECT_EQ(Column(page, column::kGid), (std::vector<std::string>{"2", "3"}));
        });
        // A refusal of the service is shown after text 699; the lists stay.
        dialogs_.QueueCall([this](Dialog&) {
            // The fault is set by a step of the script, after the log-on and the earlier join and
            // leave have had their replies, so that the next join is the request that meets it.
            peer_.QueueFault(peers::AccountFaultSpec(peers::AccountFault::Failure, "The game is closed"));
        });
        dialogs_.AnswerBox(IDOK, English(699) + "The game is closed");
        dialogs_.QueueSelectOwner(kTabs, 1);
        QueueSelectGame("1");
        dialogs_.QueueClick(kJoin).QueueCall([](Dialog& page) {
            // Game 1 was left above and its new join was refused, so it must still read as not
            // joined. Both buttons have to work again after the failure, or the player could not
            // retry.
            EXPECT_EQ(Item(page, "1").cells[column::kJoined], English(4));
            EXPECT_TRUE(page.IsEnabled(kJoin));
            EXPECT_TRUE(page.IsEnabled(kLeave));
        });
    });
    // Asks the service rather than the lists: game 2 was really joined, and game 1 is gone both
    // because of the leave and because the refused join stored nothing.
    const peers::AccountPlayer player = *peer_.Player(player_);
    EXPECT_EQ(player.pids.count("2"), 1u);
    EXPECT_EQ(player.pids.count("1"), 0u);
}

TEST_F(EmpireSheetPeerTest, PlayStartsTheSelectedGameOrTheClientAlone) {
    LogOnThen([&] {
        QueueSelectGame("3");
        dialogs_.QueueClick(kPlay);
    });
    const auto requests = processes_.requests();
    ASSERT_EQ(requests.size(), 2u);  // the update check, then the game
    // The game's id goes in as -sid and the player's id in that game as -pid. This log-on did not
    // ask to be remembered, so the line ends at -autologin without -rememberpassword.
    const std::vector<std::string> expected = {"-cid",      player_, "-pid",    "7",
                                               "-sid",      "3",     "-ip",     "127.0.0.9",
                                               "-hpw",      "",      "-config", "Assets\\mirel_client.config",
                                               "-autologin"};
    EXPECT_EQ(requests[1].arguments, expected);

    // A player without games plays without log-on details.
    peers::AccountPlayer loner = DemoPlayer();
    // Without any pids the list of joined games is empty, so Play has no selected game to take a
    // server or player id from.
    loner.pids.clear();
    loner.empirename = "Lonely";
    const std::string cid = peer_.AddPlayer(loner);
    QueueLogOn(cid, kPassword);
    dialogs_.QueueCall([](Dialog& page) { EXPECT_TRUE(page.ListViewOf(kGames)->items.empty()); })
        .QueueClick(kPlay)
        .QueueEscape()
        .QueueClick(login::kExit);
    Run();
    // The recorder still holds the two requests of the first run, so the second run's update check
    // is at index 2 and its game start at index 3.
    ASSERT_EQ(processes_.requests().size(), 4u);
    EXPECT_EQ(processes_.requests()[3].arguments,
              (std::vector<std::string>{"-config", "Assets\\mirel_client.config"}));
}

constexpr std::int32_t kCid = 1109;
constexpr std::int32_t kEmpire = 1063;
constexpr std::int32_t kSku = 1110;
constexpr std::int32_t kName = 1053;
constexpr std::int32_t kCountry = 1111;
constexpr std::int32_t kProfile = 1027;
constexpr std::int32_t kUpdate = 1036;
constexpr std::int32_t kChangePassword = 1112;
constexpr std::int32_t kOldPassword = 1113;
constexpr std::int32_t kNewPassword = 1062;
// The same number as kEmpire. An id only has to be unique within its dialog, and the two controls
// are on different ones: the account page and the Change Password dialog.
constexpr std::int32_t kNewAgain = 1063;

TEST_F(EmpireSheetPeerTest, TheAccountPageShowsAndSendsTheDetails) {
    LogOnThen([&] {
        dialogs_.QueueSelectOwner(kTabs, 2)
            .QueueCall([&](Dialog& page) {
                EXPECT_EQ(page.TemplateId(), 111);
                EXPECT_EQ(page.Text(kCid), player_);
                EXPECT_EQ(page.Text(kEmpire), "Ada's Empire");
                EXPECT_EQ(page.Text(kSku), "Standard");
                EXPECT_EQ(page.Text(kName), "Ada Demo");
                EXPECT_EQ(page.Text(kCountry), "Germany");
                // The list is counted here because the country typed below is not one of its
                // entries, which shows that the box also takes free text.
                EXPECT_EQ(page.ComboOf(kCountry)->items.size(), 77u);
            })
            .QueueType(kName, "Ada Lovelace")
            .QueueType(kCountry, "Atlantis")  // not in the list: sent as typed
            .QueueType(kProfile, "line one\r\nline two");
        // Text 591 confirms an update. A refusal shows text 590 with the service's own words after
        // it, as the second click does once the fault is set.
        dialogs_.AnswerBox(IDOK, English(591));
        dialogs_.QueueClick(kUpdate);
        dialogs_.QueueCall([this](Dialog&) {
            peer_.QueueFault(peers::AccountFaultSpec(peers::AccountFault::Failure, "Try later"));
        });
        dialogs_.AnswerBox(IDOK, English(590) + "Try later");
        dialogs_.QueueClick(kUpdate);
    });
    const peers::AccountPlayer player = *peer_.Player(player_);
    EXPECT_EQ(player.name, "Ada Lovelace");
    EXPECT_EQ(player.address3, "Atlantis");
    EXPECT_EQ(player.profile, "line one\r\nline two");
    EXPECT_EQ(player.email, "ada@example.org");  // unchanged fields go again as they were
}

TEST_F(EmpireSheetPeerTest, ChangingThePasswordChecksTheOldOneAndKeepsTheNewDigest) {
    const std::string newPassword = "a new secret";
    // The third argument has the log-on remembered, so that there is a stored password digest for
    // the change to replace.
    QueueLogOn(player_, kPassword, true);
    dialogs_.QueueSelectOwner(kTabs, 2).QueueClick(kChangePassword);
    // The Change Password dialog, in turn: a wrong old password, different new
    // ones, one too short, then the change.
    dialogs_.AnswerBox(IDOK, English(750));
    dialogs_.QueueType(kOldPassword, "wrong").QueueClick(IDOK);
    dialogs_.AnswerBox(IDOK, English(751));
    // The dialog stays open after a refusal and keeps its fields. From here on the old password is
    // right and is not typed again; later attempts replace only the two new ones.
    dialogs_.QueueType(kOldPassword, kPassword)
        .QueueType(kNewPassword, newPassword)
        .QueueType(kNewAgain, "something else")
        .QueueClick(IDOK);
    dialogs_.AnswerBox(IDOK, English(754));
    // Both fields hold the same three letters, so the attempt gets past the comparison and fails
    // on the length alone.
    dialogs_.QueueType(kNewPassword, "abc").QueueType(kNewAgain, "abc").QueueClick(IDOK);
    dialogs_.AnswerBox(IDOK, English(753));
    dialogs_.QueueType(kNewPassword, newPassword).QueueType(kNewAgain, newPassword).QueueClick(IDOK);
    dialogs_.QueueEscape().QueueClick(login::kExit);
    Run();

    // The service holds the new password itself, while the settings below hold only its digest.
    EXPECT_EQ(peer_.Player(player_)->password, newPassword);
    // The remembered log-on follows the change.
    EXPECT_EQ(Settings().LauncherLoginEncryptedPassword(Secrets()), PasswordDigest(newPassword));
    const auto targets = peer_.RequestTargets();
    const auto changes = std::count_if(targets.begin(), targets.end(), [](const std::string& target) {
        return target.find("action=setPlayerDetails") != std::string::npos;
    });
    // Four attempts but one request: the three refused ones never sent a change to the service.
    EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace launcher::flowtest
