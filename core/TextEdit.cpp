/*
 * Edits short texts: ASCII case, control characters, comments and blanks in lines, plural endings,
 * and "*" places in templates. Where a narrow and a wide function do the same job, both call one
 * template, so a change there reaches both. The numeric star functions print their value as ASCII,
 * widen it if needed, and pass it to ReplaceFirstStar. Since that takes the first star left,
 * repeated calls fill a template from left to right. No state is kept, and the raw-pointer
 * functions other than AppendPluralEnding rely on a terminated text.
 */
#include "core/TextEdit.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/BoundedString.h"

namespace core {

namespace {

// Plain range tests instead of the C library's tests, so the program's current locale cannot
// change the outcome.
bool IsUpperC(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLowerC(char c) {
    return c >= 'a' && c <= 'z';
}

template <typename Char>
void LowerAscii(Char* text) {
    if (text == nullptr) {
        return;
    }
    for (; *text != Char{}; ++text) {
        if (*text >= Char('A') && *text <= Char('Z')) {
            *text = static_cast<Char>(*text + ('a' - 'A'));
        }
    }
}

template <typename Char>
bool IsControlOrMarker(Char c) {
    // Where char is signed, the cast turns bytes from 0x80 up into huge numbers (0xE9 becomes
    // 0xFFFFFFE9), so accented letters do not count as control characters.
    return static_cast<std::uint32_t>(c) < 32 || c == Char('|') || c == Char('~');
}

template <typename Char>
bool ReplaceControls(Char* text, Char by) {
    if (text == nullptr) {
        return false;
    }
    bool replaced = false;
    // The pointer moves on before the next test, so a replacement of 0 cuts the text but the scan
    // still runs to the old terminator.
    for (; *text != Char{}; ++text) {
        if (IsControlOrMarker(*text)) {
            *text = by;
            replaced = true;
        }
    }
    return replaced;
}

template <typename Char>
void StripComment(Char* line) {
    if (line == nullptr) {
        return;
    }
    // Looking at line[1] stays inside the text, because it is read only when line[0] is '/', and
    // is then at worst the terminator. A "//" further along the line is left in place.
    if (line[0] == Char('/') && line[1] == Char('/')) {
        line[0] = Char{};
        return;
    }
    Char* end = line;
    for (; *end != Char{}; ++end) {
        if (*end == Char('\t')) {
            *end = Char(' ');
        }
    }
    for (Char* p = line; *p != Char{}; ++p) {
        if (*p == Char('\n')) {
            *p = Char{};
            break;
        }
    }
    // Sees only what the LF cut left over: "ab\r\ncd" is "ab\r" by now and becomes "ab".
    for (Char* p = line; *p != Char{}; ++p) {
        if (*p == Char('\r')) {
            *p = Char{};
            break;
        }
    }
}

template <typename String>
bool Replace(const String& searched, const String& replacement, String& text, bool firstOnly) {
    // An empty text is found at every position, so with an empty replacement the loop below would
    // never move on.
    if (searched.empty()) {
        return false;
    }
    bool replaced = false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t found = text.find(searched, from);
        if (found == String::npos) {
            return replaced;
        }
        text.replace(found, searched.size(), replacement);
        replaced = true;
        if (firstOnly) {
            return true;
        }
        // Replacing "a" by "aa" in "aba" gives "aaba", goes on at 2, and ends with "aabaa". Going
        // on at the found position would meet the inserted "a" again and never finish.
        from = found + replacement.size();
    }
}

template <typename String>
bool ReplaceFirstStar(String& text, const String& replacement) {
    const std::size_t star = text.find(typename String::value_type('*'));
    if (star == String::npos) {
        return false;
    }
    text.replace(star, 1, replacement);
    return true;
}

// printf into a string of whatever length the value needs.
template <typename... Args>
std::string Print(const char* format, Args... args) {
    char small[64];
    // snprintf returns the full length without the terminator even when it had to cut, so this
    // call both prints short values and measures long ones.
    const int needed = std::snprintf(small, sizeof small, format, args...);
    if (needed < 0) {
        return {};
    }
    if (static_cast<std::size_t>(needed) < sizeof small) {
        return std::string(small, static_cast<std::size_t>(needed));
    }
    // One character more than needed, because snprintf also writes a terminator; the resize below
    // drops it again.
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}

// For ASCII only: a byte from 0x80 up would be sign-extended where char is signed. The printed
// numbers passed here stay within that range.
std::u16string Widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// "%0<w>" with the zero-pad flag, else "%-<w>"; the width only when 1-9.
std::string IntegerSpec(std::int32_t width, bool zeroPad) {
    std::string spec = zeroPad ? "%0" : "%-";
    // A single digit is enough for widths 1 to 9: width 5 with zeroPad gives "%05". Without a
    // width the bare flag remains, which printf accepts and which pads nothing.
    if (width >= 1 && width <= 9) {
        spec += static_cast<char>('0' + width);
    }
    return spec;
}

std::string PrintLong(std::int32_t value, std::int32_t width, bool zeroPad) {
    return Print((IntegerSpec(width, zeroPad) + "d").c_str(), static_cast<int>(value));
}

std::string PrintFloat(float value, std::int32_t decimals) {
    const double number = value;
    return decimals >= 0 ? Print("%.*f", static_cast<int>(decimals), number) : Print("%f", number);
}

}  // namespace

void LowerCase(char* text) {
    if (text == nullptr) {
        return;
    }
    for (; *text != '\0'; ++text) {
        if (IsUpperC(*text)) {
            *text = static_cast<char>(*text + ('a' - 'A'));
        }
    }
}

void LowerCaseAscii(char* text) {
    LowerAscii(text);
}

void LowerCaseAsciiW(char16_t* text) {
    LowerAscii(text);
}

void CapitaliseFirst(char* text) {
    if (text != nullptr && IsLowerC(text[0])) {
        text[0] = static_cast<char>(text[0] - ('a' - 'A'));
    }
}

char* ReplaceControlChars(char* text) {
    ReplaceControls(text, ' ');
    return text;
}

bool ReplaceControlCharsBy(char* text, char character) {
    return ReplaceControls(text, character);
}

bool ReplaceControlCharsByW(char16_t* text, char16_t character) {
    return ReplaceControls(text, character);
}

void AppendPluralEnding(char* text, std::int32_t size) {
    if (text == nullptr || size < 3) {
        return;
    }
    // The bounded search keeps a text without a terminator inside its buffer: the length then
    // equals size and the text is left alone.
    const std::size_t length = strnlen(text, static_cast<std::size_t>(size));
    if (length < 2 || length >= static_cast<std::size_t>(size)) {
        return;
    }
    const char last = text[length - 1];
    const bool dropY = last == 'y';
    const char* ending = (last == 's' || last == 'x') ? "es" : dropY ? "ies" : "s";
    // The ending goes on whole or not at all: a cut ending (or a dropped 'y'
    // with nothing after it) would leave a wrong word.
    const std::size_t newLength = length - (dropY ? 1 : 0) + std::strlen(ending);
    // The new text may have at most size-2 characters. "city" needs 4 - 1 + 3 = 6, so it becomes
    // "cities" in a buffer of 8 and stays "city" in one of 7.
    if (newLength > static_cast<std::size_t>(size) - 2) {
        return;
    }
    if (dropY) {
        text[length - 1] = '\0';
    }
    zcat(text, ending, size);
}

void StripCommentLine(char* line) {
    StripComment(line);
}

void StripCommentLineW(char16_t* line) {
    StripComment(line);
}

bool NormaliseLine(char* destination, const char* source, bool lowerCase) {
    if (destination == nullptr || source == nullptr) {
        return false;
    }
    // The write position never passes the read position, since each source character adds at most
    // one to it. That is what allows the destination to be the source.
    std::size_t written = 0;
    bool afterBlank = false;
    for (const char* p = source; *p != '\0'; ++p) {
        char c = *p;
        if (c == ' ' || c == '\t') {
            if (!afterBlank) {
                destination[written++] = ' ';
                afterBlank = true;
            }
            continue;
        }
        afterBlank = false;
        // The first '/' is already in the output when the second arrives: "Run  Fast // note" has
        // become "Run Fast /", steps back to "Run Fast " and loses its last blank below. In "/ /"
        // a blank stands between them, so no comment starts.
        if (c == '/' && written > 0 && destination[written - 1] == '/') {
            --written;  // the comment starts at the first '/'
            break;
        }
        if (lowerCase && IsUpperC(c)) {
            c = static_cast<char>(c + ('a' - 'A'));
        }
        destination[written++] = c;
    }
    // Only the end is trimmed; blanks at the start of the line stay as one blank. A line of
    // nothing but blanks becomes empty.
    while (written > 0 && destination[written - 1] == ' ') {
        --written;
    }
    destination[written] = '\0';
    return true;
}

bool ReplaceText(const std::string& searched, const std::string& replacement, std::string& text,
                 bool firstOnly) {
    return Replace(searched, replacement, text, firstOnly);
}

bool ReplaceTextW(const std::u16string& searched, const std::u16string& replacement, std::u16string& text,
                  bool firstOnly) {
    return Replace(searched, replacement, text, firstOnly);
}

bool ReplaceStar(std::string& text, const std::string& replacement) {
    return ReplaceFirstStar(text, replacement);
}

bool ReplaceStarW(std::u16string& text, const std::u16string& replacement) {
    return ReplaceFirstStar(text, replacement);
}

std::string FillStars(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string filled;
    filled.reserve(text.size());
    const std::string_view* next = values.begin();
    for (const char c : text) {
        // The loop walks the template and never the inserted values: "*:*" with "a*" and "b" gives
        // "a*:b". Once the values are used up, a star is copied like any other character.
        if (c == '*' && next != values.end()) {
            filled.append(*next);
            ++next;
        } else {
            filled.push_back(c);
        }
    }
    return filled;
}

bool ReplaceStarLong(std::string& text, std::int32_t value, std::int32_t width, bool zeroPad) {
    // Checked first so that no number is formatted for a text that has no place for it.
    if (text.find('*') == std::string::npos) {
        return false;
    }
    return ReplaceFirstStar(text, PrintLong(value, width, zeroPad));
}

bool ReplaceStarLongW(std::u16string& text, std::int32_t value, std::int32_t width, bool zeroPad) {
    if (text.find(u'*') == std::u16string::npos) {
        return false;
    }
    return ReplaceFirstStar(text, Widen(PrintLong(value, width, zeroPad)));
}

bool ReplaceStarHex(std::string& text, std::uint32_t value, std::int32_t width, bool zeroPad) {
    if (text.find('*') == std::string::npos) {
        return false;
    }
    // The width covers the digits after "0x", not the prefix: 0x1f with width 4 gives "0x001f"
    // with zeroPad, and "0x1f" followed by two blanks without it.
    const std::string format = "0x" + IntegerSpec(width, zeroPad) + "x";
    return ReplaceFirstStar(text, Print(format.c_str(), static_cast<unsigned>(value)));
}

bool ReplaceStarFloat(std::string& text, float value, std::int32_t decimals) {
    if (text.find('*') == std::string::npos) {
        return false;
    }
    return ReplaceFirstStar(text, PrintFloat(value, decimals));
}

bool ReplaceStarFloatW(std::u16string& text, float value, std::int32_t decimals) {
    if (text.find(u'*') == std::u16string::npos) {
        return false;
    }
    return ReplaceFirstStar(text, Widen(PrintFloat(value, decimals)));
}

std::string EnsureTrailingChar(std::string text, char character) {
    // The test for empty must come first, as back() is undefined on an empty string.
    if (text.empty() || text.back() != character) {
        text.push_back(character);
    }
    return text;
}

}  // namespace core
