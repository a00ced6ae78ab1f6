#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The game server's side of the wire, written from the documented layouts
// alone. It shares no codec with the client, so a layout mistake on either
// side shows up as a failing test instead of cancelling itself out.
namespace peers {

using Bytes = std::vector<std::uint8_t>;

// Little-endian appender.
class WireBytes {
public:
    WireBytes& u8(std::uint8_t v);
    WireBytes& u16(std::uint16_t v);
    WireBytes& u32(std::uint32_t v);
    WireBytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    WireBytes& raw(std::span<const std::uint8_t> data);
    WireBytes& zeros(std::size_t count);
    // Exactly `size` bytes: the text cut to fit, then zeros. No terminator is
    // forced, so a test can fill a field to the brim.
    WireBytes& field(std::string_view text, std::size_t size);

    std::size_t size() const { return bytes_.size(); }
    const Bytes& bytes() const { return bytes_; }
    Bytes take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

// Little-endian reader; a short read sets failed and yields zero.
class WireCursor {
public:
    explicit WireCursor(std::span<const std::uint8_t> data) : data_(data) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::span<const std::uint8_t> take(std::size_t count);
    // A zero-terminated text inside a field of `size` bytes.
    std::string field(std::size_t size);

    bool failed() const { return failed_; }
    std::size_t left() const { return data_.size() - at_; }

private:
    bool want(std::size_t count);

    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// Transport frame kinds.
namespace kind {
inline constexpr std::uint8_t kConnect = 0x01;
inline constexpr std::uint8_t kReply = 0x02;
inline constexpr std::uint8_t kMessage = 0x03;
inline constexpr std::uint8_t kTerminate = 0x04;
inline constexpr std::uint8_t kPing = 0x05;
inline constexpr std::uint8_t kPong = 0x06;
}  // namespace kind

inline constexpr std::uint32_t kMaxFrameLength = 8192;

// The game's application GUID {B345FFC8-CA59-4493-AE87-8FEAD502BECB} as it
// travels: Data1, Data2, Data3 little-endian, then Data4 as is.
inline constexpr std::array<std::uint8_t, 16> kGameGuidWire = {
    0xC8, 0xFF, 0x45, 0xB3, 0x59, 0xCA, 0x93, 0x44, 0xAE, 0x87, 0x8F, 0xEA, 0xD5, 0x02, 0xBE, 0xCB};
inline constexpr std::uint32_t kSessionFlags = 0x40;  // no session-directory server
inline constexpr std::size_t kConnectDataSize = 84;
inline constexpr std::size_t kConnectReplySize = 124;

// u32 length, kind, body.
Bytes Frame(std::uint8_t frameKind, std::span<const std::uint8_t> body);
// A frame whose length field says `claimedLength` whatever the body is.
Bytes FrameWithLength(std::uint32_t claimedLength, std::uint8_t frameKind,
                      std::span<const std::uint8_t> body);

// A game message: u16 type, u16 length (header included, unless overridden), u32 parameter, payload.
Bytes GameMessage(std::uint16_t type, std::uint32_t parameter, std::span<const std::uint8_t> payload,
                  std::optional<std::uint16_t> claimedLength = std::nullopt);
// A game message of `length` bytes whose payload counts up from `seed`.
Bytes FilledMessage(std::uint16_t type, std::uint16_t length, std::uint32_t parameter, std::uint8_t seed = 0);
// Bundle 0x30FE: parameter = count (the number of parts unless overridden), parts back to back.
Bytes Bundle(const std::vector<Bytes>& parts, std::optional<std::uint32_t> claimedCount = std::nullopt);

// The 124-byte connect reply.
struct ReplyFields {
    std::uint8_t status = 0;
    std::int32_t result = 0;
    std::string empireName;
    std::int32_t count = 0;
    std::string sessionName;
};
Bytes ConnectReply(const ReplyFields& fields);

// The CONNECT frame's body as received, with the 84-byte connect data decoded.
struct ConnectSeen {
    std::array<std::uint8_t, 16> guid{};
    std::uint32_t sessionFlags = 0;
    Bytes userData;
    bool wellFormed = false;  // GUID and flags present
    bool guidMatches = false;
    bool connectDataComplete = false;  // exactly 84 bytes of user data
    std::string digest;                // the 64-byte field up to its first zero
    std::int32_t customer = 0;
    std::int32_t player = 0;
    std::int32_t server = 0;
    std::int32_t versionMinor = 0;
    std::int32_t versionMajor = 0;
};
ConnectSeen DecodeConnect(std::span<const std::uint8_t> body);

// A game message as received in a MESSAGE frame.
struct MessageSeen {
    std::uint16_t type = 0;
    std::uint16_t length = 0;
    std::uint32_t parameter = 0;
    Bytes bytes;                 // the whole frame body
    bool lengthMatches = false;  // header length equals the body size
};
MessageSeen DecodeMessage(std::span<const std::uint8_t> body);

}  // namespace peers
