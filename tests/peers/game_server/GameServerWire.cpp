/*
 * Converts frames and game messages to bytes and back, with integers in little-endian order.
 * WireBytes appends in call order, and WireCursor reads with a failure flag that stays set, so a
 * decoder can read several fields and check once. A frame is a four-byte length, a kind byte and a
 * body; a game message inside it has its own eight-byte header. Some builders take a false length
 * or count for malformed input, and the decoders report through flags what was complete.
 */
#include "tests/peers/game_server/GameServerWire.h"

#include <algorithm>
#include <cstring>

namespace peers {

WireBytes& WireBytes::u8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
}

WireBytes& WireBytes::u16(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
}

WireBytes& WireBytes::u32(std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    }
    return *this;
}

WireBytes& WireBytes::raw(std::span<const std::uint8_t> data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
}

WireBytes& WireBytes::zeros(std::size_t count) {
    bytes_.insert(bytes_.end(), count, 0);
    return *this;
}

// Longer text is cut and then has no terminator; shorter text is padded with zeros: "abc" in 5
// bytes gets two.
WireBytes& WireBytes::field(std::string_view text, std::size_t size) {
    const std::size_t used = std::min(text.size(), size);
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(used));
    return zeros(size - used);
}

// Once a read has failed, later ones fail too, even if they would fit, so no field is taken from a
// wrong position.
bool WireCursor::want(std::size_t count) {
    if (failed_ || count > left()) {
        failed_ = true;
        return false;
    }
    return true;
}

std::uint8_t WireCursor::u8() {
    if (!want(1)) {
        return 0;
    }
    return data_[at_++];
}

std::uint16_t WireCursor::u16() {
    if (!want(2)) {
        return 0;
    }
    const auto v = static_cast<std::uint16_t>(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return v;
}

std::uint32_t WireCursor::u32() {
    if (!want(4)) {
        return 0;
    }
    std::uint32_t v = 0;
    // Starts at the last byte, the most significant: 78 56 34 12 gives 0x12345678.
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | data_[at_ + static_cast<std::size_t>(i)];
    }
    at_ += 4;
    return v;
}

// Returns a view, so the underlying bytes must outlive it.
std::span<const std::uint8_t> WireCursor::take(std::size_t count) {
    if (!want(count)) {
        return {};
    }
    at_ += count;
    return data_.subspan(at_ - count, count);
}

std::string WireCursor::field(std::size_t size) {
    const auto bytes = take(size);
    // Without a zero byte the whole field is the text.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return std::string(bytes.begin(), end);
}

Bytes FrameWithLength(std::uint32_t claimedLength, std::uint8_t frameKind,
                      std::span<const std::uint8_t> body) {
    WireBytes out;
    out.u32(claimedLength).u8(frameKind).raw(body);
    return out.take();
}

Bytes Frame(std::uint8_t frameKind, std::span<const std::uint8_t> body) {
    // The extra 1 is the kind byte: a four-byte body gives length 5.
    return FrameWithLength(static_cast<std::uint32_t>(body.size() + 1), frameKind, body);
}

Bytes GameMessage(std::uint16_t type, std::uint32_t parameter, std::span<const std::uint8_t> payload,
                  std::optional<std::uint16_t> claimedLength) {
    // The length includes the eight-byte header and has 16 bits, so it is true only for payloads
    // up to 65527 bytes.
    const auto length = claimedLength.value_or(static_cast<std::uint16_t>(8 + payload.size()));
    WireBytes out;
    out.u16(type).u16(length).u32(parameter).raw(payload);
    return out.take();
}

Bytes FilledMessage(std::uint16_t type, std::uint16_t length, std::uint32_t parameter, std::uint8_t seed) {
    // The length is that of the whole message: 12 gives four payload bytes, and anything below 8
    // gives a bare header.
    Bytes payload(length >= 8 ? length - 8u : 0u);
    for (std::size_t i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<std::uint8_t>(seed + i);
    }
    return GameMessage(type, parameter, payload);
}

Bytes Bundle(const std::vector<Bytes>& parts, std::optional<std::uint32_t> claimedCount) {
    WireBytes body;
    for (const auto& part : parts) {
        body.raw(part);
    }
    // The parts are complete messages laid end to end, and their count travels as the parameter.
    return GameMessage(0x30FE, claimedCount.value_or(static_cast<std::uint32_t>(parts.size())), body.bytes());
}

// The sizes add up to 1 + 3 + 4 + 48 + 4 + 64 = 124 bytes.
Bytes ConnectReply(const ReplyFields& fields) {
    WireBytes out;
    out.u8(fields.status).zeros(3);
    out.i32(fields.result);
    out.field(fields.empireName, 48);
    out.i32(fields.count);
    out.field(fields.sessionName, 64);
    return out.take();
}

ConnectSeen DecodeConnect(std::span<const std::uint8_t> body) {
    ConnectSeen seen;
    WireCursor cursor(body);
    const auto guid = cursor.take(16);
    seen.sessionFlags = cursor.u32();
    // Fewer than 20 bytes cannot hold the GUID and the flags, so nothing more is decoded.
    if (cursor.failed()) {
        return seen;
    }
    seen.wellFormed = true;
    std::copy(guid.begin(), guid.end(), seen.guid.begin());
    seen.guidMatches = seen.guid == kGameGuidWire;
    const auto user = cursor.take(cursor.left());
    seen.userData.assign(user.begin(), user.end());
    // Data of the wrong size is still kept in userData, but its fields are not decoded.
    if (seen.userData.size() != kConnectDataSize) {
        return seen;
    }
    WireCursor data(seen.userData);
    seen.digest = data.field(64);
    seen.customer = data.i32();
    seen.player = data.i32();
    seen.server = data.i32();
    // The minor version comes before the major one on the wire.
    seen.versionMinor = data.i32();
    seen.versionMajor = data.i32();
    seen.connectDataComplete = !data.failed();
    return seen;
}

MessageSeen DecodeMessage(std::span<const std::uint8_t> body) {
    MessageSeen seen;
    seen.bytes.assign(body.begin(), body.end());
    WireCursor cursor(body);
    seen.type = cursor.u16();
    seen.length = cursor.u16();
    seen.parameter = cursor.u32();
    // True only if the header was complete and its length equals the bytes received.
    seen.lengthMatches = !cursor.failed() && seen.length == body.size();
    return seen;
}

}  // namespace peers
