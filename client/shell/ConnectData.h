#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace client {

// The user connect data of the game connect (84 bytes).
struct ConnectData {
    static constexpr std::size_t kSize = 84;
    static constexpr std::size_t kDigestFieldSize = 64;
    // The digest is sent only when it has exactly this many characters.
    static constexpr std::size_t kDigestLength = 32;
    static constexpr std::int32_t kVersionMinor = 818;
    static constexpr std::int32_t kVersionMajor = 4;
    static_assert(kDigestFieldSize + 5 * 4 == kSize, "digest field and five numbers");

    std::string digest;  // the password digest: a secret, never logged
    std::int32_t customer = 0;
    std::int32_t player = 0;
    std::int32_t server = 0;
    std::int32_t versionMinor = kVersionMinor;
    std::int32_t versionMajor = kVersionMajor;

    std::array<std::uint8_t, kSize> Encode() const;
};

}  // namespace client
