#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace client {

// The server's application reply data to the connect (124 bytes).
struct ConnectReply {
    static constexpr std::size_t kSize = 124;
    static constexpr std::size_t kResultOffset = 4;
    static constexpr std::size_t kEmpireNameSize = 48;
    static constexpr std::size_t kSessionNameSize = 64;
    static_assert(8 + kEmpireNameSize + 4 + kSessionNameSize == kSize,
                  "status, result, empire, count, session");

    std::uint8_t status = 0;  // 0 when the reply is usable
    std::int32_t result = 0;  // 0 accepted, else the reason code to show
    std::string empireName;
    std::int32_t count = 0;
    std::string sessionName;

    // A reply of exactly kSize bytes; names end at their first zero or their field's end.
    static std::optional<ConnectReply> Parse(std::span<const std::uint8_t> data);
    // The result code of reply data of any size, when it reaches that far.
    static std::optional<std::int32_t> ResultCode(std::span<const std::uint8_t> data);
};

}  // namespace client
