#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace core {

// Key search: finds the first occurrence of `key` anywhere in `text` (case
// matters, also inside a longer word), then blanks, ':', blanks or tabs, and
// reads the value there. False, value untouched, when the key is absent or
// the value does not have the required form.

// "true" / "false" by their first 4 / 5 characters, any case.
[[nodiscard]] bool FindKeyBool(std::string_view text, std::string_view key, bool& value);
[[nodiscard]] bool FindKeyBoolW(std::u16string_view text, std::u16string_view key, bool& value);
// Begins with a digit or '-'; decimal, clamped to the 32-bit range.
[[nodiscard]] bool FindKeyLong(std::string_view text, std::string_view key, std::int32_t& value);
// Begins with a digit or '-'; "0x" hexadecimal, a leading 0 octal, else
// decimal. Signed clamps to the 32-bit range; unsigned saturates and negates
// a '-' value modulo 2^32.
[[nodiscard]] bool FindKeyLongW(std::u16string_view text, std::u16string_view key, std::int32_t& value);
[[nodiscard]] bool FindKeyULongW(std::u16string_view text, std::u16string_view key, std::uint32_t& value);
// Begins with a digit, '-' or '.'; the longest number there ('.' as the
// decimal point whatever the locale), 0 when none.
[[nodiscard]] bool FindKeyFloat(std::string_view text, std::string_view key, float& value);
[[nodiscard]] bool FindKeyFloatW(std::u16string_view text, std::u16string_view key, float& value);
// The text between a double quote and the next one.
[[nodiscard]] bool FindKeyQuoted(std::string_view text, std::string_view key, std::string& value);
[[nodiscard]] bool FindKeyQuotedW(std::u16string_view text, std::u16string_view key, std::u16string& value);

// Pair walking over "name=value|name=value|...". A table ends at its end or
// at the first row whose id is -1. Narrow rows match either name exactly
// (empty or null names never match); wide rows match their name in any case.
struct NamedPairRow {
    const char* name;
    const char* altName;
    std::int32_t id;
    bool flag;
};

struct NamedPairRowW {
    const char16_t* name;
    std::int32_t id;
    bool flag;
};

inline constexpr std::int32_t kNamedPairEnd = -1;

// Reads the pair at the cursor: gives the row's id and flag, copies the value
// with zcpy (valueSize characters, terminator included) and moves the cursor
// past the '|'. False, cursor unmoved, for an empty rest, a missing '=' or '|'
// or an unknown name. The text itself is never changed.
[[nodiscard]] bool ParseNamedPair(std::span<const NamedPairRow> table, std::string_view& cursor,
                                  std::int32_t& id, bool& flag, char* value, std::int32_t valueSize);
// Wide twin; the value is copied with BoundedCopyW.
[[nodiscard]] bool ParseNamedPairW(std::span<const NamedPairRowW> table, std::u16string_view& cursor,
                                   std::int32_t& id, bool& flag, char16_t* value, std::int32_t valueSize);

std::int32_t CountFlaggedNames(std::span<const NamedPairRow> table);
std::int32_t CountFlaggedNamesW(std::span<const NamedPairRowW> table);

}  // namespace core
