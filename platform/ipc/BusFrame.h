#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <system_error>
#include <vector>

#include "platform/ipc/BusRequest.h"

namespace platform::ipc {

// Frames on a bus connection (docs/ipc.md):
//   u32 LE  length N of what follows
//   u8      kind (1 request, 2 result)
//   u32 LE  serial, chosen by the sender of the request, echoed by its result
//   request: u32 message, u64 wParam, u64 lParam, then the data block (the rest)
//   result:  i32 result
enum class BusFrameKind : std::uint8_t { Request = 1, Result = 2 };

inline constexpr std::size_t kBusLengthBytes = 4;
inline constexpr std::uint32_t kBusRequestHeader = 1 + 4 + 4 + 8 + 8;
inline constexpr std::uint32_t kBusResultLength = 1 + 4 + 4;
inline constexpr std::uint32_t kBusMaxData = 64 * 1024;
inline constexpr std::uint32_t kBusMaxFrameLength = kBusRequestHeader + kBusMaxData;
static_assert(kBusResultLength < kBusRequestHeader, "the shortest frame is a result");

struct BusFrame {
    BusFrameKind kind = BusFrameKind::Request;
    std::uint32_t serial = 0;
    BusRequest request;       // kind Request
    std::int32_t result = 0;  // kind Result
};

// Appends a request frame; DataTooLarge (out untouched) when the data block is above kBusMaxData.
[[nodiscard]] std::error_code AppendBusRequest(std::vector<std::uint8_t>& out, std::uint32_t serial,
                                               const BusRequest& request);
void AppendBusResult(std::vector<std::uint8_t>& out, std::uint32_t serial, std::int32_t result);

// Cuts the received byte stream into frames. Append() what arrived, then call
// Next() until it returns NeedMore or Invalid.
class BusFrameDecoder {
public:
    enum class Status {
        Frame,     // frame filled in
        NeedMore,  // a frame is not whole yet
        Dropped,   // a whole frame was unusable and skipped; error says why
        Invalid,   // a length above the limit: the stream cannot be trusted past it
    };

    void Append(std::span<const std::uint8_t> bytes);
    Status Next(BusFrame& frame, std::error_code& error);

    std::size_t buffered() const { return buffer_.size() - begin_; }
    // True while part of a frame waits for the rest.
    bool midFrame() const { return buffered() != 0; }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    bool invalid_ = false;
};

}  // namespace platform::ipc
