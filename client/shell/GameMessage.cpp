/*
 * Builds game message records that are zeroed, copied or lent, and reads the header fields back
 * from their bytes. Each builder starts with an empty record and fills it only when the size is
 * allowed and any memory it needs was found, so a failure comes back as an empty record.
 */
#include "client/shell/GameMessage.h"

#include <cstring>
#include <limits>
#include <new>

namespace client {

GameMessage GameMessage::Allocate(std::uint16_t size) {
    GameMessage record;
    if (size < GameMessageHeader::kSize) {
        return record;
    }
    record.data_.reset(new (std::nothrow) std::uint8_t[size]());
    if (record.data_) {
        record.size_ = size;
    }
    return record;
}

GameMessage GameMessage::CopyOf(std::span<const std::uint8_t> bytes) {
    GameMessage record;
    if (bytes.size() < GameMessageHeader::kSize || bytes.size() > std::numeric_limits<std::uint16_t>::max()) {
        return record;
    }
    // Not zeroed first: every byte is written at once.
    record.data_.reset(new (std::nothrow) std::uint8_t[bytes.size()]);
    if (record.data_) {
        std::memcpy(record.data_.get(), bytes.data(), bytes.size());
        record.size_ = static_cast<std::uint16_t>(bytes.size());
    }
    return record;
}

GameMessage GameMessage::Lent(LendKey, std::span<std::uint8_t> bytes) {
    GameMessage record;
    if (bytes.size() < GameMessageHeader::kSize || bytes.size() > std::numeric_limits<std::uint16_t>::max()) {
        return record;
    }
    // With owned false the deleter leaves the bytes alone, so borrowed and owned bytes share one
    // pointer type.
    record.data_ =
        std::unique_ptr<std::uint8_t[], detail::RecordRelease>(bytes.data(), detail::RecordRelease{false});
    record.size_ = static_cast<std::uint16_t>(bytes.size());
    return record;
}

// An empty record gives a header of zeros. The length here is the stored field, which nothing in
// this class compares with size().
GameMessageHeader GameMessage::header() const {
    return GameMessageHeader::Read(bytes()).value_or(GameMessageHeader{});
}

std::uint16_t GameMessage::type() const {
    return header().type;
}

std::uint16_t GameMessage::length() const {
    return header().length;
}

std::uint32_t GameMessage::parameter() const {
    return header().parameter;
}

}  // namespace client
