/*
 * Computes MD5 over input that may arrive in pieces of varying size, and uses it to turn a
 * password into hex text. All progress lives in the caller's MD5State: the chaining words, a
 * 64-bit count of message bits, and the bytes of a block not yet full. MD5Init must come first,
 * then MD5Update as often as needed, then MD5Final, which pads through MD5Update itself, writes
 * the digest and wipes the state. Full blocks go through Transform, which folds 64 bytes into the
 * chaining words.
 */
#include "core/Md5.h"

#include <string.h>

#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace core {
namespace {

// The round functions in their cheapest equivalent forms.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    // Takes each bit from y where x has a 1 and from z where it has a 0. With x = 0xF0, y = 0xAA
    // and z = 0x55 the result is 0xA5.
    return z ^ (x & (y ^ z));
}
// The two terms never share a bit, so adding them lets the step start on the
// half that does not wait for x.
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & z) + (y & ~z);
}
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return x ^ y ^ z;
}
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return y ^ (x | ~z);
}

// One step: every rotation count and sine constant is a literal, so the
// compiler emits constant rotates instead of table loads.
template <std::uint32_t (*Round)(std::uint32_t, std::uint32_t, std::uint32_t), int Shift>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x,
                 std::uint32_t sine) {
    // The sums wrap modulo 2^32 by design. Only a changes, so callers rotate the argument order
    // from step to step and each new word feeds the next round function.
    a = b + std::rotl(a + x + sine + Round(b, c, d), Shift);
}

// Building the word byte by byte gives the same value on hosts of either byte order and needs no
// alignment of p: 01 02 03 04 becomes 0x04030201. The casts come before the shifts so that a high
// top byte is not shifted into a sign bit.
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

// One 64-byte block, all 64 steps written out.
void Transform(std::uint32_t state[4], const std::uint8_t block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) {
        x[i] = LoadLe32(block + 4 * i);
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // The first round takes the words in order; the later ones step through them by a fixed stride
    // modulo 16.
    Step<F, 7>(a, b, c, d, x[0], 0xd76aa478);
    Step<F, 12>(d, a, b, c, x[1], 0xe8c7b756);
    Step<F, 17>(c, d, a, b, x[2], 0x242070db);
    Step<F, 22>(b, c, d, a, x[3], 0xc1bdceee);
    Step<F, 7>(a, b, c, d, x[4], 0xf57c0faf);
    Step<F, 12>(d, a, b, c, x[5], 0x4787c62a);
    Step<F, 17>(c, d, a, b, x[6], 0xa8304613);
    Step<F, 22>(b, c, d, a, x[7], 0xfd469501);
    Step<F, 7>(a, b, c, d, x[8], 0x698098d8);
    Step<F, 12>(d, a, b, c, x[9], 0x8b44f7af);
    Step<F, 17>(c, d, a, b, x[10], 0xffff5bb1);
    Step<F, 22>(b, c, d, a, x[11], 0x895cd7be);
    Step<F, 7>(a, b, c, d, x[12], 0x6b901122);
    Step<F, 12>(d, a, b, c, x[13], 0xfd987193);
    Step<F, 17>(c, d, a, b, x[14], 0xa679438e);
    Step<F, 22>(b, c, d, a, x[15], 0x49b40821);

    // Word order is 5i + 1 modulo 16: 1, 6, 11, 0 and so on.
    Step<G, 5>(a, b, c, d, x[1], 0xf61e2562);
    Step<G, 9>(d, a, b, c, x[6], 0xc040b340);
    Step<G, 14>(c, d, a, b, x[11], 0x265e5a51);
    Step<G, 20>(b, c, d, a, x[0], 0xe9b6c7aa);
    Step<G, 5>(a, b, c, d, x[5], 0xd62f105d);
    Step<G, 9>(d, a, b, c, x[10], 0x02441453);
    Step<G, 14>(c, d, a, b, x[15], 0xd8a1e681);
    Step<G, 20>(b, c, d, a, x[4], 0xe7d3fbc8);
    Step<G, 5>(a, b, c, d, x[9], 0x21e1cde6);
    Step<G, 9>(d, a, b, c, x[14], 0xc33707d6);
    Step<G, 14>(c, d, a, b, x[3], 0xf4d50d87);
    Step<G, 20>(b, c, d, a, x[8], 0x455a14ed);
    Step<G, 5>(a, b, c, d, x[13], 0xa9e3e905);
    Step<G, 9>(d, a, b, c, x[2], 0xfcefa3f8);
    Step<G, 14>(c, d, a, b, x[7], 0x676f02d9);
    Step<G, 20>(b, c, d, a, x[12], 0x8d2a4c8a);

    // Word order is 3i + 5 modulo 16: 5, 8, 11, 14, 1 and so on.
    Step<H, 4>(a, b, c, d, x[5], 0xfffa3942);
    Step<H, 11>(d, a, b, c, x[8], 0x8771f681);
    Step<H, 16>(c, d, a, b, x[11], 0x6d9d6122);
    Step<H, 23>(b, c, d, a, x[14], 0xfde5380c);
    Step<H, 4>(a, b, c, d, x[1], 0xa4beea44);
    Step<H, 11>(d, a, b, c, x[4], 0x4bdecfa9);
    Step<H, 16>(c, d, a, b, x[7], 0xf6bb4b60);
    Step<H, 23>(b, c, d, a, x[10], 0xbebfbc70);
    Step<H, 4>(a, b, c, d, x[13], 0x289b7ec6);
    Step<H, 11>(d, a, b, c, x[0], 0xeaa127fa);
    Step<H, 16>(c, d, a, b, x[3], 0xd4ef3085);
    Step<H, 23>(b, c, d, a, x[6], 0x04881d05);
    Step<H, 4>(a, b, c, d, x[9], 0xd9d4d039);
    Step<H, 11>(d, a, b, c, x[12], 0xe6db99e5);
    Step<H, 16>(c, d, a, b, x[15], 0x1fa27cf8);
    Step<H, 23>(b, c, d, a, x[2], 0xc4ac5665);

    // Word order is 7i modulo 16: 0, 7, 14, 5 and so on.
    Step<I, 6>(a, b, c, d, x[0], 0xf4292244);
    Step<I, 10>(d, a, b, c, x[7], 0x432aff97);
    Step<I, 15>(c, d, a, b, x[14], 0xab9423a7);
    Step<I, 21>(b, c, d, a, x[5], 0xfc93a039);
    Step<I, 6>(a, b, c, d, x[12], 0x655b59c3);
    Step<I, 10>(d, a, b, c, x[3], 0x8f0ccc92);
    Step<I, 15>(c, d, a, b, x[10], 0xffeff47d);
    Step<I, 21>(b, c, d, a, x[1], 0x85845dd1);
    Step<I, 6>(a, b, c, d, x[8], 0x6fa87e4f);
    Step<I, 10>(d, a, b, c, x[15], 0xfe2ce6e0);
    Step<I, 15>(c, d, a, b, x[6], 0xa3014314);
    Step<I, 21>(b, c, d, a, x[13], 0x4e0811a1);
    Step<I, 6>(a, b, c, d, x[4], 0xf7537e82);
    Step<I, 10>(d, a, b, c, x[11], 0xbd3af235);
    Step<I, 15>(c, d, a, b, x[2], 0x2ad7d2bb);
    Step<I, 21>(b, c, d, a, x[9], 0xeb86d391);

    // The block's result is added to the incoming words, not stored over them; this chains each
    // block to those before it.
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
    // Bytes already waiting in the buffer. The low count word is enough because a block's 512 bits
    // divide 2^32: after 70 bytes it holds 560, and 560 >> 3 = 70 leaves 6.
    std::size_t index = (context.count[0] >> 3) & 0x3F;

    // Joined into 64 bits so that a carry out of the low word reaches the high one: 0xFFFFFFF8
    // plus one byte gives low 0, high 1.
    std::uint64_t bits = (static_cast<std::uint64_t>(context.count[1]) << 32) | context.count[0];
    bits += static_cast<std::uint64_t>(length) << 3;
    context.count[0] = static_cast<std::uint32_t>(bits);
    context.count[1] = static_cast<std::uint32_t>(bits >> 32);

    std::size_t room = 64 - index;
    std::size_t i = 0;
    // Top up the waiting block first, then hash whole blocks straight from the input. With 60
    // bytes waiting and 70 arriving, 4 complete the buffer, 64 are hashed in place and 2 remain.
    if (length >= room) {
        std::memcpy(context.buffer + index, input, room);
        Transform(context.state, context.buffer);
        for (i = room; i + 63 < length; i += 64) {
            Transform(context.state, input + i);
        }
        index = 0;
    }
    // At most 63 bytes are left here, so they fit. When no block was completed, i is still 0 and
    // they go behind those already waiting.
    std::memcpy(context.buffer + index, input + i, length - i);
}

void MD5Final(std::uint8_t digest[16], MD5State& context) {
    // Saved before padding, because the padding calls below also advance the count and the digest
    // must cover the message's own length.
    std::uint8_t bits[8];
    StoreLe32(bits, context.count[0]);
    StoreLe32(bits + 4, context.count[1]);

    static constexpr std::uint8_t kPadding[64] = {0x80};
    std::size_t index = (context.count[0] >> 3) & 0x3F;
    // Pads to 56 modulo 64, leaving 8 bytes for the length. At least one byte is added: 55 waiting
    // bytes need 1, while 56 need 64, the whole of kPadding.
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
    // explicit_bzero is used because a plain memset just before the memory is freed may be
    // optimised away.
    explicit_bzero(copy.get(), length + 1);

    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // High nibble first, so a digest byte 0xA7 is written as "a7".
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    out[kHpwLength] = '\0';
    explicit_bzero(digest, sizeof digest);
    return true;
}

}  // namespace core
