#include "core/Md5.h"

#include <string.h>
#include <cstring>
#include <memory>
#include <new>

namespace core {
namespace {

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr std::uint32_t Rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

constexpr std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & y) | (~x & z);
}
constexpr std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & z) | (y & ~z);
}
constexpr std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return x ^ y ^ z;
}
constexpr std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return y ^ (x | ~z);
}

std::uint32_t LoadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void StoreLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// One 64-byte block. Fully unrolled by the compiler from the round tables.
void Transform(std::uint32_t state[4], const std::uint8_t block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = LoadLe32(block + 4 * i);
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    auto step = [&](auto f, int i, int k, int s) {
        std::uint32_t t = a + f(b, c, d) + x[k] + kSine[i];
        a = d;
        d = c;
        c = b;
        b = b + Rotl(t, s);
    };
    for (int i = 0; i < 16; ++i) {
        step(F, i, i, kShift[0][i % 4]);
    }
    for (int i = 16; i < 32; ++i) {
        step(G, i, (5 * i + 1) % 16, kShift[1][i % 4]);
    }
    for (int i = 32; i < 48; ++i) {
        step(H, i, (3 * i + 5) % 16, kShift[2][i % 4]);
    }
    for (int i = 48; i < 64; ++i) {
        step(I, i, (7 * i) % 16, kShift[3][i % 4]);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void MD5Init(MD5State& context) {
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    context.count[0] = 0;
    context.count[1] = 0;
    std::memset(context.buffer, 0, sizeof context.buffer);
}

void MD5Update(MD5State& context, const void* data, std::size_t length) {
    if (data == nullptr || length == 0) {
        return;
    }
    const auto* input = static_cast<const std::uint8_t*>(data);
    std::size_t index = (context.count[0] >> 3) & 0x3F;

    std::uint64_t bits = (static_cast<std::uint64_t>(context.count[1]) << 32) | context.count[0];
    bits += static_cast<std::uint64_t>(length) << 3;
    context.count[0] = static_cast<std::uint32_t>(bits);
    context.count[1] = static_cast<std::uint32_t>(bits >> 32);

    std::size_t room = 64 - index;
    std::size_t i = 0;
    if (length >= room) {
        std::memcpy(context.buffer + index, input, room);
        Transform(context.state, context.buffer);
        for (i = room; i + 63 < length; i += 64) {
            Transform(context.state, input + i);
        }
        index = 0;
    }
    std::memcpy(context.buffer + index, input + i, length - i);
}

void MD5Final(std::uint8_t digest[16], MD5State& context) {
    std::uint8_t bits[8];
    StoreLe32(bits, context.count[0]);
    StoreLe32(bits + 4, context.count[1]);

    static constexpr std::uint8_t kPadding[64] = {0x80};
    std::size_t index = (context.count[0] >> 3) & 0x3F;
    std::size_t padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, kPadding, padLength);
    MD5Update(context, bits, sizeof bits);

    for (int i = 0; i < 4; ++i) {
        StoreLe32(digest + 4 * i, context.state[i]);
    }
    explicit_bzero(&context, sizeof context);
}

bool MD5HexString(char* out, const char* password, std::size_t outSize) {
    if (out == nullptr || password == nullptr || outSize <= kHpwLength) {
        return false;
    }
    std::size_t length = std::strlen(password);
    if (length <= 3) {
        return false;
    }
    // A private copy of the password, wiped before it is freed.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
    if (!copy) {
        return false;
    }
    std::memcpy(copy.get(), password, length + 1);

    MD5State context;
    MD5Init(context);
    MD5Update(context, copy.get(), length);
    std::uint8_t digest[16];
    MD5Final(digest, context);
    explicit_bzero(copy.get(), length + 1);

    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    out[kHpwLength] = '\0';
    explicit_bzero(digest, sizeof digest);
    return true;
}

}  // namespace core
