#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "client/shell/GameMessageHeader.h"

namespace client {

// Game message 0x30FE: the parameter is the number of parts, which follow the
// header back to back, each a whole game message with its own header. The
// reader only walks the bytes; the caller checks each part before taking it.
class MessageBundle {
public:
    static constexpr std::uint16_t kType = 0x30FE;
    static constexpr std::size_t kPartsOffset = GameMessageHeader::kSize;

    // bundle: the whole received message, header included.
    explicit MessageBundle(std::span<const std::uint8_t> bundle);

    // The part count the header claims.
    std::uint32_t count() const { return count_; }
    // From the next part to the end of the bundle.
    std::span<const std::uint8_t> rest() const { return bundle_.subspan(at_); }
    // Moves past a part of partLength bytes (at most what rest() holds).
    void Skip(std::size_t partLength);

private:
    std::span<const std::uint8_t> bundle_;
    std::size_t at_ = 0;
    std::uint32_t count_ = 0;
};

}  // namespace client
