#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// Kinds of the frames the game transport speaks on its TCP stream.
enum class FrameKind : std::uint8_t {
    Connect = 0x01,
    Reply = 0x02,
    Message = 0x03,
    Terminate = 0x04,
    Ping = 0x05,
    Pong = 0x06,
};

// Each frame: u32 LE length N of what follows (kind byte plus body), the kind, the body.
inline constexpr std::size_t kFrameLengthBytes = 4;
inline constexpr std::uint32_t kMaxFrameLength = 8192;
inline constexpr std::size_t kMaxFrameBody = kMaxFrameLength - 1;
inline constexpr std::size_t kMaxFrameBytes = kFrameLengthBytes + kMaxFrameLength;

// Appends one whole frame to out. False (out untouched) when the body is too long.
[[nodiscard]] bool AppendFrame(std::vector<std::uint8_t>& out, FrameKind kind,
                               std::span<const std::uint8_t> body);

// A frame found in the stream; body points into the assembler's buffer.
struct Frame {
    std::uint8_t kind = 0;
    std::span<const std::uint8_t> body;
};

// Cuts a received byte stream into frames. Read into Space(), Commit() what
// arrived, then call Next() until it stops returning Status::Frame. A frame's
// body stays valid until the next call of Space().
class FrameAssembler {
public:
    enum class Status { Frame, NeedMore, Invalid };

    static constexpr std::size_t kBufferBytes = 64 * 1024;
    static_assert(kBufferBytes >= kMaxFrameBytes, "the largest frame must fit the buffer whole");

    FrameAssembler();

    // Free room to read into; never empty while no invalid length was met.
    std::span<std::uint8_t> Space();
    void Commit(std::size_t count);

    // Invalid: a length of 0 or above kMaxFrameLength; the stream cannot be
    // resynchronised after it, so the assembler stays invalid.
    Status Next(Frame& frame);

    // The offending length once Next() returned Invalid.
    std::uint32_t invalidLength() const { return invalidLength_; }
    std::size_t buffered() const { return end_ - begin_; }

private:
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool invalid_ = false;
    std::uint32_t invalidLength_ = 0;
};

}  // namespace platform
