/*
 * Gives the game lists their icons, row colours and order from the fields of the game records.
 * GameLess picks by column how two records compare: by a rank for the difficulty, by a number
 * through DecimalValue, or by a date through GameDate, which reads its parts with DecimalValue
 * too. SortGames relies on GameLess and swaps whole records within the caller's vector. Nothing is
 * kept between calls.
 */
#include "launcher/GameList.h"

#include <utility>

namespace launcher {

std::int32_t GameKindIcon(std::string_view difficulty, const DifficultyTexts& texts) {
    for (std::size_t i = 0; i < 6; ++i) {
        if (texts[i] == difficulty) {
            return static_cast<std::int32_t>(i);
        }
    }
    // The seventh text is not compared above, yet a difficulty equal to it lands here on 6, its
    // own index.
    return kSpecialGameIcon;
}

std::int32_t DifficultyRank(std::string_view difficulty, const DifficultyTexts& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == difficulty) {
            return static_cast<std::int32_t>(i);
        }
    }
    // Unknown difficulties share rank 0 with the first text, so they tie with it in a sort.
    return 0;
}

std::int64_t DecimalValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Capped: the service's numbers are short, an endless one must not overflow.
    constexpr std::int64_t kCap = std::int64_t{1} << 53;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // value is at most 2^53 here, so value * 10 + 9 stays near 9 * 10^16, well inside 64 bits.
        value = std::min(kCap, value * 10 + (text[i] - '0'));
    }
    return negative ? -value : value;
}

std::optional<std::array<std::int32_t, 3>> GameDate(std::string_view text) {
    if (text.size() != 10) {
        return std::nullopt;
    }
    // Year first, so comparing two arrays compares the dates in time: "24.12.2005" becomes {2005,
    // 12, 24}, which is less than {2006, 1, 3}.
    return std::array<std::int32_t, 3>{static_cast<std::int32_t>(DecimalValue(text.substr(6, 4))),
                                       static_cast<std::int32_t>(DecimalValue(text.substr(3, 2))),
                                       static_cast<std::int32_t>(DecimalValue(text.substr(0, 2)))};
}

bool GameLess(const GameRecord& a, const GameRecord& b, int column, const DifficultyTexts& texts) {
    switch (column) {
        case column::kDifficulty:
            return DifficultyRank(a.difficulty, texts) < DifficultyRank(b.difficulty, texts);
        case column::kGid:
            return DecimalValue(a.gid) < DecimalValue(b.gid);
        case column::kServer:
            return DecimalValue(a.serverId) < DecimalValue(b.serverId);
        case column::kDuration:
            return DecimalValue(a.duration) < DecimalValue(b.duration);
        case column::kStarts:
        case column::kEnds: {
            const auto& textA = column == column::kStarts ? a.starts : a.ends;
            const auto& textB = column == column::kStarts ? b.starts : b.ends;
            const auto dateA = GameDate(textA);
            const auto dateB = GameDate(textB);
            // A date of the wrong length is neither less nor greater than another, so it ties with
            // all. Such ties are not transitive, which std::sort would not allow; the selection
            // sort in SortGames still ends.
            return dateA && dateB && *dateA < *dateB;
        }
        case column::kJoined:
            return !a.isJoined && b.isJoined;
        default:
            return false;
    }
}

void SortGames(std::vector<GameRecord>& games, bool ascending, int column, const DifficultyTexts& texts) {
    if (games.size() < 2) {
        return;
    }
    for (std::size_t i = 0; i + 1 < games.size(); ++i) {
        std::size_t best = i;
        for (std::size_t j = i + 1; j < games.size(); ++j) {
            const bool less = GameLess(games[j], games[best], column, texts);
            // Descending, a tie also moves best on: two equal records A, B come out as B, A.
            if (ascending ? less : !less) {
                best = j;
            }
        }
        if (best != i) {
            std::swap(games[i], games[best]);
        }
    }
}

std::optional<RowColour> GameRowColour(const GameRecord& game) {
    if (game.isDefault) {
        return RowColour{210, 210, 255};
    }
    if (game.isJoined) {
        return RowColour{210, 255, 210};
    }
    return std::nullopt;
}

}  // namespace launcher
