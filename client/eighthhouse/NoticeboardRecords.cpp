/*
 * Turns noticeboard messages into structs and builds the two requests the client sends. The Read
 * functions take the fields in wire order, then check the reader's state and the type, and return
 * nothing if either is wrong. A list is more lenient: a bad post ends it, but the posts before it
 * are kept. The Build functions start from a zeroed record of fixed length, so bytes not written
 * stay zero.
 */
#include "client/eighthhouse/NoticeboardRecords.h"

#include <algorithm>

#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace client {
namespace {

constexpr std::size_t kCountOffset = 32;

// Writes 8 bytes, the same number the readers pass over as a 2-byte type and a skip of 6.
void WriteHeader(platform::ByteWriter& out, std::uint16_t type, std::size_t length) {
    out.u16(type);
    out.u16(static_cast<std::uint16_t>(length));
    out.u32(0);
}

// One post, read only when it lies whole inside what remains.
std::optional<NoticeboardPostRecord> ReadPost(platform::ByteReader& in) {
    if (!in.has(NoticeboardPostRecord::kHeadSize)) {
        return std::nullopt;
    }
    NoticeboardPostRecord post;
    post.author = in.i32();
    in.skip(1);
    post.colour = in.u8();
    post.ageMinutes = in.i32();
    const std::size_t length = in.u16();
    // Checked before the resize, so a bad length never allocates. 127 units pass if 254 bytes
    // remain; 128 is refused even when the bytes are there.
    if (length >= NoticeboardListReplyMsg::kTextLimit || !in.has(2 * length)) {
        return std::nullopt;
    }
    post.text.resize(length);
    for (char16_t& unit : post.text) {
        unit = static_cast<char16_t>(in.u16());
    }
    return post;
}

}  // namespace

std::optional<NoticeboardListReplyMsg> NoticeboardListReplyMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    in.skip(6);
    NoticeboardListReplyMsg out;
    out.result = in.u32();
    out.newestSerial = in.u32();
    // 16 bytes are consumed by now (8 of header and two 4-byte fields), so this lands on offset
    // 32.
    in.skip(kCountOffset - 16);
    const std::int32_t count = in.i32();
    if (!in.ok() || type != kType) {
        return std::nullopt;
    }
    // Every post takes at least its head, so the record's length bounds the
    // posts read whatever the count claims.
    for (std::int32_t i = 0; i < count; ++i) {
        std::optional<NoticeboardPostRecord> post = ReadPost(in);
        if (!post) {
            out.cut = true;
            break;
        }
        out.posts.push_back(std::move(*post));
    }
    return out;
}

std::optional<NoticeboardResultMsg> NoticeboardResultMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    in.skip(6);
    NoticeboardResultMsg out;
    out.code = in.u32();
    // Both result types share this layout, and the returned struct does not tell which one
    // arrived.
    if (!in.ok() || (type != kType && type != kPostReplyType)) {
        return std::nullopt;
    }
    return out;
}

std::optional<NoticeboardChangedMsg> NoticeboardChangedMsg::Read(std::span<const std::uint8_t> message) {
    platform::ByteReader in(message);
    const std::uint16_t type = in.u16();
    in.skip(6);
    if (!in.ok() || type != kType) {
        return std::nullopt;
    }
    return NoticeboardChangedMsg{};
}

std::array<std::uint8_t, NoticeboardListMsg::kLength> NoticeboardListMsg::Build() {
    std::array<std::uint8_t, kLength> record{};
    platform::ByteWriter out(record);
    WriteHeader(out, kType, kLength);
    return record;
}

std::array<std::uint8_t, NoticeboardPostMsg::kLength> NoticeboardPostMsg::Build(AgentId gate,
                                                                                std::uint8_t colour,
                                                                                std::u16string_view text) {
    std::array<std::uint8_t, kLength> record{};
    platform::ByteWriter out(record);
    WriteHeader(out, kType, kLength);
    out.i32(gate.rev);
    out.i32(gate.id);
    // From here the fields are placed by offset, as the writer stands at 16 and the gaps between
    // fields must stay zero.
    record[kColourOffset] = colour;
    // With the full 127 units the last one ends at byte 291, leaving 292 and 293 zero as the
    // terminator.
    const std::size_t units = std::min(text.size(), kMaxText);
    for (std::size_t i = 0; i < units; ++i) {
        // Low byte first: 0x20AC as the second unit puts 0xAC at 40 and 0x20 at 41.
        record[kTextOffset + 2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        record[kTextOffset + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
    return record;
}

}  // namespace client
