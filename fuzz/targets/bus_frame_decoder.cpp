// Feeds a byte stream to the local bus's frame decoder, cut at a point the
// first byte picks. Every frame decoded must encode back to a frame that
// decodes to the same thing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/ipc/BusFrame.h"

namespace {

using platform::ipc::BusFrame;
using platform::ipc::BusFrameDecoder;

void CheckRoundTrip(const BusFrame& frame) {
    std::vector<std::uint8_t> bytes;
    if (frame.kind == platform::ipc::BusFrameKind::Request) {
        if (platform::ipc::AppendBusRequest(bytes, frame.serial, frame.request)) {
            std::abort();  // the decoder let through a data block the encoder refuses
        }
    } else {
        platform::ipc::AppendBusResult(bytes, frame.serial, frame.result);
    }
    BusFrameDecoder again;
    again.Append(bytes);
    BusFrame copy;
    std::error_code error;
    if (again.Next(copy, error) != BusFrameDecoder::Status::Frame || copy.kind != frame.kind ||
        copy.serial != frame.serial || copy.request != frame.request || copy.result != frame.result ||
        again.midFrame()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    const std::size_t cut = input.empty() ? 0 : data[0] % (input.size() + 1);
    BusFrameDecoder decoder;
    for (std::span<const std::uint8_t> part : {input.first(cut), input.subspan(cut)}) {
        decoder.Append(part);
        for (;;) {
            BusFrame frame;
            std::error_code error;
            const BusFrameDecoder::Status status = decoder.Next(frame, error);
            if (status == BusFrameDecoder::Status::Frame) {
                CheckRoundTrip(frame);
            } else if (status != BusFrameDecoder::Status::Dropped) {
                break;
            }
        }
    }
    return 0;
}
