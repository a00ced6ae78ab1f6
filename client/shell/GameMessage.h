#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "client/shell/GameMessageHeader.h"

namespace client {

class InboundMessageQueue;

namespace detail {
// Frees a record's bytes unless they were only lent to it.
struct RecordRelease {
    bool owned = true;
    void operator()(std::uint8_t* bytes) const {
        if (owned) {
            delete[] bytes;
        }
    }
};
}  // namespace detail

// One game message record: a block of exactly the message's length, header
// included. Move-only; an empty record holds nothing.
class GameMessage {
public:
    GameMessage() = default;

    // A zeroed record of `size` bytes, at least a header's worth; empty when
    // the size is too small or memory is short.
    static GameMessage Allocate(std::uint16_t size);
    // A record holding a copy of bytes (a header's worth to 65535 bytes); empty otherwise.
    static GameMessage CopyOf(std::span<const std::uint8_t> bytes);

    // Only the inbound queue lends out records whose bytes live in its slabs.
    class LendKey {
        friend class InboundMessageQueue;
        LendKey() = default;
    };
    // A record over bytes it does not own (a header's worth to 65535 bytes,
    // else empty); valid only while the lender keeps them.
    static GameMessage Lent(LendKey, std::span<std::uint8_t> bytes);

    bool empty() const { return size_ == 0; }
    explicit operator bool() const { return !empty(); }

    // Header fields as stored in the record.
    std::uint16_t type() const;
    std::uint16_t length() const;
    std::uint32_t parameter() const;
    GameMessageHeader header() const;

    std::uint16_t size() const { return size_; }
    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }
    std::span<std::uint8_t> bytes() { return {data_.get(), size_}; }
    std::span<const std::uint8_t> payload() const {
        return bytes().subspan(empty() ? 0 : GameMessageHeader::kSize);
    }

private:
    std::unique_ptr<std::uint8_t[], detail::RecordRelease> data_;
    std::uint16_t size_ = 0;
};

}  // namespace client
