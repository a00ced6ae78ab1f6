/*
 * Writes requests and results as length-prefixed frames and cuts a received byte stream back into
 * them. The decoder keeps unread bytes from begin_ on, so a frame may arrive in any number of
 * pieces; each Next() consumes at most one whole frame.
 */
#include "platform/ipc/BusFrame.h"

#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"
#include "platform/ipc/BusError.h"

namespace platform::ipc {

std::error_code AppendBusRequest(std::vector<std::uint8_t>& out, std::uint32_t serial,
                                 const BusRequest& request) {
    if (request.data.size() > kBusMaxData) {
        return BusError::DataTooLarge;
    }
    ByteWriter writer;
    // The length leaves out its own four bytes: 10 bytes of data give 25 + 10 = 35 here and 39 on
    // the wire. The size check above keeps the sum from overflowing.
    writer.u32(kBusRequestHeader + static_cast<std::uint32_t>(request.data.size()));
    writer.u8(static_cast<std::uint8_t>(BusFrameKind::Request));
    writer.u32(serial);
    writer.u32(request.message);
    writer.u64(request.wParam);
    writer.u64(request.lParam);
    writer.bytes(request.data);
    out.insert(out.end(), writer.buffer().begin(), writer.buffer().end());
    return {};
}

void AppendBusResult(std::vector<std::uint8_t>& out, std::uint32_t serial, std::int32_t result) {
    ByteWriter writer;
    writer.u32(kBusResultLength);
    writer.u8(static_cast<std::uint8_t>(BusFrameKind::Result));
    writer.u32(serial);
    writer.i32(result);
    out.insert(out.end(), writer.buffer().begin(), writer.buffer().end());
}

void BusFrameDecoder::Append(std::span<const std::uint8_t> bytes) {
    if (invalid_ || bytes.empty()) {
        return;
    }
    if (begin_ != 0 && begin_ >= buffer_.size() / 2) {
        // What is left is at most one partial frame, so the move stays small.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(begin_));
        begin_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

BusFrameDecoder::Status BusFrameDecoder::Next(BusFrame& frame, std::error_code& error) {
    error.clear();
    if (invalid_) {
        error = BusError::FrameTooLarge;
        return Status::Invalid;
    }
    ByteReader reader(std::span<const std::uint8_t>(buffer_).subspan(begin_));
    const std::uint32_t length = reader.u32();
    if (!reader.ok()) {
        return Status::NeedMore;
    }
    // Checked before waiting for the body, or a huge length would keep the buffer growing.
    // invalid_ is never reset, so later bytes are ignored.
    if (length > kBusMaxFrameLength) {
        invalid_ = true;
        buffer_.clear();
        begin_ = 0;
        error = BusError::FrameTooLarge;
        return Status::Invalid;
    }
    if (!reader.has(length)) {
        return Status::NeedMore;
    }
    // Steps past the frame before judging its content, so a dropped frame leaves begin_ at the
    // next one. A result of length 9 moves it by 13.
    begin_ += kBusLengthBytes + length;
    ByteReader body(reader.view(length));
    const std::uint8_t kind = body.u8();
    frame.serial = body.u32();
    if (!body.ok()) {
        error = BusError::FrameTooShort;
        return Status::Dropped;
    }
    if (kind == static_cast<std::uint8_t>(BusFrameKind::Result)) {
        if (length != kBusResultLength) {
            // FrameTooLarge comes with Dropped here and the stream goes on, so callers must go by
            // the status, not the error.
            error = length < kBusResultLength ? BusError::FrameTooShort : BusError::FrameTooLarge;
            return Status::Dropped;
        }
        frame.kind = BusFrameKind::Result;
        frame.result = body.i32();
        return Status::Frame;
    }
    if (kind != static_cast<std::uint8_t>(BusFrameKind::Request)) {
        error = BusError::UnknownFrameKind;
        return Status::Dropped;
    }
    if (length < kBusRequestHeader) {
        error = BusError::FrameTooShort;
        return Status::Dropped;
    }
    frame.kind = BusFrameKind::Request;
    frame.request.message = body.u32();
    frame.request.wParam = body.u64();
    frame.request.lParam = body.u64();
    // Whatever follows the fixed fields is data; a length of 25 gives an empty block. frame.result
    // keeps its earlier value when the caller reuses the frame.
    auto data = body.view(body.remaining());
    frame.request.data.assign(data.begin(), data.end());
    return Status::Frame;
}

}  // namespace platform::ipc
