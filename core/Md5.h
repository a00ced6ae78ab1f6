#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

// RFC 1321 MD5 working state.
struct MD5State {
    std::uint32_t state[4];   // chaining words A, B, C, D
    std::uint32_t count[2];   // message length in bits, low word first
    std::uint8_t buffer[64];  // partial block
};

void MD5Init(MD5State& context);
void MD5Update(MD5State& context, const void* data, std::size_t length);
// Writes the digest and clears the whole state.
void MD5Final(std::uint8_t digest[16], MD5State& context);

// Length of an HPW text without its terminator.
inline constexpr std::size_t kHpwLength = 32;

// The HPW of a password: its MD5 as 32 lower-case hex digits, terminated.
// Refused (false, out untouched) for a password of 3 characters or fewer, a
// null pointer, or an out size of 32 or less.
[[nodiscard]] bool MD5HexString(char* out, const char* password, std::size_t outSize);

}  // namespace core
