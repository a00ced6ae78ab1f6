/*
 * Builds small game records and checks how the launcher's list classifies, orders and colours
 * them. A difficulty text is matched against a fixed table, and its position gives both the icon
 * and the sort rank. The comparison tests look at one pair of games at a time, while the sorting
 * tests run whole lists through SortGames and compare the resulting ids.
 */
#include "launcher/GameList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace launcher {
namespace {

// The order matters: "Division 1" at index 0 must give icon 0, "Blitz" at index 5 icon 5.
const DifficultyTexts kTexts = {"Division 1", "Division 2", "Division 3", "Beginner",
                                "Skirmish",   "Blitz",      "Special"};

GameRecord Game(std::string gid, std::string starts = "01.01.2004", std::string difficulty = "Division 1",
                bool joined = false) {
    GameRecord game;
    game.gid = std::move(gid);
    game.serverId = "1";
    game.starts = std::move(starts);
    // Copied from the member because the parameter was moved from on the line before.
    game.ends = game.starts;
    game.duration = "10";
    game.difficulty = std::move(difficulty);
    game.isJoined = joined;
    return game;
}

std::vector<std::string> Gids(const std::vector<GameRecord>& games) {
    std::vector<std::string> gids;
    for (const GameRecord& game : games) {
        gids.push_back(game.gid);
    }
    return gids;
}

TEST(GameListTest, IconsAndRanksComeFromTheDifficultyTexts) {
    EXPECT_EQ(GameKindIcon("Division 1", kTexts), 0);
    EXPECT_EQ(GameKindIcon("Blitz", kTexts), 5);
    // The seventh text has no icon of its own but the special one, as has any unknown kind.
    EXPECT_EQ(GameKindIcon("Special", kTexts), kSpecialGameIcon);
    EXPECT_EQ(GameKindIcon("Marathon", kTexts), kSpecialGameIcon);
    // The last of the seven texts has rank 6. An unknown kind gets 0, so it sorts ahead of
    // "Division 2" or "Blitz".
    EXPECT_EQ(DifficultyRank("Special", kTexts), 6);
    EXPECT_EQ(DifficultyRank("Marathon", kTexts), 0);
}

TEST(GameListTest, DatesCompareByYearMonthDayAndOnlyAtTenCharacters) {
    EXPECT_TRUE(GameLess(Game("a", "17.11.2003"), Game("b", "05.03.2004"), column::kStarts, kTexts));
    EXPECT_FALSE(GameLess(Game("a", "05.03.2004"), Game("b", "17.11.2003"), column::kStarts, kTexts));
    // 2 January comes before 1 February although its day is higher, and the separators need not
    // match.
    EXPECT_TRUE(GameLess(Game("a", "02-01-2004"), Game("b", "01/02/2004"), column::kStarts, kTexts));
    // "5.03.2004" has nine characters, so neither this pair nor the next counts as less, though
    // the years alone would say so.
    EXPECT_FALSE(GameLess(Game("a", "5.03.2004"), Game("b", "17.11.2005"), column::kStarts, kTexts));
    EXPECT_FALSE(GameLess(Game("a", "17.11.2003"), Game("b", "5.03.2004"), column::kStarts, kTexts));
}

TEST(GameListTest, SortingByEachColumn) {
    struct Case {
        const char* name;
        std::vector<GameRecord> games;
        int column;
        bool ascending;
        std::vector<std::string> expected;
    };
    // Compared as text, the gids would come out as 10, 100, 9. In the difficulty case the ranks
    // are Marathon 0, Division 2 1 and Blitz 5.
    const Case cases[] = {
        {"gid as numbers", {Game("10"), Game("9"), Game("100")}, column::kGid, true, {"9", "10", "100"}},
        {"gid descending", {Game("10"), Game("9"), Game("100")}, column::kGid, false, {"100", "10", "9"}},
        {"start dates",
         {Game("a", "05.03.2004"), Game("b", "17.11.2003"), Game("c", "01.01.2005")},
         column::kStarts,
         true,
         {"b", "a", "c"}},
        {"difficulty rank, unknown kinds first",
         {Game("a", "", "Blitz"), Game("b", "", "Marathon"), Game("c", "", "Division 2")},
         column::kDifficulty,
         true,
         {"b", "c", "a"}},
        {"joined games last",
         {Game("a", "", "", true), Game("b"), Game("c", "", "", true)},
         column::kJoined,
         true,
         {"b", "a", "c"}},
    };
    for (const Case& c : cases) {
        std::vector<GameRecord> games = c.games;
        SortGames(games, c.ascending, c.column, kTexts);
        EXPECT_EQ(Gids(games), c.expected) << c.name;
    }
}

TEST(GameListTest, DescendingTakesTheLastThatIsNotLess) {
    // Among equal games each pass takes the last one, so ties change places from pass to pass.
    std::vector<GameRecord> games = {Game("a"), Game("b"), Game("c", "01.01.2005")};
    // The expected order is that of a selection sort that swaps: c changes places with a, giving
    // c, b, a; then a, the last of the equal two, changes places with b.
    SortGames(games, false, column::kStarts, kTexts);
    EXPECT_EQ(Gids(games), (std::vector<std::string>{"c", "a", "b"}));
}

TEST(GameListTest, RowColoursMarkTheDefaultAndTheJoinedGames) {
    GameRecord game = Game("1");
    EXPECT_FALSE(GameRowColour(game));
    game.isJoined = true;
    EXPECT_EQ(GameRowColour(game), (RowColour{210, 255, 210}));
    // isJoined is still set here, so the default game's colour has to win over the joined one.
    game.isDefault = true;
    EXPECT_EQ(GameRowColour(game), (RowColour{210, 210, 255}));
}

}  // namespace
}  // namespace launcher
