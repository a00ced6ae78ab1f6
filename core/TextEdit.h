#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace core {

// The texts the template operations search for.
inline constexpr const char* kStar = "*";
inline constexpr const char16_t* kStarW = u"*";

// Case and characters. All work in place and accept null (nothing happens).
// Case follows the C locale: only 'A'-'Z' and 'a'-'z' change.
void LowerCase(char* text);
void LowerCaseAscii(char* text);
void LowerCaseAsciiW(char16_t* text);
void CapitaliseFirst(char* text);
// Characters 1-31, '|' and '~' become blanks; returns the text.
char* ReplaceControlChars(char* text);
// Characters below 32, '|' and '~' become the given one; true when any changed.
bool ReplaceControlCharsBy(char* text, char character);
bool ReplaceControlCharsByW(char16_t* text, char16_t character);
// For texts of two or more characters: "s"/"x" -> "es", "y" -> "ies", else
// "s"; appended with zcat and size.
void AppendPluralEnding(char* text, std::int32_t size);

// Line clean-up for the definition-file readers.
// A line that begins with "//" becomes empty; otherwise tabs become blanks and
// the line is cut at its first LF, then at its first CR.
void StripCommentLine(char* line);
void StripCommentLineW(char16_t* line);
// Runs of blanks and tabs become one blank, "//" starts a comment that is cut
// with the blanks before it, and with lowerCase 'A'-'Z' become lower case.
// The result is never longer than the source, so the destination needs
// strlen(source)+1 characters; it may be the source itself. False on null.
bool NormaliseLine(char* destination, const char* source, bool lowerCase);

// Find and replace. Each search goes on right after the inserted replacement,
// so a replacement that contains the searched text is not searched again. An
// empty searched text replaces nothing. True when anything was replaced.
bool ReplaceText(const std::string& searched, const std::string& replacement, std::string& text,
                 bool firstOnly);
bool ReplaceTextW(const std::u16string& searched, const std::u16string& replacement, std::u16string& text,
                  bool firstOnly);

// "*" templates: each replaces the first "*" and is true when there was one.
bool ReplaceStar(std::string& text, const std::string& replacement);
bool ReplaceStarW(std::u16string& text, const std::u16string& replacement);
// The value printed "%0<width>ld" with zeroPad, else left-aligned "%-<width>ld";
// the width is used only when it is 1-9.
bool ReplaceStarLong(std::string& text, std::int32_t value, std::int32_t width = 0, bool zeroPad = false);
bool ReplaceStarLongW(std::u16string& text, std::int32_t value, std::int32_t width = 0, bool zeroPad = false);
// As ReplaceStarLong with "0x%<pad><width>lx" (lower-case hexadecimal).
bool ReplaceStarHex(std::string& text, std::uint32_t value, std::int32_t width = 0, bool zeroPad = false);
// "%.<decimals>f" when decimals is 0 or more, else "%f". The whole printed
// number is kept, however long: cutting it to a fixed field would show a
// wrong value.
bool ReplaceStarFloat(std::string& text, float value, std::int32_t decimals = -1);
bool ReplaceStarFloatW(std::u16string& text, float value, std::int32_t decimals = -1);

// Fills a template's "*" places in one pass: the n-th "*" takes values[n],
// and "*" inside a value is never filled by a later one (chained ReplaceStar
// calls would put the next value into a name holding "*"). Places beyond the
// values stay "*".
std::string FillStars(std::string_view text, std::initializer_list<std::string_view> values);

// The text with the character appended unless it already ends with it (an
// empty text gets it).
std::string EnsureTrailingChar(std::string text, char character);

}  // namespace core
