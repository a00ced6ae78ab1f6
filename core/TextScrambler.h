#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace core {

// Each byte XOR key written as two letters: 'A' + high nibble, 'a' + low nibble.
// False (out untouched) when outSize < 2 x length + 1 or a pointer is null.
[[nodiscard]] bool XorToLetters(const char* text, char* out, std::uint8_t key, std::size_t outSize);

// Reverse of XorToLetters with the same key. False (out untouched) for an odd
// number of letters, letters outside 'A'-'P' / 'a'-'p', a null pointer, or
// outSize < letters / 2 + 1.
[[nodiscard]] bool LettersFromXor(const char* letters, char* out, std::uint8_t key, std::size_t outSize);

// Each byte XOR key, terminated. A byte equal to the key becomes 0 and so ends
// the scrambled text. False (out untouched) when outSize < length + 1.
[[nodiscard]] bool XorText(const char* text, char* out, std::uint8_t key, std::size_t outSize);

enum class XorFileResult : int { Ok = 0, NoInput = 1, NoOutput = 2, WriteFailed = 3 };

// Scrambles a text file line by line with XorText (names through the path
// resolver; CRLF read as LF, LF written as CRLF). The output is optional
// (null: nothing written). With verbose set, each scrambled line is printed as
// hex and a summary line follows, on `verboseOut` (stdout when null).
XorFileResult XorFile(const char* inputName, const char* outputName, bool verbose, std::uint8_t key,
                      std::FILE* verboseOut = nullptr);

constexpr std::uint32_t XorValues(std::uint32_t a, std::uint32_t b) {
    return a ^ b;
}

}  // namespace core
