#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "client/world/WorldTypes.h"

namespace client {

// The orders that steer or dock an object (0x3055 to 0x3058), one decoded
// form for all four; only the fields of the record's type are set.
struct AgentMotionMsg {
    static constexpr std::uint16_t kMoveGoal = 0x3055;
    static constexpr std::uint16_t kMoveRequest = 0x3056;
    static constexpr std::uint16_t kSteer = 0x3057;
    static constexpr std::uint16_t kDock = 0x3058;
    // Goal position at 16, radius at 36, goal value at 40.
    static constexpr std::size_t kMoveGoalLength = 44;
    static constexpr std::size_t kMoveRequestLength = 20;
    // Direction at 16, flag at 28.
    static constexpr std::size_t kSteerLength = 29;
    // Operation at 8, object at 12, host at 20, flags at 28, offset at 32.
    static constexpr std::size_t kDockLength = 44;
    static constexpr std::int32_t kDockOperation = 0;
    static constexpr std::int32_t kUndockOperation = 1;

    std::uint16_t type = 0;
    AgentId id;
    TheatrePosition goal;
    float arrivalRadius = 0.0f;
    std::int32_t goalValue = 0;
    std::uint32_t requestBits = 0;
    Vector3 direction{0.0f, 0.0f, 0.0f};
    std::uint8_t steerFlag = 0;
    std::int32_t operation = 0;
    AgentId host;
    std::uint32_t dockingFlags = 0;
    Vector3 offset{0.0f, 0.0f, 0.0f};

    // The minimum length of a type of this family; 0 for another type.
    static std::size_t LengthOf(std::uint16_t type);
    // The move-goal and steer orders carry the count of players online in
    // their header's parameter.
    static constexpr bool CarriesOnlineCount(std::uint16_t type) {
        return type == kMoveGoal || type == kSteer;
    }
    // Nothing for another type, a short record, or a goal, radius, direction
    // or offset that is not finite.
    static std::optional<AgentMotionMsg> Read(std::span<const std::uint8_t> message);
};

}  // namespace client
