#pragma once

#include <system_error>

namespace platform::ipc {

// Why a bus call failed or why something a peer sent was dropped. Carried in
// std::error_code (category "bus"), so callers log them beside system errors.
enum class BusError {
    FrameTooLarge = 1,  // a frame's length is above the limit; the connection is closed
    FrameTooShort,      // shorter than its kind needs; dropped
    UnknownFrameKind,   // dropped
    DataTooLarge,       // a request's data block above the limit; not sent
    TruncatedFrame,     // the peer closed in the middle of a frame
    PeerClosed,         // the peer closed the connection
    ForeignPeer,        // the peer runs as another user; refused
    TimedOut,           // no result within the caller's time-out
    EndpointInUse,      // a live endpoint already has this name
    NoEndpoint,         // nobody listens under this name
    InvalidName,        // not a plain file name, or too long for a socket path
    SendBacklog,        // the peer does not read; too much waits to be written
    ResultForgotten,    // a result for no request we wait on; dropped
};

const std::error_category& BusCategory();

inline std::error_code make_error_code(BusError error) {
    return {static_cast<int>(error), BusCategory()};
}

}  // namespace platform::ipc

template <>
struct std::is_error_code_enum<platform::ipc::BusError> : std::true_type {};
