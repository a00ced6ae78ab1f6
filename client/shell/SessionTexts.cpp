/*
 * Maps error codes, measured values and levels to language text ids, and the ids to text in the
 * current language. The id functions hold the mapping and give -1 for an unknown code or level;
 * the text functions turn that into a fixed English string instead of a lookup. The game speed
 * factor is worked out here too.
 */
#include <array>
#include <string>
#include <utility>

#include "client/shell/ClientProcess.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"
#include "core/LanguageDatabase.h"

namespace client {
namespace {

constexpr const char* kUnknownError = "Unknown Error";
constexpr const char* kIllegal = "!illegal!";

// Searched by code, since the ids follow no formula: -17 has 968 while -18 has 966, and the codes
// -28 to -39 have no entry.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 36> kClientErrors = {{
    {0, 6},     {1, 949},   {-1, 950},  {-2, 951},  {-3, 952},  {-4, 953},  {-5, 954},  {-6, 955},
    {-7, 956},  {-8, 957},  {-9, 958},  {-10, 959}, {-11, 960}, {-12, 961}, {-13, 962}, {-14, 963},
    {-15, 964}, {-16, 965}, {-17, 968}, {-18, 966}, {-19, 967}, {-20, 969}, {-21, 970}, {-22, 971},
    {-23, 972}, {-24, 973}, {-25, 974}, {-26, 975}, {-27, 976}, {-40, 977}, {-41, 978}, {-42, 979},
    {-43, 980}, {-44, 981}, {-45, 982}, {-46, 983},
}};

// The server's codes in the order their texts run from 984 (1001 is skipped).
constexpr std::array<std::int32_t, 67> kServerCodes = {
    100, 101, 102, 103, 104, 105, 150, 154, 152, 151, 153, 155, 157, 200, 201, 202, 301,
    400, 401, 402, 403, 350, 351, 450, 500, 501, 502, 503, 504, 505, 506, 520, 521, 522,
    530, 531, 532, 533, 534, 540, 541, 542, 543, 544, 550, 560, 561, 600, 601, 602, 603,
    700, 701, 702, 703, 704, 705, 800, 801, 802, 803, 804, 805, 806, 807, 808, 809,
};

// The language number is read on each call, so a changed language applies from the next lookup.
const char* Text(std::int32_t id) {
    return core::getANSIString(ProcessValues().languageNumber, id);
}

}  // namespace

std::int32_t GameSession::ClientErrorTextId(std::int32_t code) {
    for (const auto& [from, text] : kClientErrors) {
        if (from == code) {
            return text;
        }
    }
    return -1;
}

// Four codes share text 6; the others get their id from their place in the table, so reordering or
// inserting a code shifts the texts after it.
std::int32_t GameSession::ErrorTextId(std::int32_t code) {
    if (code == 0 || code == 900 || code == 901 || code == 902) {
        return 6;
    }
    for (std::size_t i = 0; i < kServerCodes.size(); ++i) {
        if (kServerCodes[i] == code) {
            const auto index = static_cast<std::int32_t>(i);
            // Steps over 1001: code 301 at index 16 gives 1000, code 400 at index 17 gives 1002.
            return index <= 16 ? 984 + index : 985 + index;
        }
    }
    return -1;
}

// Gives 520 to 524. A value equal to a bound belongs to the band above: 0.015 passes two bounds
// and gives 522.
std::int32_t GameSession::RangeTextId(float value) {
    constexpr std::array<float, 4> kBounds = {0.008f, 0.015f, 0.022f, 0.028f};
    std::int32_t band = 0;
    while (band < 4 && !(value < kBounds[static_cast<std::size_t>(band)])) {
        ++band;
    }
    return 520 + band;
}

// Five bounds make six bands, 525 to 530: 300 gives 527, and 750 or more gives 530.
std::int32_t GameSession::SizeTextId(float value) {
    constexpr std::array<float, 5> kBounds = {80.0f, 200.0f, 400.0f, 550.0f, 750.0f};
    std::int32_t band = 0;
    while (band < 5 && !(value < kBounds[static_cast<std::size_t>(band)])) {
        ++band;
    }
    return 525 + band;
}

std::int32_t GameSession::LevelTextId(std::int32_t level) {
    return level >= 0 && level <= 4 ? 1829 + level : -1;
}

const char* GameSession::ClientErrorText(std::int32_t code) {
    const std::int32_t id = ClientErrorTextId(code);
    return id < 0 ? kUnknownError : Text(id);
}

const char* GameSession::ErrorText(std::int32_t code) {
    const std::int32_t id = ErrorTextId(code);
    return id < 0 ? kUnknownError : Text(id);
}

const char* GameSession::RangeText(float value) {
    return Text(RangeTextId(value));
}

const char* GameSession::SizeText(float value) {
    return Text(SizeTextId(value));
}

// A std::string must not be built from a null pointer, so a missing text becomes an empty string.
std::string GameSession::RangeBandText(float value) const {
    const char* text = RangeText(value);
    return text != nullptr ? text : "";
}

std::string GameSession::SizeBandText(float value) const {
    const char* text = SizeText(value);
    return text != nullptr ? text : "";
}

// Doubles per step: speeds 1, 2 and 3 give 2, 4 and 8; others give 1.
std::int32_t GameSession::SpeedFactor(std::int32_t gameSpeed) {
    return gameSpeed >= 1 && gameSpeed <= 3 ? 1 << gameSpeed : 1;
}

// Without services or a front end, speed 0 is used, which gives factor 1.
std::int32_t GameSession::GetSpeedFactor() const {
    const FrontEnd* front = services_ ? services_->frontEnd.get() : nullptr;
    return SpeedFactor(front != nullptr ? front->Negotiated().gameSpeed : 0);
}

const char* GameSession::LevelText(std::int32_t level) {
    const std::int32_t id = LevelTextId(level);
    return id < 0 ? kIllegal : Text(id);
}

}  // namespace client
