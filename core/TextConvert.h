#pragma once

#include <cstdint>
#include <string_view>

namespace core {

// Byte-for-byte widening: each byte 0-255 becomes the character of the same
// number; at most size-1 characters, terminated. Size 0 (or below) does
// nothing, size 1 gives an empty text.
void AnsiToWideCopy(const char* source, char16_t* destination, std::int32_t size);
// Character-by-character narrowing: a character above 255 becomes the
// replacement. At most size-1 characters, terminated. True when nothing was
// replaced (also for an empty source and for size 1); false for size 0 or a
// null pointer.
bool WideToAnsiCopy(const char16_t* source, char replacement, char* destination, std::int32_t size);

bool IsAnsiChar(char16_t character);
// True when every character is below 256 (an empty text is true).
bool IsAnsiOnlyW(std::u16string_view text);

// Windows-1252 code-page conversions. size -1 means the source length plus one.
// False when a pointer is null, size is 0 or below -1, or the whole source does
// not fit into size-1 characters; the destination is then empty (when it has
// room). On success the text is terminated.
bool AnsiToWide(char16_t* destination, const char* source, std::int32_t size);
// As AnsiToWide; a character with no Windows-1252 byte also fails. On failure
// a destination of more than 14 characters receives "MBTWC-!ERR!".
bool WideToAnsi(char* destination, const char16_t* source, std::int32_t size);
// One Windows-1252 byte <-> Unicode. WideCharToAnsi is false for a character the
// code page lacks.
char16_t AnsiCharToWide(unsigned char byte);
bool WideCharToAnsi(char16_t character, char& out);

// Each character becomes four letters 'A' + nibble, highest nibble first, while
// four letters and the terminator fit; terminated. Returns the destination
// (null when it was null or size is below 1).
char* WideToLetters(const char16_t* source, char* destination, std::int32_t size);
// Reverse of WideToLetters: each group of four letters 'A'..'P' gives one
// character, at most size-1 characters, terminated. The input may come from
// stored files, so a letter outside 'A'..'P' or a last group shorter than four
// letters fails: false and an empty text. False also for a null pointer or a
// size below 1 (destination untouched).
bool LettersToWide(const char* source, char16_t* destination, std::int32_t size);

}  // namespace core
