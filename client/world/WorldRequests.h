/*
 * Names the message types of the world's requests and declares the static builders that turn
 * arguments into finished messages. The two general builders take the type from the caller, while
 * the command and rename builders choose their own. An agent is written as revision, then slot.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "client/world/WorldTypes.h"

namespace client {

// The requests the world model sends, byte for byte.
struct WorldRequests {
    static constexpr std::uint16_t kAgentCommand = 0x3040;
    static constexpr std::uint16_t kExtendedAgentCommand = 0x3044;
    static constexpr std::uint16_t kGridSquareRequest = 0x3060;
    static constexpr std::uint16_t kIslandRequest = 0x3068;
    static constexpr std::uint16_t kPlayerNameRequest = 0x3070;
    static constexpr std::uint16_t kAgentNameRequest = 0x3074;
    static constexpr std::uint16_t kRenameAgent = 0x3076;
    static constexpr std::uint16_t kIslandFlag = 0x3080;
    static constexpr std::uint16_t kAppearanceRequest = 0x30B8;
    // The name field has a fixed width: 8 header bytes, 8 for the agent and these 48 make the 64
    // the rename states as its length.
    static constexpr std::size_t kRenameNameSize = 48;

    // A request of one int32 after the header (12 bytes).
    static std::vector<std::uint8_t> WithNumber(std::uint16_t type, std::int32_t number,
                                                std::uint32_t parameter = 0);
    // A request naming an agent (16 bytes).
    static std::vector<std::uint8_t> WithAgent(std::uint16_t type, AgentId id);
    // The count picks the message type: up to three values go out as the plain command, more as
    // the extended one. `values` is read only below `count`, so it may be null when that is 0.
    static std::vector<std::uint8_t> AgentCommand(AgentId id, std::uint32_t command,
                                                  const std::uint32_t* values, std::size_t count);
    static std::vector<std::uint8_t> RenameAgent(AgentId id, std::string_view name);
};

}  // namespace client
