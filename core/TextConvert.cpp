/*
 * Converts text between single-byte strings and UTF-16 in three ways: by plain byte number,
 * through Windows-1252, and as letters that spell out the nibbles of each UTF-16 unit. Nothing is
 * kept between calls; results go into the caller's buffer, whose size counts the terminator. The
 * code-page pair measures the source first and refuses one that does not fit, while the plain
 * copies and the letter functions cut it. WideToLetters and LettersToWide undo each other as long
 * as neither had to cut.
 */
#include "core/TextConvert.h"

#include <algorithm>
#include <cstring>

#include "core/BoundedString.h"
#include "platform/base/TextEncoding.h"

namespace core {

namespace {

constexpr std::int32_t kErrorTextMinSize = 15;

template <typename Char>
std::size_t Length(const Char* text) {
    std::size_t length = 0;
    while (text[length] != Char{}) {
        ++length;
    }
    return length;
}

// The usable size of a code-page conversion: -1 means the source length plus
// one; 0 when the size is refused.
std::int64_t ConversionSize(std::int32_t size, std::size_t sourceLength) {
    if (size == -1) {
        return static_cast<std::int64_t>(sourceLength) + 1;
    }
    return size > 0 ? size : 0;
}

}  // namespace

char16_t AnsiCharToWide(unsigned char byte) {
    return platform::Cp1252CharToUtf16(byte);
}

bool WideCharToAnsi(char16_t character, char& out) {
    return platform::Utf16CharToCp1252(character, out);
}

void AnsiToWideCopy(const char* source, char16_t* destination, std::int32_t size) {
    if (source == nullptr || destination == nullptr || size < 1) {
        return;
    }
    std::int32_t count = 0;
    while (count < size - 1 && source[count] != '\0') {
        // The unsigned cast keeps bytes from 0x80 up in range: where char is signed, 0xE9 would
        // otherwise widen to 0xFFE9.
        destination[count] = static_cast<unsigned char>(source[count]);
        ++count;
    }
    destination[count] = u'\0';
}

bool WideToAnsiCopy(const char16_t* source, char replacement, char* destination, std::int32_t size) {
    if (source == nullptr || destination == nullptr || size < 1) {
        return false;
    }
    bool clean = true;
    std::int32_t count = 0;
    while (count < size - 1 && source[count] != u'\0') {
        const char16_t character = source[count];
        // Only characters before the cut are looked at, so one above 0xFF beyond size-1 does not
        // make the result false.
        if (character > 0xFF) {
            destination[count] = replacement;
            clean = false;
        } else {
            destination[count] = static_cast<char>(character);
        }
        ++count;
    }
    destination[count] = '\0';
    return clean;
}

bool IsAnsiChar(char16_t character) {
    return character < 256;
}

bool IsAnsiOnlyW(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return IsAnsiChar(c); });
}

bool AnsiToWide(char16_t* destination, const char* source, std::int32_t size) {
    if (destination == nullptr || source == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(source);
    const std::int64_t usable = ConversionSize(size, length);
    if (usable == 0) {
        return false;
    }
    if (static_cast<std::int64_t>(length) > usable - 1) {
        destination[0] = u'\0';
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        destination[i] = AnsiCharToWide(static_cast<unsigned char>(source[i]));
    }
    destination[length] = u'\0';
    // The last slot of the buffer is cleared as well: "abc" with size 10 sets indexes 3 and 9 and
    // leaves 4 to 8 as they were. With size -1 both writes hit the same slot.
    destination[usable - 1] = u'\0';
    return true;
}

bool WideToAnsi(char* destination, const char16_t* source, std::int32_t size) {
    if (destination == nullptr || source == nullptr) {
        return false;
    }
    const std::size_t length = Length(source);
    const std::int64_t usable = ConversionSize(size, length);
    if (usable == 0) {
        return false;
    }
    // One flag carries both failures, a source that is too long and a character without a byte, so
    // both end in the same branch, which overwrites the start of a half-converted text.
    bool ok = static_cast<std::int64_t>(length) <= usable - 1;
    for (std::size_t i = 0; ok && i < length; ++i) {
        ok = WideCharToAnsi(source[i], destination[i]);
    }
    if (!ok) {
        if (usable >= kErrorTextMinSize) {
            zcpy(destination, "MBTWC-!ERR!",
                 static_cast<std::int32_t>(std::min<std::int64_t>(usable, 0x4001)));
        } else {
            destination[0] = '\0';
        }
        return false;
    }
    destination[length] = '\0';
    destination[usable - 1] = '\0';
    return true;
}

char* WideToLetters(const char16_t* source, char* destination, std::int32_t size) {
    if (source == nullptr || destination == nullptr || size < 1) {
        return destination;
    }
    std::int64_t written = 0;
    // Four letters and the terminator need five slots: size 9 takes two characters, as 4 + 5 still
    // fits and 8 + 5 does not.
    for (std::size_t i = 0; source[i] != u'\0' && written + 5 <= size; ++i) {
        for (int shift = 12; shift >= 0; shift -= 4) {
            // U+0041 has the nibbles 0, 0, 4, 1 and becomes "AAEB".
            destination[written++] = static_cast<char>('A' + ((source[i] >> shift) & 0xF));
        }
    }
    destination[written] = '\0';
    return destination;
}

bool LettersToWide(const char* source, char16_t* destination, std::int32_t size) {
    if (source == nullptr || destination == nullptr || size < 1) {
        return false;
    }
    const std::size_t length = std::strlen(source);
    // The whole input is checked before any character is stored, so a bad letter fails the call
    // even when it lies beyond what the destination could hold.
    const bool lettersOk =
        length % 4 == 0 && std::all_of(source, source + length, [](char c) { return c >= 'A' && c <= 'P'; });
    if (!lettersOk) {
        destination[0] = u'\0';
        return false;
    }
    std::size_t count = 0;
    for (std::size_t group = 0; group < length && count + 1 < static_cast<std::size_t>(size); group += 4) {
        char16_t character = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Each letter shifts the earlier nibbles up by four bits: "AAEB" runs through 0, 0, 4
            // and ends at 0x41.
            character = static_cast<char16_t>((character << 4) | (source[group + k] - 'A'));
        }
        destination[count++] = character;
    }
    destination[count] = u'\0';
    return true;
}

}  // namespace core
