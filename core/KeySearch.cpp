/*
 * Reads typed values by key out of loose "key: value" text and walks "name=value|" lists, with one
 * set of templates serving both narrow and UTF-16 text. A key lookup runs through FindValue, which
 * returns the text from the value onward; a reader for the wanted type then checks the form and
 * sets the output only on success. Integers take two steps, a sign and magnitude first and the fit
 * to 32 bits after. Pair walking splits at the cursor, looks the name up in a table and advances
 * only on a match, so repeated calls consume the list.
 */
#include "core/KeySearch.h"

#include <locale.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "core/BoundedString.h"

namespace core {
namespace {

template <typename C>
using View = std::basic_string_view<C>;

template <typename C>
bool IsDigit(C c) {
    return c >= C('0') && c <= C('9');
}

// Folds A-Z alone, independent of the locale; other letters, accented ones included, must match
// exactly.
template <typename C>
C FoldAscii(C c) {
    return (c >= C('A') && c <= C('Z')) ? static_cast<C>(c - C('A') + C('a')) : c;
}

// Only the text is folded, so word must be given in lower case. It is a prefix test: "trueish"
// starts with "true" and passes.
template <typename C>
bool StartsWithNoCase(View<C> text, const char* word) {
    for (std::size_t i = 0; word[i] != '\0'; ++i) {
        if (i >= text.size() || FoldAscii(text[i]) != static_cast<C>(word[i])) {
            return false;
        }
    }
    return true;
}

// The text from where the key's value starts, or nothing when the key is
// missing or not followed by blanks and ':'.
template <typename C>
std::optional<View<C>> FindValue(View<C> text, View<C> key) {
    // Only the first occurrence is tried. Searching "name" in "rename x name: 5" stops inside
    // "rename", finds no ':' after the blank and gives nothing.
    std::size_t at = text.find(key);
    if (at == View<C>::npos) {
        return std::nullopt;
    }
    std::size_t pos = at + key.size();
    // Blanks alone are skipped before the colon; tabs are accepted only after it.
    while (pos < text.size() && text[pos] == C(' ')) {
        ++pos;
    }
    if (pos >= text.size() || text[pos] != C(':')) {
        return std::nullopt;
    }
    ++pos;
    while (pos < text.size() && (text[pos] == C(' ') || text[pos] == C('\t'))) {
        ++pos;
    }
    // May be an empty view when the text ends after the colon, so callers must check before they
    // use front().
    return text.substr(pos);
}

template <typename C>
bool FindBool(View<C> text, View<C> key, bool& value) {
    auto found = FindValue(text, key);
    if (!found) {
        return false;
    }
    if (StartsWithNoCase(*found, "true")) {
        value = true;
        return true;
    }
    if (StartsWithNoCase(*found, "false")) {
        value = false;
        return true;
    }
    // Neither word was found, and value keeps what the caller put in it.
    return false;
}

template <typename C>
int DigitOf(C c) {
    if (c >= C('0') && c <= C('9')) {
        return static_cast<int>(c - C('0'));
    }
    C lower = FoldAscii(c);
    if (lower >= C('a') && lower <= C('z')) {
        return static_cast<int>(lower - C('a')) + 10;
    }
    // Larger than any base used here, so a character that is no digit or letter ends a number.
    return 99;
}

// Sign and magnitude stay apart because the signed and unsigned results treat overflow and '-'
// differently.
struct ParsedInteger {
    bool negative = false;
    std::uint64_t magnitude = 0;  // saturates just above the 32-bit range
};

// The number at the start of `s` the way strtol reads it: an optional sign,
// then digits of base 10, or with base detection "0x" hexadecimal and a
// leading 0 octal. No digits read as 0.
template <typename C>
ParsedInteger ParseInteger(View<C> s, bool detectBase) {
    ParsedInteger result;
    std::size_t pos = 0;
    if (pos < s.size() && (s[pos] == C('-') || s[pos] == C('+'))) {
        result.negative = s[pos] == C('-');
        ++pos;
    }
    int base = 10;
    if (detectBase && pos < s.size() && s[pos] == C('0')) {
        // The prefix counts only with a hexadecimal digit behind it: "0x1F" gives 31, while "0xg"
        // falls to the octal branch and reads as 0.
        if (pos + 2 < s.size() && FoldAscii(s[pos + 1]) == C('x') && DigitOf(s[pos + 2]) < 16) {
            base = 16;
            pos += 2;
        } else {
            // pos stays on the leading 0, which adds nothing: "017" gives 15, and "08" gives 0
            // because 8 ends an octal number.
            base = 8;
        }
    }
    // The cap lies above both 32-bit limits, so the callers can still tell an overflow, and low
    // enough that cap times 16 plus a digit fits 64 bits. Once reached it holds, however many
    // digits follow.
    constexpr std::uint64_t kCap = std::uint64_t{1} << 33;
    for (; pos < s.size(); ++pos) {
        int digit = DigitOf(s[pos]);
        if (digit >= base) {
            break;
        }
        result.magnitude = std::min(
            kCap, result.magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit));
    }
    return result;
}

std::int32_t ToSigned(const ParsedInteger& n) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    if (n.negative) {
        // The negative side reaches one further than the positive: a magnitude of 2147483648 is
        // still exact here.
        if (n.magnitude > kMax + 1) {
            return std::numeric_limits<std::int32_t>::min();
        }
        // Negated in 64 bits, since 2147483648 itself does not fit an int32_t.
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(n.magnitude));
    }
    return n.magnitude > kMax ? std::numeric_limits<std::int32_t>::max()
                              : static_cast<std::int32_t>(n.magnitude);
}

std::uint32_t ToUnsigned(const ParsedInteger& n) {
    // Tested before the sign, so a magnitude that is too large gives the maximum even after '-'.
    if (n.magnitude > std::numeric_limits<std::uint32_t>::max()) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    auto magnitude = static_cast<std::uint32_t>(n.magnitude);
    // "-1" becomes 4294967295.
    return n.negative ? 0u - magnitude : magnitude;
}

template <typename C>
std::optional<ParsedInteger> FindInteger(View<C> text, View<C> key, bool detectBase) {
    auto found = FindValue(text, key);
    // A leading '+' is refused here although ParseInteger would take it. A lone '-' passes and
    // reads as 0.
    if (!found || found->empty() || !(IsDigit(found->front()) || found->front() == C('-'))) {
        return std::nullopt;
    }
    return ParseInteger(*found, detectBase);
}

locale_t CLocale() {
    // Created once, on the first call, and kept for the rest of the run; the initialisation of a
    // local static is thread-safe.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// atof in the C locale on the characters that can belong to a number.
template <typename C>
float ReadFloat(View<C> s) {
    std::string narrow;
    for (C c : s) {
        // Letters pass so that an exponent survives; strtod_l itself stops where the number ends.
        // "1.5e3, next" is cut to "1.5e3" and gives 1500. All accepted characters are ASCII, so
        // narrowing them to char loses nothing.
        bool numberChar = DigitOf(c) < 36 || c == C('.') || c == C('+') || c == C('-');
        if (!numberChar) {
            break;
        }
        narrow.push_back(static_cast<char>(c));
    }
    // Works on the copy because strtod_l needs a terminated char string, which a view does not
    // promise.
    double parsed = strtod_l(narrow.c_str(), nullptr, CLocale());
    // Out of float range becomes an infinity, as the hardware conversion gives.
    if (std::isfinite(parsed) && std::fabs(parsed) > std::numeric_limits<float>::max()) {
        return parsed > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    // A finite value is within float range by now; one too large even for double arrives here as
    // an infinity already.
    return static_cast<float>(parsed);
}

template <typename C>
bool FindFloat(View<C> text, View<C> key, float& value) {
    auto found = FindValue(text, key);
    if (!found || found->empty()) {
        return false;
    }
    C first = found->front();
    // A lone '-' or '.' is accepted as well and reads as 0.
    if (!(IsDigit(first) || first == C('-') || first == C('.'))) {
        return false;
    }
    value = ReadFloat(*found);
    return true;
}

template <typename C>
bool FindQuoted(View<C> text, View<C> key, std::basic_string<C>& value) {
    auto found = FindValue(text, key);
    if (!found || found->empty() || found->front() != C('"')) {
        return false;
    }
    // Starts behind the opening quote. There is no escape: a backslash before a quote does not
    // keep it from closing the value.
    std::size_t close = found->find(C('"'), 1);
    if (close == View<C>::npos) {
        return false;
    }
    // For "ab" in quotes, close is 3 and two characters are taken; a pair of quotes with nothing
    // between gives an empty string and still succeeds.
    value.assign(found->substr(1, close - 1));
    return true;
}

bool NarrowNameMatches(const char* rowName, std::string_view name) {
    // Skipping empty row names keeps a pair such as "=5|" from matching a row that leaves one of
    // its names blank.
    return rowName != nullptr && rowName[0] != '\0' && name == rowName;
}

bool WideNameMatches(const char16_t* rowName, std::u16string_view name) {
    if (rowName == nullptr) {
        return false;
    }
    std::u16string_view row(rowName);
    // Equal lengths make the shared index below valid for both views. Two empty names count as a
    // match here.
    if (row.size() != name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (FoldAscii(row[i]) != FoldAscii(name[i])) {
            return false;
        }
    }
    return true;
}

// The views point into the text under the cursor and copy nothing, so they are good only as long
// as that text lives.
template <typename C>
struct SplitPair {
    View<C> name;
    View<C> value;
    std::size_t length = 0;  // through the '|'
};

template <typename C>
std::optional<SplitPair<C>> SplitAtCursor(View<C> cursor) {
    if (cursor.empty()) {
        return std::nullopt;
    }
    std::size_t equals = cursor.find(C('='));
    if (equals == View<C>::npos) {
        return std::nullopt;
    }
    // Searched from behind the '=', so a '|' before it becomes part of the name, and a further '='
    // stays in the value. The last pair needs its closing '|' too.
    std::size_t bar = cursor.find(C('|'), equals + 1);
    if (bar == View<C>::npos) {
        return std::nullopt;
    }
    // For "hp=12|mp=3|" equals is 2 and bar is 5: name "hp", value "12", length 6.
    return SplitPair<C>{cursor.substr(0, equals), cursor.substr(equals + 1, bar - equals - 1), bar + 1};
}

// The first matching row wins. The end marker is tested before the match, so a row with that id
// can never be found, nor can one behind it. The result points into the caller's table.
template <typename Row, typename Matches>
const Row* FindRow(std::span<const Row> table, Matches matches) {
    for (const Row& row : table) {
        if (row.id == kNamedPairEnd) {
            break;
        }
        if (matches(row)) {
            return &row;
        }
    }
    return nullptr;
}

// Stops at the same end marker as FindRow, so the count covers just the rows a lookup can reach.
template <typename Row>
std::int32_t CountFlagged(std::span<const Row> table) {
    std::int32_t count = 0;
    for (const Row& row : table) {
        if (row.id == kNamedPairEnd) {
            break;
        }
        count += row.flag ? 1 : 0;
    }
    return count;
}

}  // namespace

bool FindKeyBool(std::string_view text, std::string_view key, bool& value) {
    return FindBool(text, key, value);
}

bool FindKeyBoolW(std::u16string_view text, std::u16string_view key, bool& value) {
    return FindBool(text, key, value);
}

bool FindKeyLong(std::string_view text, std::string_view key, std::int32_t& value) {
    // No base detection for narrow text: "010" gives 10 here but 8 in the wide version, and "0x10"
    // gives 0 here but 16 there.
    auto n = FindInteger(text, key, false);
    if (!n) {
        return false;
    }
    value = ToSigned(*n);
    return true;
}

bool FindKeyLongW(std::u16string_view text, std::u16string_view key, std::int32_t& value) {
    auto n = FindInteger(text, key, true);
    if (!n) {
        return false;
    }
    value = ToSigned(*n);
    return true;
}

bool FindKeyULongW(std::u16string_view text, std::u16string_view key, std::uint32_t& value) {
    auto n = FindInteger(text, key, true);
    if (!n) {
        return false;
    }
    // Differs from the signed version only in this last step: "4294967295" is kept whole here and
    // clamped to 2147483647 there.
    value = ToUnsigned(*n);
    return true;
}

bool FindKeyFloat(std::string_view text, std::string_view key, float& value) {
    return FindFloat(text, key, value);
}

bool FindKeyFloatW(std::u16string_view text, std::u16string_view key, float& value) {
    return FindFloat(text, key, value);
}

bool FindKeyQuoted(std::string_view text, std::string_view key, std::string& value) {
    return FindQuoted(text, key, value);
}

bool FindKeyQuotedW(std::u16string_view text, std::u16string_view key, std::u16string& value) {
    return FindQuoted(text, key, value);
}

// Nothing is written until both the split and the lookup have succeeded. An unknown name leaves
// the cursor in place, so calling again with the same table fails again; the caller has to stop or
// step over the pair itself.
bool ParseNamedPair(std::span<const NamedPairRow> table, std::string_view& cursor, std::int32_t& id,
                    bool& flag, char* value, std::int32_t valueSize) {
    auto pair = SplitAtCursor(cursor);
    if (!pair) {
        return false;
    }
    const NamedPairRow* row = FindRow(table, [&](const NamedPairRow& r) {
        return NarrowNameMatches(r.name, pair->name) || NarrowNameMatches(r.altName, pair->name);
    });
    if (row == nullptr) {
        return false;
    }
    id = row->id;
    flag = row->flag;
    // The temporary string ends the value with a terminator; the view alone would run on into the
    // '|' and the pairs after it.
    zcpy(value, std::string(pair->value).c_str(), valueSize);
    cursor.remove_prefix(pair->length);
    return true;
}

// Same steps as the narrow version, but a row has one name, compared without regard to ASCII case.
bool ParseNamedPairW(std::span<const NamedPairRowW> table, std::u16string_view& cursor, std::int32_t& id,
                     bool& flag, char16_t* value, std::int32_t valueSize) {
    auto pair = SplitAtCursor(cursor);
    if (!pair) {
        return false;
    }
    const NamedPairRowW* row =
        FindRow(table, [&](const NamedPairRowW& r) { return WideNameMatches(r.name, pair->name); });
    if (row == nullptr) {
        return false;
    }
    // Once the row is found the call reports success; the result of the copy below is dropped and
    // does not affect it.
    id = row->id;
    flag = row->flag;
    (void)BoundedCopyW(value, std::u16string(pair->value).c_str(), valueSize);
    cursor.remove_prefix(pair->length);
    return true;
}

std::int32_t CountFlaggedNames(std::span<const NamedPairRow> table) {
    return CountFlagged(table);
}

std::int32_t CountFlaggedNamesW(std::span<const NamedPairRowW> table) {
    return CountFlagged(table);
}

}  // namespace core
