#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "client/shell/GameMessage.h"

namespace client {

// Reason codes the client itself puts into ConnectFailedMsg and
// SessionTerminatedMsg; any other code comes from the server.
namespace reason {
inline constexpr std::int32_t kConnectionLost = -11;
inline constexpr std::int32_t kTransportFailure = -13;
inline constexpr std::int32_t kHostRejected = -14;
inline constexpr std::int32_t kNoConnection = -40;
inline constexpr std::int32_t kInvalidDeviceAddress = -41;
inline constexpr std::int32_t kInvalidInterface = -42;
inline constexpr std::int32_t kInvalidHostAddress = -43;
inline constexpr std::int32_t kNotReported = -44;  // accepted, but the record could not be queued
}  // namespace reason

// Records the client makes and queues beside the received messages; the
// server never sends these types. The first three are bare headers.
struct SessionTerminatedMsg {
    static constexpr std::uint16_t kType = 0x1000;  // parameter: reason code
};

struct ConnectFailedMsg {
    static constexpr std::uint16_t kType = 0x1001;  // parameter: reason code
};

struct SendFailedMsg {
    static constexpr std::uint16_t kType = 0x1003;  // parameter: the failed message's type, sign-extended

    static std::int32_t ParameterFor(std::uint16_t failedType) {
        return static_cast<std::int16_t>(failedType);
    }
};

struct ConnectedMsg {
    static constexpr std::uint16_t kType = 0x1002;
    static constexpr std::uint16_t kLength = 124;
    static constexpr std::size_t kEmpireNameOffset = 8;
    static constexpr std::size_t kEmpireNameSize = 48;
    static constexpr std::size_t kSessionNameOffset = 56;
    static constexpr std::size_t kSessionNameSize = 64;
    static constexpr std::size_t kCountOffset = 120;
    static_assert(kEmpireNameOffset + kEmpireNameSize == kSessionNameOffset, "the names lie back to back");
    static_assert(kCountOffset + 4 == kLength, "the count closes the record");

    std::string empireName;
    std::string sessionName;
    std::int32_t count = 0;

    // Fills a record of kLength bytes; the names are cut as zcpy cuts them
    // (at most field size - 2 characters).
    bool WriteTo(GameMessage& record) const;
    // Reads a received ConnectedMsg record; nothing when it is not one.
    static std::optional<ConnectedMsg> Read(const GameMessage& record);
};

}  // namespace client
