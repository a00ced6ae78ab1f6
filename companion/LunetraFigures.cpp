/*
 * Keeps the client's answers in a fixed array of atomic cells and turns them into the texts of the
 * list and the status line. A cell is found by the position of its code in kQueryOrder, not by the
 * code itself. The polling thread stores while the window's thread reads, and both text methods
 * look at the connected flag first, so old values stay hidden while no client answers.
 */
#include "companion/LunetraFigures.h"

#include <cstdio>

namespace companion {
namespace {

constexpr std::int32_t kOnline = 0;
constexpr std::int32_t kFriendsOnline = 2;
constexpr std::int32_t kFriendsTotal = 3;
constexpr std::int32_t kVersionMajor = 11;
constexpr std::int32_t kVersionMinor = 12;
constexpr std::int32_t kSessionLength = 9;
constexpr std::int32_t kScore = 8;
constexpr std::int32_t kHighest = 6;
constexpr std::int32_t kAbove = 4;
constexpr std::int32_t kBelow = 5;
constexpr std::int32_t kState = 10;
constexpr std::int32_t kRank = 7;
// A figure the client does not have in its current state.
constexpr std::int32_t kUnknown = -2;

struct Row {
    const char* name;
    std::int32_t cell;
};
// The order is tied to the switch in RowText, which formats by row index. Moving a row here means
// moving its case there.
constexpr Row kRows[LunetraFigures::kRowCount] = {
    {"Online now", kOnline}, {"Friends online", kFriendsOnline}, {"Session length", kSessionLength},
    {"Score", kScore},       {"Player above", kAbove},           {"Player below", kBelow},
};

// -1 stands for no such player and is shown as "n/a".
std::string PlayerText(std::int32_t value) {
    return value == -1 ? "n/a" : std::to_string(value);
}

}  // namespace

const char* LunetraFigures::RowName(std::size_t row) {
    return row < kRowCount ? kRows[row].name : "";
}

// Code 11, for example, is fifth in kQueryOrder and lives in cell 4. kQueryCount means the code is
// not asked, and callers test for it before indexing.
std::size_t LunetraFigures::CellOf(std::int32_t code) {
    for (std::size_t i = 0; i < kQueryCount; ++i) {
        if (kQueryOrder[i] == code) {
            return i;
        }
    }
    return kQueryCount;
}

void LunetraFigures::Reset() {
    for (auto& cell : cells_) {
        cell.store(0);
    }
    connected_.store(false);
    clientProcess_.store(0);
}

void LunetraFigures::Store(std::int32_t code, std::int32_t value) {
    const std::size_t cell = CellOf(code);
    if (cell < kQueryCount) {
        cells_[cell].store(value);
    }
}

std::int32_t LunetraFigures::Value(std::int32_t code) const {
    const std::size_t cell = CellOf(code);
    // An unknown code reads as 0, the same as a cell not yet filled.
    return cell < kQueryCount ? cells_[cell].load() : 0;
}

const char* LunetraFigures::StateText(std::int32_t state) {
    switch (state) {
        case 1:
            return "Waiting for logon...";
        case 2:
        case 3:
            return "Connecting to game...";
        case 4:
            return "Connected";
        case 5:
            return "Disconnecting...";
        default:
            return "Please wait...";
    }
}

std::string LunetraFigures::RowText(std::size_t row) const {
    if (row >= kRowCount) {
        return {};
    }
    if (!Connected()) {
        return "n/a";
    }
    const std::int32_t value = Value(kRows[row].cell);
    // Tested before any formatting, or -2 would be shown as a number.
    if (value == kUnknown) {
        return StateText(Value(kState));
    }
    char text[128];
    switch (row) {
        case 1:
            std::snprintf(text, sizeof text, "%d of %d", value, Value(kFriendsTotal));
            return text;
        case 2:
            // 3725 seconds give 1, 62 % 60 = 2 and 5, shown as "1h:02m.05s".
            std::snprintf(text, sizeof text, "%dh:%02dm.%02ds", value / 3600, (value / 60) % 60, value % 60);
            return text;
        case 3:
            std::snprintf(text, sizeof text, "%d, rank %d (Highest is %d)", value, Value(kRank),
                          Value(kHighest));
            return text;
        case 4:
        case 5:
            return PlayerText(value);
        default:
            return std::to_string(value);
    }
}

std::string LunetraFigures::StatusText() const {
    if (!Connected()) {
        return "Searching for Orvandel...";
    }
    char text[96];
    std::snprintf(text, sizeof text, "Connected to client v%d.%d", Value(kVersionMajor),
                  Value(kVersionMinor));
    return text;
}

}  // namespace companion
