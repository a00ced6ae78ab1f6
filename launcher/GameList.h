#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/AccountRecords.h"

namespace launcher {

// Columns of the game lists.
namespace column {
inline constexpr int kDifficulty = 0;
inline constexpr int kGid = 1;
inline constexpr int kServer = 2;
inline constexpr int kStarts = 3;
inline constexpr int kDuration = 4;
inline constexpr int kEnds = 5;
inline constexpr int kJoined = 6;
inline constexpr int kCount = 7;
}  // namespace column

// Index of the "special" game-kind icon, for difficulties the texts do not name.
inline constexpr std::int32_t kSpecialGameIcon = 6;

// The texts that name the game kinds: 790 to 796 in the language current
// when they are first needed.
using DifficultyTexts = std::array<std::string, 7>;

// The icon of a game kind: the index of the first of the first six texts
// that equals the difficulty, else kSpecialGameIcon.
std::int32_t GameKindIcon(std::string_view difficulty, const DifficultyTexts& texts);
// The sort rank: the index of the first of the seven texts that equals the
// difficulty, else 0.
std::int32_t DifficultyRank(std::string_view difficulty, const DifficultyTexts& texts);

// A date "DD.MM.YYYY" (separators not looked at) as year, month, day; nothing
// when the text is not exactly ten characters long.
std::optional<std::array<std::int32_t, 3>> GameDate(std::string_view text);
// A text read as a decimal number as the C library reads it (no digits: 0).
std::int64_t DecimalValue(std::string_view text);

// less(a, b) of the game lists by column.
bool GameLess(const GameRecord& a, const GameRecord& b, int column, const DifficultyTexts& texts);

// Selection sort in place: for each position the best of the rest (the least
// when ascending, else the last that is not less) is swapped in.
void SortGames(std::vector<GameRecord>& games, bool ascending, int column, const DifficultyTexts& texts);

// One row's background for the game lists: the default game light blue,
// other joined games light green; nothing for the list's own colours.
struct RowColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const RowColour&) const = default;
};
std::optional<RowColour> GameRowColour(const GameRecord& game);

}  // namespace launcher
