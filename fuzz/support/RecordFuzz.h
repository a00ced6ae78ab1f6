#pragma once

// Game records of chosen types made from a fuzzer's bytes, and the check
// every record decoder owes: what it read lies inside the record.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "client/shell/GameMessage.h"
#include "fuzz/support/FuzzSupport.h"

namespace fuzz {

// The first byte picks one of the types, which is written over the record's
// type field; the rest is the record. Empty for fewer than three bytes.
inline client::GameMessage TypedRecord(const std::uint8_t* data, std::size_t size,
                                       std::span<const std::uint16_t> types) {
    if (size < 3 || types.empty()) {
        return {};
    }
    const std::uint16_t type = types[data[0] % types.size()];
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    bytes[0] = static_cast<std::uint8_t>(type);
    bytes[1] = static_cast<std::uint8_t>(type >> 8);
    return client::GameMessage::CopyOf(bytes);
}

// True when the record reads as `Record` (whether its decoder takes the
// record or only its bytes), which then must not have read past its end.
template <typename Record>
bool ProbeRecord(const client::GameMessage& record) {
    bool read = false;
    if constexpr (requires { Record::Read(record); }) {
        read = Record::Read(record).has_value();
    } else {
        read = Record::Read(record.bytes()).has_value();
    }
    if (read) {
        Check(record.size() >= Record::kMinLength, "a record read past its end");
    }
    return read;
}

}  // namespace fuzz
