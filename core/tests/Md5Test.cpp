/*
 * Checks the MD5 code against known digests, with the message fed in whole or in pieces, and
 * checks the helper that turns a password into a hex string. The streaming calls must come in
 * order: init, any number of updates, then final, which also wipes the state.
 */
#include "core/Md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Two digits per byte, with the leading zero kept: 0x0c gives "0c". The third character of the
// pair is for the terminator.
std::string Hex(const std::uint8_t digest[16]) {
    std::string out;
    char pair[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        out += pair;
    }
    return out;
}

// Piece must not be 0, or the loop would never advance. The last piece is cut to what remains, and
// an empty text goes from init to final without an update.
std::string Md5Of(const std::string& text, std::size_t piece) {
    core::MD5State context;
    core::MD5Init(context);
    for (std::size_t at = 0; at < text.size(); at += piece) {
        core::MD5Update(context, text.data() + at, std::min(piece, text.size() - at));
    }
    std::uint8_t digest[16];
    core::MD5Final(digest, context);
    return Hex(digest);
}

struct Vector {
    const char* message;
    const char* digest;
};

// The test suite of RFC 1321.
constexpr Vector kRfcVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, RfcVectorsWholeAndInPieces) {
    for (const auto& v : kRfcVectors) {
        // MD5 works on 64-byte blocks. Pieces of 7 straddle a block edge (nine of them make 63),
        // 64 fills a block exactly, and 100 is longer than any of the messages, so it passes them
        // whole.
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{100}}) {
            EXPECT_EQ(Md5Of(v.message, piece), v.digest) << '"' << v.message << "\" piece " << piece;
        }
    }
}

// Padding changes shape at 56 and 64 bytes into a block.
TEST(MD5, PaddingBoundaries) {
    // 55 bytes plus the 0x80 marker and the 8-byte length make exactly 64. One byte more pushes
    // the length into a second block, and a full block of 64 needs a further block for padding
    // alone.
    EXPECT_EQ(Md5Of(std::string(55, 'a'), 55), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(Md5Of(std::string(56, 'a'), 56), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(Md5Of(std::string(64, 'a'), 64), "014842d480b571495a4a0363793f7367");
}

TEST(MD5, FinalClearsState) {
    core::MD5State context;
    core::MD5Init(context);
    core::MD5Update(context, "secret", 6);
    std::uint8_t digest[16];
    core::MD5Final(digest, context);
    core::MD5State zero;
    // Memset also zeroes any padding inside the struct, so the comparison covers all its bytes.
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&context, &zero, sizeof zero), 0);
}

TEST(MD5HexString, WritesLowerCaseDigest) {
    // 32 hex digits and the terminator, the smallest size that is accepted.
    char out[33];
    ASSERT_TRUE(core::MD5HexString(out, "abcd", sizeof out));
    EXPECT_STREQ(out, "e2fc714c4727ee9395f324cd2e7f331f");
    ASSERT_TRUE(core::MD5HexString(out, "password", sizeof out));
    EXPECT_STREQ(out, "5f4dcc3b5aa765d61d8327deb882cf99");
}

// Passwords under four characters, a null password and an output size below 33 are refused. The
// real array has 40 bytes, so "unchanged" fits whatever size is passed.
TEST(MD5HexString, RefusalsLeaveOutUntouched) {
    struct Case {
        const char* password;
        std::size_t outSize;
    };
    const Case refused[] = {{"abc", 33}, {"", 33}, {"abcd", 32}, {"abcd", 0}, {nullptr, 33}};
    for (const auto& c : refused) {
        char out[40] = "unchanged";
        EXPECT_FALSE(core::MD5HexString(out, c.password, c.outSize)) << c.outSize;
        EXPECT_STREQ(out, "unchanged");
    }
    EXPECT_FALSE(core::MD5HexString(nullptr, "abcd", 33));
}

}  // namespace
