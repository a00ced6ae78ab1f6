/*
 * Writes frames into a byte vector and cuts them out of a received stream again. The assembler
 * keeps unread bytes between begin_ and end_: Commit moves end_ on, Next moves begin_ past one
 * whole frame, and Space shifts the rest to the front to regain room. Bodies are not copied out,
 * which is why that shift may overwrite one handed out before.
 */
#include "platform/net/TransportFrame.h"

#include <cstring>

#include "platform/base/ByteReader.h"

namespace platform {

bool AppendFrame(std::vector<std::uint8_t>& out, FrameKind kind, std::span<const std::uint8_t> body) {
    if (body.size() > kMaxFrameBody) {
        return false;
    }
    // The length counts the kind byte too: a 3-byte body gives 4, written as 04 00 00 00, and 8
    // bytes in all.
    const auto length = static_cast<std::uint32_t>(body.size() + 1);
    const std::size_t start = out.size();
    out.resize(start + kFrameLengthBytes + length);
    std::uint8_t* at = out.data() + start;
    for (std::size_t i = 0; i < kFrameLengthBytes; ++i) {
        at[i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    at[kFrameLengthBytes] = static_cast<std::uint8_t>(kind);
    if (!body.empty()) {
        std::memcpy(at + kFrameLengthBytes + 1, body.data(), body.size());
    }
    return true;
}

FrameAssembler::FrameAssembler() : buffer_(kBufferBytes) {}

std::span<std::uint8_t> FrameAssembler::Space() {
    if (begin_ != 0) {
        // At most one partial frame is left, so the move is small.
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    return std::span<std::uint8_t>(buffer_).subspan(end_);
}

void FrameAssembler::Commit(std::size_t count) {
    end_ += count < buffer_.size() - end_ ? count : buffer_.size() - end_;
}

FrameAssembler::Status FrameAssembler::Next(Frame& frame) {
    if (invalid_) {
        return Status::Invalid;
    }
    ByteReader reader(std::span<const std::uint8_t>(buffer_).subspan(begin_, end_ - begin_));
    const std::uint32_t length = reader.u32();
    if (!reader.ok()) {
        return Status::NeedMore;
    }
    if (length == 0 || length > kMaxFrameLength) {
        invalid_ = true;
        invalidLength_ = length;
        return Status::Invalid;
    }
    // begin_ has not moved yet, so the next call reads the same length again once more bytes are
    // there.
    if (!reader.has(length)) {
        return Status::NeedMore;
    }
    frame.kind = reader.u8();
    frame.body = reader.view(length - 1);
    begin_ += kFrameLengthBytes + length;
    return Status::Frame;
}

}  // namespace platform
